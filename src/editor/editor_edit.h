// Editing single shapes: the vertex of the one selected shape under the
// cursor, deleting it while the ring stays simple, the self-crossing test,
// the box tool's rectangle building, the right button's cascade and cut.
// Entry points: ed_ring_area, ed_ring_crosses, editor_sel_element,
// editor_delete_vertex, editor_box_building, editor_right_click,
// editor_cut, editor_places_keep_inside.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// Shoelace area, absolute, in double precision.
f64 ed_ring_area(std::span<const V2> ring);
// True when two edges of the ring that share no corner cross.
bool ed_ring_crosses(std::span<const V2> ring);
// The vertex of the one selected shape within 9 units of a pointer position (UI
// units); from inside a ring, only on the corner's drawn handle and only while
// the ring is drawn larger than a few handles (a press elsewhere inside is on
// the shape itself).
bool editor_sel_element(V2 pointer, i64* index);
// Deletes the vertex under a pointer position (UI units); false when there is none.
bool editor_delete_vertex(V2 pointer);
// The box tool's building between two world corners.
void editor_box_building(V2 a, V2 b);
// The right button's press at a pointer position (UI units).
void editor_right_click(V2 pointer);
void editor_cut();
// Moves each listed place that lies outside building `b` (every listed place
// when it has fewer than 3 points) to the building's interior point.
void editor_places_keep_inside(i64 b, std::span<const i64> places);
