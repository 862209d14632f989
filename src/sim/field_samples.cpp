#include "sim/field_samples.h"
#include <algorithm>
#include <cmath>
#include "sim/danger.h"
#include "sim/flock.h"
#include "sim/scent.h"

namespace {

inline i64 clampi(i64 v, i64 hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

inline V2 unit_or_zero(V2 v, f32 min2) {
    f32 l2 = v.x * v.x + v.y * v.y;
    if (!(l2 > min2)) return {0, 0};
    f32 inv = 1.0f / std::sqrt(l2);
    return {v.x * inv, v.y * inv};
}

// std::floor(v) without the library call: exact for every float (integers,
// infinities and NaN come back as they are, -0 stays -0).
inline f32 floor_f(f32 v) {
    if (!(std::fabs(v) < 8388608.0f) || v == 0) return v;
    f32 t = (f32)(i32)v;
    return t > v ? t - 1.0f : t;
}

}  // namespace

bool danger_flee_dir(const Danger* d, V2 pos, V2* out) {
    *out = {0, 0};
    if (d->cols <= 0 || (i64)d->zscore.size() != d->cols * d->rows) return false;
    const i64 C = d->cols - 1, R = d->rows - 1;
    f32 fx = pos.x * d->inv_cell - 0.5f, fy = pos.y * d->inv_cell - 0.5f;
    f32 flx = floor_f(fx), fly = floor_f(fy);
    if (!std::isfinite(flx) || !std::isfinite(fly)) return false;
    f32 tx = fx - flx, ty = fy - fly;
    // Far outside the grid the corner cell answers; keep the index in range first.
    i64 i = (i64)std::clamp(flx, -1.0f, (f32)d->cols), j = (i64)std::clamp(fly, -1.0f, (f32)d->rows);
    f32 w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
    // The gradient at the four cells round the point (clamped into the grid),
    // each the central difference of zscore with clamped neighbours.
    i64 c0 = clampi(i, C), c1 = clampi(i + 1, C), r0 = clampi(j, R), r1 = clampi(j + 1, R);
    V2 g00, g10, g01, g11;
    if (d->grad_ok && d->grad.size() == d->zscore.size()) {
        const V2* g = d->grad.data();
        g00 = g[r0 * d->cols + c0], g10 = g[r0 * d->cols + c1], g01 = g[r1 * d->cols + c0], g11 = g[r1 * d->cols + c1];
    } else {
        auto z = [d, C, R](i64 c, i64 r) { return d->zscore[(size_t)(clampi(r, R) * d->cols + clampi(c, C))]; };
        auto g = [&](i64 c, i64 r) { return V2{z(c + 1, r) - z(c - 1, r), z(c, r + 1) - z(c, r - 1)}; };
        g00 = g(c0, r0), g10 = g(c1, r0), g01 = g(c0, r1), g11 = g(c1, r1);
    }
    f32 x = w00 * g00.x + w10 * g10.x + w01 * g01.x + w11 * g11.x;
    f32 y = w00 * g00.y + w10 * g10.y + w01 * g01.y + w11 * g11.y;
    f32 l2 = x * x + y * y;
    if (!(l2 >= 1e-24f)) return false;
    f32 inv = 1.0f / std::sqrt(l2);
    *out = {-x * inv, -y * inv};
    return true;
}

Flock_Sample flock_sample(const Flock* g, V2 pos) {
    Flock_Sample s{{0, 0}, {0, 0}};
    if (g->cols <= 0 || (i64)g->count.size() != g->cols * g->rows) return s;
    i64 cell = flock_cell_of(g, pos);
    i64 cx = cell % g->cols, cy = cell / g->cols;
    V2 sum{0, 0};
    for (i64 y = std::max<i64>(cy - 1, 0); y <= std::min(cy + 1, g->rows - 1); y++)
        for (i64 x = std::max<i64>(cx - 1, 0); x <= std::min(cx + 1, g->cols - 1); x++)
            sum = sum + g->dir_sum[(size_t)(y * g->cols + x)];
    s.heading = unit_or_zero(sum, 1e-6f);
    // A neighbour outside the grid reads as the centre.
    f32 mid = g->count[(size_t)cell];
    auto at = [g, mid](i64 x, i64 y) {
        if (x < 0 || y < 0 || x >= g->cols || y >= g->rows) return mid;
        return g->count[(size_t)(y * g->cols + x)];
    };
    s.gradient = unit_or_zero({at(cx + 1, cy) - at(cx - 1, cy), at(cx, cy + 1) - at(cx, cy - 1)}, 1e-6f);
    return s;
}

Prey_Sample prey_sample(const Prey* g, V2 pos, f32 radius) {
    Prey_Sample s{{0, 0}, {0, 0}, false, 0};
    if (!(radius > 0) || g->cols <= 0 || (i64)g->count.size() != g->cols * g->rows) return s;
    i64 cell = prey_cell_of(g, pos);
    i64 cx = cell % g->cols, cy = cell / g->cols;
    V2 sum{0, 0};
    f32 n = 0;
    for (i64 y = std::max<i64>(cy - 1, 0); y <= std::min(cy + 1, g->rows - 1); y++) {
        for (i64 x = std::max<i64>(cx - 1, 0); x <= std::min(cx + 1, g->cols - 1); x++) {
            size_t k = (size_t)(y * g->cols + x);
            sum = sum + g->pos_sum[k];
            n += g->count[k];
        }
    }
    if (!(n > 0)) return s;
    s.count = n;
    s.centroid = sum * (1.0f / n);
    V2 to = s.centroid - pos;
    f32 d2 = v2_len2(to);
    if (d2 >= 1e-6f && d2 <= radius * radius) {
        f32 inv = 1.0f / std::sqrt(d2);
        s.dir = to * inv;
        s.found = true;
    }
    return s;
}

bool scent_gradient(const Scent* s, V2 pos, V2* out) {
    *out = {0, 0};
    if (s->cols <= 0 || (i64)s->score.size() != s->cols * s->rows) return false;
    i64 cell = scent_cell_of(s, pos);
    f32 mid = s->score[(size_t)cell];
    if (mid < 0) return false;
    i64 cx = cell % s->cols, cy = cell / s->cols;
    // Off the grid or closed reads as the centre.
    auto at = [s, mid](i64 x, i64 y) {
        if (x < 0 || y < 0 || x >= s->cols || y >= s->rows) return mid;
        f32 v = s->score[(size_t)(y * s->cols + x)];
        return v < 0 ? mid : v;
    };
    f32 gx = at(cx + 1, cy) - at(cx - 1, cy), gy = at(cx, cy + 1) - at(cx, cy - 1);
    f32 l2 = gx * gx + gy * gy;
    if (!(l2 >= 1e-10f)) return false;
    f32 inv = 1.0f / std::sqrt(l2);
    *out = {gx * inv, gy * inv};
    return true;
}
