// Where things will land and what is selected: the spray preview of the
// paratrooper and decoy tools, the officers' drag path with their spread
// along it and the rings where ordered officers walk to, the reach of
// strikes still on their way in, the fixed-size
// frames round selected officers, mines, charges and battleships, and the
// marks on placed C4 charges. None keeps state: each builds from the world
// and the tool state every time the frame runs it.
//
// The line and circle builders add to line_batch and tool_circle_batch; the
// fill builders (sel_brackets_overlay, c4_marks_overlay) empty fill_batch and
// fill it, and the frame draws it into their own poly slots right after
// (SEL_BRACKETS_SLOT, C4_MARKS_SLOT).
//
// Entry points: drop_preview_overlay, drag_path_overlay, officer_marks_overlay,
// airdrop_ranges_overlay, sel_brackets_overlay, c4_marks_overlay,
// screen_axes, roof_height_at. Frame thread only.
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "render/view.h"

constexpr int SEL_BRACKETS_SLOT = 6;
constexpr int C4_MARKS_SLOT = 7;

void drop_preview_overlay();
void drag_path_overlay();
// A ring at the move target of every selected officer still walking to it.
void officer_marks_overlay();
void airdrop_ranges_overlay();
void sel_brackets_overlay();
// side: the world size of a person's dot.
void c4_marks_overlay(const Camera_View& view, f32 side);

// One screen pixel along the screen's x and y directions, laid on the ground
// round a point (y stretched in a tilted view so shapes stay round).
void screen_axes(const Camera_View& view, V2* right, V2* up);
// The roof height of the building under or next to p (unknown heights as
// [view3d] unknown_height, clamped to 0.5 .. 1000 m); false when there is none.
bool roof_height_at(V2 p, f32* height);
