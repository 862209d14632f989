// Buildings and the places that type them: which places lie in which
// buildings, the place a building takes its type from, where inside a
// footprint a new place goes, and the mesh the editor draws of all
// footprints, plain, by the class each would have in play, or by height.
// Entry points: editor_places_in, editor_building_place_map,
// editor_building_place, ed_interior_point, ed_inside_ring,
// ed_height_colour, ed_types_colour, editor_rebuild_buildings, ed_play (the play lists).
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// The types view's lists: per building the class the game gives it and
// whether a place types it.
struct Ed_Play_Lists {
    std::vector<u8> cls;
    std::vector<u8> typed;
    bool stale = true;
    V2 offset{};
    bool after_drag = false;
};
extern Ed_Play_Lists ed_play;
// Raised on every rebuild of the building mesh.
extern u32 bldg_mesh_gen;

// Even-odd test of a point against a ring (at least 3 points).
bool ed_inside_ring(std::span<const V2> ring, V2 p);
// The places inside any listed building, ascending, each once.
void editor_places_in(std::span<const i64> buildings, std::vector<i64>* out);
// For each building the place it takes its type from, or -1.
std::vector<i64> editor_building_place_map();
i64 editor_building_place(i64 building);
V2 ed_interior_point(std::span<const V2> ring);
// The heights view's colour of a building `h` metres tall when the tallest is `tallest`.
u32 ed_height_colour(f32 h, f32 tallest);
// The types view's colour of a building of play class `cls` (Class_List);
// a typed building the thinning left plain shows lightened.
u32 ed_types_colour(u8 cls, bool typed);
void editor_rebuild_buildings();
