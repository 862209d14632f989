/*
 * Finds the building that is not destroyed and whose footprint holds a point, searching only the
 * grid bucket under it and testing the cheap rectangle before the ring.
 */
#include "input/bldg_at_point.h"

#include <span>

#include "world/buildings.h"
#include "world/map_finish.h"

i64 bldg_at_point(V2 p) {
    Buildings& b = buildings;
    if (b.rects.empty() || !v2_finite(p)) return -1;
    bldg_grid_sync(&b);
    const Bldg_Grid& g = b.bgrid;
    // Bucket k owns the idx entries from starts[k] up to starts[k + 1], so the table needs one
    // entry more than there are buckets.
    if (g.starts.size() != (size_t)(g.cols * g.rows + 1)) return -1;
    i64 bx = grid_clamp((i64)(p.x / BLDG_BUCKET_SIZE), g.cols);
    i64 by = grid_clamp((i64)(p.y / BLDG_BUCKET_SIZE), g.rows);
    i64 k = by * g.cols + bx;
    for (i32 s = g.starts[(size_t)k]; s < g.starts[(size_t)k + 1]; ++s) {
        i64 i = g.idx[(size_t)s];
        if ((size_t)i >= b.rects.size()) continue;
        if ((size_t)i < b.destroyed.size() && b.destroyed[(size_t)i]) continue;
        const Rect& r = b.rects[(size_t)i];
        if (p.x < r.min.x || p.x > r.max.x || p.y < r.min.y || p.y > r.max.y) continue;
        std::span<const V2> ring = bldg_footprint_ring(&b, i);
        if (!ring.empty() && point_in_ring(ring, p)) return i;
    }
    return -1;
}
