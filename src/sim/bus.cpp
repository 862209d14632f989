#include "sim/bus.h"
#include <algorithm>
#include <cmath>
#include "sim/apc_route.h"
#include "sim/grids.h"
#include "sim/params.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/buildings.h"
#include "world/walls.h"

static constexpr f32 TICK_DT = 1.0f / 30.0f;
static constexpr f32 CHASE_EVERY = 0.25f;  // seconds between picks of the next civilian
static constexpr f32 CHASE_RADIUS = 40.0f; // metres round the bus a civilian is chased in
static constexpr f32 IDLE_GIVE_UP = 5.0f;  // seconds at a goal with nobody boarding
static constexpr i64 SET_DOWN_RINGS = 4;   // rings of cells searched for open zone ground

// Cell (x, y) of an obstacle cell index.
static i64 cell_x(const Buildings& b, i64 cell) { return cell % b.cols; }
static i64 cell_y(const Buildings& b, i64 cell) { return cell / b.cols; }

static bool route_used_up(const Apc& a) {
    return a.path_i >= (i64)a.path.size() && a.hop_i >= (i64)a.hops.size();
}

void bus_go_unload(i64 index, const Params& p) {
    Apc& a = vehicles.apcs[(size_t)index];
    V2 cell;
    if (!safe_calm_cell_nearest(a.pos, &cell)) {
        apc_leave(a);
        return;
    }
    a.returning = true;
    a.parked = false;
    a.rearm_t = 0;
    apc_route_clear(a);
    a.plan_t = 0;
    a.stuck = 0;
    // A minute plus three times the straight drive; the route search raises it to the road's length.
    a.return_t = 60.0f + 3.0f * std::sqrt(v2_len2(cell - a.pos)) / std::max(p.bus_speed, 1.0f);
}

// Puts the riders back on the map round `at`; the bus hunts again.
static void bus_set_down(Apc& a, V2 at, V2 world) {
    Specials& s = units.specials;
    units_spawn_near(&buildings, at, a.carried, world);
    a.landed += a.carried;
    s.bused -= a.carried;
    s.bus_landed += a.carried;
    a.carried = 0;
    a.returning = false;
    a.parked = false;
    a.rearm_t = 0;
    apc_route_clear(a);
    a.plan_t = 0;
    a.watch_t = 0;
    a.watch_pos = a.pos;
    a.chase_t = 0;
}

// Returning: set down in the zone, or give up when time runs out.
static bool bus_returning(Apc& a, V2 world) {
    const Buildings& b = buildings;
    a.return_t -= TICK_DT;
    i64 cell = cell_index_at(&b, a.pos);
    if (cell >= 0 && safe_cells_calm(b.safe, cell_x(b, cell), cell_y(b, cell))) {
        u8 k = b.cells[(size_t)cell];
        if (k != Cell_Building && k != Cell_Wall && k != Cell_Water && k != Cell_Sealed) {
            bus_set_down(a, a.pos, world);
            return true;
        }
    }
    if (apc_zone_reached(a)) {
        V2 at;
        if (!grid_cells_near(&b, a.pos, SET_DOWN_RINGS, 0, &at)) return false;
        bus_set_down(a, at, world);
        return true;
    }
    if (a.return_t <= 0) apc_leave(a);
    return false;
}

// When the route is used up: drive to the nearest civilian outside the zones.
static void bus_chase(Apc& a) {
    const Units& u = units;
    const Buildings& b = buildings;
    if (!route_used_up(a) || a.chase_t > 0) return;
    a.chase_t = CHASE_EVERY;
    const f32 r2 = CHASE_RADIUS * CHASE_RADIUS;
    i64 best = -1;
    f32 best_d2 = 0;
    grid_circle_visit(u.hgrid, a.pos, CHASE_RADIUS + 2.5f, [&](i64 i) {
        size_t r = (size_t)i;
        if (i >= u.count || u.kinds[r] != Kind::Civilian || u.converting[r]) return;
        V2 q = u.positions[r];
        f32 d2 = v2_len2(q - a.pos);
        if (d2 > r2) return;
        if (best >= 0 && (d2 > best_d2 || (d2 == best_d2 && i > best))) return;
        i64 cell = cell_index_at(&b, q);
        if (cell >= 0 && (safe_cells_inside(b.safe, cell_x(b, cell), cell_y(b, cell)) || cell_blocks_vehicle(&b, cell)))
            return;
        if (apc_near_bad(a, q)) return;
        best = i;
        best_d2 = d2;
    });
    if (best < 0) return;
    V2 q = u.positions[(size_t)best];
    a.path.clear();
    a.path_i = 0;
    a.hops.assign(1, q);
    a.hop_i = 0;
    a.goal = q;
    a.chasing = true;
}

// Everyone in reach and in sight boards while there is room.
static void bus_board(Apc& a, const Params& p) {
    const Units& u = units;
    const Buildings& b = buildings;
    Vehicles& v = vehicles;
    const bool unlimited = p.bus_capacity < 1;
    i64 room = unlimited ? 1 : p.bus_capacity - a.carried;
    const f32 reach = p.bus_pickup_radius;
    if (room <= 0 || !(reach > 0) || !(u.hgrid.inv_cell > 0)) return;
    v.bus_picks.clear();
    const f32 r2 = reach * reach;
    grid_circle_visit(u.hgrid, a.pos, reach + 2.5f, [&](i64 i) {
        size_t r = (size_t)i;
        if (i >= u.count || u.kinds[r] != Kind::Civilian || u.converting[r]) return;
        V2 q = u.positions[r];
        f32 d2 = v2_len2(q - a.pos);
        if (d2 > r2) return;
        i64 cell = cell_index_at(&b, q);
        if (cell >= 0 && safe_cells_calm(b.safe, cell_x(b, cell), cell_y(b, cell))) return;
        if (b.cols > 0 && bldg_segment_blocked_walls(&b, a.pos, q)) return;
        v.bus_picks.push_back(Lift_Pick{d2, i});
    });
    std::sort(v.bus_picks.begin(), v.bus_picks.end(), lift_pick_less);
    for (const Lift_Pick& pick : v.bus_picks) {
        if (room <= 0) break;
        // Another bus earlier in the list took this one in the same tick.
        if (std::find(v.bus_gone.begin(), v.bus_gone.end(), pick.idx) != v.bus_gone.end()) continue;
        v.bus_gone.push_back(pick.idx);
        a.carried++;
        a.idle_t = 0;
        if (!unlimited) room--;
    }
}

bool bus_tick(i64 index, const Params& p, V2 world) {
    Apc& a = vehicles.apcs[(size_t)index];
    if (a.returning) return bus_returning(a, world);
    a.chase_t -= TICK_DT;
    if (a.target >= 0 && (route_used_up(a) || a.chasing)) a.idle_t += TICK_DT;
    bus_chase(a);
    bus_board(a, p);
    if (p.bus_capacity > 0 && a.carried >= p.bus_capacity) {
        bus_go_unload(index, p);
        return false;
    }
    if (a.idle_t >= IDLE_GIVE_UP) {
        apc_bad_add(a, a.goal);
        apc_route_clear(a);
        a.idle_t = 0;
        a.plan_t = 0;
    }
    return false;
}
