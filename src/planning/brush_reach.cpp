/*
 * Turns cursor movement into evenly spaced stamps and lists the buildings each stamp touches.
 * brush_stamp_path moves the stroke's centre and appends stamps; paint_brush_bldgs gathers
 * candidates from the building grid, measures them with brush_ring_dist2 and sorts them. Its
 * result is the shared brush_stroke.hits, so the next query overwrites the list a caller still
 * holds.
 */
#include "planning/brush_reach.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "world/buildings.h"
#include "world/map_finish.h"

Brush_Stroke brush_stroke;

f32 brush_radius() { return std::max(config.paint_brush_radius, 0.0f); }

f32 brush_ring_dist2(std::span<const V2> ring, V2 c) {
    if (ring.size() >= 3 && point_in_ring(ring, c)) return 0;
    // Stays infinite for an empty ring, which then lies outside any finite radius.
    f32 best = INFINITY;
    for (size_t j = 0; j < ring.size(); ++j) {
        const V2 a = ring[j], e = ring[(j + 1) % ring.size()];
        const V2 ab = e - a;
        const f32 len2 = ab.x * ab.x + ab.y * ab.y;
        const f32 u = len2 > 0 ? std::clamp(((c.x - a.x) * ab.x + (c.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0;
        best = std::min(best, v2_len2(c - (a + ab * u)));
    }
    return best;
}

bool brush_hit_less(const Brush_Hit& a, const Brush_Hit& b) { return a.d2 < b.d2 || (a.d2 == b.d2 && a.index < b.index); }

i64 brush_stamp_path(V2* centre, V2 target, f32 r, std::vector<V2>* out) {
    const f32 step = r / 2;
    if (!(step > 0) || !v2_finite(target) || !v2_finite(*centre)) return 0;
    const V2 v = target - *centre;
    const f32 m = std::sqrt(v.x * v.x + v.y * v.y);
    // A short move leaves the centre where it is, so small moves add up until a step is reached.
    if (!(m >= step)) return 0;
    const V2 s = v * (step / m);
    // With r = 10 the step is 5, so a move of 12 gives stamps at 5 and 10, and the last 2 count
    // towards the next call.
    const f64 steps = std::floor((f64)m / (f64)step);
    // Capped before the cast so that a huge ratio cannot overflow; one above the limit is enough
    // to show there were too many.
    i64 n = (i64)std::min(steps, (f64)(BRUSH_STAMPS_MAX + 1));
    // The start is moved forward so that the last of the 64 stamps lands on the target.
    if (n > BRUSH_STAMPS_MAX) {
        *centre = target - s * (f32)BRUSH_STAMPS_MAX;
        n = BRUSH_STAMPS_MAX;
    }
    for (i64 i = 0; i < n; ++i) {
        *centre = *centre + s;
        out->push_back(*centre);
    }
    return n;
}

const std::vector<Brush_Hit>& paint_brush_bldgs(V2 c) {
    std::vector<Brush_Hit>& hits = brush_stroke.hits;
    hits.clear();
    const f32 r = brush_radius();
    Buildings& b = buildings;
    if (r <= 0 || b.rects.empty() || !v2_finite(c)) return hits;
    bldg_grid_sync(&b);
    const Bldg_Grid& g = b.bgrid;
    if (g.cols <= 0 || g.starts.size() != (size_t)(g.cols * g.rows + 1) || g.mark.size() < b.rects.size()) return hits;
    // A building can be listed in several buckets; a fresh mark value lets each query take it once
    // without clearing the marks.
    const u32 stamp_id = bldg_grid_stamp(&b);
    const i64 x0 = grid_clamp((i64)std::floor((c.x - r) / BLDG_BUCKET_SIZE), g.cols);
    const i64 x1 = grid_clamp((i64)std::floor((c.x + r) / BLDG_BUCKET_SIZE), g.cols);
    const i64 y0 = grid_clamp((i64)std::floor((c.y - r) / BLDG_BUCKET_SIZE), g.rows);
    const i64 y1 = grid_clamp((i64)std::floor((c.y + r) / BLDG_BUCKET_SIZE), g.rows);
    for (i64 y = y0; y <= y1; ++y)
        for (i64 x = x0; x <= x1; ++x) {
            const i64 k = y * g.cols + x;
            for (i32 s = g.starts[(size_t)k]; s < g.starts[(size_t)k + 1]; ++s) {
                const i64 i = b.bgrid.idx[(size_t)s];
                if (i < 0 || (size_t)i >= b.rects.size() || b.bgrid.mark[(size_t)i] == stamp_id) continue;
                b.bgrid.mark[(size_t)i] = stamp_id;
                if ((size_t)i < b.destroyed.size() && b.destroyed[(size_t)i]) continue;
                const Rect& box = b.rects[(size_t)i];
                // The cheap box test spares the footprint work for buildings the circle cannot
                // touch.
                if (c.x < box.min.x - r || c.x > box.max.x + r || c.y < box.min.y - r || c.y > box.max.y + r) continue;
                const std::span<const V2> ring = bldg_footprint_ring(&b, i);
                if (ring.empty()) continue;
                const f32 d = brush_ring_dist2(ring, c);
                if (d <= r * r) hits.push_back({d, i});
            }
        }
    std::sort(hits.begin(), hits.end(), brush_hit_less);
    return hits;
}
