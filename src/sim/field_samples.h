// Field samples: the read-only queries through which the move pass looks at
// the coarse steering grids. Each answers for one position and writes nothing,
// so every pool thread may ask at once. A grid with no columns answers nothing.
// Entry points: danger_flee_dir and flee_field_dir (away from the zombies, on
// the danger field's zombie channel), flock_sample (a heading grid's average heading and density
// gradient; flock_heading, the heading alone), prey_sample (the civilians' centroid nearby), scent_gradient (up
// the scent).
#pragma once
#include <algorithm>
#include <cmath>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#include "core/base.h"
#include "core/vec2.h"
#include "sim/danger.h"
#include "sim/flock.h"

struct Prey;
struct Scent;

// std::floor(v) without the library call: exact for every float (integers,
// infinities and NaN come back as they are, -0 stays -0). One instruction
// where SSE4.1 rounds.
inline f32 field_floor(f32 v) {
#if defined(__SSE4_1__)
    return _mm_cvtss_f32(_mm_floor_ss(_mm_setzero_ps(), _mm_set_ss(v)));
#else
    if (!(std::fabs(v) < 8388608.0f) || v == 0) return v;
    f32 t = (f32)(i32)v;
    return t > v ? t - 1.0f : t;
#endif
}

// The gradients of cells (c0, r0), (c1, r0), (c0, r1), (c1, r1) read from
// zscore itself (central differences, neighbours clamped into the grid): the
// answer when the per-cell gradients are not made.
void danger_grad_cells(const Danger* d, i64 c0, i64 c1, i64 r0, i64 r1, V2 g[4]);

// The danger field as a fleeing civilian reads it: what danger_flee_dir
// checks and converts on every call, taken once (the move pass takes it once
// per chunk; the field does not change during the pass).
struct Flee_Field {
    const Danger* d;   // null: no usable zombie channel, every answer is "flat"
    const V2* grad;    // the per-cell gradients, or null when they are not made
    i64 cols, rows;
    f32 inv_cell;
    f32 last_col, last_row;  // cols - 1 and rows - 1 as floats: the no-clamp test's bounds
    bool grad4;              // flee_field_dir4 may answer: gradients made, cell indices fit in 31 bits
};
inline Flee_Field flee_field_of(const Danger* d) {
    Flee_Field f{nullptr, nullptr, 0, 0, 0, 0, 0, false};
    if (!d || d->cols <= 0 || (i64)d->zscore.size() != d->cols * d->rows) return f;
    f.d = d;
    f.grad = d->grad_ok && d->grad.size() == d->zscore.size() ? d->grad.data() : nullptr;
    f.cols = d->cols, f.rows = d->rows;
    f.inv_cell = d->inv_cell;
    f.last_col = (f32)(d->cols - 1), f.last_row = (f32)(d->rows - 1);
    f.grad4 = f.grad && d->cols * d->rows <= 0x7FFFFFFF;
    return f;
}

// Unit direction down the zombie danger (bilinear central differences); false
// on flat ground. Inline: every fleeing civilian asks on each of its re-aims.
[[gnu::always_inline]] inline bool flee_field_dir(const Flee_Field& ff, V2 pos, V2* out) {
    *out = {0, 0};
    if (!ff.d) return false;
    const i64 C = ff.cols - 1, R = ff.rows - 1;
    f32 fx = pos.x * ff.inv_cell - 0.5f, fy = pos.y * ff.inv_cell - 0.5f;
    f32 flx = field_floor(fx), fly = field_floor(fy);
    // The four cells round the point: (c0, r0) to (c1, r1).
    i64 c0, c1, r0, r1;
    if (flx >= 0 && fly >= 0 && flx < ff.last_col && fly < ff.last_row) {
        // Well inside the grid (finite, and every clamp below would keep the
        // cells as they are): the most common case, without the clamps.
        c0 = (i64)flx, r0 = (i64)fly;
        c1 = c0 + 1, r1 = r0 + 1;
    } else {
        if (!std::isfinite(flx) || !std::isfinite(fly)) return false;
        // Far outside the grid the corner cell answers; keep the index in range first.
        i64 i = (i64)std::clamp(flx, -1.0f, (f32)ff.cols), j = (i64)std::clamp(fly, -1.0f, (f32)ff.rows);
        // Cells past the edge read as the edge cells.
        c0 = std::clamp<i64>(i, 0, C), c1 = std::clamp<i64>(i + 1, 0, C);
        r0 = std::clamp<i64>(j, 0, R), r1 = std::clamp<i64>(j + 1, 0, R);
    }
    f32 tx = fx - flx, ty = fy - fly;
    f32 w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
    // The gradient at the four cells.
    V2 g[4];
    if (ff.grad) {
        const V2* gr = ff.grad;
        g[0] = gr[r0 * ff.cols + c0], g[1] = gr[r0 * ff.cols + c1], g[2] = gr[r1 * ff.cols + c0];
        g[3] = gr[r1 * ff.cols + c1];
    } else {
        danger_grad_cells(ff.d, c0, c1, r0, r1, g);
    }
    f32 x = w00 * g[0].x + w10 * g[1].x + w01 * g[2].x + w11 * g[3].x;
    f32 y = w00 * g[0].y + w10 * g[1].y + w01 * g[2].y + w11 * g[3].y;
    f32 l2 = x * x + y * y;
    if (!(l2 >= 1e-24f)) return false;
    f32 inv = 1.0f / std::sqrt(l2);
    *out = {-x * inv, -y * inv};
    return true;
}

