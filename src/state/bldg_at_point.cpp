/*
 * Finds the building by reading only the grid bucket the point falls in, then narrowing by
 * bounding box and by footprint ring. The grid is synced before its arrays are read, because they
 * follow the building list.
 */
#include "state/bldg_at_point.h"

#include <span>

#include <algorithm>

#include "config/config.h"
#include "install/install.h"
#include "world/buildings.h"
#include "world/map_finish.h"

i64 bldg_at_point(V2 p) {
    Buildings& b = buildings;
    if (b.rects.empty() || !v2_finite(p)) return -1;
    bldg_grid_sync(&b);
    const Bldg_Grid& g = b.bgrid;
    // One offset per bucket and a closing one, so that starts[k + 1] exists for the last bucket
    // too.
    if (g.starts.size() != (size_t)(g.cols * g.rows + 1)) return -1;
    i64 bx = grid_clamp((i64)(p.x / BLDG_BUCKET_SIZE), g.cols);
    i64 by = grid_clamp((i64)(p.y / BLDG_BUCKET_SIZE), g.rows);
    i64 k = by * g.cols + bx;
    // Where footprints overlap the tallest wins, then the smaller, then the lower index.
    const std::vector<Building_Info>& info = install_world.building_info;
    const std::vector<f32>& area = install_world.table.area;
    auto height = [&](i64 i) {
        // Decimetres to metres: 125 gives 12.5. A missing or zero height takes the configured one.
        f32 h = (size_t)i < info.size() && info[(size_t)i].height_dm > 0 ? info[(size_t)i].height_dm * 0.1f
                                                                         : config.view3d_unknown_height;
        return std::clamp(h, 0.5f, 1000.0f);
    };
    auto area_of = [&](i64 i) { return (size_t)i < area.size() ? area[(size_t)i] : 0.0f; };
    i64 best = -1;
    for (i32 s = g.starts[(size_t)k]; s < g.starts[(size_t)k + 1]; ++s) {
        i64 i = g.idx[(size_t)s];
        if ((size_t)i >= b.rects.size()) continue;
        if ((size_t)i < b.destroyed.size() && b.destroyed[(size_t)i]) continue;
        const Rect& r = b.rects[(size_t)i];
        if (p.x < r.min.x || p.x > r.max.x || p.y < r.min.y || p.y > r.max.y) continue;
        std::span<const V2> ring = bldg_footprint_ring(&b, i);
        if (ring.empty() || !point_in_ring(ring, p)) continue;
        // The comparisons are strict, so on a full tie the first one found stays, which is the
        // lower index while buckets list their buildings in ascending order.
        if (best < 0 || height(i) > height(best) || (height(i) == height(best) && area_of(i) < area_of(best))) best = i;
    }
    return best;
}
