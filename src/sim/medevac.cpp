// Medevac runs: spawn, the per-tick step by phase, loading, lift-off, the
// near and far seeks for civilians left in the open, and blast damage.
#include "sim/medevac.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sim/apc_route.h"
#include "sim/params.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "world/buildings.h"

namespace {

constexpr f32 TICK = 1.0f / 30.0f;
constexpr i64 NEAR_BINS = 48;
constexpr i64 FAR_CELLS_MAX = 1048576;
// Bounds the dry run in medevac_flyin_ticks; at 30 ticks a second this is 20 minutes.
constexpr i64 FLYIN_TICKS_MAX = 36000;

// The inner max keeps the upper bound from falling below zero, since std::clamp needs ordered
// bounds.
V2 clamp_map(V2 p, V2 world) {
    return {std::clamp(p.x, 0.0f, std::max(world.x, 0.0f)), std::clamp(p.y, 0.0f, std::max(world.y, 0.0f))};
}

bool steer(Medevac& m, V2 target, const Params& p, V2 world, f32 arrive, bool brake) {
    return vehicle_steer(&m.pos, &m.dir, &m.vel, target, p.medevac_speed, p.medevac_accel, p.medevac_turn_rate, world,
                         arrive, brake);
}

// Fixes the exit from the present position and leaves m.back alone, so a caller that wants the run
// to return sets that flag itself.
void leave(Medevac& m, V2 world) {
    m.phase = Medevac_Phase::Leaving;
    m.exit = map_edge_exit(m.pos, world);
}

// A civilian it may take or count: not turning, standing in the open.
bool takeable(const Units& u, i64 row) {
    const size_t r = (size_t)row;
    return row < u.count && u.kinds[r] == Kind::Civilian && !u.converting[r] && medevac_in_open(u.positions[r]);
}

// Truncated fixed-point sums keep the mean the same whatever the unit order.
struct Pos_Sum {
    // Integer addition gives the same total in any order, which float sums do not. Each coordinate
    // is cut to 1/256: 10.3 is stored as 2636. mean() divides by count, so it must be above zero;
    // both seeks make sure of that.
    i64 count = 0;
    i64 sx = 0, sy = 0;
    void add(V2 q) {
        count++;
        sx += (i64)(q.x * 256.0f);
        sy += (i64)(q.y * 256.0f);
    }
    V2 mean() const {
        const f64 d = (f64)count * 256.0;
        return {(f32)((f64)sx / d), (f32)((f64)sy / d)};
    }
};

// The thickest bin of seek_min_civilians or more within seek_radius of the spot.
bool seek_near(const Medevac& m, const Params& p, V2* target) {
    const Units& u = units;
    const f32 R = p.medevac_seek_radius;
    if (u.hgrid.ncells <= 0 || !(R > 0)) return false;
    thread_local std::array<Pos_Sum, NEAR_BINS * NEAR_BINS> bins;
    bins.fill(Pos_Sum{});
    // Bins span the search square but are never smaller than the pickup radius or 1 m. A radius of
    // 120 m gives 240 / 48 = 5 m, yet a pickup radius of 8 m raises that to 8 m, and only 30 bins
    // a side are then used.
    const f32 s = std::max({2 * R / (f32)NEAR_BINS, p.medevac_pickup_radius, 1.0f});
    const V2 c = m.spot - V2{R, R};
    const f32 r2 = R * R;
    grid_circle_visit(u.hgrid, m.spot, R + 2.5f, [&](i64 row) {
        if (!takeable(u, row)) return;
        const V2 q = u.positions[(size_t)row];
        if (!(v2_len2(q - m.spot) <= r2)) return;
        const i64 col = std::clamp<i64>((i64)std::floor((q.x - c.x) / s), 0, NEAR_BINS - 1);
        const i64 rw = std::clamp<i64>((i64)std::floor((q.y - c.y) / s), 0, NEAR_BINS - 1);
        bins[(size_t)(rw * NEAR_BINS + col)].add(q);
    });
    // Starts one below the minimum so that the strict comparison admits a bin of exactly that
    // size. A minimum of zero or less still needs one civilian, and equal bins go to the lowest
    // index.
    i64 best = std::max<i64>(p.medevac_seek_min - 1, 0), found = -1;
    for (i64 k = 0; k < NEAR_BINS * NEAR_BINS; k++)
        if (bins[(size_t)k].count > best) {
            best = bins[(size_t)k].count;
            found = k;
        }
    if (found < 0) return false;
    *target = bins[(size_t)found].mean();
    return true;
}

// Nobody aboard and nobody boarding: move to a new knot, or leave.
void seek(Medevac& m, const Params& p, V2 world) {
    V2 target = m.spot;
    bool found = seek_near(m, p, &target);
    if (!found && p.medevac_seek_radius > 0) {
        const Medevac_Seek far = medevac_seek_far(m.spot, p, world);
        found = far.found;
        target = far.point;
    }
    // Allows three moves in a row without a boarding; medevac_step clears the count when someone
    // boards. With a seek radius of zero or less neither search runs, so the craft leaves at once.
    if (found && m.seeks < 3) {
        m.seeks++;
        m.spot = target;
        m.phase = Medevac_Phase::Inbound;
        return;
    }
    leave(m, world);
}

// Riders set down at the drop; true when it was calm ground (or no grid).
bool set_down(Medevac& m, V2 world) {
    // Refuses before any count changes, so the caller can still redirect the riders. The cols test
    // is needed because medevac_in_open calls every point open when there is no building grid.
    if (buildings.cols > 0 && medevac_in_open(m.drop)) return false;
    Specials& s = units.specials;
    units_spawn_near(&buildings, m.drop, m.carried, world);
    m.landed += m.carried;
    s.medevac_landed += m.carried;
    // Riders move from the aboard total to the landed one, by the same amount, before m.carried is
    // zeroed.
    s.medevac_aboard -= m.carried;
    m.carried = 0;
    // An ordered run is finished after this drop; otherwise it flies back to m.spot for another
    // load, with its one retry restored.
    if (m.ordered) {
        leave(m, world);
    } else {
        m.phase = Medevac_Phase::Inbound;
        m.retried = false;
    }
    return true;
}

}  // namespace

