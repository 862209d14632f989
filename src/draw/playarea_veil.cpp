/*
 * Turns the stage outline into a veil and a byte mask, and one of two simulation grids into
 * coloured triangles. build_playarea_veil is the path for a newly set stage: playarea_fade_record
 * measures the ring in install_world, veil_build lays the veil from that record, and the bytes of
 * outside_mask_build go to the renderer; playarea_veil_draw then submits what veil_batch holds.
 * The field path starts afresh on each call: build_field_verts finds the visible ground box,
 * field_verts_build refills field_batch for it, and the batch is submitted at once.
 */
#include "draw/playarea_veil.h"

#include <algorithm>
#include <cmath>

#include "draw/scenario_veil.h"
#include "config/config.h"
#include "state/dev_state.h"
#include "install/install.h"
#include "render/batches.h"
#include "render/outside_mask.h"
#include "state/camera_view.h"
#include "sim/flow.h"
#include "sim/units.h"

Overlay_Batch field_batch;

// Works in two passes whose order matters: a scanline fill first zeroes the texels inside, then a
// band along each edge lowers the remaining 255s to a scaled distance, skipping the zeros. The
// outline is closed by wrapping from its last point to its first, so the closing point need not be
// repeated.
Outside_Mask outside_mask_build(std::span<const V2> p, const f32 box[4], f32 t) {
    Outside_Mask m;
    const f32 bx0 = box[0], by0 = box[1];
    const f32 W = box[2] - box[0], H = box[3] - box[1];
    // A texel is at least 1 m and grows with the box so the longer side takes about 2048 of them:
    // a 4096 m side gives 2 m texels, a 500 m side keeps 1 m.
    const f32 q = std::max(std::max(W, H) / 2048.0f, 1.0f);
    const i64 cols = std::max<i64>((i64)std::ceil(W / q), 1), rows = std::max<i64>((i64)std::ceil(H / q), 1);
    m.cols = cols;
    m.rows = rows;
    m.texel = q;
    m.bytes.assign((size_t)(cols * rows), 255);
    const size_t n = p.size();
    std::vector<f32> xs;
    for (i64 j = 0; j < rows; ++j) {
        const f32 y = by0 + ((f32)j + 0.5f) * q;
        xs.clear();
        for (size_t k = 0; k < n; ++k) {
            const V2 a = p[k], b = p[(k + 1) % n];
            // The half-open test counts a vertex lying exactly on the scanline once where the
            // outline passes through it, so crossings pair up. A horizontal edge meets neither
            // condition, which keeps the division away from zero.
            if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) xs.push_back(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
        }
        if (xs.size() < 2) continue;
        std::sort(xs.begin(), xs.end());
        u8* row = &m.bytes[(size_t)(j * cols)];
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // Clears the columns whose centres lie from the first crossing up to, but not
            // including, the second. With bx0 = 0 and q = 1, crossings at 2.3 and 5.5 give lo = 2
            // and hi = 5, so columns 2 to 4 are cleared.
            const i64 lo = std::max<i64>((i64)std::ceil((xs[k] - bx0) / q - 0.5f), 0);
            const i64 hi = std::min<i64>((i64)std::ceil((xs[k + 1] - bx0) / q - 0.5f), cols);
            for (i64 i = lo; i < hi; ++i) row[i] = 0;
        }
    }
    // A ramp of zero skips the band, leaving a hard 0 or 255 mask and avoiding a division by t.
    if (t > 0) {
        for (size_t k = 0; k < n; ++k) {
            const V2 a = p[k], b = p[(k + 1) % n];
            // Restricts the work to the edge's bounding box grown by t; texels beyond it are too
            // far from this edge to fall below 255.
            const i64 r0 = std::max<i64>((i64)((std::min(a.y, b.y) - t - by0) / q), 0);
            const i64 r1 = std::min<i64>((i64)((std::max(a.y, b.y) + t - by0) / q) + 1, rows);
            const i64 c0 = std::max<i64>((i64)((std::min(a.x, b.x) - t - bx0) / q), 0);
            const i64 c1 = std::min<i64>((i64)((std::max(a.x, b.x) + t - bx0) / q) + 1, cols);
            const V2 d = b - a;
            const f32 l2 = v2_len2(d);
            for (i64 j = r0; j < r1; ++j)
                for (i64 i = c0; i < c1; ++i) {
                    u8& v = m.bytes[(size_t)(j * cols + i)];
                    if (v == 0) continue;
                    const V2 c = {bx0 + ((f32)i + 0.5f) * q, by0 + ((f32)j + 0.5f) * q};
                    // Nearest point on the segment, as a fraction held to its ends. An edge of
                    // almost no length is treated as its point a.
                    const f32 u = l2 > 0.000001f ? std::clamp(v2_dot(c - a, d) / l2, 0.0f, 1.0f) : 0.0f;
                    const f32 dist = std::sqrt(v2_len2(c - (a + d * u)));
                    const i64 N = (i64)(std::clamp(dist / t, 0.0f, 1.0f) * 255 + 0.5f);
                    // Keeps the smallest value over the edges, so their order does not matter. The
                    // floor of 1 keeps a texel outside the outline distinct from the 0 that means
                    // inside. With t = 20, a centre 5 m away gives 64.
                    v = (u8)std::max<i64>(std::min<i64>(v, N), 1);
                }
        }
    }
    // The reciprocals span the whole texel grid, which rounding up can make slightly larger than
    // the box; using the box's own size would shift the lookup.
    m.rect[0] = bx0;
    m.rect[1] = by0;
    m.rect[2] = 1.0f / (q * (f32)cols);
    m.rect[3] = 1.0f / (q * (f32)rows);
    return m;
}