#if defined(__SSE4_1__)
// flee_field_dir for four points at once, lane by lane (x and y in lanes),
// on a field with grad4 set.
struct Flee_Dir4 {
    __m128 x, y;  // the answer's components (lanes in `done` that found one)
    u32 done;     // lanes answered here: their four cells lie inside the grid
    u32 found;    // ... and flee_field_dir would return true (its *out is x, y)
};
// A lane outside `done` (near or past the grid's edge, or not finite) is left
// to flee_field_dir. The same operations in the same order as flee_field_dir,
// so every answered lane has its bits.
// Its two halves: the bilinear sum of the four cells' gradients (x, y and
// done as flee_field_dir4 leaves them; found and the answer not yet made),
// then the sum made a unit. A caller with many points may run the first
// over all of them before the second, so that the square roots and
// divisions of many points overlap.
[[gnu::always_inline]] inline Flee_Dir4 flee_field_sum4(const Flee_Field& ff, __m128 px, __m128 py) {
    Flee_Dir4 r{_mm_setzero_ps(), _mm_setzero_ps(), 0, 0};
    const __m128 inv = _mm_set1_ps(ff.inv_cell), half = _mm_set1_ps(0.5f), zero = _mm_setzero_ps();
    const __m128 fx = _mm_sub_ps(_mm_mul_ps(px, inv), half), fy = _mm_sub_ps(_mm_mul_ps(py, inv), half);
    const __m128 flx = _mm_floor_ps(fx), fly = _mm_floor_ps(fy);
    const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(flx, zero), _mm_cmpge_ps(fly, zero)),
                                 _mm_and_ps(_mm_cmplt_ps(flx, _mm_set1_ps(ff.last_col)),
                                            _mm_cmplt_ps(fly, _mm_set1_ps(ff.last_row))));
    r.done = (u32)_mm_movemask_ps(in);
    if (r.done == 0) return r;
    // Lanes left out read cell 0 (the grid has two columns and rows when
    // any lane is inside) and are not answered.
    const __m128i c0 = _mm_cvttps_epi32(_mm_and_ps(flx, in)), r0 = _mm_cvttps_epi32(_mm_and_ps(fly, in));
    const __m128i at = _mm_add_epi32(_mm_mullo_epi32(r0, _mm_set1_epi32((i32)ff.cols)), c0);
    const __m128 tx = _mm_sub_ps(fx, flx), ty = _mm_sub_ps(fy, fly), one = _mm_set1_ps(1.0f);
    const __m128 ux = _mm_sub_ps(one, tx), uy = _mm_sub_ps(one, ty);
    const __m128 w00 = _mm_mul_ps(ux, uy), w10 = _mm_mul_ps(tx, uy), w01 = _mm_mul_ps(ux, ty), w11 = _mm_mul_ps(tx, ty);
    // Each lane's cells (c0, r0), (c1, r0) and (c0, r1), (c1, r1) are two
    // neighbouring gradient pairs: two loads per lane (one lane's pair to a
    // register), then a transpose turns them into one component per register.
    const f32* g = (const f32*)ff.grad;
    const i64 down = 2 * ff.cols;
    const i64 a0 = 2 * (i64)_mm_extract_epi32(at, 0), a1 = 2 * (i64)_mm_extract_epi32(at, 1);
    const i64 a2 = 2 * (i64)_mm_extract_epi32(at, 2), a3 = 2 * (i64)_mm_extract_epi32(at, 3);
    __m128 g0x = _mm_loadu_ps(g + a0), g0y = _mm_loadu_ps(g + a1), g1x = _mm_loadu_ps(g + a2), g1y = _mm_loadu_ps(g + a3);
    __m128 g2x = _mm_loadu_ps(g + a0 + down), g2y = _mm_loadu_ps(g + a1 + down);
    __m128 g3x = _mm_loadu_ps(g + a2 + down), g3y = _mm_loadu_ps(g + a3 + down);
    _MM_TRANSPOSE4_PS(g0x, g0y, g1x, g1y);
    _MM_TRANSPOSE4_PS(g2x, g2y, g3x, g3y);
    const __m128 x = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(w00, g0x), _mm_mul_ps(w10, g1x)), _mm_mul_ps(w01, g2x)),
                                _mm_mul_ps(w11, g3x));
    const __m128 y = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(w00, g0y), _mm_mul_ps(w10, g1y)), _mm_mul_ps(w01, g2y)),
                                _mm_mul_ps(w11, g3y));
    r.x = x, r.y = y;
    return r;
}
[[gnu::always_inline]] inline Flee_Dir4 flee_field_unit4(Flee_Dir4 r) {
    if (r.done == 0) return r;
    const __m128 x = r.x, y = r.y, one = _mm_set1_ps(1.0f);
    const __m128 l2 = _mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y));
    r.found = r.done & (u32)_mm_movemask_ps(_mm_cmpge_ps(l2, _mm_set1_ps(1e-24f)));
    const __m128 k = _mm_div_ps(one, _mm_sqrt_ps(l2)), sign = _mm_set1_ps(-0.0f);
    r.x = _mm_mul_ps(_mm_xor_ps(x, sign), k);
    r.y = _mm_mul_ps(_mm_xor_ps(y, sign), k);
    return r;
}
[[gnu::always_inline]] inline Flee_Dir4 flee_field_dir4(const Flee_Field& ff, __m128 px, __m128 py) {
    return flee_field_unit4(flee_field_sum4(ff, px, py));
}
#endif