bool medevac_in_open(V2 p) {
    const Buildings& b = buildings;
    if (b.cols <= 0) return true;
    // Uses floor rather than a plain cast so that a point just off the map, at cell coordinate
    // -0.3, becomes cell -1 and not cell 0.
    const i64 cx = (i64)std::floor(p.x * b.inv_cell), cy = (i64)std::floor(p.y * b.inv_cell);
    return !safe_cells_calm(b.safe, cx, cy);
}

// Returns the new run's index. The push may move the whole list, so a Medevac reference held
// across this call can dangle. A spot equal to the entry has no direction, hence the fixed
// heading.
i64 medevac_run_add(V2 spot, V2 entry, V2 world) {
    Medevac m;
    spot = clamp_map(spot, world);
    entry = clamp_map(entry, world);
    m.pos = entry;
    const V2 d = spot - entry;
    const f32 l = std::sqrt(v2_len2(d));
    m.dir = l > 1e-4f ? d * (1.0f / l) : V2{1, 0};
    m.phase = Medevac_Phase::Inbound;
    m.spot = spot;
    m.alive = true;
    vehicles.medevacs.push_back(m);
    return (i64)vehicles.medevacs.size() - 1;
}

// Flies a throwaway Medevac with the same clamping, start heading, arrival distance and braking as
// a real Inbound leg, and counts the steps. The result is at least 1, and is the cap if the spot
// is never reached.
i64 medevac_flyin_ticks(V2 entry, V2 spot, f32 speed, f32 accel, f32 turn, V2 world) {
    Medevac m;
    m.pos = clamp_map(entry, world);
    spot = clamp_map(spot, world);
    const V2 d = spot - m.pos;
    const f32 l = std::sqrt(v2_len2(d));
    m.dir = l > 1e-4f ? d * (1.0f / l) : V2{1, 0};
    i64 ticks = 0;
    while (ticks < FLYIN_TICKS_MAX) {
        ticks++;
        if (vehicle_steer(&m.pos, &m.dir, &m.vel, spot, speed, accel, turn, world, 4, true)) break;
    }
    return ticks;
}

// Collects takeable civilians within reach of the spot, sorts them, and boards them until the room
// runs out. Boarding only lists the row in medevac_gone and raises m.carried: the unit row stays
// in the table and specials.medevac_aboard is not changed here. medevac_gone is not cleared
// either, so a second medevac loading afterwards skips the same rows.
i64 medevac_load(Medevac& m, const Params& p) {
    Units& u = units;
    Vehicles& v = vehicles;
    i64 room = std::max<i64>(p.medevac_capacity, 0) - m.carried;
    const f32 reach = p.medevac_pickup_radius;
    if (room < 1 || !(reach > 0) || u.hgrid.ncells <= 0) return 0;
    v.bus_picks.clear();
    const f32 r2 = reach * reach;
    grid_circle_visit(u.hgrid, m.spot, reach + 2.5f, [&](i64 row) {
        if (!takeable(u, row)) return;
        const f32 d2 = v2_len2(u.positions[(size_t)row] - m.spot);
        if (d2 <= r2) v.bus_picks.push_back(Lift_Pick{d2, row});
    });
    // The room limit cuts this list short, so sorting first makes lift_pick_less, not the grid's
    // visiting order, decide who gets a seat.
    std::sort(v.bus_picks.begin(), v.bus_picks.end(), lift_pick_less);
    i64 boarded = 0;
    for (const Lift_Pick& pick : v.bus_picks) {
        if (room <= 0) break;
        // A bus or an earlier medevac took this one in the same tick.
        if (std::find(v.bus_gone.begin(), v.bus_gone.end(), pick.idx) != v.bus_gone.end()) continue;
        if (std::find(v.medevac_gone.begin(), v.medevac_gone.end(), pick.idx) != v.medevac_gone.end()) continue;
        v.medevac_gone.push_back(pick.idx);
        m.carried++;
        boarded++;
        room--;
    }
    return boarded;
}

