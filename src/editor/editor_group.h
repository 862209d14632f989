// Edits of the selected elements as a group that drawing and dragging call:
// appending a drawn building with the settings for new buildings, moving the
// selection with the places that go with it, an element's points by kind and
// index, and one vertex moved while the ring stays simple. None of them opens
// an undoable change: the caller does, once per drawing or drag.
// Entry points: EDITOR_TYPES, editor_add_building, editor_offset_selected,
// editor_element_ref, editor_vertex_set, ed_buildings_retype.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "install/builder.h"

struct Ed_Ref;

// The building types a new building can be given, as place-type paths.
constexpr i64 EDITOR_TYPE_COUNT = 34;
extern const char* const EDITOR_TYPES[EDITOR_TYPE_COUNT];

// Appends a building on the ring with the settings for new buildings (its
// type place, when one is set, replaces the places inside it) and selects it.
void editor_add_building(std::span<const V2> ring);
// Removes every place inside the listed buildings and, when `type` is an
// EDITOR_TYPES index, gives each of them a place of that type inside it.
void ed_buildings_retype(std::span<const i64> buildings, i64 type);
// Moves every selected element and the listed places by d.
void editor_offset_selected(V2 d, std::span<const i64> places);
// The points of element `index` of a kind with points; null out of range and for circles.
std::vector<V2>* editor_element_ref(Ed_Kind kind, i64 index);
// Moves vertex v of an element to p; a ring that would then cross itself or
// fall under 0.5 m² keeps its old point (false).
bool editor_vertex_set(Ed_Ref r, i64 v, V2 p);
