// What the left button does on the map in the editor: the press and release
// for every tool, the drawing of new shapes point by point (the draft) and
// their completion into elements, the Stages tool's outline clicks, the
// Image tool's picture press, and the small mesh procedures the builder's
// frame draws the draft preview with. The pointer's movement in between is
// builder_drag_update's (builder_tools.h).
// Entry points: editor_left_down, editor_left_up, editor_finish_draft,
// editor_draft_clear, editor_draft_clear_points, editor_draft_points,
// editor_draft_pending, editor_draft_pop, editor_drag_active,
// editor_drag_end, editor_drag_cancel, ed_fill_line,
// editor_draft_with_cursor, editor_draft_fill_poly.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// The press and the release at a pointer position (UI units).
void editor_left_down(V2 ui);
void editor_left_up(V2 ui);
// Turns the draft into an element (also Enter).
void editor_finish_draft();
// Empties the draft and the pending first corner of Box and Slice.
void editor_draft_clear();
void editor_draft_clear_points();
i64 editor_draft_points();
bool editor_draft_pending();
void editor_draft_pop();
bool editor_drag_active();
void editor_drag_end();
// Esc during a drag: a picture drag puts the picture back where it was.
void editor_drag_cancel();
// Appends the triangles of the polyline drawn `width` wide to `verts`, and
// the colour once per added corner to `cols` when given.
void ed_fill_line(std::span<const V2> pts, f32 width, u32 colour, std::vector<V2>* verts, std::vector<u32>* cols);
// The draft's points and, unless the pointer is on the interface, the snapped point under it.
std::vector<V2> editor_draft_with_cursor();
// With 2 or more draft points, fills the draft with the cursor as a ring into the draft preview.
void editor_draft_fill_poly(u32 colour);
