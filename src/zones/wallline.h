// Standalone wall lines: two-corner records that carry a wall and nothing
// else. Their measure (without the stretches over buildings), the length cap
// over all of them with its clipping, the checks, the price and the wall
// tool's two clicks and preview.
//
// Entry points: wall_line_snap, wall_line_measure, wall_lines_length,
// wall_line_cap, wall_line_check, wall_line_clip, wall_line_price,
// wall_line_price_cache_clear, wall_line_click, wall_line_preview (the
// labels over the line are the HUD's, hud/hud_labels.h).
#pragma once
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"

// The point clamped into the world, then moved onto the nearest record
// corner within 20 px of it.
V2 wall_line_snap(V2 p);
// The length of a-b in metres, the cells over buildings left out.
f32 wall_line_measure(V2 a, V2 b);
// The summed measure of every standalone wall but record `except`.
f32 wall_lines_length(i64 except);
// The cap over all standalone walls in metres; false when there is none.
bool wall_line_cap(f32* cap);
// The text key of the line's first problem, or empty.
std::string_view wall_line_check(V2 a, V2 b, i64 except);
// The end b pulled back so that the line fits under the cap.
V2 wall_line_clip(V2 a, V2 b);
// The wall fee plus the outline cells the line adds, at the wall price.
f32 wall_line_price(V2 a, V2 b);
void wall_line_price_cache_clear();
// The wall tool's click: the first end, then the line laid.
void wall_line_click(V2 ground);
// The line under way at the cursor: start, end (clipped) and cursor point;
// *shown says whether anything is shown; true when a line is started.
bool wall_line_preview(V2* start, V2* end, V2* cursor, bool* shown);