// Returns before writing to f when the ring has fewer than three points, so the caller must not
// read the record after false.
bool playarea_fade_record(Play_Fade* f) {
    const Install_World& w = install_world;
    const std::vector<V2>& o = w.ring;
    if (o.size() < 3) return false;
    V2 lo = o[0], hi = o[0];
    for (V2 p : o) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    f->outline = o;
    // Half the configured percentage of the mean side of the outline's bounding box: 1000 by 600 m
    // at 50 percent gives 200 m. A negative percentage counts as zero.
    f->ring = std::max(config.scenario_view_percent, 0.0f) / 100 * ((hi.x - lo.x) + (hi.y - lo.y)) / 2 * 0.5f;
    f->fade = config.scenario_fade_distance;
    f->lower = {0, 0};
    f->upper = w.world_size;
    return true;
}

void build_playarea_veil() {
    const Install_World& w = install_world;
    const std::vector<V2>& o = w.ring;
    Play_Fade f;
    // Without a world size or an outline, both results are dropped so that those of the previous
    // stage do not linger.
    if (w.world_size.x <= 0 || w.world_size.y <= 0 || !playarea_fade_record(&f)) {
        overlay_batch_clear(&veil_batch);
        outside_mask_release();
        return;
    }
    const f32 box[4] = {w.content_min.x, w.content_min.y, w.content_max.x, w.content_max.y};
    veil_build(f, box[0], box[1], box[2], box[3]);
    const Outside_Mask m = outside_mask_build(o, box, config.scenario_outside_ramp);
    outside_mask_set(m.bytes, m.cols, m.rows, m.rect);
}

void playarea_veil_draw(const Mat4& mvp) {
    poly_draw(mvp, veil_batch.positions, veil_batch.colors, 9, false, false, 0);
}

namespace {

u32 rgba(u32 r, u32 g, u32 b, u32 a) { return r | (g << 8) | (b << 16) | (a << 24); }

void quad(f32 x0, f32 y0, f32 x1, f32 y1, u32 c) {
    Overlay_Batch& b = field_batch;
    const V2 p[6] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
    for (V2 v : p) {
        b.positions.push_back(v);
        b.colors.push_back(c);
    }
}

u32 flow_colour(u16 d) {
    // 0xFFFF gets a magenta of its own, which the distance ramp does not produce.
    if (d == 0xFFFF) return rgba(200, 40, 200, 110);
    // The ramp runs red, yellow, green, cyan, blue up to 400 and stays blue beyond. Alternate
    // steps of 10 are darkened to show contours: 100 is full yellow, while 110 falls in an odd
    // band and is drawn at three quarters.
    const f32 x = std::min((f32)d / 400.0f, 1.0f);
    const f32 shade = (d / 10) % 2 == 0 ? 1.0f : 0.75f;
    f32 r, g, b;
    if (x < 0.25f) r = 255, g = 1020 * x, b = 0;
    else if (x < 0.5f) r = 255 * (1 - 4 * (x - 0.25f)), g = 255, b = 0;
    else if (x < 0.75f) r = 0, g = 255, b = 1020 * (x - 0.5f);
    else r = 0, g = 255 * (1 - 4 * (x - 0.75f)), b = 255;
    return rgba((u32)(r * shade), (u32)(g * shade), (u32)(b * shade), 120);
}

}  // namespace

