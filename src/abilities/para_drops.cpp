/*
 * Every parachuted arrival passes through the two lists in para_drops: a launch queues one plane,
 * the tick flies it and turns each spot it passes into a chute, and a chute whose time runs out
 * becomes a unit or a vehicle. Until that landing nothing stands in the unit or vehicle tables, so
 * uses are counted there and not at launch. Positions along a flight are measured from the
 * centroid of its spots, so one signed number per spot decides its release. update_parachutes has
 * to run once a tick, because the flight step and the descent both assume 30 ticks a second.
 */
#include "abilities/para_drops.h"

#include <algorithm>
#include <cmath>

#include "abilities/dozer_route.h"
#include "abilities/entry_dir.h"
#include "abilities/strikes.h"
#include "abilities/tick_extras.h"
#include "abilities/battle_sound.h"
#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "state/camera_view.h"
#include "planning/sim_lookups.h"
#include "sim/placed_units.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/buildings.h"

Para_Drops para_drops;

namespace {

constexpr f32 TICK = 1.0f / 30.0f;
constexpr f32 MIN_DESCENT = 2.2f;     // seconds: the shortest parachute descent
constexpr f32 DRIFT_SPEED = 45;       // metres a second a parachute drifts toward its spot

// The kind's arrival_seconds; towers have none (they come when they come).
f32 arrival_of(u8 kind) {
    switch (kind) {
        case Drop_Officers: return config.police_arrival_seconds;
        case Drop_Decoy: return config.decoy_arrival_seconds;
        case Drop_Apc: return config.apc_arrival_seconds;
        case Drop_Bus: return config.bus_arrival_seconds;
        case Drop_Dozer: return config.dozer_arrival_seconds;
        case Drop_Tank: return config.tank_arrival_seconds;
        // Zero means no set arrival: launch_airdrop then keeps the plain fly-in, neither waiting
        // nor starting nearer.
        default: return 0;
    }
}

// The line of flight over the spots: their principal axis, pointed the way
// the gesture went (or a fixed way without one); the edge entry direction
// when the spots give no line.
V2 flight_dir(std::span<const V2> spots, V2 c, V2 start, V2 end) {
    // The spots' scatter about their centroid, as a symmetric 2x2 matrix; the eigenvector of its
    // larger eigenvalue is the axis they spread along most.
    f64 sxx = 0, syy = 0, sxy = 0;
    for (V2 p : spots) {
        const f64 dx = (f64)p.x - c.x, dy = (f64)p.y - c.y;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    if (sxx + syy < 0.000001) return edge_entry_dir(c);
    // The larger eigenvalue. Spots at (0, 0) and (0, 10) give syy = 50 and the rest 0, so lambda
    // is 25 + 25 = 50.
    const f64 lambda = (sxx + syy) / 2 + std::sqrt(sxy * sxy + ((sxx - syy) / 2) * ((sxx - syy) / 2));
    f64 vx = 0, vy = 0;
    // Either form is an eigenvector, but one can vanish: for those two spots the first gives (0,
    // 0) and the second (0, 50). Going by the larger moment picks the one that holds up.
    if (sxx >= syy) vx = lambda - syy, vy = sxy;
    else vx = sxy, vy = lambda - sxx;
    const f64 len = std::sqrt(vx * vx + vy * vy);
    // Spots spread evenly all round, such as the corners of a square, have no main axis and give
    // length 0.
    V2 d = len <= 1e-12 ? V2{1, 0} : V2{(f32)(vx / len), (f32)(vy / len)};
    const V2 drag = end - start;
    // An axis has no sign, so the drag chooses it. A drag of 1 m or less is too short for that,
    // and the flight then points to +x, or to +y when it has no x part.
    if (v2_len2(drag) > 1) {
        if (v2_dot(d, drag) < 0) d = d * -1.0f;
    } else if (d.x < 0 || (d.x == 0 && d.y < 0)) {
        d = d * -1.0f;
    }
    return d;
}

// min_len2 is a squared length. The negated test sends a NaN length to +x as well.
V2 unit_or_x(V2 v, f32 min_len2) {
    const f32 l2 = v2_len2(v);
    if (!(l2 >= min_len2)) return {1, 0};
    return v * (1.0f / std::sqrt(l2));
}

bool playing() { return game_status.game_state == Game_State::Playing; }

void count_use(Stock_Item item) {
    if (playing()) battle_extras.ability_use_counts[(size_t)item]++;
}

Stock_Item mortar_item(Payload p) {
    switch (p) {
        case Payload::Gas: return Stock_Item::GasMortar;
        case Payload::Fire: return Stock_Item::FireMortar;
        case Payload::Howitzer: return Stock_Item::Howitzer;
        case Payload::MLRS: return Stock_Item::MLRS;
        default: return Stock_Item::Mortar;
    }
}

// A tower lands on its roof spot.
void land_tower(const Parachute& c) {
    const Kind kind = c.kind == Drop_Sniper ? Kind::Sniper : c.kind == Drop_Mortar ? Kind::Mortar : Kind::Nest;
    append_unit(c.target, kind, 0);
    // The unit just appended is the last row, which the steps below rely on.
    const i64 row = units.count - 1;
    if (kind == Kind::Mortar) {
        // The payload arrives as a raw byte, so a value above MLRS is turned into Blast before it
        // is used as a variant.
        const Payload payload = c.payload <= (u8)Payload::MLRS ? (Payload)c.payload : Payload::Blast;
        if (payload != Payload::Blast) set_unit_payload(row, payload);
        count_use(mortar_item(payload));
    } else {
        units.dirs[(size_t)row] = unit_or_x(c.aim, 0.0001f);
        count_use(kind == Kind::Sniper ? Stock_Item::Sniper : Stock_Item::Nest);
    }
    unit_roof_sync(units.ids[(size_t)row], roof_spot_at(units.positions[(size_t)row]));
}

// Each kind is spawned as an APC first and changed afterwards, so the kind has to be set after
// apc_spawn.
void land_vehicle(const Parachute& c) {
    const i64 v = apc_spawn(c.target, c.target - c.release);
    Apc& a = vehicles.apcs[(size_t)v];
    switch (c.kind) {
        case Drop_Apc: count_use(Stock_Item::APC); break;
        case Drop_Bus:
            a.kind = Apc_Kind::Bus;
            count_use(Stock_Item::Bus);
            break;
        case Drop_Dozer:
            dozer_set_route(a, c.aim);
            count_use(Stock_Item::Dozer);
            break;
        default:
            a.kind = Apc_Kind::Tank;
            count_use(Stock_Item::Tank);
            break;
    }
}

// One parachute touches down; false when its spot swallowed it.
bool land(const Parachute& c) {
    // This leans on the numbering of Drop_Kind: officers and everything from Drop_Decoy up can be
    // lost in water, while sniper, mortar and Turret skip the test. A loss returns before any use
    // is counted.
    const bool lost_in_water = c.kind == Drop_Officers || c.kind >= Drop_Decoy;
    if (lost_in_water && point_over_water(buildings, c.target)) return false;
    const V2 world = install_world.world_size;
    switch (c.kind) {
        case Drop_Officers: {
            const i64 before = units.count;
            police_spawn_scatter(c.target, 1, 0, world);
            // The scatter may place nobody; only when the count grew is the last row the new
            // officer.
            if (units.count <= before) return false;
            const i64 row = units.count - 1;
            const i64 id = units.ids[(size_t)row];
            set_officer_mode({&id, 1}, (Squad_Mode)std::max<u8>(c.mode, 1));
            units.timers[(size_t)row] = 0;
            count_use(Stock_Item::Police);
            return true;
        }
        case Drop_Sniper: case Drop_Mortar: case Drop_Turret: land_tower(c); return true;
        case Drop_Decoy: {
            const i64 before = units.count;
            units_spawn_scatter(Kind::Civilian, c.target, 1, 0, 0, world);
            if (units.count <= before) return false;
            battle_extras.head_count++;
            return true;
        }
        case Drop_Apc: case Drop_Bus: case Drop_Dozer: case Drop_Tank: land_vehicle(c); return true;
        default: return false;
    }
}

}  // namespace

// ---- launching ----

void launch_airdrop(u8 kind, std::span<const V2> given, V2 start, V2 end, V2 aim, i64 mode) {
    // Recorded and co-op spots come from outside: one that is not a number
    // lands nowhere (and would break the release order).
    std::vector<V2> finite;
    std::span<const V2> spots = given;
    if (!std::all_of(given.begin(), given.end(), v2_finite)) {
        for (V2 p : given)
            if (v2_finite(p)) finite.push_back(p);
        // The span now views `finite`, which is declared outside this block so that it outlives
        // the rest of the launch.
        spots = finite;
    }
    if (spots.empty()) return;
    f64 sx = 0, sy = 0;
    for (V2 p : spots) sx += p.x, sy += p.y;
    const f64 n = (f64)spots.size();
    const V2 c = {(f32)(sx / n), (f32)(sy / n)};
    Para_Drop d;
    d.kind = kind;
    d.aim = aim;
    d.dir = flight_dir(spots, c, start, end);
    d.origin = c;
    d.points.reserve(spots.size());
    for (size_t i = 0; i < spots.size(); i++) d.points.push_back({spots[i], v2_dot(spots[i] - c, d.dir), (i32)i});
    // Spots level with each other keep their list order, so that the release order is fully
    // determined; std::sort promises nothing for equal keys.
    std::sort(d.points.begin(), d.points.end(), [](const Drop_Point& a, const Drop_Point& b) {
        return a.along != b.along ? a.along < b.along : a.order < b.order;
    });
    // At least 1 m/s, so that a plane keeps moving toward its exit whatever the config says.
    d.speed = std::max(config.bomber_plane_speed, 1.0f);
    const f32 F = std::max(config.aircraft_flyin_seconds, 0.0f);
    const f32 first = d.points[0].along;
    d.dist = first - d.speed * F;
    const f32 A = arrival_of(kind);
    if (A > 0) {
        // Fly-in plus the shortest descent: the plane waits off the map for a
        // later arrival, or starts nearer the first spot for a sooner one.
        const f32 C = F + MIN_DESCENT;
        // With F = 10 the earliest landing comes after 12.2 s. An arrival of 20 waits floor(7.8 *
        // 30 + 0.5) = 234 ticks; an arrival of 8 starts 5.8 s of flight before the first spot.
        // Below 2.2 s the plane starts level with that spot, and the descent sets the limit.
        if (A > C) d.wait_ticks = (i64)std::floor((A - C) * 30 + 0.5f);
        else if (A < C) d.dist = first - d.speed * std::max(A - MIN_DESCENT, 0.0f);
    }
    d.pos = c + d.dir * d.dist;
    d.end_dist = strike_exit_dist(c, d.dir);
    d.mode = mode;
    para_drops.planes.push_back(std::move(d));
}

void airdrop_at(u8 kind, V2 p, V2 aim) { launch_airdrop(kind, {&p, 1}, p, p, aim, 1); }

void mortar_airdrop(V2 p, u8 payload) {
    airdrop_at(Drop_Mortar, p, {0, 0});
    para_drops.planes.back().payload = payload;
}

namespace {
// Unlike a bare airdrop_at, a click also marks that an ability was used in this battle.
void vehicle_drop_click(u8 kind, V2 p, V2 aim) {
    launch_airdrop(kind, {&p, 1}, p, p, aim, 1);
    battle_extras.battle_ability_used = true;
}
}  // namespace

void apc_drop_click(V2 p) { vehicle_drop_click(Drop_Apc, p, {0, 0}); }
void bus_drop_click(V2 p) { vehicle_drop_click(Drop_Bus, p, {0, 0}); }
void tank_drop_click(V2 p) { vehicle_drop_click(Drop_Tank, p, {0, 0}); }
void dozer_drop_click(V2 p, V2 route) { vehicle_drop_click(Drop_Dozer, p, route); }

// ---- flying and landing ----

bool update_parachutes() {
    Para_Drops& s = para_drops;
    // Planes still flying move down over the finished ones in order, and the list is cut to that
    // length after the loop.
    size_t keep = 0;
    for (size_t i = 0; i < s.planes.size(); i++) {
        Para_Drop& d = s.planes[i];
        if (d.wait_ticks > 0) {
            d.wait_ticks--;
        } else {
            const f32 step = d.speed / 30;
            d.dist += step;
            d.pos = d.pos + d.dir * step;
            // A loop, because one step can pass several spots: at 60 m/s a tick covers 2 m.
            while (d.next_point < (i64)d.points.size() && d.dist >= d.points[(size_t)d.next_point].along) {
                const Drop_Point& pt = d.points[(size_t)d.next_point];
                // Released abeam the spot; the canopy drifts the rest of the way.
                const V2 release = d.origin + d.dir * pt.along;
                // Spots up to 99 m off the line (45 * 2.2) take the shortest descent; one 135 m
                // off takes 3 s.
                const f32 descent = std::max(std::sqrt(v2_len2(pt.pos - release)) / DRIFT_SPEED, MIN_DESCENT);
                s.chutes.push_back({d.kind, d.aim, release, pt.pos, descent, descent, (u8)(d.mode & 0xFF), d.payload});
                sfx_event_at(Sfx_Event::Parachute, release, 1);
                d.next_point++;
            }
        }
        if (d.end_dist <= d.dist) continue;
        // The test keeps a plane from being moved onto itself, which could empty its list of
        // points.
        if (keep != i) s.planes[keep] = std::move(d);
        keep++;
    }
    s.planes.resize(keep);

    bool landed = false;
    keep = 0;
    // Landings append units and vehicles, never chutes, so indices hold.
    for (size_t i = 0; i < s.chutes.size(); i++) {
        Parachute& c = s.chutes[i];
        // Chutes released earlier in this same call lose their first tick here already.
        c.time_left -= TICK;
        if (c.time_left > 0) {
            if (keep != i) s.chutes[keep] = c;
            keep++;
            continue;
        }
        // The |= calls land for every finished chute; a short-circuiting || would drop those after
        // the first success.
        landed |= land(c);
    }
    s.chutes.resize(keep);
    if (landed) battle_extras.units_recount_due = true;
    return landed;
}

// ---- life cycle ----

void clear_para_drops() {
    para_drops.planes.clear();
    para_drops.chutes.clear();
}

void para_drops_free() {
    para_drops.planes = {};
    para_drops.chutes = {};
}

// The kind and `pushing` are set even when the goal is 4 m away or less (16 is squared); the
// vehicle is then a bulldozer whose routing fields are left as they were.
void dozer_set_route(Apc& a, V2 goal) {
    a.kind = Apc_Kind::Dozer;
    a.pushing = -1;
    const V2 d = goal - a.pos;
    // A route point next to the vehicle is no route.
    if (v2_len2(d) > 16) {
        a.route = goal;
        a.routing = a.plowing = true;
        a.dir = unit_or_x(d, 0.0001f * 0.0001f);
        a.plan_t = 1e9f;
    }
}
