/*
 * Turns builder coordinates into square indices and keeps the EXPAND MAP sets in step with the
 * geometry. Marking first collects the touched squares and then derives the fetched ones from
 * them, and add_near reads the fetched set and the states to offer only free squares.
 */
#include "install/builder_tiles.h"

#include <cmath>

Tile builder_tile_of(V2 p) {
    const f64 ts = builder.tile_size;
    // Rounds down rather than towards zero: with a side of 100, x = -1 lies in square -1, where a
    // plain cast would give 0.
    return {(i64)std::floor((f64)p.x / ts), (i64)std::floor((f64)p.y / ts)};
}

void builder_mark_tiles_from_geometry() {
    Builder_State& b = builder;
    const f64 ts = b.tile_size;
    if (!(ts > 0)) return;
    auto cell = [&](f32 v) { return (i64)std::floor((f64)v / ts); };
    for (const Ed_Building& e : b.buildings) {
        if (e.points.empty()) continue;
        for (i64 y = cell(e.bbox_min.y); y <= cell(e.bbox_max.y); ++y)
            for (i64 x = cell(e.bbox_min.x); x <= cell(e.bbox_max.x); ++x) b.expand_touched.insert({x, y});
    }
    auto touch = [&](const std::vector<V2>& pts) {
        for (V2 p : pts) b.expand_touched.insert(builder_tile_of(p));
    };
    for (const Ed_Road& e : b.roads) touch(e.points);
    for (const Ed_Water_Area& e : b.water_areas) touch(e.points);
    for (const Ed_Water_Line& e : b.water_lines) touch(e.points);
    for (const Tile& t : b.expand_touched) {
        // Squares on the rim of the touched area lack a neighbour and are not counted as fetched:
        // a touched block of 3 x 3 yields only its centre.
        bool all = true;
        for (i64 dy = -1; dy <= 1 && all; ++dy)
            for (i64 dx = -1; dx <= 1 && all; ++dx) all = b.expand_touched.count({t.first + dx, t.second + dy}) > 0;
        if (all) b.expand_fetched.insert(t);
    }
}

void add_near(Tile s, std::unordered_set<Tile, Tile_Hash>* into) {
    const Builder_State& b = builder;
    for (i64 dy = -4; dy <= 4; ++dy) {
        for (i64 dx = -4; dx <= 4; ++dx) {
            const Tile n{s.first + dx, s.second + dy};
            if (!b.expand_state.count(n) && !b.expand_fetched.count(n)) into->insert(n);
        }
    }
}
