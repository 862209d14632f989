#include "sim/danger.h"
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#include "sim/params.h"
#include "sim/units.h"
#include "sim/worker_pool.h"

Danger danger;

constexpr f32 DANGER_DT = 1.0f / 30.0f;
constexpr u64 DANGER_FIELD_MASK = (1ull << 21) - 1;

void danger_build(Danger* d, V2 world, f32 cell_size) {
    danger_free(d);  // and the deposits the thread slots hold for it
    d->cell_size = std::max(cell_size, 1.0f);
    d->inv_cell = 1.0f / d->cell_size;
    d->cols = std::max<i64>((i64)(world.x / d->cell_size) + 1, 1);
    d->rows = std::max<i64>((i64)(world.y / d->cell_size) + 1, 1);
    size_t n = (size_t)(d->cols * d->rows);
    d->score.assign(n, 0.0f);
    d->scratch.assign(n, 0.0f);
    d->zscore.assign(n, 0.0f);
    d->zscratch.assign(n, 0.0f);
    d->folded.assign(n, 0.0f);
    d->zfolded.assign(n, 0.0f);
    d->zcount.assign(n, 0);
    d->zseen.assign(n, 0);
}

// The deposit counters of the pool's thread slots, each for the grid it was
// laid out for (owner); a slot in use holds deposits since owner's last
// update, a stale one the deposits an update has read, which its own thread
// empties when it next takes the slot (in the move pass, where each thread
// has its own), so that the update need not wait for them to be emptied.
// Each slot is touched by its own thread in the move pass and by
// danger_update, danger_build and danger_free in between.
namespace {
struct Danger_Slots {
    std::vector<u64> words[DANGER_SLOTS];
    std::vector<u8> marks[DANGER_SLOTS];
    const Danger* owner[DANGER_SLOTS] = {};
    bool used[DANGER_SLOTS] = {};
    bool stale[DANGER_SLOTS] = {};
};
Danger_Slots danger_slots;

// Drops the deposits the slots hold for d.
void danger_slots_drop(const Danger* d) {
    Danger_Slots& s = danger_slots;
    for (i64 k = 0; k < DANGER_SLOTS; k++) {
        if (s.owner[k] != d) continue;
        std::vector<u64>().swap(s.words[k]);
        std::vector<u8>().swap(s.marks[k]);
        s.owner[k] = nullptr;
        s.used[k] = false;
        s.stale[k] = false;
    }
}
}  // namespace

static_assert(DANGER_SLOTS >= POOL_SLOTS, "a set of deposit counters for every pool thread slot");

static size_t danger_mark_count(size_t cells) { return (cells + DANGER_MARK_CELLS - 1) >> DANGER_MARK_SHIFT; }

Danger_Counters danger_slot_counters(Danger* d, i32 slot) {
    Danger_Slots& s = danger_slots;
    std::vector<u64>& words = s.words[slot];
    const size_t n = (size_t)(d->cols * d->rows);
    u8* marks = s.marks[slot].data();
    if (s.owner[slot] != d || words.size() != n) {
        words.assign(n, 0);
        s.marks[slot].assign(danger_mark_count(n), 0);
        marks = s.marks[slot].data();
        s.owner[slot] = d;
    } else if (s.stale[slot]) {
        for (size_t b = 0, nb = danger_mark_count(n); b < nb; b++) {
            if (!marks[b]) continue;
            marks[b] = 0;
            const size_t lo = b << DANGER_MARK_SHIFT;
            std::fill(words.begin() + (ptrdiff_t)lo, words.begin() + (ptrdiff_t)std::min(lo + DANGER_MARK_CELLS, n),
                      (u64)0);
        }
    }
    s.stale[slot] = false;
    s.used[slot] = true;
    return Danger_Counters{words.data(), s.marks[slot].data()};
}

void danger_free(Danger* d) {
    danger_slots_drop(d);
    *d = Danger{};
}


void danger_window(const Params* p) {
    Danger& d = danger;
    if (d.cols == 0) return;
    d.acc += DANGER_DT;
    f32 period = p->danger_update_hz > 0 ? 1.0f / p->danger_update_hz : 0.0f;
    if (period > d.acc + 0.0001f) return;
    d.pending_edt = d.acc;
    d.coarse = true;
    d.acc = 0;
    d.dep_active = true;
}

