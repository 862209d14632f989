#include "sim/officers.h"
#include <algorithm>
#include <vector>
#include "sim/astar.h"
#include "sim/guns.h"
#include "sim/move_pass.h"
#include "sim/officer_ai.h"
#include "sim/params.h"
#include "sim/pursuit.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "sim/zombie_targets.h"
#include "world/buildings.h"
#include "world/safezone_records.h"

// The source an officer's kills count for (absent: a paratrooper).
static Kill_Source officer_source(i64 id) {
    if (units.specials.officers.empty()) return Kill_Source::Paratrooper;
    auto it = units.specials.officers.find(id);
    return it == units.specials.officers.end() ? Kill_Source::Paratrooper : (Kill_Source)it->second;
}

static bool officer_inside(V2 pos) {
    const Buildings& b = buildings;
    if (b.cols <= 0 || !(pos.x >= 0) || !(pos.y >= 0)) return false;
    i64 cx = (i64)(pos.x * b.inv_cell), cy = (i64)(pos.y * b.inv_cell);
    return cx < b.cols && cy < b.rows && safe_cells_inside(b.safe, cx, cy);
}

// Passes every point of the path within reach r from the cursor on.
static void pass_near(Path& path, V2 pos, f32 r) {
    while (path.cursor < (i64)path.points.size() && v2_len2(path.points[(size_t)path.cursor] - pos) <= r * r)
        path.cursor++;
}

// One tick along an ordered path; a partial path is planned again once when
// its end is reached. The order ends when the path is walked or cannot be
// planned again.
static void step_order(i64 row, i64 id, f32 s, V2 world) {
    Units& u = units;
    auto it = u.paths.find(id);
    if (it == u.paths.end()) return;
    Path& path = it->second;
    V2 pos = u.positions[(size_t)row];
    f32 r = std::max(s, buildings.cell_size);
    pass_near(path, pos, r);
    if (path.cursor >= (i64)path.points.size()) {
        bool again = false;
        if (path.partial) {
            u16 res = astar_path(&buildings, pos, path.goal, &path.points, ASTAR_BUDGET_ORDER, false);
            if ((res & ASTAR_ROUTE) && !path.points.empty()) {
                path.cursor = 0;
                path.partial = res != ASTAR_COMPLETE;
                pass_near(path, pos, r);
                again = path.cursor < (i64)path.points.size();
            }
        }
        if (!again) {
            clear_path(id);
            return;
        }
    }
    V2 to = path.points[(size_t)path.cursor];
    V2 d = to - pos;
    f32 len2 = v2_len2(d);
    V2 dir = u.dirs[(size_t)row];
    if (len2 > 1e-8f) {
        f32 len = std::sqrt(len2);
        dir = {d.x / len, d.y / len};
    }
    // The walk turns round on an axis it was mirrored on, and its heading
    // turns again on an axis an obstacle blocked.
    Officer_Step st = officer_step(pos, dir, s, world);
    if (st.mirrored_x) dir.x = -dir.x;
    if (st.mirrored_y) dir.y = -dir.y;
    V2 n = st.pos;
    bool bx = st.blocked_x, by = st.blocked_y;
    if (v2_len2(n - pos) < 0.01f * s * s) {
        path.cursor++;
        if (path.cursor >= (i64)path.points.size()) clear_path(id);
        return;
    }
    u.positions[(size_t)row] = n;
    u.dirs[(size_t)row] = {bx ? -dir.x : dir.x, by ? -dir.y : dir.y};
}

// Every officer in row order: its ordered path, its fire at the nearest
// zombie in reach, and its own behaviour when it had no path.
// The officer's own behaviour for the tick: a seeker steps; a guard steps
// only inside its zone and never out of it; a guard outside every zone holds.
static void officer_mode_move(i64 row, Officer_AI& ai, const Params* p, V2 world, i64 target, f32 d2) {
    Units& u = units;
    V2 pos = u.positions[(size_t)row];
    if (ai.mode == Squad_Mode::Seek) {
        officer_mode_step(row, p, world, target, d2);
    } else if (officer_inside(pos)) {
        officer_mode_step(row, p, world, target, d2);
        if (!officer_inside(u.positions[(size_t)row])) u.positions[(size_t)row] = pos;
    } else {
        ai.mode = Squad_Mode::Hold;
    }
}

