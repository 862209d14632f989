// The zombie grid and the target queries of officers and guns.
#include "sim/zombie_targets.h"
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "sim/grids.h"
#include "sim/params.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"

f32 zombie_grid_drift(const Params* p) {
    i64 every = std::min<i64>(std::max<i64>(p->zombie_move_every, 1), 4);
    i64 me = every >= 4 ? 4 : (every >= 2 ? 2 : 1);  // largest power of two not above it
    f32 s = buildings.cols > 0 ? buildings.cell_size * 0.95f : 1.9f;
    i64 t = std::max<i64>(1, me / 2);
    f32 speed = std::max(p->zombie_speed, 0.0f), jitter = std::max(p->zombie_speed_jitter, 0.0f);
    if (me == 4 && (f32)t * (speed + jitter) / 30.0f > s) t /= 2;
    f32 g = speed / 30.0f * (f32)t;
    if (p->zombie_lod_meters > 0 && p->zombie_lod_every >= 2)
        g = std::max(g, speed / 30.0f * (f32)std::min<i64>(p->zombie_lod_every, 8));
    if (p->zombie_speed > 0) g *= (speed + jitter) / p->zombie_speed;
    f32 push = p->zombie_spacing > 0 ? std::max(0.5f, std::min(s, (f32)t)) : 0.0f;
    return (g + push) * 1.1f;
}

namespace {

// What a rebuild of the zombie grid is made from, when one is due (due false:
// the grid is not needed or still serves).
struct Zgrid_Plan {
    bool needed = false, due = false;
    f32 cell = 0, drift = 0;
};

Zgrid_Plan zombie_grid_plan(const Units& u, V2 world, const Params* p) {
    Zgrid_Plan z;
    if (u.n_police == 0 && u.n_garrison == 0 && u.n_nest == 0 && u.n_mine == 0 && u.n_sniper == 0 &&
        !p->vehicle_zgrid)
        return z;
    z.needed = true;
    f32 reach = p->police_range;
    if (u.n_nest > 0) reach = std::max(reach, p->nest_range);
    if (u.n_mine > 0) reach = std::max(reach, p->mine_trigger_radius);
    z.drift = zombie_grid_drift(p);
    const Grid& g = u.zgrid;
    bool reuse = !p->vehicle_zgrid && u.zgrid_tick >= 0 && u.tick - u.zgrid_tick < 2 && u.zgrid_count == u.count &&
                 u.zgrid_removed == u.removed_total && g.ncells > 0 && z.drift <= g.drift;
    if (reuse) return z;
    z.due = true;
    f32 spread = std::sqrt(4.0f * world.x * world.y / (f32)std::max<i64>(1, u.n_zombie));
    z.cell = std::max(reach + z.drift, spread);
    // A world or reach that is no real size still gets a grid of one cell.
    if (!(z.cell > 0) || !std::isfinite(z.cell)) z.cell = std::max({world.x, world.y, 1.0f});
    return z;
}

// Whether the rebuild is made beside the infection scan or after it: once
// most rows are zombies the rebuild on one thread may outlast the scan on
// the others.
Beside_Pick zgrid_side;  // the thread that runs the half-step only
Grid_Ahead zgrid_ahead{&zgrid_side, kind_bit((u8)Kind::Zombie)};  // the same

}  // namespace

Grid_Ahead* zombie_grid_ahead_begin(V2 world, const Params* p) {
    Units& u = units;
    grid_ahead_skip(&zgrid_ahead);
    const Zgrid_Plan z = zombie_grid_plan(u, world, p);
    if (!z.due) return nullptr;
    grid_ahead_begin(&zgrid_ahead, u, world, z.cell, u.n_zombie);
    return &zgrid_ahead;
}

bool zombie_grid_update(V2 world, const Params* p, bool* rebuilt) {
    if (rebuilt) *rebuilt = false;
    Units& u = units;
    const Zgrid_Plan z = zombie_grid_plan(u, world, p);
    if (!z.needed || !z.due) {
        grid_ahead_skip(&zgrid_ahead);
        return z.needed;
    }
    Grid& g = u.zgrid;
    grid_ahead_rebuild(&zgrid_ahead, g, u, world, z.cell);
    g.drift = z.drift;
    u.zgrid_tick = u.tick;
    u.zgrid_count = u.count;
    u.zgrid_removed = u.removed_total;
    if (rebuilt) *rebuilt = true;
    return true;
}