// The corpse store's per-cell counts follow the danger grid's layout; they are
// rebuilt only when that layout changed.
void corpses_danger_cells() {
    const Danger& d = danger;
    Corpses& c = units.corpses;
    if (d.cols <= 0) return;
    if (c.cell_cols == d.cols && c.cell_rows == d.rows && c.cell_inv == d.inv_cell &&
        (i64)c.cells.size() == d.cols * d.rows)
        return;
    c.cell_cols = d.cols;
    c.cell_rows = d.rows;
    c.cell_inv = d.inv_cell;
    c.cells.assign((size_t)(d.cols * d.rows), 0);
    for (V2 q : c.positions) c.cells[(size_t)corpses_cell_of(c, q)]++;
}

struct Danger_Job {
    Danger* d;
    const u32* corpse_cells;  // null when the corpse counts do not match the grid
    f32 zw, cw, pw;           // weights times the update's seconds
    bool corpses_fit;         // every stored count is below 2^30
    f32 s, k;
    Danger_Counters slots[DANGER_SLOTS];  // the thread slots' counters in use for d
    i32 n_slots;
};

// Below this many cells the field's update is not tried on the pool.
constexpr i64 DANGER_PARALLEL_MIN_CELLS = 8192;

// The deposit words of cells [c0, c1) (one row or less), summed over the
// slots' marked blocks into w[0, c1 - c0). False: every word is zero.
static bool danger_row_words(const Danger_Job* j, size_t c0, size_t c1, u64* __restrict w) {
    std::fill(w, w + (c1 - c0), (u64)0);
    bool any = false;
    const size_t b0 = c0 >> DANGER_MARK_SHIFT, b1 = (c1 - 1) >> DANGER_MARK_SHIFT;
    for (i32 k = 0; k < j->n_slots; k++) {
        u64* __restrict words = j->slots[k].words;
        const u8* marks = j->slots[k].marks;
        for (size_t b = b0; b <= b1; b++) {
            if (!marks[b]) continue;
            any = true;
            const size_t lo = std::max(b << DANGER_MARK_SHIFT, c0);
            const size_t hi = std::min((b + 1) << DANGER_MARK_SHIFT, c1);
            for (size_t c = lo; c < hi; c++) w[c - c0] += words[c];
        }
    }
    return any;
}

// Adds the deposit words w[0, len) of cells [c0, c0 + len) and the corpses
// stored there into the scores s and z (one entry per cell, as w): a cell's
// zombie term to both, its corpse and panic terms to s, and sets n to its
// zombie count (0 for a cell with nothing to add). A cell whose word and
// stored count are both zero keeps its scores as they were.
static void danger_fold_row(const Danger_Job* j, size_t c0, size_t len, const u64* __restrict w, f32* __restrict s,
                            f32* __restrict z, u16* __restrict n) {
    const u32* stored = j->corpse_cells ? j->corpse_cells + c0 : nullptr;
    size_t x = 0;
#if defined(__SSE4_1__)
    // Four cells at a time when each corpse count fits the lanes' signed
    // conversion as it is (then it converts as the 64-bit count does).
    if (j->corpses_fit) {
        const __m128i field = _mm_set1_epi32((i32)DANGER_FIELD_MASK);
        const __m128 zw = _mm_set1_ps(j->zw), cw = _mm_set1_ps(j->cw), pw = _mm_set1_ps(j->pw);
        for (; x + 4 <= len; x += 4) {
            const __m128 w01 = _mm_castsi128_ps(_mm_loadu_si128((const __m128i*)(w + x)));
            const __m128 w23 = _mm_castsi128_ps(_mm_loadu_si128((const __m128i*)(w + x + 2)));
            const __m128i lo = _mm_castps_si128(_mm_shuffle_ps(w01, w23, _MM_SHUFFLE(2, 0, 2, 0)));
            const __m128i hi = _mm_castps_si128(_mm_shuffle_ps(w01, w23, _MM_SHUFFLE(3, 1, 3, 1)));
            const __m128i st = stored ? _mm_loadu_si128((const __m128i*)(stored + x)) : _mm_setzero_si128();
            const __m128i zc = _mm_and_si128(lo, field);
            const __m128i cc = _mm_add_epi32(
                _mm_and_si128(_mm_or_si128(_mm_srli_epi32(lo, 21), _mm_slli_epi32(hi, 11)), field), st);
            const __m128i pc = _mm_and_si128(_mm_srli_epi32(hi, 10), field);
            const __m128 live = _mm_castsi128_ps(
                _mm_xor_si128(_mm_cmpeq_epi32(_mm_or_si128(_mm_or_si128(lo, hi), st), _mm_setzero_si128()),
                              _mm_set1_epi32(-1)));
            const __m128 zadd = _mm_mul_ps(_mm_cvtepi32_ps(zc), zw);
            const __m128 add = _mm_add_ps(_mm_add_ps(zadd, _mm_mul_ps(_mm_cvtepi32_ps(cc), cw)),
                                          _mm_mul_ps(_mm_cvtepi32_ps(pc), pw));
            const __m128 s4 = _mm_loadu_ps(s + x), z4 = _mm_loadu_ps(z + x);
            _mm_storeu_ps(s + x, _mm_blendv_ps(s4, _mm_add_ps(s4, add), live));
            _mm_storeu_ps(z + x, _mm_blendv_ps(z4, _mm_add_ps(z4, zadd), live));
            _mm_storel_epi64((__m128i*)(n + x), _mm_packus_epi32(zc, zc));
        }
    }
#endif
    for (; x < len; x++) {
        const u64 wx = w[x], st = stored ? stored[x] : 0;
        n[x] = 0;
        if (wx == 0 && st == 0) continue;
        const u64 zc = wx & DANGER_FIELD_MASK, pc = (wx >> 42) & DANGER_FIELD_MASK;
        const u64 cc = ((wx >> 21) & DANGER_FIELD_MASK) + st;
        const f32 zadd = (f32)zc * j->zw;
        s[x] += zadd + (f32)cc * j->cw + (f32)pc * j->pw;
        z[x] += zadd;
        n[x] = (u16)std::min<u64>(zc, 0xFFFF);
    }
}