// An officer's nearest zombie in range (-1: none): what it fires its first
// round at. fresh: as for officers_loop.
static i64 officer_target(const Units& u, i64 row, const Params* p, bool fresh) {
    const V2 at = u.positions[(size_t)row];
    const i64 t = fresh ? grid_nearest_zombie_fresh(u.zgrid, at, p->police_range)
                        : grid_nearest_zombie_at(u.zgrid, at, p->police_range);
    return t >= 0 && u.kinds[(size_t)t] == Kind::Zombie ? t : -1;
}

// The officers' targets looked up ahead of their loop, by shooter: -2 where
// none was (the officer was not due to fire).
static std::vector<i64> aimed;
static Par_Pick aim_pick;  // used on the thread that runs the half-step only
constexpr i64 AIM_PARALLEL_MIN = 256;  // officers due at once
constexpr i64 AIM_CHUNK = 64;

struct Aim_Job {
    const Params* p;
    bool fresh;
};

static void aim_range(i64 first, i64 end, i64, i32, void* user) {
    const Aim_Job* j = (const Aim_Job*)user;
    const Units& u = units;
    for (i64 q = first; q < end; q++) {
        const i64 row = u.shooters[(size_t)q];
        const bool due = row < u.count && u.kinds[(size_t)row] == Kind::Police && !u.converting[(size_t)row] &&
                         u.timers[(size_t)row] <= 0;
        aimed[(size_t)q] = due ? officer_target(u, row, j->p, j->fresh) : -2;
    }
}

