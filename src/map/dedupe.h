// Building footprints: a point guaranteed inside a footprint where one can be
// found, removal of duplicate buildings (the same building from two sources or
// two overlapping squares), removal of listed buildings with compact point
// pools, and the bounds job that fills the world's building tables.
//
// Entry points: footprint_inside_point, osm_dedupe_buildings,
// osm_drop_buildings, footprint_bounds_range.
#pragma once
#include <span>
#include <vector>

#include "map/osm.h"

V2 footprint_inside_point(std::span<const V2> ring, V2 lo, V2 hi);
void osm_dedupe_buildings(Osm_Map* map);
// indices must be ascending.
void osm_drop_buildings(Osm_Map* map, std::span<const i64> indices);

// The parts of the world's building tables the bounds job reads and writes,
// one entry per building; the play-area outline is read only.
struct Footprint_Tables {
    std::span<const i32> first;   // first point in points
    std::span<const i32> count;   // point count
    std::span<const V2> points;  // shared point pool
    std::span<V2> bounds_min;
    std::span<V2> bounds_max;
    std::span<V2> inside_point;
    std::span<u8> inside_flag;    // the building lies (partly) in the play area
    std::span<const V2> outline; // play-area ring; fewer than 3 points = no play area
};

// Fills entries lo .. hi - 1; ranges run in parallel without locks.
void footprint_bounds_range(i64 lo, i64 hi, const Footprint_Tables& t);
