// Separation. Sections: listing and gate counts / the build (a radix sort of
// the listing by cell) / the push.
#include "sim/separation.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include "sim/lod.h"
#include "sim/params.h"
#include "sim/radix_sort.h"
#include "sim/steer.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"
#include "world/hazards.h"

constexpr i64 SEP_KEY_BLOCK = 16384;
constexpr f32 GATE_CELL = 32.0f;

static i64 pow2_ceil(i64 v) {
    i64 p = 1;
    while (p < v) p *= 2;
    return p;
}

// ---------------------------------------------------------------------------
// Listing and gate counts

namespace {

struct Sep_Job {
    Sep_Grid* g;
    Units* u;
    V2 world;
    // push values
    f32 walk, cap, short_rest, pile_rest;
};

void sep_gates_zero(i64 first, i64 end, i64, i32, void* user) {
    Sep_Grid* g = ((Sep_Job*)user)->g;
    for (i64 b = first; b < end; b++)
        for (i32 k = 0; k < g->zn[(size_t)b]; k++) g->gate_count[(size_t)g->zgate[(size_t)(b * g->stretch + k)]] = 0;
}

void sep_gate_clear_range(i64 first, i64 end, i64, i32, void* user) {
    Sep_Grid* g = ((Sep_Job*)user)->g;
    std::fill(g->gate_count.begin() + first, g->gate_count.begin() + end, 0);
}

void sep_list_range(i64 first, i64 end, i64 chunk, i32, void* user) {
    Sep_Job* j = (Sep_Job*)user;
    sep_list_chunk(j->g, j->u, &j->u->lod, first, end, chunk, nullptr, 0);
}

}  // namespace

void sep_gate_clear(Sep_Grid* g, V2 world) {
    i64 gc = (i64)(world.x / GATE_CELL) + 1, gr = (i64)(world.y / GATE_CELL) + 1;
    Sep_Job j{g, &units, world, 0, 0, 0, 0};
    if (gc == g->gate_cols && gr == g->gate_rows && (i64)g->gate_count.size() == gc * gr) {
        par_for(&sim_pool, (i64)g->zn.size(), 16, &j, sep_gates_zero);
        return;
    }
    g->gate_cols = gc;
    g->gate_rows = gr;
    g->gate_count.resize((size_t)(gc * gr));
    par_for(&sim_pool, gc * gr, SEP_KEY_BLOCK, &j, sep_gate_clear_range);
}

// Clears the gate counts and sizes the lists for `count` rows in blocks of `stretch`.
static void sep_list_alloc(Sep_Grid* g, V2 world, i64 count, i64 stretch) {
    sep_gate_clear(g, world);
    g->stretch = stretch;
    g->zlist.resize((size_t)count);
    g->zgate.resize((size_t)count);
    g->zn.assign((size_t)((count + stretch - 1) / stretch), 0);
}

void sep_prepare(V2 world, const Params* p) {
    Units& u = units;
    Sep_Grid* g = &u.sep;
    g->listing = false;
    if (!(p->zombie_spacing > 0) || u.n_zombie <= 0 || u.count <= 0) return;
    sep_list_alloc(g, world, u.count, TICK_CHUNK);
    g->list_count = u.count;
    g->list_removed = u.removed_total;
    g->listing = true;
}

