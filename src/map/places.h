// Building types and the special-building density rule. Places (typed points
// of a map) say what buildings are used for: building_types_match ties each
// place to the building it lies in (or the nearest one within a snap distance)
// and lists every building's place types by how many places of each it holds.
// Building_Grid is the bucket grid over building bounds that the matching and
// the de-duplication search; special_density_keep keeps only the largest
// special buildings of each square.
//
// Entry points: building_grid_make / building_grid_lookup, building_types_match,
// special_density_keep.
#pragma once
#include <span>
#include <vector>

#include "map/osm.h"

struct Building_Grid {
    V2 min = {}, max = {};     // building bounds widened by pad
    f32 cell = 0;               // cell size, metres
    i64 cols = 0, rows = 0;
    std::vector<u32> starts;    // cols × rows + 1: each cell's run in index
    std::vector<u32> index;     // building indices, per cell in increasing order
    f32 pad = 0;
};

struct Building_Hit {
    bool inside;   // the point lies in the footprint
    i64 index;     // -1 for none
};

struct Type_Count {
    i32 type;      // index into the map's place_types
    i32 count;     // places of that type in the building
};

struct Type_Range {
    u32 first, count;  // into Building_Types::types
};

struct Building_Types {
    std::vector<Type_Range> ranges;  // one per building
    std::vector<Type_Count> types;
    std::vector<u8> flagged;         // one per building: a flagged place lies in it
};

struct Pt2d {
    f64 x, y;
};

Building_Grid building_grid_make(const Osm_Map& map, f32 pad);
Building_Hit building_grid_lookup(const Building_Grid& grid, const Osm_Map& map, V2 point, f32 radius);
void building_grid_destroy(Building_Grid* grid);

Building_Types building_types_match(const Osm_Map& map, f32 snap);
void building_types_destroy(Building_Types* types);

// Clears keep[i] of the special, non-exempt buildings beyond the density_max
// largest of each density_cell square. The lists may be shorter than keep.
void special_density_keep(std::span<u8> keep, std::span<const Pt2d> centres, std::span<const f64> areas,
                          std::span<const u8> special, std::span<const u8> exempt, i64 density_max,
                          f64 density_cell);

// Even-odd test of a point against a closed ring.
bool ring_contains(std::span<const V2> ring, f64 x, f64 y);