// The square window of cells a query of outer radius R reads, row by row.
struct Window {
    i64 x0, y0, x1, y1;
};

static bool window_of(const Grid& g, V2 p, f32 range, Window* w) {
    if (g.ncells <= 0 || !(g.inv_cell > 0) || g.starts.size() < (size_t)g.ncells + 1) return false;
    f32 fx = p.x * g.inv_cell, fy = p.y * g.inv_cell;
    i64 cx = fx >= 1 ? (i64)std::min(fx, (f32)(g.cols - 1)) : 0;
    i64 cy = fy >= 1 ? (i64)std::min(fy, (f32)(g.rows - 1)) : 0;
    f32 reach = g.drift + std::max(range, 0.0f);
    i64 k = 1;
    if (!(g.cell_size >= reach)) {
        f32 kf = std::ceil(g.inv_cell * reach);
        f32 most = (f32)std::max(g.cols, g.rows);
        k = kf < most ? (i64)kf : (i64)most;  // also a NaN reach: the whole grid
    }
    w->x0 = std::max<i64>(cx - k, 0);
    w->x1 = std::min<i64>(cx + k, g.cols - 1);
    w->y0 = std::max<i64>(cy - k, 0);
    w->y1 = std::min<i64>(cy + k, g.rows - 1);
    return true;
}

// Calls f(row, d²) for every living zombie in the window, in the grid's order.
template <typename F>
static void window_each(const Grid& g, const Window& w, V2 p, F f) {
    const Units& u = units;
    for (i64 y = w.y0; y <= w.y1; y++) {
        for (i64 x = w.x0; x <= w.x1; x++) {
            i64 c = y * g.cols + x;
            for (i32 j = g.starts[(size_t)c]; j < g.starts[(size_t)c + 1]; j++) {
                i32 i = g.order[(size_t)j];
                if (i < 0 || i >= u.count) continue;
                if (u.kinds[(size_t)i] != Kind::Zombie || !(u.hp[(size_t)i] > 0)) continue;
                f(i, v2_len2(u.positions[(size_t)i] - p));
            }
        }
    }
}

namespace {

// The nearest-zombie test of one slot's row i at d2 from the point: within
// range, nearer than the best so far (a tie goes to the lower row), and a
// living zombie. The distance is tested before the kind and health: most
// rows lie out of range or farther than the best, and their kind and health
// need not be read. The winner is the same in any order.
inline void nearest_try(const Units& u, i32 i, f32 d2, f32 r2, i64* best, f32* best_d2) {
    if (!(d2 < r2)) return;
    if (!(*best < 0 || d2 < *best_d2 || (d2 == *best_d2 && i < *best))) return;
    if (u.kinds[(size_t)i] != Kind::Zombie || !(u.hp[(size_t)i] > 0)) return;
    *best = i, *best_d2 = d2;
}

// The slots [s0, s1) of the grid's order: those of a window's row of cells.
inline void nearest_scan(const Units& u, const i32* order, i32 s0, i32 s1, V2 p, f32 r2, i64* best, f32* best_d2) {
    const V2* pos = u.positions.data();
    const i64 count = u.count;
    i32 s = s0;
#if defined(__SSE2__)
    // Four slots at a time: each lane's distance is the scalar one (the same
    // subtractions, products and sum), and only lanes within range and not
    // farther than the best go on to the scalar test, in slot order. Rows
    // outside the table are read as row 0 and left out.
    if (count > 0) {
        const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), range2 = _mm_set1_ps(r2);
        const __m128i rows = _mm_set1_epi32((i32)std::min<i64>(count, INT32_MAX));
        for (; s + 4 <= s1; s += 4) {
            const __m128i jv = _mm_loadu_si128((const __m128i*)(order + s));
            const __m128i live = _mm_andnot_si128(_mm_cmplt_epi32(jv, _mm_setzero_si128()), _mm_cmplt_epi32(jv, rows));
            alignas(16) i32 j[4];
            _mm_store_si128((__m128i*)j, _mm_and_si128(jv, live));
            const __m128 lo = _mm_castpd_ps(_mm_loadh_pd(_mm_load_sd((const double*)&pos[j[0]]), (const double*)&pos[j[1]]));
            const __m128 hi = _mm_castpd_ps(_mm_loadh_pd(_mm_load_sd((const double*)&pos[j[2]]), (const double*)&pos[j[3]]));
            const __m128 dx = _mm_sub_ps(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)), px);
            const __m128 dy = _mm_sub_ps(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)), py);
            const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
            __m128 near = _mm_and_ps(_mm_cmplt_ps(d2, range2), _mm_castsi128_ps(live));
            if (*best >= 0) near = _mm_and_ps(near, _mm_cmple_ps(d2, _mm_set1_ps(*best_d2)));
            i32 bits = _mm_movemask_ps(near);
            if (!bits) continue;
            alignas(16) f32 d[4];
            _mm_store_ps(d, d2);
            while (bits) {
                const i32 l = __builtin_ctz((u32)bits);
                bits &= bits - 1;
                nearest_try(u, j[l], d[l], r2, best, best_d2);
            }
        }
    }