// Deposit words of one row per thread.
static thread_local std::vector<u64> row_words;

// Folds the deposits of rows [first, end) into score and zscore (zombie
// counts set).
static void danger_fold_range(i64 first, i64 end, i64, i32, void* user) {
    const Danger_Job* j = (const Danger_Job*)user;
    Danger& d = *j->d;
    const size_t cols = (size_t)d.cols;
    row_words.resize(cols);
    u64* w = row_words.data();
    for (i64 y = first; y < end; y++) {
        const size_t c0 = (size_t)y * cols;
        u16* n = d.zcount.data() + c0;
        if (!danger_row_words(j, c0, c0 + cols, w) && !j->corpse_cells) {
            std::fill(n, n + cols, (u16)0);
            continue;
        }
        danger_fold_row(j, c0, cols, w, d.score.data() + c0, d.zscore.data() + c0, n);
    }
}

// One row of cells as the blur reads them.
struct Danger_Row {
    const f32* s;
    const f32* z;
    const u16* n;
};

// One row of the blur's output.
struct Danger_Out {
    f32* s;
    f32* z;
    u16* seen;
};

// The blur of a row from its row and the rows above and below (s null at the
// grid's edge) into o.
static void danger_blur_row(const Danger_Job* j, Danger_Row up, Danger_Row row, Danger_Row down, Danger_Out o) {
    const i64 cols = j->d->cols;
    f32* __restrict out = o.s;
    f32* __restrict zout = o.z;
    u16* __restrict seen_out = o.seen;
    const f32 s = j->s, k = j->k;
    auto put = [&](i64 x, f32 sum, f32 zsum, u32 seen, f32 n) {
        f32 own = row.s[x], zown = row.z[x];
        out[x] = ((sum / n - own) * s + own) * k;
        if (zsum > 0) {
            f32 v = ((zsum / n - zown) * s + zown) * k;
            zout[x] = v < 1e-30f ? 0.0f : v;
            seen_out[x] = (u16)std::min<u32>(seen, 0xFFFF);
        } else {
            zout[x] = 0;
            seen_out[x] = 0;
        }
    };
    // Neighbours are summed left, right, above, below, as at the edges.
    auto edge = [&](i64 x) {
        f32 sum = row.s[x], zsum = row.z[x];
        u32 seen = row.n[x];
        f32 n = 1;
        auto take = [&](const Danger_Row& r, i64 at) {
            sum += r.s[at];
            zsum += r.z[at];
            seen += r.n[at];
            n += 1;
        };
        if (x > 0) take(row, x - 1);
        if (x + 1 < cols) take(row, x + 1);
        if (up.s) take(up, x);
        if (down.s) take(down, x);
        put(x, sum, zsum, seen, n);
    };
    if (!up.s || !down.s || cols < 3) {
        for (i64 x = 0; x < cols; x++) edge(x);
        return;
    }
    edge(0);
    const f32 *__restrict rs = row.s, *__restrict rz = row.z, *__restrict us = up.s, *__restrict uz = up.z;
    const f32 *__restrict ds = down.s, *__restrict dz = down.z;
    const u16 *__restrict rn = row.n, *__restrict un = up.n, *__restrict dn = down.n;
    i64 x = 1;
#if defined(__SSE4_1__)
    // Four cells at a time, each as the loop below works it out.
    {
        const __m128 five = _mm_set1_ps(5.0f), sv = _mm_set1_ps(s), kv = _mm_set1_ps(k);
        const __m128 zero = _mm_setzero_ps(), tiny = _mm_set1_ps(1e-30f);
        auto counts = [](const u16* at) { return _mm_cvtepu16_epi32(_mm_loadl_epi64((const __m128i*)at)); };
        for (; x + 4 < cols; x += 4) {
            const __m128 own = _mm_loadu_ps(rs + x), zown = _mm_loadu_ps(rz + x);
            __m128 sum = _mm_add_ps(own, _mm_loadu_ps(rs + x - 1));
            sum = _mm_add_ps(sum, _mm_loadu_ps(rs + x + 1));
            sum = _mm_add_ps(sum, _mm_loadu_ps(us + x));
            sum = _mm_add_ps(sum, _mm_loadu_ps(ds + x));
            __m128 zsum = _mm_add_ps(zown, _mm_loadu_ps(rz + x - 1));
            zsum = _mm_add_ps(zsum, _mm_loadu_ps(rz + x + 1));
            zsum = _mm_add_ps(zsum, _mm_loadu_ps(uz + x));
            zsum = _mm_add_ps(zsum, _mm_loadu_ps(dz + x));
            __m128i seen = _mm_add_epi32(counts(rn + x), counts(rn + x - 1));
            seen = _mm_add_epi32(seen, counts(rn + x + 1));
            seen = _mm_add_epi32(seen, counts(un + x));
            seen = _mm_add_epi32(seen, counts(dn + x));
            _mm_storeu_ps(out + x, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_div_ps(sum, five), own), sv), own), kv));
            const __m128 v =
                _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_div_ps(zsum, five), zown), sv), zown), kv);
            const __m128 live = _mm_cmpgt_ps(zsum, zero);
            _mm_storeu_ps(zout + x, _mm_and_ps(_mm_andnot_ps(_mm_cmplt_ps(v, tiny), live), v));
            const __m128i n = _mm_and_si128(_mm_packus_epi32(seen, seen), _mm_packs_epi32(_mm_castps_si128(live), _mm_castps_si128(live)));
            _mm_storel_epi64((__m128i*)(seen_out + x), n);
        }
    }
