#include "sim/danger.h"
#include <algorithm>
#include <cmath>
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
    d->zcount.assign(n, 0);
    d->zseen.assign(n, 0);
    d->dep.assign(n, 0);
}

// The deposit counters of the pool's thread slots, each for the grid it was
// laid out for (owner); a slot in use holds deposits since owner's last
// update. Each slot is touched by its own thread in the move pass and by
// danger_update, danger_build and danger_free in between.
namespace {
struct Danger_Slots {
    std::vector<u64> dep[DANGER_SLOTS];
    const Danger* owner[DANGER_SLOTS] = {};
    bool used[DANGER_SLOTS] = {};
};
Danger_Slots danger_slots;

// Drops the deposits the slots hold for d.
void danger_slots_drop(const Danger* d) {
    Danger_Slots& s = danger_slots;
    for (i64 k = 0; k < DANGER_SLOTS; k++) {
        if (s.owner[k] != d) continue;
        std::vector<u64>().swap(s.dep[k]);
        s.owner[k] = nullptr;
        s.used[k] = false;
    }
}
}  // namespace

static_assert(DANGER_SLOTS >= POOL_SLOTS, "a set of deposit counters for every pool thread slot");

u64* danger_slot_counters(Danger* d, i32 slot) {
    Danger_Slots& s = danger_slots;
    std::vector<u64>& dep = s.dep[slot];
    const size_t n = (size_t)(d->cols * d->rows);
    if (s.owner[slot] != d || dep.size() != n) {
        dep.assign(n, 0);
        s.owner[slot] = d;
    }
    s.used[slot] = true;
    return dep.data();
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
    f32 s, k;
    u64* slots[DANGER_SLOTS];  // the thread slots' counters in use for d
    i32 n_slots;
};

// Below this many cells the field's update is not tried on the pool.
constexpr i64 DANGER_PARALLEL_MIN_CELLS = 8192;

// A cell's deposit word unpacked and weighted: what the fold adds to its
// total and zombie scores, and its zombie count. False: nothing to add.
static inline bool danger_fold_terms(const Danger_Job* j, size_t c, f32* add, f32* zadd, u16* n) {
    u64 w = j->d->dep[c];
    for (i32 k = 0; k < j->n_slots; k++) w += j->slots[k][c];
    u64 stored = j->corpse_cells ? j->corpse_cells[c] : 0;
    if (w == 0 && stored == 0) return false;
    u64 z = w & DANGER_FIELD_MASK, panic = (w >> 42) & DANGER_FIELD_MASK;
    u64 corpses = ((w >> 21) & DANGER_FIELD_MASK) + stored;
    *zadd = (f32)z * j->zw;
    *add = *zadd + (f32)corpses * j->cw + (f32)panic * j->pw;
    *n = (u16)std::min<u64>(z, 0xFFFF);
    return true;
}

// Empties a folded cell's deposits.
static inline void danger_fold_clear(const Danger_Job* j, size_t c) {
    j->d->dep[c] = 0;
    for (i32 k = 0; k < j->n_slots; k++) j->slots[k][c] = 0;
}

static void danger_fold_range(i64 first, i64 end, i64, i32, void* user) {
    const Danger_Job* j = (const Danger_Job*)user;
    Danger& d = *j->d;
    for (i64 i = first; i < end; i++) {
        size_t c = (size_t)i;
        f32 add, zadd;
        u16 n = 0;
        if (danger_fold_terms(j, c, &add, &zadd, &n)) {
            d.score[c] += add;
            d.zscore[c] += zadd;
            danger_fold_clear(j, c);
        }
        d.zcount[c] = n;
    }
}

// One row of cells as the blur reads them.
struct Danger_Row {
    const f32* s;
    const f32* z;
    const u16* n;
};

// The blur of row y from its row and the rows above and below (s null at the
// grid's edge).
static void danger_blur_row(const Danger_Job* j, i64 y, Danger_Row up, Danger_Row row, Danger_Row down) {
    Danger& d = *j->d;
    const i64 cols = d.cols;
    f32* __restrict out = d.scratch.data() + y * cols;
    f32* __restrict zout = d.zscratch.data() + y * cols;
    u16* __restrict seen_out = d.zseen.data() + y * cols;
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
    for (i64 x = 1; x + 1 < cols; x++) {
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
        // put() without branches, so that the loop vectorises.
        f32 own = rs[x], zown = rz[x];
        out[x] = ((sum / 5.0f - own) * s + own) * k;
        f32 v = ((zsum / 5.0f - zown) * s + zown) * k;
        bool live = zsum > 0;
        zout[x] = live && !(v < 1e-30f) ? v : 0.0f;
        seen_out[x] = live ? (u16)std::min<u32>(seen, 0xFFFF) : (u16)0;
    }
    edge(cols - 1);
}

// Three rows of folded cells per thread.
struct Danger_Fold_Rows {
    std::vector<f32> s, z;
    std::vector<u16> n;
};
static thread_local Danger_Fold_Rows fold_rows;

