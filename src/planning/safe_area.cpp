#include "planning/safe_area.h"

#include <cmath>
#include <span>

#include "world/buildings.h"
#include "world/map_finish.h"

bool bldg_in_safe_area(i64 i) {
    const Buildings& b = buildings;
    const Safe_Cells& s = b.safe;
    if (s.w <= 0 || i < 0 || (size_t)i >= b.rects.size()) return false;
    std::span<const V2> ring = bldg_footprint_ring(&b, i);
    if (ring.empty() || !(b.cell_size > 0)) return false;
    auto cell = [&](f32 v) { return (i64)std::floor(v / b.cell_size); };
    for (V2 p : ring)
        if (!safe_cells_inside(s, cell(p.x), cell(p.y))) return false;
    const Rect& r = b.rects[(size_t)i];
    for (i64 y = cell(r.min.y); y <= cell(r.max.y); ++y)
        for (i64 x = cell(r.min.x); x <= cell(r.max.x); ++x) {
            V2 c = {((f32)x + 0.5f) * b.cell_size, ((f32)y + 0.5f) * b.cell_size};
            if (point_in_ring(ring, c) && !safe_cells_inside(s, x, y)) return false;
        }
    return true;
}