#endif
    for (; x + 1 < cols; x++) {
        f32 sum = rs[x], zsum = rz[x];
        sum += rs[x - 1];
        sum += rs[x + 1];
        sum += us[x];
        sum += ds[x];
        zsum += rz[x - 1];
        zsum += rz[x + 1];
        zsum += uz[x];
        zsum += dz[x];
        u32 seen = (u32)rn[x] + rn[x - 1] + rn[x + 1] + un[x] + dn[x];
        // put() without branches.
        f32 own = rs[x], zown = rz[x];
        out[x] = ((sum / 5.0f - own) * s + own) * k;
        f32 v = ((zsum / 5.0f - zown) * s + zown) * k;
        bool live = zsum > 0;
        zout[x] = live && !(v < 1e-30f) ? v : 0.0f;
        seen_out[x] = live ? (u16)std::min<u32>(seen, 0xFFFF) : (u16)0;
    }
    edge(cols - 1);
}

// Three rows of folded cells, and two blurred rows, per thread.
struct Danger_Fold_Rows {
    std::vector<f32> s, z, bs, bz;
    std::vector<u16> n, bn;
};
static thread_local Danger_Fold_Rows fold_rows;

// Into row y's place in scratch, zscratch and zseen.
static Danger_Out danger_out_row(Danger& d, i64 y) {
    const size_t c0 = (size_t)(y * d.cols);
    return Danger_Out{d.scratch.data() + c0, d.zscratch.data() + c0, d.zseen.data() + c0};
}