// The blur over rows [first, end). FOLD: the deposits are folded in as the
// rows are read (each row's own zombie counts written), leaving score,
// zscore and dep for danger_settle_rows; otherwise the fold has run.
template <bool FOLD>
static void danger_blur_rows(i64 first, i64 end, i64, i32, void* user) {
    const Danger_Job* j = (const Danger_Job*)user;
    Danger& d = *j->d;
    const i64 cols = d.cols, rows = d.rows;
    Danger_Fold_Rows& b = fold_rows;
    if (FOLD) {
        b.s.resize((size_t)(3 * cols));
        b.z.resize((size_t)(3 * cols));
        b.n.resize((size_t)(3 * cols));
    }
    // Row y as the blur reads it; folded into buffer slot y % 3.
    auto view = [&](i64 y) -> Danger_Row {
        if (y < 0 || y >= rows) return Danger_Row{nullptr, nullptr, nullptr};
        const size_t c0 = (size_t)(y * cols);
        if (!FOLD) return Danger_Row{d.score.data() + c0, d.zscore.data() + c0, d.zcount.data() + c0};
        const size_t o = (size_t)(y % 3 * cols);
        return Danger_Row{b.s.data() + o, b.z.data() + o, b.n.data() + o};
    };
    auto load = [&](i64 y) {
        if (!FOLD || y < 0 || y >= rows) return;
        const size_t c0 = (size_t)(y * cols), o = (size_t)(y % 3 * cols);
        f32* s = b.s.data() + o;
        f32* z = b.z.data() + o;
        u16* n = b.n.data() + o;
        std::copy(d.score.begin() + (ptrdiff_t)c0, d.score.begin() + (ptrdiff_t)(c0 + (size_t)cols), s);
        std::copy(d.zscore.begin() + (ptrdiff_t)c0, d.zscore.begin() + (ptrdiff_t)(c0 + (size_t)cols), z);
        std::fill(n, n + cols, (u16)0);
        for (i64 x = 0; x < cols; x++) {
            f32 add, zadd;
            if (danger_fold_terms(j, c0 + (size_t)x, &add, &zadd, &n[x])) {
                s[x] += add;
                z[x] += zadd;
            }
        }
        if (y >= first && y < end) std::copy(n, n + cols, d.zcount.begin() + (ptrdiff_t)c0);
    };
    load(first - 1);
    load(first);
    for (i64 y = first; y < end; y++) {
        load(y + 1);
        danger_blur_row(j, y, view(y - 1), view(y), view(y + 1));
    }
}

static void danger_grad_range(Danger& d, i64 first, i64 end) {
    const i64 cols = d.cols, R = d.rows - 1;
    const f32* z = d.zscore.data();
    V2* g = d.grad.data();
    for (i64 y = first; y < end; y++) {
        const f32* row = z + y * cols;
        const f32* up = z + (y > 0 ? y - 1 : 0) * cols;
        const f32* down = z + (y < R ? y + 1 : R) * cols;
        for (i64 x = 0; x < cols; x++) {
            f32 gx = row[x + 1 < cols ? x + 1 : x] - row[x > 0 ? x - 1 : 0];
            g[y * cols + x] = V2{gx, down[x] - up[x]};
        }
    }
}

static void danger_grad_rows(i64 first, i64 end, i64, i32, void* user) {
    danger_grad_range(*(Danger*)user, first, end);
}

// After the folding blur and the swap: the gradients of rows [first, end),
// and their deposits folded into the scores the blur read (now in scratch
// and zscratch, as a separate fold would have left them) and cleared.
static void danger_settle_rows(i64 first, i64 end, i64, i32, void* user) {
    const Danger_Job* j = (const Danger_Job*)user;
    Danger& d = *j->d;
    danger_grad_range(d, first, end);
    for (i64 i = first * d.cols, e = end * d.cols; i < e; i++) {
        size_t c = (size_t)i;
        f32 add, zadd;
        u16 n;
        if (!danger_fold_terms(j, c, &add, &zadd, &n)) continue;
        d.scratch[c] += add;
        d.zscratch[c] += zadd;
        danger_fold_clear(j, c);
    }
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
    if (d.cols <= 0 || (i64)d.dep.size() != d.cols * d.rows) return;
    f32 e = d.pending_edt;
    const Corpses& cs = units.corpses;
    bool corpses_match = cs.cell_cols == d.cols && cs.cell_rows == d.rows && cs.cell_inv == d.inv_cell &&
                         (i64)cs.cells.size() == d.cols * d.rows;
    Danger_Job j{&d, corpses_match ? cs.cells.data() : nullptr, p->danger_zombie_weight * e,
                 p->danger_corpse_weight * e, p->danger_panic_weight * e, 0, 0, {}, 0};
    Danger_Slots& ds = danger_slots;
    for (i64 k = 0; k < DANGER_SLOTS; k++) {
        if (!ds.used[k] || ds.owner[k] != &d || (i64)ds.dep[k].size() != d.cols * d.rows) continue;
        ds.used[k] = false;
        j.slots[j.n_slots++] = ds.dep[k].data();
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
        par_for(pool, d.cols * d.rows, 16384, &j, danger_fold_range);
        danger_fire_deposits(&d, hz, p->danger_fire_weight, e);
        par_for(pool, d.rows, 8, &j, danger_blur_rows<false>);
        d.score.swap(d.scratch);
        d.zscore.swap(d.zscratch);
        danger_grad_on(&d, pool);
    } else {
        // Otherwise the blur folds the deposits in as it reads the cells,
        // and the gradient pass leaves the scores and deposits as the fold
        // would have: two passes, one wait between them.
        par_for(pool, d.rows, 8, &j, danger_blur_rows<true>);
        d.score.swap(d.scratch);
        d.zscore.swap(d.zscratch);
        d.grad.resize(d.zscore.size());
        par_for(pool, d.rows, 8, &j, danger_settle_rows);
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