#endif
    for (; s < s1; s++) {
        const i32 i = order[s];
        if (i < 0 || i >= count) continue;
        nearest_try(u, i, v2_len2(pos[i] - p), r2, best, best_d2);
    }
}

}  // namespace

// The lowest squared distance the scan could work out from p to a point the
// rebuild put in the cells of one column (or row) [c0, c1] of the given
// bounds: the rows a cell holds lay in its span when they were binned, up to
// the rounding of their cell's number (slack), and the edge cells also hold
// whatever lay past the grid. The scan's difference of a point's coordinate
// and p's is never smaller than that of the span's end, rounding being
// monotonic, so neither is its square or the sum of two squares.
static inline f32 span_gap2(f32 v, i64 c, i64 last, f32 cell, f32 slack) {
    if (c > 0) {
        const f32 lo = (f32)c * cell - slack;
        if (lo > v) {
            const f32 d = lo - v;
            return d * d;
        }
    }
    if (c < last) {
        const f32 hi = (f32)(c + 1) * cell + slack;
        if (v > hi) {
            const f32 d = v - hi;
            return d * d;
        }
    }
    return 0;
}

// Each row of the window's cells is one run of the grid's order. On a fresh
// grid (none of its zombies moved since it was binned) the cells are read
// one by one instead, and those too far off to hold a row nearer than the
// best so far are passed over.
static i64 nearest_zombie(const Grid& g, V2 p, f32 range, bool fresh) {
    Window w;
    if (!window_of(g, p, range, &w)) return -1;
    const Units& u = units;
    const f32 r2 = range * range;
    i64 best = -1;
    f32 best_d2 = 0;
    const i32* starts = g.starts.data();
    const i32* order = g.order.data();
    if (!fresh) {
        for (i64 y = w.y0; y <= w.y1; y++)
            nearest_scan(u, order, starts[y * g.cols + w.x0], starts[y * g.cols + w.x1 + 1], p, r2, &best, &best_d2);
        return best;
    }
    // p's own cell first: the nearest zombie is most often there, and the
    // cells round it then seldom come near enough to be read.
    i64 pc, pr;
    grid_col_row(g, p, &pc, &pr);
    pc = std::clamp(pc, w.x0, w.x1);
    pr = std::clamp(pr, w.y0, w.y1);
    const i64 first = pr * g.cols + pc;
    nearest_scan(u, order, starts[first], starts[first + 1], p, r2, &best, &best_d2);
    // A cell's rows lie within a few ulps of its span: 1e-5 of the grid's
    // extent covers the rounding of the cell numbers and of the span's ends.
    const f32 slack = 1e-5f * (f32)std::max(g.cols, g.rows) * g.cell_size + 1e-3f;
    for (i64 y = w.y0; y <= w.y1; y++) {
        const f32 gy = span_gap2(p.y, y, g.rows - 1, g.cell_size, slack);
        for (i64 x = w.x0; x <= w.x1; x++) {
            const i64 c = y * g.cols + x;
            if (c == first) continue;
            const f32 gap = span_gap2(p.x, x, g.cols - 1, g.cell_size, slack) + gy;
            // Only a row nearer than the best, or level with it, could win
            // (before any, only one within range).
            if (best >= 0 ? gap > best_d2 : !(gap < r2)) continue;
            nearest_scan(u, order, starts[c], starts[c + 1], p, r2, &best, &best_d2);
        }
    }
    return best;
}