void sep_list_chunk(Sep_Grid* g, const Units* u, const Zombie_Lod* lod, i64 first, i64 end, i64 chunk,
                    const i64* fire, i64 fire_n) {
    i32 n = 0;
    i64 fk = 0;
    i32 run_gate = -1, run = 0;
    for (i64 i = first; i < end; i++) {
        if (u->kinds[(size_t)i] != Kind::Zombie) continue;
        while (fk < fire_n && fire[fk] < i) fk++;
        if (fk < fire_n && fire[fk] == i) continue;
        V2 p = u->positions[(size_t)i];
        if (lod_zombie_far(lod, p, u->ztypes[(size_t)i] == Zombie_Type::Normal, u->contact[(size_t)i], u->tick)) continue;
        i64 gx = std::min<i64>(g->gate_cols - 1, std::max<i64>(0, (i64)(p.x / GATE_CELL)));
        i64 gy = std::min<i64>(g->gate_rows - 1, std::max<i64>(0, (i64)(p.y / GATE_CELL)));
        i32 gate = (i32)(gx + g->gate_cols * gy);
        g->zlist[(size_t)(first + n)] = (i32)i;
        g->zgate[(size_t)(first + n)] = gate;
        n++;
        if (gate != run_gate) {
            if (run) std::atomic_ref<i32>(g->gate_count[(size_t)run_gate]).fetch_add(run, std::memory_order_relaxed);
            run_gate = gate;
            run = 0;
        }
        run++;
    }
    if (run) std::atomic_ref<i32>(g->gate_count[(size_t)run_gate]).fetch_add(run, std::memory_order_relaxed);
    g->zn[(size_t)chunk] = n;
}

// ---------------------------------------------------------------------------
// The build

static inline i64 sep_cell_key(const Sep_Grid* g, i64 u, i64 v) {
    i64 bx = (u >> 3) & (g->bcols - 1), by = (v >> 3) & (g->brows - 1);
    return ((by * g->bcols + bx) << 6) + ((v & 7) << 3) + (u & 7);
}

i64 sep_key(const Sep_Grid* g, V2 p) { return sep_cell_key(g, (i64)(p.x * g->inv_cell), (i64)(p.y * g->inv_cell)); }

namespace {

// Scratch of the build's sort; builds run one at a time, on the thread that
// runs the half-step.
struct Sep_Scratch {
    std::vector<u32> keys, keys2, idx, idx2, counts, perm;
};
Sep_Scratch sep_scratch;

struct Sep_Sort_Job {
    Sep_Grid* g;
    const Units* u;
    u32 none;  // the key of entries left out: the number of cell keys
};

// Each listing entry's cell key, or `none` for the places past its block's
// listing and zombies whose gate cell holds 6 or fewer.
void sep_keys_fill(i64 first, i64 end, u32* keys, void* user) {
    const Sep_Sort_Job* j = (const Sep_Sort_Job*)user;
    const Sep_Grid* g = j->g;
    const V2* pos = j->u->positions.data();
    i64 e = first;
    while (e < end) {
        i64 b = e / g->stretch;
        i64 block_end = std::min(end, (b + 1) * g->stretch);
        i64 listed_end = std::min(block_end, b * g->stretch + g->zn[(size_t)b]);
        for (; e < listed_end; e++) {
            bool binned = g->gate_count[(size_t)g->zgate[(size_t)e]] > 6;
            keys[e] = binned ? (u32)sep_key(g, pos[(size_t)g->zlist[(size_t)e]]) : j->none;
        }
        for (; e < block_end; e++) keys[e] = j->none;
    }
}

// Slot s takes the zombie of the s-th entry in key order.
void sep_gather_range(i64 first, i64 end, i64, i32, void* user) {
    const Sep_Sort_Job* j = (const Sep_Sort_Job*)user;
    Sep_Grid* g = j->g;
    const u32* perm = sep_scratch.perm.data();
    const V2* pos = j->u->positions.data();
    for (i64 s = first; s < end; s++) {
        i32 row = g->zlist[perm[s]];
        g->idx[(size_t)s] = row;
        g->pos[(size_t)s] = pos[(size_t)row];
    }
}

}  // namespace

