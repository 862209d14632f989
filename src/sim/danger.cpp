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
    danger_free(d);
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

void danger_free(Danger* d) { *d = Danger{}; }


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
};

// Below this many cells the field's update is not tried on the pool.
constexpr i64 DANGER_PARALLEL_MIN_CELLS = 8192;

static void danger_fold_range(i64 first, i64 end, i64, i32, void* user) {
    const Danger_Job* j = (const Danger_Job*)user;
    Danger& d = *j->d;
    for (i64 i = first; i < end; i++) {
        size_t c = (size_t)i;
        u64 w = d.dep[c];
        u64 stored = j->corpse_cells ? j->corpse_cells[c] : 0;
        if (w == 0 && stored == 0) {
            d.zcount[c] = 0;
            continue;
        }
        u64 z = w & DANGER_FIELD_MASK, panic = (w >> 42) & DANGER_FIELD_MASK;
        u64 corpses = ((w >> 21) & DANGER_FIELD_MASK) + stored;
        d.zcount[c] = (u16)std::min<u64>(z, 0xFFFF);
        d.score[c] += (f32)z * j->zw + (f32)corpses * j->cw + (f32)panic * j->pw;
        d.zscore[c] += (f32)z * j->zw;
        d.dep[c] = 0;
    }
}

static void danger_blur_rows(i64 first, i64 end, i64, i32, void* user) {
    const Danger_Job* j = (const Danger_Job*)user;
    Danger& d = *j->d;
    const i64 cols = d.cols, rows = d.rows;
    for (i64 y = first; y < end; y++) {
        for (i64 x = 0; x < cols; x++) {
            i64 c = y * cols + x;
            f32 own = d.score[(size_t)c], zown = d.zscore[(size_t)c];
            f32 sum = own, zsum = zown;
            u32 seen = d.zcount[(size_t)c];
            f32 n = 1;
            auto take = [&](i64 o) {
                sum += d.score[(size_t)o];
                zsum += d.zscore[(size_t)o];
                seen += d.zcount[(size_t)o];
                n += 1;
            };
            if (x > 0) take(c - 1);
            if (x + 1 < cols) take(c + 1);
            if (y > 0) take(c - cols);
            if (y + 1 < rows) take(c + cols);
            d.scratch[(size_t)c] = ((sum / n - own) * j->s + own) * j->k;
            if (zsum > 0) {
                f32 v = ((zsum / n - zown) * j->s + zown) * j->k;
                d.zscratch[(size_t)c] = v < 1e-30f ? 0.0f : v;
                d.zseen[(size_t)c] = (u16)std::min<u32>(seen, 0xFFFF);
            } else {
                d.zscratch[(size_t)c] = 0;
                d.zseen[(size_t)c] = 0;
            }
        }
    }
}

static void danger_grad_rows(i64 first, i64 end, i64, i32, void* user) {
    Danger& d = *(Danger*)user;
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
                 p->danger_corpse_weight * e, p->danger_panic_weight * e, 0, 0};
    // One form for the fold, the blur and the gradients together.
    static Par_Pick pick;  // used on the thread that runs the half-step only
    Par_Step step;
    Worker_Pool* pool = par_step_begin(&step, &pick, &sim_pool, d.cols * d.rows, DANGER_PARALLEL_MIN_CELLS);
    par_for(pool, d.cols * d.rows, 16384, &j, danger_fold_range);
    const Hazards& hz = units.hazards;
    if (hz.fire_active > 0 && p->danger_fire_weight > 0) danger_fire_deposits(&d, hz, p->danger_fire_weight, e);
    f32 s = p->danger_spread;
    if (d.coarse && p->danger_update_hz > 0) s *= p->danger_update_hz * e;
    j.s = std::clamp(s, 0.0f, 1.0f);
    j.k = std::clamp(1.0f - e * p->danger_decay_per_second, 0.0f, 1.0f);
    par_for(pool, d.rows, 8, &j, danger_blur_rows);
    d.score.swap(d.scratch);
    d.zscore.swap(d.zscratch);
    danger_grad_on(&d, pool);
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