i64 grid_nearest_zombie_at(const Grid& g, V2 p, f32 range) { return nearest_zombie(g, p, range, false); }

i64 grid_nearest_zombie_fresh(const Grid& g, V2 p, f32 range) { return nearest_zombie(g, p, range, true); }

i64 grid_farthest_zombie(const Grid& g, V2 p, f32 range) {
    Window w;
    if (!window_of(g, p, range, &w)) return -1;
    f32 r2 = range * range;
    i64 best = -1;
    f32 best_d2 = 0;
    window_each(g, w, p, [&](i64 i, f32 d2) {
        if (!(d2 <= r2)) return;
        if (best < 0 || d2 > best_d2 || (d2 == best_d2 && i < best)) best = i, best_d2 = d2;
    });
    return best;
}

static bool priority_type(Zombie_Type t) {
    return t == Zombie_Type::Explosive || t == Zombie_Type::Shielded || t == Zombie_Type::Giant ||
           t == Zombie_Type::Swimmer;
}

void grid_toughest_collect(const Grid& g, V2 p, f32 r_min, f32 range, V2 f, f32 c, std::vector<i32>* out) {
    out->clear();
    Window w;
    if (!window_of(g, p, range, &w)) return;
    const Units& u = units;
    f32 r2 = range * range, m2 = r_min * r_min, c2 = c * c;
    window_each(g, w, p, [&](i64 i, f32 d2) {
        if (!(d2 <= r2)) return;
        if (r_min > 0 && !(m2 <= d2)) return;
        f32 dot = v2_dot(u.positions[(size_t)i] - p, f);
        if (!(dot > 0) || !(dot * dot >= c2 * d2)) return;
        out->push_back((i32)i);
    });
}

i64 toughest_pick(std::span<const i32> rows, V2 p, bool far) {
    const Units& u = units;
    i64 best = -1;
    bool best_pri = false;
    f32 best_hp = 0, best_d2 = 0;
    for (i32 i : rows) {
        if (u.kinds[(size_t)i] != Kind::Zombie || !(u.hp[(size_t)i] > 0)) continue;
        f32 d2 = v2_len2(u.positions[(size_t)i] - p);
        bool pri = priority_type(u.ztypes[(size_t)i]);
        f32 hp = u.hp[(size_t)i];
        bool better;
        if (best < 0) better = true;
        else if (pri != best_pri) better = pri;
        else if (hp != best_hp) better = hp > best_hp;
        else if (d2 != best_d2) better = far ? d2 > best_d2 : d2 < best_d2;
        else better = i < best;
        if (better) best = i, best_pri = pri, best_hp = hp, best_d2 = d2;
    }
    return best;
}

static i64 toughest(const Grid& g, V2 p, f32 r_min, f32 range, V2 f, f32 c, bool far) {
    static thread_local std::vector<i32> rows;
    grid_toughest_collect(g, p, r_min, range, f, c, &rows);
    return toughest_pick(rows, p, far);
}

i64 grid_target_toughest_far(const Grid& g, V2 p, f32 r_min, f32 range, V2 facing, f32 c) {
    return toughest(g, p, r_min, range, facing, c, true);
}

i64 grid_target_toughest_near(const Grid& g, V2 p, f32 r_min, f32 range, V2 facing, f32 c) {
    return toughest(g, p, r_min, range, facing, c, false);
}