// The blur of rows [first, end) of score and zscore, the fold having run.
static void danger_blur_rows(i64 first, i64 end, i64, i32, void* user) {
    const Danger_Job* j = (const Danger_Job*)user;
    Danger& d = *j->d;
    const i64 cols = d.cols, rows = d.rows;
    auto view = [&](i64 y) -> Danger_Row {
        if (y < 0 || y >= rows) return Danger_Row{nullptr, nullptr, nullptr};
        const size_t c0 = (size_t)(y * cols);
        return Danger_Row{d.score.data() + c0, d.zscore.data() + c0, d.zcount.data() + c0};
    };
    for (i64 y = first; y < end; y++) danger_blur_row(j, view(y - 1), view(y), view(y + 1), danger_out_row(d, y));
}

// The gradients of one row of zscore from it and the rows above and below
// (each the row itself at the grid's edge).
static void danger_grad_row(i64 cols, const f32* up, const f32* row, const f32* down, V2* gr) {
    auto cell = [&](i64 x) {
        f32 gx = row[x + 1 < cols ? x + 1 : x] - row[x > 0 ? x - 1 : 0];
        gr[x] = V2{gx, down[x] - up[x]};
    };
    cell(0);
    i64 x = 1;
#if defined(__SSE2__)
    for (; x + 4 < cols; x += 4) {
        const __m128 gx = _mm_sub_ps(_mm_loadu_ps(row + x + 1), _mm_loadu_ps(row + x - 1));
        const __m128 gy = _mm_sub_ps(_mm_loadu_ps(down + x), _mm_loadu_ps(up + x));
        _mm_storeu_ps(&gr[x].x, _mm_unpacklo_ps(gx, gy));
        _mm_storeu_ps(&gr[x + 2].x, _mm_unpackhi_ps(gx, gy));
    }
#endif
    for (; x < cols; x++) cell(x);
}

// The whole update of rows [first, end) in one go, the deposits folded in
// as the rows are read: each row's folded scores kept in folded and zfolded
// and its zombie counts written, its blur written to scratch, zscratch and
// zseen, and its gradients from the blurred zombie scores, the rows just
// above and below the range blurred here too (into buffers of this
// thread's). score, zscore and the deposits are only read.
static void danger_update_rows(i64 first, i64 end, i64, i32, void* user) {
    const Danger_Job* j = (const Danger_Job*)user;
    Danger& d = *j->d;
    const i64 cols = d.cols, rows = d.rows;
    Danger_Fold_Rows& b = fold_rows;
    b.s.resize((size_t)(3 * cols));
    b.z.resize((size_t)(3 * cols));
    b.n.resize((size_t)(3 * cols));
    b.bs.resize((size_t)(2 * cols));
    b.bz.resize((size_t)(2 * cols));
    b.bn.resize((size_t)(2 * cols));
    row_words.resize((size_t)cols);
    // Row y as the blur reads it; folded into buffer slot y % 3.
    auto view = [&](i64 y) -> Danger_Row {
        if (y < 0 || y >= rows) return Danger_Row{nullptr, nullptr, nullptr};
        const size_t o = (size_t)(y % 3 * cols);
        return Danger_Row{b.s.data() + o, b.z.data() + o, b.n.data() + o};
    };
    auto load = [&](i64 y) {
        if (y < 0 || y >= rows) return;
        const size_t c0 = (size_t)(y * cols), o = (size_t)(y % 3 * cols);
        f32* s = b.s.data() + o;
        f32* z = b.z.data() + o;
        u16* n = b.n.data() + o;
        std::copy(d.score.begin() + (ptrdiff_t)c0, d.score.begin() + (ptrdiff_t)(c0 + (size_t)cols), s);
        std::copy(d.zscore.begin() + (ptrdiff_t)c0, d.zscore.begin() + (ptrdiff_t)(c0 + (size_t)cols), z);
        u64* w = row_words.data();
        if (danger_row_words(j, c0, c0 + (size_t)cols, w) || j->corpse_cells)
            danger_fold_row(j, c0, (size_t)cols, w, s, z, n);
        else
            std::fill(n, n + cols, (u16)0);
        if (y < first || y >= end) return;
        std::copy(n, n + cols, d.zcount.begin() + (ptrdiff_t)c0);
        std::copy(s, s + cols, d.folded.begin() + (ptrdiff_t)c0);
        std::copy(z, z + cols, d.zfolded.begin() + (ptrdiff_t)c0);
    };
    // The rows blurred: the range's, and one either side of it.
    const i64 b0 = std::max<i64>(first - 1, 0), b1 = std::min(end + 1, rows);
    auto out = [&](i64 y) {
        if (y >= first && y < end) return danger_out_row(d, y);
        const size_t o = y < first ? 0 : (size_t)cols;
        return Danger_Out{b.bs.data() + o, b.bz.data() + o, b.bn.data() + o};
    };
    load(b0 - 1);
    load(b0);
    for (i64 y = b0; y < b1; y++) {
        load(y + 1);
        danger_blur_row(j, view(y - 1), view(y), view(y + 1), out(y));
    }
    auto zrow = [&](i64 y) -> const f32* { return out(std::clamp<i64>(y, 0, rows - 1)).z; };
    for (i64 y = first; y < end; y++) danger_grad_row(cols, zrow(y - 1), zrow(y), zrow(y + 1), d.grad.data() + y * cols);
}