// The binned zombies in key order, by a stable sort of the listing: the
// listing runs through the rows in order, so each cell lists its zombies in
// row order.
void sep_build(V2 world, f32 c) {
    Units& u = units;
    Sep_Grid* g = &u.sep;
    Worker_Pool* pool = &sim_pool;
    g->active = false;
    g->built_count = u.count;
    g->built_removed = u.removed_total;
    bool usable = g->listing && g->list_count == u.count && g->list_removed == u.removed_total;
    g->listing = false;
    if (!(c > 0) || u.n_zombie <= 0 || u.count <= 0) return;
    if (!usable) {
        i64 d = std::min(std::max<i64>(1, u.n_zombie / 1024), std::max<i64>(1, u.count / TICK_CHUNK));
        i64 f = std::max<i64>(TICK_CHUNK, (u.count + d - 1) / d);
        Sep_Job j{g, &u, world, 0, 0, 0, 0};
        sep_list_alloc(g, world, u.count, f);
        par_for(pool, u.count, f, &j, sep_list_range);
    }
    g->spacing = c;
    g->inv_cell = 1.0f / c;
    i64 gz = pow2_ceil(std::max<i64>(u.n_zombie, 4096));
    i64 L = pow2_ceil((i64)std::sqrt((f64)(gz / 64)));
    g->bcols = std::min(pow2_ceil((i64)(world.x / (8 * c)) + 2), L);
    g->brows = std::min(pow2_ceil((i64)(world.y / (8 * c)) + 2), std::max<i64>(1, (gz / 64) / g->bcols));
    i64 K = g->bcols * g->brows * 64;
    g->starts.resize((size_t)(K + 1));
    i64 n = (i64)g->zlist.size();
    Sep_Scratch& s = sep_scratch;
    Radix_Buffers b = radix_buffers(n, &s.keys, &s.keys2, &s.idx, &s.idx2, &s.counts);
    s.perm.resize((size_t)n);
    Sep_Sort_Job j{g, &u, (u32)K};
    Radix_Sort rs;
    rs.n = n;
    rs.nkeys = K;
    rs.fill = sep_keys_fill;
    rs.fill_user = &j;
    rs.perm = s.perm.data();
    rs.starts = g->starts.data();
    i64 total = radix_sort(pool, rs, b);
    if (total <= 0) return;
    g->pos.resize((size_t)(total + 3));
    std::fill(g->pos.begin() + total, g->pos.end(), V2{0, 0});
    g->idx.resize((size_t)total);
    par_for(pool, total, TICK_CHUNK, &j, sep_gather_range);
    g->active = true;
}

void sep_refresh(V2 world, const Params* p) {
    Sep_Grid* g = &units.sep;
    if (g->active && (g->built_count != units.count || g->built_removed != units.removed_total))
        sep_build(world, p->zombie_spacing);
}

// ---------------------------------------------------------------------------
// The push

namespace {

// Unit vectors at k x 45 degrees, counter-clockwise from +x.
const V2 E8[8] = {{1, 0}, {0.70710678f, 0.70710678f}, {0, 1}, {-0.70710678f, 0.70710678f},
                  {-1, 0}, {-0.70710678f, -0.70710678f}, {0, -1}, {0.70710678f, -0.70710678f}};


// Calls fn(slot) for every slot in the 3 x 3 cells round cell (cu, cv), wrapping with the bins.
template <typename Fn>
void for_neighbour_slots(const Sep_Grid* g, i64 cu, i64 cv, Fn fn) {
    for (i64 vv = cv - 1; vv <= cv + 1; vv++) {
        for (i64 uu = cu - 1; uu <= cu + 1; uu++) {
            i64 key = sep_cell_key(g, uu, vv);
            for (i32 s = g->starts[(size_t)key]; s < g->starts[(size_t)key + 1]; s++) fn(s);
        }
    }
}

}  // namespace

