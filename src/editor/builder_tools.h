// The builder's pointer work for the editor's tools: snapping the cursor to a
// corner or the grid, applying the pointer's movement to the drag in
// progress, the Box tool's square lock, the handles of the one selected
// element (edge midpoints, a circle's rim), the current stage outline's
// vertex and edge tests and edits, the check that keeps a draft from
// repeating a point or crossing itself, and the armed tool's colour.
// Pixel reaches are UI units turned into metres by the camera's zoom.
// Entry points: builder_snap_cursor, builder_drag_update, builder_axis_snap,
// builder_sel_anchor, builder_on_circle_rim, builder_scn_near_vertex,
// builder_scn_near_edge, builder_scn_insert_vertex, builder_scn_remove_vertex,
// draft_point_rejected, ed_segments_cross, editor_tool_colour, ed_px,
// ed_tool_draws_ring.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// n UI units in metres at the camera's zoom.
f32 ed_px(f32 n);
// The armed tool draws a ring (Building, Green, Water as lake or island) or
// a line (Road, Bridge, Water as river or coast).
bool ed_tool_draws_ring();
// The cursor snapped: Alt keeps it; else the nearest element or draft corner
// within 10 units (true); else the snap grid, when on.
bool builder_snap_cursor(V2 p, V2* out);
// Applies the pointer (UI units) to the drag in progress; each frame a button is held.
void builder_drag_update(V2 ui);
// With Shift held the box from start to end becomes a square of its longer side.
void builder_axis_snap(V2 start, V2 end, V2* out_start, V2* out_end);
// The edge of the one selected shape whose midpoint lies within 9 units of the cursor.
bool builder_sel_anchor(V2 cursor, i64* edge);
// The cursor lies within 9 units of the one selected circle's rim.
bool builder_on_circle_rim(V2 cursor);
// The current stage outline's vertex within 12 units of p, or -1.
i64 builder_scn_near_vertex(V2 p);
// The outline's edge (or its curve) within 10 units of p: where to insert and the nearest point on it.
bool builder_scn_near_edge(V2 p, i64* insert, V2* point);
void builder_scn_insert_vertex(i64 index, V2 p);
bool builder_scn_remove_vertex(i64 index);
// Segments a-b and c-d cross properly: every orientation at least 1e-6 from
// zero and each segment's ends on opposite sides of the other.
bool ed_segments_cross(V2 a, V2 b, V2 c, V2 d);
// The candidate would repeat the draft's last point or cross an earlier edge of a ring.
bool draft_point_rejected(V2 c);
// The armed tool's colour at an alpha, RGBA8 (red in the low byte).
u32 editor_tool_colour(f32 alpha);