// Riders go to the nearest calm cell if there is one. Without one they are flown off the map, and
// m.back then brings the craft back to its spot unless it was ordered out. An empty craft leaves
// for good.
void medevac_lift_off(Medevac& m, V2 world) {
    V2 cell;
    if (m.carried > 0 && buildings.cols > 0 && safe_calm_cell_nearest(m.spot, &cell)) {
        m.phase = Medevac_Phase::Carrying;
        m.drop = cell;
        return;
    }
    leave(m, world);
    m.back = m.carried > 0 && !m.ordered;
}

// Counts takeable civilians over the whole map in coarse bins, picks a block of two by two bins,
// then averages the real positions inside it. If nothing is found, the point stays at `from` and
// found stays false.
Medevac_Seek medevac_seek_far(V2 from, const Params& p, V2 world) {
    Medevac_Seek out;
    out.point = from;
    const Units& u = units;
    if (!(world.x > 0) || !(world.y > 0) || u.count <= 0) return out;
    f32 t = std::max(p.medevac_pickup_radius, 1.0f);
    auto span = [](f32 len, f32 cell) { return std::max<i64>((i64)std::ceil(len / cell), 1); };
    i64 cols = span(world.x, t), rows = span(world.y, t);
    // Doubles the bin side until the grid fits the limit: a 4096 m square map with 2 m bins needs
    // 2048 x 2048, so it settles at 4 m and 1024 x 1024, exactly the limit.
    while (cols * rows > FAR_CELLS_MAX) {
        t *= 2;
        cols = span(world.x, t);
        rows = span(world.y, t);
    }
    std::vector<i32>& bins = vehicles.seek_bins;
    bins.assign((size_t)(cols * rows), 0);
    auto bin_of = [&](V2 q, i64* c, i64* r) {
        *c = std::clamp<i64>((i64)std::floor(q.x / t), 0, cols - 1);
        *r = std::clamp<i64>((i64)std::floor(q.y / t), 0, rows - 1);
    };
    for (i64 i = 0; i < u.count; i++) {
        if (!takeable(u, i)) continue;
        i64 c, r;
        bin_of(u.positions[(size_t)i], &c, &r);
        bins[(size_t)(r * cols + c)]++;
    }
    const i64 need = std::max<i64>(p.medevac_seek_min, 1);
    // `big` is the nearest block that meets the minimum, `any` the nearest with anyone at all.
    // With a minimum of 5, a block of 6 at 300 m beats a block of 3 at 50 m; the 3 are chosen only
    // if no block reaches 5.
    i64 big = -1, any = -1;
    f32 big_d2 = 0, any_d2 = 0;
    for (i64 r = 0; r < rows; r++)
        for (i64 c = 0; c < cols; c++) {
            // Blocks overlap by one bin, so a knot lying across a bin border is still counted
            // together. Blocks at the right and bottom edges lose the bins that would fall
            // outside.
            const bool right = c + 1 < cols, below = r + 1 < rows;
            i64 n = bins[(size_t)(r * cols + c)];
            if (right) n += bins[(size_t)(r * cols + c + 1)];
            if (below) n += bins[(size_t)((r + 1) * cols + c)];
            if (right && below) n += bins[(size_t)((r + 1) * cols + c + 1)];
            if (n <= 0) continue;
            // Distance is measured to the corner the four bins share, not to the people, whose
            // mean is worked out later for the winner alone.
            const V2 anchor = {(f32)(c + 1) * t, (f32)(r + 1) * t};
            const f32 d2 = v2_len2(anchor - from);
            const i64 k = r * cols + c;
            if (n >= need && (big < 0 || d2 < big_d2)) big = k, big_d2 = d2;
            if (any < 0 || d2 < any_d2) any = k, any_d2 = d2;
        }
    const i64 knot = big >= 0 ? big : any;
    if (knot < 0) return out;
    const i64 kc = knot % cols, kr = knot / cols;
    Pos_Sum sum;
    for (i64 i = 0; i < u.count; i++) {
        if (!takeable(u, i)) continue;
        i64 c, r;
        const V2 q = u.positions[(size_t)i];
        bin_of(q, &c, &r);
        // Must use the same bin_of as the count above, so that the people averaged are those who
        // made the block win.
        if ((c == kc || c == kc + 1) && (r == kr || r == kr + 1)) sum.add(q);
    }
    if (sum.count <= 0) return out;
    out.found = true;
    out.point = sum.mean();
    return out;
}