void sep_push_range(i64 first, i64 end, i64, i32, void* user) {
    Sep_Job* j = (Sep_Job*)user;
    Sep_Grid* g = j->g;
    Units& u = *j->u;
    const Buildings* b = &buildings;
    const Hazards& hz = u.hazards;
    bool gas_on = hz.gas_active > 0 && !hz.tiles.empty();
    const f32 c = g->spacing;
    const f32 c2 = c * c, side2 = (0.85f * c) * (0.85f * c);
    for (i64 a = first; a < end; a++) {
        i32 i = g->idx[(size_t)a];
        if (u.timers[(size_t)i] > 0) continue;
        V2 p = g->pos[(size_t)a];
        if (gas_on && hazard_gas_at(&hz, p)) continue;
        if (u.kinds[(size_t)i] != Kind::Zombie) continue;
        V2 h = u.dirs[(size_t)i];
        i64 cu = (i64)(p.x * g->inv_cell), cv = (i64)(p.y * g->inv_cell);
        V2 W{0, 0};
        i32 n0 = 0, n1 = 0;
        for_neighbour_slots(g, cu, cv, [&](i32 s) {
            V2 dl = p - g->pos[(size_t)s];
            f32 d2 = v2_len2(dl);
            if (d2 <= 1e-8f) {
                n0++;
            } else if (d2 < c2 && v2_dot(h, dl) < 0) {
                f32 d = std::sqrt(d2);
                W = W + dl * ((c - d) / d);
                n1++;
            } else if (d2 < side2) {
                f32 d = std::sqrt(d2);
                W = W + dl * (0.5f * (c - d) / d);
                n1++;
            }
        });
        if (n1 == 0 && n0 < 2) continue;
        if (n0 >= 2) {
            // Those on the very same spot step apart along a direction set by their rows.
            for_neighbour_slots(g, cu, cv, [&](i32 s) {
                i32 jr = g->idx[(size_t)s];
                if (jr == i || v2_len2(p - g->pos[(size_t)s]) > 1e-8f) return;
                V2 e = E8[std::abs(jr - i) % 8] * (c / 2);
                W = i < jr ? W + e : W - e;
            });
        }
        f32 wl2 = v2_len2(W);
        if (wl2 > j->cap * j->cap) W = W * (j->cap / std::sqrt(wl2));
        if (!std::isfinite(W.x) || !std::isfinite(W.y)) continue;
        bool swimmer = u.swimmer_count > 0 && u.ztypes[(size_t)i] == Zombie_Type::Swimmer;
        f32 x = std::min(j->world.x, std::max(0.0f, p.x + W.x));
        if (move_cell_solid(b, {x, p.y}, swimmer)) x = p.x;
        f32 y = std::min(j->world.y, std::max(0.0f, p.y + W.y));
        if (move_cell_solid(b, {x, y}, swimmer)) y = p.y;
        u.positions[(size_t)i] = {x, y};
        if (-v2_dot(h, W) >= 0.9f * j->walk) u.timers[(size_t)i] = n1 >= 3 ? j->pile_rest : j->short_rest;
    }
}

void sep_push(V2 world, const Params* p) {
    Sep_Grid* g = &units.sep;
    if (!g->active || g->idx.empty()) return;
    i64 me = 1;
    while (me * 2 <= std::min<i64>(std::max<i64>(p->zombie_move_every, 1), 4)) me *= 2;
    f32 s = buildings.cols > 0 ? 0.95f * buildings.cell_size : 1.9f;
    i64 t = std::max<i64>(1, me / 2);
    f32 fast = std::max(p->zombie_speed, 0.0f) + std::max(p->zombie_speed_jitter, 0.0f);
    if (me == 4 && (f32)t * fast / 30.0f > s) t /= 2;
    Sep_Job j{g, &units, world, 0, 0, 0, 0};
    j.walk = std::max(p->zombie_speed, 0.0f) * (f32)t / 30.0f;
    j.cap = std::max(0.5f, std::min(s, (f32)t));
    j.short_rest = ((f32)(6 * t) + 0.5f) / 60.0f;
    j.pile_rest = ((f32)(std::max<i64>(p->zombie_pile_rest_ticks, 3) * 2 * t) + 0.5f) / 60.0f;
    par_for(&sim_pool, (i64)g->idx.size(), TICK_CHUNK, &j, sep_push_range);
}

