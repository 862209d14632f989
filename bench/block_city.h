// The benchmarks' block city: 56 m buildings on an 80 m street grid laid over
// the obstacle grid and the building records of a world of the given size.
#pragma once
#include <vector>
#include "world/buildings.h"

inline std::vector<Rect> lay_block_city(V2 world) {
    Buildings* b = &buildings;
    buildings_free(b);
    buildings_grid_alloc(b, world);
    std::vector<Rect> rects;
    for (f32 y = 12; y + 56 < world.y; y += 80)
        for (f32 x = 12; x + 56 < world.x; x += 80) rects.push_back(Rect{{x, y}, {x + 56, y + 56}});
    for (const Rect& r : rects)
        for (i64 cy = (i64)(r.min.y * b->inv_cell); cy < (i64)(r.max.y * b->inv_cell); cy++)
            for (i64 cx = (i64)(r.min.x * b->inv_cell); cx < (i64)(r.max.x * b->inv_cell); cx++)
                b->cells[(size_t)(cy * b->cols + cx)] = Cell_Building;
    buildings_setup_meta(b, rects);
    return rects;
}