// Advances one run by one tick. It returns true only in the tick when set_down has put riders on
// the ground, which adds units; every other path, a dead run included, returns false.
bool medevac_step(i64 run, const Params& p, V2 world) {
    Medevac& m = vehicles.medevacs[(size_t)run];
    if (!m.alive) return false;
    switch (m.phase) {
        case Medevac_Phase::Inbound:
            if (steer(m, m.spot, p, world, 4, true)) {
                m.phase = Medevac_Phase::Loading;
                m.idle = 0;
            }
            return false;
        case Medevac_Phase::Loading: {
            // An ordered run takes nobody more: it lifts off with whoever is already aboard.
            if (m.ordered) {
                medevac_lift_off(m, world);
                return false;
            }
            steer(m, m.spot, p, world, 4, true);
            // One boarding restarts both the idle clock and the allowance of seeks, so a craft at
            // a busy spot stays until it is full.
            if (medevac_load(m, p) > 0) {
                m.seeks = 0;
                m.idle = 0;
            } else {
                m.idle += TICK;
            }
            if (m.carried >= std::max<i64>(p.medevac_capacity, 0)) medevac_lift_off(m, world);
            else if (m.idle >= p.medevac_idle_seconds && m.carried > 0) medevac_lift_off(m, world);
            else if (m.idle >= p.medevac_idle_seconds) seek(m, p, world);
            return false;
        }
        case Medevac_Phase::Carrying: {
            if (!steer(m, m.drop, p, world, 4, true)) return false;
            if (set_down(m, world)) return true;
            // The zone under the drop was breached on the way: look once more
            // from here, else fly the riders off the map and come back.
            V2 cell;
            // m.retried allows one new drop per delivery; without it, zones breached in turn could
            // keep the craft redirecting endlessly.
            if (!m.retried && safe_calm_cell_nearest(m.pos, &cell)) {
                m.retried = true;
                m.drop = cell;
                return false;
            }
            leave(m, world);
            m.back = !m.ordered;
            return false;
        }
        case Medevac_Phase::Leaving: {
            if (!steer(m, m.exit, p, world, 8, false)) return false;
            Specials& s = units.specials;
            s.medevac_aboard -= m.carried;
            s.medevac_flown += m.carried;
            m.carried = 0;
            // The flag is cleared as it is used, so each return trip has to be granted anew. An
            // order given during the flight out cancels the return.
            if (m.back && !m.ordered) {
                m.back = false;
                m.phase = Medevac_Phase::Inbound;
            } else {
                m.alive = false;
            }
            return false;
        }
    }
    return false;
}

// A run leaving for good cannot be ordered, but one that is leaving and due back can, since the
// order still changes what it does at the exit.
bool medevac_order_ok(i64 run) {
    const std::vector<Medevac>& list = vehicles.medevacs;
    if (run < 0 || run >= (i64)list.size()) return false;
    const Medevac& m = list[(size_t)run];
    return m.alive && !m.ordered && !(m.phase == Medevac_Phase::Leaving && !m.back);
}

// Damage is the full amount anywhere inside the radius and adds up over blasts: with hp 100, hits
// of 60 and 40 destroy the craft. An hp of zero or less means a single blast in range does. Riders
// lost this way leave the aboard total without joining landed or flown. The entry stays in the
// list, so run indices keep their meaning.
void medevacs_blast(V2 p, f32 radius, f32 damage, f32 hp) {
    const f32 r2 = radius * radius;
    for (Medevac& m : vehicles.medevacs) {
        if (!m.alive || !(v2_len2(m.pos - p) <= r2)) continue;
        m.dmg += std::max(damage, 0.0f);
        if (hp > 0 && hp > m.dmg) continue;
        m.alive = false;
        units.specials.medevac_aboard -= m.carried;
        m.carried = 0;
    }
}

const char* medevac_phase_name(const Medevac& m) {
    // Checked first because a dead run keeps the phase it was last in.
    if (!m.alive) return "gone";
    switch (m.phase) {
        case Medevac_Phase::Inbound: return "inbound";
        case Medevac_Phase::Loading: return "loading";
        case Medevac_Phase::Carrying: return "carrying";
        case Medevac_Phase::Leaving: return "leaving";
    }
    return "gone";
}