namespace {

bool catchable_row(const Units& u, i64 row) {
    if (row < 0 || row >= u.count) return false;
    size_t r = (size_t)row;
    Zombie_Type t = u.ztypes[r];
    return u.kinds[r] == Kind::Zombie && u.hp[r] > 0 && t != Zombie_Type::Moshing && t != Zombie_Type::Cured;
}

// Whether bin (bx, by) holds a catchable zombie, cached for the tick.
bool bin_catchable(const Sep_Grid* g, Units& u, i64 bx, i64 by, i32 stamp) {
    Cure_Block& e = u.cure_blk[(size_t)(by * g->bcols + bx)];
    if (e.stamp == stamp) return e.any;
    e.stamp = stamp;
    e.any = false;
    i64 k0 = (by * g->bcols + bx) << 6;
    for (i32 s = g->starts[(size_t)k0]; s < g->starts[(size_t)(k0 + 64)] && !e.any; s++)
        e.any = catchable_row(u, g->idx[(size_t)s]);
    return e.any;
}

}  // namespace

void sep_touching_catchable(V2 p, f32 r, i64 self_row) {
    Units& u = units;
    const Sep_Grid* g = &u.sep;
    u.cure_touch.clear();
    if (!g->active || g->bcols <= 0 || g->brows <= 0 || g->starts.empty()) return;
    i64 cg = g->bcols < 8 ? 1 : g->bcols / 4, cr = g->brows < 8 ? 1 : g->brows / 4;
    size_t want = (size_t)(g->bcols * g->brows + cg * cr);
    if (u.cure_blk.size() != want) u.cure_blk.assign(want, Cure_Block{});
    i32 stamp = (i32)(u.tick + 1);
    i64 cu = (i64)(p.x * g->inv_cell), cv = (i64)(p.y * g->inv_cell);
    i64 e = (i64)std::ceil(r * g->inv_cell);
    i64 gx0 = (cu - e) >> 5, gx1 = (cu + e) >> 5, gy0 = (cv - e) >> 5, gy1 = (cv + e) >> 5;
    if (gx1 - gx0 + 1 > cg) gx0 = 0, gx1 = cg - 1;
    if (gy1 - gy0 + 1 > cr) gy0 = 0, gy1 = cr - 1;
    bool any = false;
    for (i64 gy = gy0; gy <= gy1 && !any; gy++) {
        for (i64 gx = gx0; gx <= gx1 && !any; gx++) {
            i64 wx = ((gx % cg) + cg) % cg, wy = ((gy % cr) + cr) % cr;
            Cure_Block& c = u.cure_blk[(size_t)(g->bcols * g->brows + wy * cg + wx)];
            if (c.stamp != stamp) {
                c.stamp = stamp;
                c.any = false;
                for (i64 by = wy * 4; by < std::min(wy * 4 + 4, g->brows) && !c.any; by++)
                    for (i64 bx = wx * 4; bx < std::min(wx * 4 + 4, g->bcols) && !c.any; bx++)
                        c.any = bin_catchable(g, u, bx, by, stamp);
            }
            any = c.any;
        }
    }
    if (!any) return;
    f32 r2 = r * r;
    for (i64 v = cv - e; v <= cv + e; v++) {
        if (v < 0) continue;
        for (i64 cx = cu - e; cx <= cu + e; cx++) {
            if (cx < 0) continue;
            i64 bx = (cx >> 3) & (g->bcols - 1), by = (v >> 3) & (g->brows - 1);
            if (!bin_catchable(g, u, bx, by, stamp)) continue;
            i64 key = sep_cell_key(g, cx, v);
            for (i32 s = g->starts[(size_t)key]; s < g->starts[(size_t)(key + 1)]; s++) {
                i32 row = g->idx[(size_t)s];
                if (row == self_row || !(v2_len2(g->pos[(size_t)s] - p) <= r2)) continue;
                u.cure_touch.push_back(row);
            }
        }
    }
}
