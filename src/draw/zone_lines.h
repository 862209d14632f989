// The zones' thin lines of a frame, added to the overlay line batches: the
// hovered zone's outline and nearest-point ring, the lasso's start hint and
// its preview (polyline, next and closing segments, corner rings, the closing
// and snap rings), and the outlines of every zone in the classes view (glow
// colour) and the co-op ownership view (owner colour). Nothing persists.
//
// Entry points: append_safezone_lines, safezone_loops_draw,
// zone_loops_draw_tinted, zone_outline_nearest.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

void append_safezone_lines();
void safezone_loops_draw();
void zone_loops_draw_tinted();
// The record (of other than two corners) whose closed outline passes nearest
// p within `reach` metres, later records winning ties; -1 when none. *at
// gets the nearest outline point.
i64 zone_outline_nearest(V2 p, f32 reach, V2* at);
