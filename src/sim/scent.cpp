#include "sim/scent.h"
#include "sim/scent_blur.h"
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif
#include "sim/params.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"

constexpr f32 SCENT_DT = 1.0f / 30.0f;

void scent_free(Scent* s) { *s = Scent{}; }

// Scent column (or row) of a fine column (or row).
static i64 scent_index_of_fine(const Scent* s, const Buildings* b, i64 fine, i64 n) {
    return std::clamp<i64>((i64)(((f32)fine + 0.5f) * b->cell_size * s->inv_cell), 0, n - 1);
}

struct Scent_Open_Job {
    Scent* s;
    const Buildings* b;
    const std::vector<i64>* first;
    const std::vector<i64>* last;
    const std::vector<i64>* col_of;  // scent column of each fine column
};

// Opens the cells of one scent row that hold open ground.
static void scent_open_rows(i64 first, i64 end, i64, i32, void* user) {
    const Scent_Open_Job* j = (const Scent_Open_Job*)user;
    Scent& s = *j->s;
    const Buildings& b = *j->b;
    for (i64 row = first; row < end; row++) {
        i64 f0 = (*j->first)[(size_t)row], f1 = (*j->last)[(size_t)row];
        if (f0 < 0) continue;
        for (i64 fy = f0; fy <= f1; fy++) {
            const u8* line = b.cells.data() + fy * b.cols;
            for (i64 fx = 0; fx < b.cols; fx++) {
                if (line[fx] != Cell_Open) continue;
                size_t c = (size_t)(row * s.cols + (*j->col_of)[(size_t)fx]);
                s.score[c] = 0;
                s.scratch[c] = 0;
            }
        }
    }
}

void scent_build(Scent* s, const Buildings* b, V2 world, f32 cell_size, Worker_Pool* pool) {
    scent_free(s);
    s->cell_size = std::max(cell_size, 1.0f);
    s->inv_cell = 1.0f / s->cell_size;
    s->cols = std::max<i64>((i64)(world.x / s->cell_size) + 1, 1);
    s->rows = std::max<i64>((i64)(world.y / s->cell_size) + 1, 1);
    s->world = world;
    s->acc = 0;
    size_t n = (size_t)(s->cols * s->rows);
    s->dep.assign(n, 0);
    s->dep_active = false;
    s->bcols = (s->cols + SCENT_BLOCK_COLS - 1) / SCENT_BLOCK_COLS;
    size_t blocks = (size_t)(s->bcols * ((s->rows + SCENT_BLOCK_ROWS - 1) / SCENT_BLOCK_ROWS));
    s->act.assign(blocks, 0);
    s->act_scratch.assign(blocks, 0);
    bool grid = b && b->cols > 0 && b->rows > 0 && (i64)b->cells.size() == b->cols * b->rows;
    s->score.assign(n, grid ? -1.0f : 0.0f);
    s->scratch.assign(n, grid ? -1.0f : 0.0f);
    if (!grid) return;
    std::vector<i64> map, first, last, col_of((size_t)b->cols);
    field_row_ranges(s->inv_cell, s->rows, b->rows, b->cell_size, &map, &first, &last);
    for (i64 fx = 0; fx < b->cols; fx++) col_of[(size_t)fx] = scent_index_of_fine(s, b, fx, s->cols);
    Scent_Open_Job j{s, b, &first, &last, &col_of};
    par_for(pool, s->rows, 8, &j, scent_open_rows);
}

void scent_window(const Params* p) {
    Scent& s = units.scent;
    for (Touch_List& t : s.touched) {
        for (i32 c : t.c)
            if ((size_t)c < s.dep.size()) s.dep[(size_t)c] = 0;
        t.c.clear();
    }
    s.dep_active = false;
    if (!(p->horde_coordination > 0 && p->scent_strength > 0 && p->scent_civilian_weight > 0)) return;
    if (s.cols == 0 || s.cell_size != std::max(p->scent_cell_size, 1.0f) || (i64)s.dep.size() != s.cols * s.rows)
        return;
    f32 period = p->scent_update_hz > 0 ? 1.0f / p->scent_update_hz : 0.0f;
    if (period <= s.acc + SCENT_DT + 0.0001f) s.dep_active = true;
}

static size_t scent_block_of(const Scent* s, i64 cell) {
    i64 x = cell % s->cols, y = cell / s->cols;
    return (size_t)((y / SCENT_BLOCK_ROWS) * s->bcols + x / SCENT_BLOCK_COLS);
}

struct Scent_Job {
    Scent* s;
    f32 a;           // scent per depositing unit
    f32 spread, keep;
};

// One touched list: its counts become scent. A cell listed twice finds its
// count already taken the second time.
static void scent_deposit_lists(i64 first, i64 end, i64, i32, void* user) {
    const Scent_Job* j = (const Scent_Job*)user;
    Scent& s = *j->s;
    for (i64 l = first; l < end; l++) {
        for (i32 c : s.touched[l].c) {
            u32 n = std::atomic_ref<u32>(s.dep[(size_t)c]).exchange(0, std::memory_order_relaxed);
            if (n == 0 || s.score[(size_t)c] < 0) continue;
            s.score[(size_t)c] += (f32)n * j->a;
            std::atomic_ref<u8>(s.act[scent_block_of(&s, c)]).store(1, std::memory_order_relaxed);
        }
    }
}