// fresh: the zombie grid was rebuilt just now, so its cells' spans bound
// where their zombies stand (no zombie moves in this loop). ahead: the
// targets were looked up (officers_fire).
static void officers_loop(V2 world, const Params* p, bool fresh, bool ahead) {
    Units& u = units;
    const Hazards& hz = u.hazards;
    f32 range2 = p->police_range * p->police_range;
    // The shooters lie scattered over the table: their rows' kinds, turns
    // and timers are fetched two strides of officers ahead, so that each
    // officer's reads do not wait on memory one after another; one stride
    // ahead, with its timer at hand, the place and contact of an officer
    // that may act (most cool down: their rows' other lines would only
    // crowd the fetches in flight).
    constexpr size_t AHEAD = 8;
    const size_t n_shooters = u.shooters.size();
    const bool maps = !u.paths.empty() || !u.ai.empty();
    for (size_t q = 0; q < n_shooters; q++) {
        const i64 row = u.shooters[q];
        if (q + 2 * AHEAD < n_shooters) {
            const size_t a = (size_t)u.shooters[q + 2 * AHEAD];
            if (a < (size_t)u.count) {
                __builtin_prefetch(&u.kinds[a]);
                __builtin_prefetch(&u.converting[a]);
                __builtin_prefetch(&u.timers[a]);
            }
        }
        if (q + AHEAD < n_shooters) {
            const size_t a = (size_t)u.shooters[q + AHEAD];
            if (a < (size_t)u.count && (maps || !(u.timers[a] > 0))) {
                __builtin_prefetch(&u.positions[a]);
                __builtin_prefetch(&u.contact[a]);
            }
        }
        if (u.n_police <= 0) break;
        if (row >= u.count) continue;
        size_t r = (size_t)row;
        if (u.kinds[r] != Kind::Police || u.converting[r]) continue;
        // The maps are empty in most battles: no lookup then, and the id is
        // read only where it is used (its row is seldom in the cache).
        auto path = u.paths.empty() ? u.paths.end() : u.paths.find(u.ids[r]);
        bool ordered = path != u.paths.end() && !path->second.points.empty();
        auto own = u.ai.empty() ? u.ai.end() : u.ai.find(u.ids[r]);
        bool behaves = !ordered && own != u.ai.end() && own->second.mode != Squad_Mode::Hold;
        // An officer cooling down without a path or a behaviour of its own
        // has nothing to do this tick (no search, no round, no step): most
        // officers, in most ticks, since those that fire together cool down
        // together.
        if (!ordered && !behaves && u.timers[r] > 0) continue;
        if (hz.gas_active > 0 && !hz.tiles.empty() && hazard_gas_at(&hz, u.positions[r])) continue;
        f32 k = 1;
        if (p->rubble_slow > 0 && move_rubble_at(&buildings, u.positions[r])) k = 1 - p->rubble_slow;
        f32 s = k * p->police_speed / 30.0f;
        if (ordered) step_order(row, u.ids[r], s, world);

        V2 pos = u.positions[r];
        auto query = [&]() {
            if (ahead && aimed[q] != -2 && (aimed[q] < 0 || u.hp[(size_t)aimed[q]] > 0)) return aimed[q];
            return officer_target(u, row, p, fresh);
        };
        // An officer cooling down with no behaviour of its own to run fires
        // no round: the search would go unused.
        i64 target = u.timers[r] <= 0 || behaves ? query() : -1;
        f32 d2 = target >= 0 ? v2_len2(u.positions[(size_t)target] - pos) : range2;
        f32 m = 1;
        for (const Rally& ra : u.rallies)
            if (v2_len2(pos - ra.center) <= ra.radius * ra.radius) m = std::min(m, ra.cooldown_mult);
        // No magazine: an officer never reloads.
        Gun_Stats gs{p->police_range, p->police_fire_cooldown * m, 0, p->police_damage, p->police_accuracy, 0, 1};
        // The source is looked up for the first round only: most officers fire none.
        bool src_known = false;
        Kill_Source src = Kill_Source::Paratrooper;
        gun_fire_loop(row, target, gs, query, [&](i64 t) {
            const i64 id = u.ids[r];
            if (!src_known) {
                src = officer_source(id);
                src_known = true;
            }
            bool hit = gun_round(t, pos, gs.damage, gs.accuracy, p->bullet_speed, src, id);
            // The record names whose round it is, as the queued death does.
            return Fire{pos, u.positions[(size_t)t], Fire_Source::Default, src, hit, hit ? u.ids[(size_t)t] : -1, false};
        });

        if (behaves) officer_mode_move(row, own->second, p, world, target, d2);
    }
}

// When many officers are off their cooldown at once (those that fire
// together cool down together: at 285,000 + 15,000 all 5,651 fire every
// 15th tick), the parallel form looks up their targets on the pool ahead of
// the loop, which then takes the answers that still hold. While no officer
// moves in the loop (no ordered paths, no behaviours) the zombies stand
// still, the grid is not rebuilt and the rounds' deaths are queued, so the
// zombies a search may pick only lose those the rounds bring to 0 health:
// an answer holds while its zombie lives (none in range stays none), and is
// searched again when an earlier officer's round killed it. The form is
// picked by timing the whole loop both ways.
static void officers_fire(V2 world, const Params* p, bool fresh) {
    Units& u = units;
    if (u.shooters.empty() || u.n_police <= 0) return;
    if (!sim_pool.ready || u.n_police_ready < AIM_PARALLEL_MIN || !u.paths.empty() || !u.ai.empty()) {
        officers_loop(world, p, fresh, false);
        return;
    }
    Par_Step step;
    Worker_Pool* pool = par_step_begin(&step, &aim_pick, &sim_pool, u.n_police_ready, AIM_PARALLEL_MIN);
    if (pool) {
        const i64 n = (i64)u.shooters.size();
        aimed.resize((size_t)n);
        Aim_Job j{p, fresh};
        par_for(pool, n, AIM_CHUNK, &j, aim_range);
    }
    officers_loop(world, p, fresh, pool != nullptr);
    par_step_end(&step);
}

bool officers_update(V2 world, const Params* p) {
    bool fresh = false;
    if (!zombie_grid_update(world, p, &fresh)) return false;
    pursuit_fields_step(world, p);
    officers_fire(world, p, fresh);
    return false;
}