static void danger_grad_range(Danger& d, i64 first, i64 end) {
    const i64 cols = d.cols, R = d.rows - 1;
    const f32* z = d.zscore.data();
    for (i64 y = first; y < end; y++)
        danger_grad_row(cols, z + (y > 0 ? y - 1 : 0) * cols, z + y * cols, z + (y < R ? y + 1 : R) * cols,
                        d.grad.data() + y * cols);
}

static void danger_grad_rows(i64 first, i64 end, i64, i32, void* user) {
    danger_grad_range(*(Danger*)user, first, end);
}

static void danger_add(Danger* d, i64 cx, i64 cy, f32 a) {
    cx = std::clamp<i64>(cx, 0, d->cols - 1);
    cy = std::clamp<i64>(cy, 0, d->rows - 1);
    size_t c = (size_t)(cy * d->cols + cx);
    d->score[c] += a;
    d->zscore[c] += a;
}

void field_deposit_bilinear(Danger* d, V2 p, f32 a) {
    if (d->cols <= 0) return;
    f32 u = p.x * d->inv_cell - 0.5f, v = p.y * d->inv_cell - 0.5f;
    f32 fi = std::floor(u), fj = std::floor(v);
    f32 fu = u - fi, fv = v - fj;
    i64 i = (i64)fi, j = (i64)fj;
    danger_add(d, i, j, a * (1 - fu) * (1 - fv));
    danger_add(d, i + 1, j, a * fu * (1 - fv));
    danger_add(d, i, j + 1, a * (1 - fu) * fv);
    danger_add(d, i + 1, j + 1, a * fu * fv);
}

// Burning ground: the weight counts per 100 m2 of a fire patch.
static void danger_fire_deposits(Danger* d, const Hazards& hz, f32 weight, f32 e) {
    constexpr f32 PI = 3.14159265358979f;
    for (const Haz_Patch& h : hz.patches) {
        if (h.kind != Haz_Kind::Fire || !std::isfinite(h.radius) || !(h.radius > 0)) continue;
        f32 a = weight * e * 0.01f * PI * h.radius * h.radius;
        if (h.cell) {
            size_t c = (size_t)danger_cell_of(d, h.center);
            d->score[c] += a;
            d->zscore[c] += a;
            continue;
        }
        i64 n = 0, x0 = 0, x1 = -1, y0 = 0, y1 = -1;
        if (2 * h.radius > d->cell_size) {
            x0 = std::max<i64>((i64)std::ceil((h.center.x - h.radius) * d->inv_cell - 0.5f), 0);
            x1 = std::min<i64>((i64)std::floor((h.center.x + h.radius) * d->inv_cell - 0.5f), d->cols - 1);
            y0 = std::max<i64>((i64)std::ceil((h.center.y - h.radius) * d->inv_cell - 0.5f), 0);
            y1 = std::min<i64>((i64)std::floor((h.center.y + h.radius) * d->inv_cell - 0.5f), d->rows - 1);
        }
        auto inside = [&](i64 x, i64 y) {
            f32 dx = ((f32)x + 0.5f) * d->cell_size - h.center.x, dy = ((f32)y + 0.5f) * d->cell_size - h.center.y;
            return dx * dx + dy * dy <= h.radius * h.radius;
        };
        for (i64 y = y0; y <= y1; y++)
            for (i64 x = x0; x <= x1; x++) n += inside(x, y);
        if (n == 0) {
            field_deposit_bilinear(d, h.center, a);
            continue;
        }
        f32 share = a / (f32)n;
        for (i64 y = y0; y <= y1; y++)
            for (i64 x = x0; x <= x1; x++)
                if (inside(x, y)) danger_add(d, x, y, share);
    }
}