// One cell of a blur pass from score into scratch: a closed cell stays -1,
// an open one takes the mean of itself and its open neighbours (left, right,
// above, below, added in that order), spread and kept. True when it holds
// scent after.
static inline bool scent_blur_cell(Scent& s, f32 spread, f32 keep, i64 x, i64 y) {
    const i64 cols = s.cols, rows = s.rows, c = y * cols + x;
    f32 t = s.score[(size_t)c];
    if (t < 0) {
        s.scratch[(size_t)c] = -1;
        return false;
    }
    f32 sum = t, n = 1;
    auto take = [&](i64 o) {
        f32 v = s.score[(size_t)o];
        if (v >= 0) sum += v, n += 1;
    };
    if (x > 0) take(c - 1);
    if (x + 1 < cols) take(c + 1);
    if (y > 0) take(c - cols);
    if (y + 1 < rows) take(c + cols);
    f32 v = ((sum / n - t) * spread + t) * keep;
    if (v < 1e-6f) v = 0;
    s.scratch[(size_t)c] = v;
    return v > 0;
}

#if defined(__SSE2__)
// Four cells of a row off the grid's edges, from c on: each lane makes the
// cell's own sums, quotient and products. A closed neighbour adds +0 and
// counts 0, which leaves the sum and the count as skipping it does (a sum
// of open scent is never -0). The lanes holding scent after, as bits.
static inline u32 scent_blur4(Scent& s, f32 spread, f32 keep, i64 c) {
    const f32* score = s.score.data();
    const i64 cols = s.cols;
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 t = _mm_loadu_ps(score + c);
    __m128 sum = t, n = one;
    auto take = [&](__m128 v) {
        const __m128 open = _mm_cmpge_ps(v, zero);
        sum = _mm_add_ps(sum, _mm_and_ps(open, v));
        n = _mm_add_ps(n, _mm_and_ps(open, one));
    };
    take(_mm_loadu_ps(score + c - 1));
    take(_mm_loadu_ps(score + c + 1));
    take(_mm_loadu_ps(score + c - cols));
    take(_mm_loadu_ps(score + c + cols));
    __m128 v = _mm_div_ps(sum, n);
    v = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(v, t), _mm_set1_ps(spread)), t), _mm_set1_ps(keep));
    v = _mm_andnot_ps(_mm_cmplt_ps(v, _mm_set1_ps(1e-6f)), v);
    const __m128 closed = _mm_cmplt_ps(t, zero);
    _mm_storeu_ps(s.scratch.data() + c, _mm_or_ps(_mm_and_ps(closed, _mm_set1_ps(-1.0f)), _mm_andnot_ps(closed, v)));
    return (u32)_mm_movemask_ps(_mm_andnot_ps(closed, _mm_cmpgt_ps(v, zero)));
}
#endif

// Grid rows [first, end) of a blur pass over columns [x0, x1), cell by cell
// or (simd) four cells at a time off the grid's edges. True when any cell
// holds scent after.
static bool scent_blur_span(Scent& s, f32 spread, f32 keep, i64 first, i64 end, i64 x0, i64 x1, bool simd) {
    const i64 cols = s.cols, rows = s.rows;
    bool any = false;
    for (i64 y = first; y < end; y++) {
        i64 x = x0;
#if defined(__SSE2__)
        if (simd && y > 0 && y + 1 < rows) {
            if (x == 0) any |= scent_blur_cell(s, spread, keep, x++, y);
            u32 bits = 0;
            for (const i64 xe = std::min(x1, cols - 1); x + 4 <= xe; x += 4)
                bits |= scent_blur4(s, spread, keep, y * cols + x);
            any |= bits != 0;
        }
#else
        (void)simd;
#endif
        for (; x < x1; x++) any |= scent_blur_cell(s, spread, keep, x, y);
    }
    return any;
}

// One block row (8 grid rows) of a blur pass from score into scratch.
static void scent_blur_rows(i64 first, i64 end, i64, i32, void* user) {
    const Scent_Job* j = (const Scent_Job*)user;
    Scent& s = *j->s;
    const i64 cols = s.cols, rows = s.rows, bcols = s.bcols, brows = (rows + SCENT_BLOCK_ROWS - 1) / SCENT_BLOCK_ROWS;
    i64 by = first / SCENT_BLOCK_ROWS;
    for (i64 bx = 0; bx < bcols; bx++) {
        size_t b = (size_t)(by * bcols + bx);
        bool live = s.act[b] || (bx > 0 && s.act[b - 1]) || (bx + 1 < bcols && s.act[b + 1]) ||
                    (by > 0 && s.act[b - (size_t)bcols]) || (by + 1 < brows && s.act[b + (size_t)bcols]);
        i64 x0 = bx * SCENT_BLOCK_COLS, x1 = std::min(x0 + SCENT_BLOCK_COLS, cols);
        if (!live) {
            if (s.act_scratch[b]) {
                for (i64 y = first; y < end; y++)
                    for (i64 x = x0; x < x1; x++)
                        if (s.scratch[(size_t)(y * cols + x)] > 0) s.scratch[(size_t)(y * cols + x)] = 0;
                s.act_scratch[b] = 0;
            }
            continue;
        }
        s.act_scratch[b] = scent_blur_span(s, j->spread, j->keep, first, end, x0, x1, true) ? 1 : 0;
    }
}