// flee_field_dir on the field as it stands.
inline bool danger_flee_dir(const Danger* d, V2 pos, V2* out) { return flee_field_dir(flee_field_of(d), pos, out); }

// The column and row of a point on a flock or prey grid with columns, each
// clamped into the grid: the cell field_cell_of gives is y * cols + x. The
// samples below read the pair straight, with no division to get it back.
struct Grid_Cxy {
    i64 x, y;
};
inline Grid_Cxy grid_cxy(f32 inv_cell, i64 cols, i64 rows, V2 p) {
    return {std::clamp<i64>((i64)(p.x * inv_cell), 0, cols - 1), std::clamp<i64>((i64)(p.y * inv_cell), 0, rows - 1)};
}

struct Flock_Sample {
    V2 gradient;  // unit direction toward more units, or zero
    V2 heading;   // unit average heading of the 3 x 3 block, or zero
};
Flock_Sample flock_sample(const Flock* g, V2 pos);

// flock_sample's heading alone (the same sums in the same order, so the same
// bits), for callers that never read the gradient. Inline: a fleeing
// civilian asks on each of its re-aims.
inline V2 flock_heading(const Flock* g, V2 pos) {
    if (g->cols <= 0 || (i64)g->count.size() != g->cols * g->rows) return {0, 0};
    const Grid_Cxy c = grid_cxy(g->inv_cell, g->cols, g->rows, pos);
    const i64 cx = c.x, cy = c.y;
    V2 sum{0, 0};
    for (i64 y = std::max<i64>(cy - 1, 0); y <= std::min(cy + 1, g->rows - 1); y++)
        for (i64 x = std::max<i64>(cx - 1, 0); x <= std::min(cx + 1, g->cols - 1); x++)
            sum = sum + g->dir_sum[(size_t)(y * g->cols + x)];
    f32 l2 = sum.x * sum.x + sum.y * sum.y;
    if (!(l2 > 1e-6f)) return {0, 0};
    f32 inv = 1.0f / std::sqrt(l2);
    return {sum.x * inv, sum.y * inv};
}

struct Prey_Sample {
    V2 centroid;  // mean position of the 3 x 3 block (when count > 0)
    V2 dir;       // unit direction to the centroid (when found)
    bool found;   // the centroid lies within the radius (and not on the point)
    f32 count;    // civilians and officers in the block
};
Prey_Sample prey_sample(const Prey* g, V2 pos, f32 radius);

// Unit direction up the scent; false on a closed cell or flat scent.
bool scent_gradient(const Scent* s, V2 pos, V2* out);