void field_verts_build(i64 field_view, V2 mn, V2 mx) {
    overlay_batch_clear(&field_batch);
    f32 cs, inv;
    i64 cols, rows;
    if (field_view == 1) cs = units.scent.cell_size, inv = units.scent.inv_cell, cols = units.scent.cols, rows = units.scent.rows;
    else if (field_view == 2) cs = units.flow.cell_size, inv = units.flow.inv_cell, cols = units.flow.cols, rows = units.flow.rows;
    else return;
    if (cols <= 0 || rows <= 0) return;
    // Both ends are inclusive and clamped to the grid, so a view lying past its border still
    // yields the border cells.
    const i64 c0 = std::clamp<i64>((i64)(mn.x * inv), 0, cols - 1), c1 = std::clamp<i64>((i64)(mx.x * inv), 0, cols - 1);
    const i64 r0 = std::clamp<i64>((i64)(mn.y * inv), 0, rows - 1), r1 = std::clamp<i64>((i64)(mx.y * inv), 0, rows - 1);
    const i64 N = (c1 - c0 + 1) * (r1 - r0 + 1);
    // Finds the smallest step that keeps the count near 40000 blocks or below: 90000 visible cells
    // give k = 2. Each block takes the colour of its first cell, not an average.
    i64 k = 1;
    while (40000 * k * k < N) ++k;
    auto block = [&](i64 c, i64 r, u32 colour) {
        quad((f32)c * cs, (f32)r * cs, (f32)std::min(c + k, cols) * cs, (f32)std::min(r + k, rows) * cs, colour);
    };
    if (field_view == 1) {
        const std::vector<f32>& score = units.scent.score;
        auto at = [&](i64 c, i64 r) { const size_t i = (size_t)(r * cols + c); return i < score.size() ? score[i] : 0.0f; };
        // The peak is taken over the same sampled cells that are drawn, so brightness is relative
        // to the current view and shifts as the camera moves.
        f32 M = 0;
        for (i64 r = r0; r <= r1; r += k)
            for (i64 c = c0; c <= c1; c += k) M = std::max(M, at(c, r));
        const f32 K = std::log(M + 1);
        // With no positive score in the samples K is zero, and the division below must not be
        // reached.
        if (!(K > 0)) return;
        for (i64 r = r0; r <= r1; r += k)
            for (i64 c = c0; c <= c1; c += k) {
                const f32 v = at(c, r);
                if (v < 0) continue;
                // A logarithmic scale keeps weak scent visible beside strong: with a peak of 99, a
                // score of 9 shows at half strength.
                const f32 C = std::log(v + 1) / K;
                if (C > 0.02f) block(c, r, rgba((u32)(255 * C), (u32)(200 * C), 30, (u32)(170 * C + 40)));
            }
        return;
    }
    Flow& f = units.flow;
    for (i64 r = r0; r <= r1; r += k)
        for (i64 c = c0; c <= c1; c += k) {
            const size_t i = (size_t)(r * cols + c);
            // Draws a cell when bit 0 of its open flags is set; the size tests cover arrays
            // shorter than the grid.
            if (i >= f.open.size() || !(f.open[i] & 1) || i >= f.dist.size()) continue;
            block(c, r, flow_colour(f.dist[i]));
        }
    // Arrows need one block per cell and at most 2500 cells, since each one costs a direction
    // lookup.
    if (k != 1 || N > 2500) return;
    const u32 white = rgba(255, 255, 255, 220);
    for (i64 r = r0; r <= r1; ++r)
        for (i64 c = c0; c <= c1; ++c) {
            const V2 p = {((f32)c + 0.5f) * cs, ((f32)r + 0.5f) * cs};
            const Flow_Dir d = flow_dir_dist_at(&f, p);
            if (!d.found) continue;
            const V2 u = d.dir, n = {-u.y, u.x};
            // For a unit direction the tip lies 0.4 of a cell ahead of the centre and the base 0.2
            // behind, so the arrow stays within its cell.
            const V2 tri[3] = {p + u * (0.4f * cs), p - u * (0.2f * cs) + n * (0.12f * cs), p - u * (0.2f * cs) - n * (0.12f * cs)};
            for (V2 v : tri) {
                field_batch.positions.push_back(v);
                field_batch.colors.push_back(white);
            }
        }
}

void build_field_verts(const Mat4& mvp) {
    const Rect vb = view_world_bounds(camera_view_build(), install_world.world_size);
    field_verts_build(dev_state.hunt_field_mode, vb.min, vb.max);
    poly_draw(mvp, field_batch.positions, field_batch.colors, 13, false, false, 0);
}