void scent_blur_pass(Scent* s, f32 spread, f32 keep, bool simd) {
    for (i64 y = 0; y < s->rows; y++) scent_blur_span(*s, spread, keep, y, y + 1, 0, s->cols, simd);
}

void scent_update(Scent* s, const Units* u, const Params* p, Worker_Pool* pool) {
    s->acc += SCENT_DT;
    f32 period = p->scent_update_hz > 0 ? 1.0f / p->scent_update_hz : 0.0f;
    if (period > s->acc + 0.0001f) return;
    f32 dt = s->acc;
    s->acc = 0;
    if (s->cols <= 0 || (i64)s->score.size() != s->cols * s->rows) return;
    Scent_Job j{s, p->scent_civilian_weight * dt, 0, 0};
    // 1. Deposit.
    if (p->scent_civilian_weight > 0) {
        if (s->dep_active && (i64)s->dep.size() == s->cols * s->rows) {
            par_for(pool, SCENT_SLOTS, 1, &j, scent_deposit_lists);
        } else {
            for (i64 i = 0; i < u->count; i++) {
                Kind k = u->kinds[(size_t)i];
                if (k != Kind::Civilian && k != Kind::Police) continue;
                i64 c = scent_cell_of(s, u->positions[(size_t)i]);
                if (s->score[(size_t)c] < 0) continue;
                s->score[(size_t)c] += j.a;
                s->act[scent_block_of(s, c)] = 1;
            }
        }
    }
    // 2. Counts still listed are dropped.
    for (Touch_List& t : s->touched) {
        for (i32 c : t.c)
            if ((size_t)c < s->dep.size()) s->dep[(size_t)c] = 0;
        t.c.clear();
    }
    s->dep_active = false;
    // 3. Blur passes; the decay is applied once, on the last.
    f32 spread = std::clamp(p->scent_spread, 0.0f, 1.0f);
    f32 keep = std::clamp(1.0f - p->scent_decay * dt, 0.0f, 1.0f);
    i64 passes = (p->scent_blur_passes < 2 || spread == 0) ? 1 : p->scent_blur_passes;
    j.spread = spread;
    for (i64 pass = 0; pass < passes; pass++) {
        j.keep = pass + 1 == passes ? keep : 1.0f;
        par_for(pool, s->rows, SCENT_BLOCK_ROWS, &j, scent_blur_rows);
        s->score.swap(s->scratch);
        s->act.swap(s->act_scratch);
    }
}

// Whether any fine cell mapped to scent cell (sx, sy) is open ground.
static bool scent_cell_has_open(const Scent* s, const Buildings* b, i64 sx, i64 sy) {
    i64 fx0 = std::max<i64>((i64)((f32)sx * s->cell_size / b->cell_size) - 1, 0);
    i64 fy0 = std::max<i64>((i64)((f32)sy * s->cell_size / b->cell_size) - 1, 0);
    for (i64 fy = fy0; fy < b->rows; fy++) {
        i64 ry = scent_index_of_fine(s, b, fy, s->rows);
        if (ry < sy) continue;
        if (ry > sy) break;
        for (i64 fx = fx0; fx < b->cols; fx++) {
            i64 rx = scent_index_of_fine(s, b, fx, s->cols);
            if (rx < sx) continue;
            if (rx > sx) break;
            if (b->cells[(size_t)(fy * b->cols + fx)] == Cell_Open) return true;
        }
    }
    return false;
}

void scent_close_cells(Scent* s, const Buildings* b, i64 fine_cell) {
    if (s->cols <= 0 || b->cols <= 0 || fine_cell < 0 || fine_cell >= b->cols * b->rows) return;
    i64 sx = scent_index_of_fine(s, b, fine_cell % b->cols, s->cols);
    i64 sy = scent_index_of_fine(s, b, fine_cell / b->cols, s->rows);
    size_t c = (size_t)(sy * s->cols + sx);
    if (s->score[c] < 0 || scent_cell_has_open(s, b, sx, sy)) return;
    s->score[c] = -1;
    s->scratch[c] = -1;
}

void scent_reopen_cell(Scent* s, const Buildings* b, i64 fine_cell) {
    if (s->cols <= 0 || b->cols <= 0 || fine_cell < 0 || fine_cell >= b->cols * b->rows) return;
    if (b->cells[(size_t)fine_cell] != Cell_Open) return;
    i64 sx = scent_index_of_fine(s, b, fine_cell % b->cols, s->cols);
    i64 sy = scent_index_of_fine(s, b, fine_cell / b->cols, s->rows);
    size_t c = (size_t)(sy * s->cols + sx);
    if (s->score[c] >= 0) return;
    s->score[c] = 0;
    s->scratch[c] = 0;
}