static void danger_grad_on(Danger* d, Worker_Pool* pool);

void danger_update(const Params* p) {
    Danger& d = danger;
    if (!d.dep_active) return;
    d.dep_active = false;
    if (d.cols <= 0 || (i64)d.score.size() != d.cols * d.rows) return;
    f32 e = d.pending_edt;
    const Corpses& cs = units.corpses;
    bool corpses_match = cs.cell_cols == d.cols && cs.cell_rows == d.rows && cs.cell_inv == d.inv_cell &&
                         (i64)cs.cells.size() == d.cols * d.rows;
    Danger_Job j{&d, corpses_match ? cs.cells.data() : nullptr, p->danger_zombie_weight * e,
                 p->danger_corpse_weight * e, p->danger_panic_weight * e, cs.positions.size() < (1u << 30), 0, 0, {}, 0};
    Danger_Slots& ds = danger_slots;
    for (i64 k = 0; k < DANGER_SLOTS; k++) {
        if (!ds.used[k] || ds.owner[k] != &d || (i64)ds.words[k].size() != d.cols * d.rows) continue;
        ds.used[k] = false;
        ds.stale[k] = true;  // emptied by its thread when next taken
        j.slots[j.n_slots++] = Danger_Counters{ds.words[k].data(), ds.marks[k].data()};
    }
    f32 s = p->danger_spread;
    if (d.coarse && p->danger_update_hz > 0) s *= p->danger_update_hz * e;
    j.s = std::clamp(s, 0.0f, 1.0f);
    j.k = std::clamp(1.0f - e * p->danger_decay_per_second, 0.0f, 1.0f);
    // One form for the fold, the blur and the gradients together.
    static Par_Pick pick;  // used on the thread that runs the half-step only
    Par_Step step;
    Worker_Pool* pool = par_step_begin(&step, &pick, &sim_pool, d.cols * d.rows, DANGER_PARALLEL_MIN_CELLS);
    const Hazards& hz = units.hazards;
    if (hz.fire_active > 0 && p->danger_fire_weight > 0) {
        // Fire deposits land between the fold and the blur: three passes.
        par_for(pool, d.rows, 8, &j, danger_fold_range);
        danger_fire_deposits(&d, hz, p->danger_fire_weight, e);
        par_for(pool, d.rows, 8, &j, danger_blur_rows);
        d.score.swap(d.scratch);
        d.zscore.swap(d.zscratch);
        danger_grad_on(&d, pool);
    } else {
        // Otherwise one pass: each range of rows folds the deposits in as
        // it reads the cells, blurs and takes the gradients, with no wait
        // between; its folded scores take scratch's place, as a separate
        // fold would have left them. On this thread the rows make one range.
        d.folded.resize(d.score.size());
        d.zfolded.resize(d.score.size());
        d.grad.resize(d.score.size());
        if (pool) par_for(pool, d.rows, 8, &j, danger_update_rows);
        else danger_update_rows(0, d.rows, 0, 0, &j);
        d.score.swap(d.scratch);
        d.zscore.swap(d.zscratch);
        d.scratch.swap(d.folded);
        d.zscratch.swap(d.zfolded);
        d.grad_ok = true;
    }
    par_step_end(&step);
}

static void danger_grad_on(Danger* d, Worker_Pool* pool) {
    if (d->cols <= 0 || (i64)d->zscore.size() != d->cols * d->rows) return;
    d->grad.resize(d->zscore.size());
    par_for(pool, d->rows, 16, d, danger_grad_rows);
    d->grad_ok = true;
}

void danger_grad_update(Danger* d) {
    danger_grad_on(d, &sim_pool);
}
