/*
 * Measures how far a point lies outside an outline and turns that into the alpha of a mesh.
 * veil_build empties veil_batch, samples playarea_fade_at on a square grid through the worker
 * pool, then appends two triangles for each cell that is not wholly clear. The parallel rows write
 * separate stretches of the grid; the batch is filled afterwards by the calling thread.
 */
#include "draw/scenario_veil.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "config/config.h"
#include "sim/worker_pool.h"

Overlay_Batch veil_batch;

namespace {

f32 smooth(f32 t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

f32 segment_distance(V2 p, V2 a, V2 b) {
    const V2 d = b - a;
    const f32 l2 = v2_len2(d);
    if (l2 <= 1e-6f) return std::sqrt(v2_len2(p - a));
    const f32 u = std::clamp(v2_dot(p - a, d) / l2, 0.0f, 1.0f);
    return std::sqrt(v2_len2(p - (a + d * u)));
}

u8 channel(f32 c) {
    if (c < 0) return 0;
    if (c > 1) return 255;
    return (u8)(c * 255 + 0.5f);
}

}  // namespace

f32 playarea_fade_at(const Play_Fade& f, V2 p) {
    const std::span<const V2> o = f.outline;
    if (o.size() <= 2) return 0;
    bool inside = false;
    for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
        const V2 a = o[j], b = o[i];
        // Even-odd test: each edge crossed to the right of p flips inside. The y comparison comes
        // first because it rejects horizontal edges, whose b.y - a.y would divide by zero.
        if ((a.y > p.y) != (b.y > p.y) && a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y) > p.x) inside = !inside;
    }
    if (inside) return 0;
    f32 d = 1e30f;
    for (size_t i = 0; i < o.size(); ++i) d = std::min(d, segment_distance(p, o[i], o[(i + 1) % o.size()]));
    const f32 fade = f.fade > 0 ? f.fade : 1;
    const f32 e = smooth((d - std::max(f.ring, 0.0f)) / fade);
    // m is the distance to the nearest side of the data rectangle, negative outside it. With a
    // fade of 100, a point 25 m within it gives smooth(0.75), about 0.84.
    const f32 m = std::min(std::min(p.x - f.lower.x, p.y - f.lower.y), std::min(f.upper.x - p.x, f.upper.y - p.y));
    const f32 g = smooth(1 - m / fade);
    if (std::isnan(e)) return g;
    return std::max(e, g);
}

namespace {

struct Veil_Rows {
    const Play_Fade* f;
    f32 x0, y0, c;
    i64 gw;
    f32* grid;
};

void veil_rows(i64 first, i64 end, i64, i32, void* user) {
    const Veil_Rows& j = *(const Veil_Rows*)user;
    for (i64 i = first; i < end; ++i)
        for (i64 k = 0; k < j.gw; ++k) j.grid[i * j.gw + k] = playarea_fade_at(*j.f, {j.x0 + (f32)k * j.c, j.y0 + (f32)i * j.c});
}

}  // namespace

void veil_build(const Play_Fade& f, f32 x0, f32 y0, f32 x1, f32 y1) {
    overlay_batch_clear(&veil_batch);
    if (f.outline.size() < 3 || !(x0 < x1) || !(y0 < y1)) return;
    const f32 a = f.fade > 0 ? f.fade * 0.125f : 0.125f;
    // Cells are an eighth of the fade wide, but at least 10 m and 1/512 of the longer side; the
    // 200 m cap overrides both. A fade of 400 over 10000 m gives 50.
    const f32 c = std::min(200.0f, std::max({a, std::max(x1 - x0, y1 - y0) / 512, 10.0f}));
    const i64 nx = (i64)std::floor((x1 - x0) / c), ny = (i64)std::floor((y1 - y0) / c);
    // floor drops a partial cell, so the mesh runs on past x1 and y1: cells 0 to nx + 1 need nx +
    // 3 points a row.
    const i64 gw = nx + 3, gh = ny + 3;
    std::vector<f32> grid((size_t)(gw * gh));
    // Each point measures every edge of the outline: rows on the pool.
    Veil_Rows job{&f, x0, y0, c, gw, grid.data()};
    par_for(&sim_pool, gh, 8, &job, veil_rows);
    const u32 base = (u32)channel(config.col_background[0]) | ((u32)channel(config.col_background[1]) << 8) |
                     ((u32)channel(config.col_background[2]) << 16);
    auto vert = [&](i64 j, i64 i) {
        const f32 v = std::clamp(grid[(size_t)(i * gw + j)], 0.0f, 1.0f);
        veil_batch.positions.push_back({x0 + (f32)j * c, y0 + (f32)i * c});
        veil_batch.colors.push_back(base | ((u32)(v * 255 + 0.5f) << 24));
    };
    for (i64 i = 0; i <= ny + 1; ++i)
        for (i64 j = 0; j <= nx + 1; ++j) {
            const f32 q[4] = {grid[(size_t)(i * gw + j)], grid[(size_t)(i * gw + j + 1)], grid[(size_t)((i + 1) * gw + j)],
                              grid[(size_t)((i + 1) * gw + j + 1)]};
            if (q[0] == 0 && q[1] == 0 && q[2] == 0 && q[3] == 0) continue;
            vert(j, i), vert(j + 1, i), vert(j + 1, i + 1);
            vert(j, i), vert(j + 1, i + 1), vert(j, i + 1);
        }
}
