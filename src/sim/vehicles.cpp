// The vehicles tick: lures for the crowd, the zombie grid the vehicles share,
// helicopters, ground vehicles, tank shells, medevacs and the boarding of
// civilians, in that order after every completed simulation tick.
#include "sim/vehicles.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "config/config.h"
#include "sim/heli.h"
#include "sim/params.h"
#include "sim/placed_units.h"
#include "sim/spawn.h"
#include "sim/unit_blasts.h"
#include "sim/units.h"
#include "sim/medevac.h"
#include "world/buildings.h"
#include "world/hazards.h"
#include "world/rubble.h"

// Shells refer to their tank by its position in apcs, not by an id, so removing or reordering
// entries while shells are in flight would credit kills to another vehicle.
Vehicles vehicles;

namespace {

constexpr f32 TICK = 1.0f / 30.0f;

void lure_add(Units& u, V2 c, f32 radius, f32 strength) {
    // The table has 16 slots, filled first come, first served; a lure that finds it full is
    // dropped silently. Buses are published before medevacs and so win the slots.
    if (u.n_bus_lure >= (i64)u.bus_lure.size()) return;
    size_t k = (size_t)u.n_bus_lure++;
    u.bus_lure[k] = c;
    u.bus_lure_r2[k] = radius * radius;
    u.bus_lure_k[k] = std::clamp(strength, 0.0f, 1.0f);
    u.bus_lure_lo = {std::min(u.bus_lure_lo.x, c.x - radius), std::min(u.bus_lure_lo.y, c.y - radius)};
    u.bus_lure_hi = {std::max(u.bus_lure_hi.x, c.x + radius), std::max(u.bus_lure_hi.y, c.y + radius)};
}

// Buses with room draw civilians toward them; the crowd reads the table next tick.
void lures_publish(const Params& p) {
    Units& u = units;
    u.n_bus_lure = 0;
    // The box starts inside out so that the first lure's min and max replace both corners. With no
    // lure it stays inverted and contains no point.
    u.bus_lure_lo = {FLT_MAX, FLT_MAX};
    u.bus_lure_hi = {-FLT_MAX, -FLT_MAX};
    if (p.bus_lure_radius > 0 && p.bus_lure_strength > 0)
        for (const Apc& a : vehicles.apcs) {
            if (a.kind != Apc_Kind::Bus || !a.alive || a.leaving || a.returning) continue;
            // A bus capacity of 0 or less means no limit here, while a medevac capacity of 0 makes
            // every medevac count as full below.
            if (p.bus_capacity > 0 && a.carried >= p.bus_capacity) continue;
            lure_add(u, a.pos, p.bus_lure_radius, p.bus_lure_strength);
        }
    // Hovering medevacs with room take the slots the buses left.
    if (p.medevac_lure_radius > 0 && p.medevac_lure_strength > 0)
        for (const Medevac& m : vehicles.medevacs) {
            if (!m.alive || m.phase != Medevac_Phase::Loading || m.ordered || m.carried >= p.medevac_capacity) continue;
            lure_add(u, m.pos, p.medevac_lure_radius, p.medevac_lure_strength);
        }
}

// The reach of a ground vehicle's zombie queries (0 for a bus).
f32 apc_reach(const Params& p, Apc_Kind k) {
    switch (k) {
        case Apc_Kind::APC: return p.apc_range;
        case Apc_Kind::Dozer: return p.dozer_crush_radius;
        case Apc_Kind::Tank: return p.tank_range;
        default: return 0;
    }
}

// One landing shell's kills on the zombies in its splash.
i64 shell_hit_zombies(const Grid& g, V2 at, const Params& p) {
    Units& u = units;
    const f32 r = p.tank_blast_radius, r2 = r * r, dmg = p.tank_damage;
    i64 kills = 0;
    grid_circle_visit(g, at, r, [&](i64 row) {
        // Grid rows are candidates only. Row bound, kind and distance are checked against the
        // table as it is now, so a zombie killed by an earlier shell of this tick is not counted
        // twice.
        if (row >= u.count) return;
        size_t k = (size_t)row;
        if (u.kinds[k] != Kind::Zombie || !(v2_len2(u.positions[k] - at) <= r2)) return;
        // Damage of 10^30 or more skips the subtraction, so a shield cannot absorb any of it.
        if (dmg >= 1e30f) {
            u.hp[k] = 0;
        } else {
            // With a shield of 30, damage 50 takes 20 health and damage 20 takes none; the floor
            // at 0 stops a strong shield from healing its zombie.
            f32 d = u.ztypes[k] == Zombie_Type::Shielded ? std::max(dmg - u.zombie_shield, 0.0f) : dmg;
            u.hp[k] -= d;
        }
        if (u.hp[k] > 0) return;
        unit_to_corpse(u, row, p.corpse_fade_seconds, kind_colors);
        kills++;
    });
    return kills;
}

// Shells whose fuse ran out land: flash list, gas perk, zombies, friendly
// fire and buildings. True when a unit died or fell.
bool tanks_shells_update(const Grid& g, const Params& p) {
    Vehicles& v = vehicles;
    Units& u = units;
    Buildings* b = &buildings;
    bool changed = false;
    bool held_taken = false;
    std::vector<i64> held;
    i64 levelled = 0;
    const Fall_Cause cause{Kill_Source::Tank, true, false};
    // Shells still flying are packed to the front in their old order. keep never passes i, so a
    // write lands only on an entry already read, and the resize after the loop drops the rest.
    size_t keep = 0;
    for (size_t i = 0; i < v.tank_shells.size(); i++) {
        Tank_Shell s = v.tank_shells[i];
        // A fuse of 0.05 s becomes about 0.017 on the first tick and the shell stays; on the
        // second it falls below 0 and the shell lands.
        s.fuse -= TICK;
        if (s.fuse > 0) {
            v.tank_shells[keep++] = s;
            continue;
        }
        v.tank_blasts.push_back(s.target);
        const f32 r = p.tank_blast_radius;
        if (u.blast_gas_seconds > 0 && !(u.blast_gas_world == V2{0, 0}) && r > 0)
            hazard_add(&u.hazards, Haz_Kind::Gas, s.target, r, u.blast_gas_seconds, u.blast_gas_world, -1,
                       Kill_Source::Fire);
        if (r > 0) {
            i64 kills = shell_hit_zombies(g, s.target, p);
            u.kills[(size_t)Kill_Source::Tank] += kills;
            // The source total is credited even when the tank index is out of range; only the
            // tank's own tally needs a valid one.
            if (s.tank >= 0 && s.tank < (i64)v.apcs.size()) v.apcs[(size_t)s.tank].kills += kills;
            if (kills > 0) changed = true;
        }
        const bool ff = p.autonomous_friendly_fire;
        if (ff) {
            Friendly_Kills k = friendly_fire_circle(s.target, r, p.corpse_fade_seconds);
            if (k.officers + k.civilians > 0) changed = true;
        } else if (!held_taken) {
            // Collected at the first landing that spares own units and reused by the tick's later
            // landings. With friendly fire on, the blast gets an empty list instead, so no
            // building is held back.
            held = held_bldgs_collect((i64)b->rects.size());
            held_taken = true;
        }
        levelled += buildings_blast(b, s.target, r, p.tank_damage, p.building_hp, cause,
                                    ff ? std::span<const i64>{} : std::span<const i64>(held));
    }
    v.tank_shells.resize(keep);
    // Falls are settled once, after all the tick's shells have landed. A levelled building counts
    // as a change only if units fell with it.
    if (levelled > 0 && units_fall_with_buildings(b, p.corpse_fade_seconds) > 0) changed = true;
    return changed;
}

// Civilians that boarded this tick leave the unit table in one batch, the
// highest index first so each swap-removal keeps the lower indices valid.
bool vehicles_board() {
    Vehicles& v = vehicles;
    Units& u = units;
    if (v.bus_gone.empty() && v.medevac_gone.empty()) return false;
    // Both sizes are taken before the merge, because `all` is bus_gone itself and grows by the
    // medevac rows.
    const i64 n_bus = (i64)v.bus_gone.size(), n_med = (i64)v.medevac_gone.size();
    std::vector<i64>& all = v.bus_gone;
    all.insert(all.end(), v.medevac_gone.begin(), v.medevac_gone.end());
    std::sort(all.begin(), all.end());
    for (size_t k = all.size(); k-- > 0;) {
        i64 row = all[k];
        // Sorting puts duplicates side by side, and a row equal to its upper neighbour was already
        // handled. For {3, 7, 7}, row 7 goes once, then row 3; a second removal of 7 would delete
        // whichever unit had been moved there.
        if (row < 0 || row >= u.count || (k + 1 < all.size() && all[k + 1] == row)) continue;
        unit_remove(row);
    }
    all.clear();
    v.medevac_gone.clear();
    // What leaves n_civilian is added to bused and medevac_aboard, so the sum in civilians_saved
    // does not move when people board.
    u.n_civilian -= n_bus + n_med;
    u.specials.bused += n_bus;
    u.specials.medevac_aboard += n_med;
    if (n_med > 0) {
        // No real unit count equals -1, so the human grid no longer matches the table whose rows
        // were just renumbered.
        u.hgrid_count = -1;
        u.hgrid_age = 4;
    }
    return true;
}

}  // namespace

// Lures are published before the early return, so the table is emptied of old entries even when no
// vehicle is left. The result is true when a step reported a death or fall, or when civilians
// boarded.
bool vehicles_tick(const Params* params, V2 world) {
    if (!params) return false;
    const Params& p = *params;
    Vehicles& v = vehicles;
    Units& u = units;
    // 1. Lures.
    lures_publish(p);
    // 2. What is active.
    bool heli_hunting = false, heli_alive = false, ground_alive = false, hunters = false, medevac_alive = false;
    f32 reach = 0;
    for (const Vehicle& h : v.list) {
        heli_alive = heli_alive || h.alive;
        // A leaving helicopter must still be updated, but it does not by itself cause a zombie
        // grid to be built.
        heli_hunting = heli_hunting || (h.alive && !h.leaving);
    }
    for (const Apc& a : v.apcs) {
        if (!a.alive) continue;
        ground_alive = true;
        if (a.kind == Apc_Kind::Bus) continue;
        hunters = true;
        reach = std::max(reach, apc_reach(p, a.kind));
    }
    for (const Medevac& m : v.medevacs) medevac_alive = medevac_alive || m.alive;
    const bool shells = !v.tank_shells.empty();
    if (!heli_alive && !ground_alive && !medevac_alive && !shells) return false;
    // 3. The zombie grid: the simulation's own when this tick rebuilt it, else
    // the vehicles' own, rebuilt only when something needs zombies.
    const Grid* g = &v.zgrid;
    // The tick stamp must match exactly, since rows filed in an earlier tick may have been moved
    // by removals since.
    if (u.zgrid_tick == u.tick && u.zgrid.ncells > 0) {
        g = &u.zgrid;
    } else if (heli_hunting || hunters || shells) {
        f32 need = reach;
        need = std::max(need, heli_hunting ? std::max(p.heli_leash_radius, p.heli_reticle_radius) : 1.0f);
        if (shells) need = std::max(need, p.tank_blast_radius);
        // The cell aims at about four zombies if they were spread evenly, but is never smaller
        // than the longest reach. On 1000 by 1000 m with 10,000 zombies that gives 20 m; a reach
        // of 60 raises it to 60.
        f32 cell = std::max(std::sqrt(world.x * world.y * 4.0f / (f32)std::max<i64>(u.n_zombie, 1)), need);
        // A NaN or infinite size falls back to the longer map side, at least 1 m.
        if (!(cell > 0) || !std::isfinite(cell)) cell = std::max({world.x, world.y, 1.0f});
        grid_rebuild_set(v.zgrid, u, kind_bit((u8)Kind::Zombie), world, cell);
    }
    // Boarding has to stay last: it removes rows by moving the table's last row into the gap,
    // which would make the grid and the collected row lists point at the wrong units.
    bool changed = false;
    // 4. Helicopters.
    for (i64 i = 0; i < (i64)v.list.size(); i++)
        if (v.list[(size_t)i].alive) changed |= vehicle_update_heli(i, *g, p, world);
    // 5. Ground vehicles.
    if (ground_alive) changed |= apcs_update(*g, p, world);
    // 6. Tank shells.
    if (!v.tank_shells.empty()) changed |= tanks_shells_update(*g, p);
    // 7. Medevacs.
    if (medevac_alive)
        for (i64 i = 0; i < (i64)v.medevacs.size(); i++)
            if (v.medevacs[(size_t)i].alive) changed |= medevac_step(i, p, world);
    // 8. Boarding.
    changed |= vehicles_board();
    return changed;
}

// Leaving helicopters, buses and medevacs do not count as active, though vehicles_tick still
// updates them; a shell in flight counts even when its tank is gone.
bool vehicles_any_active() {
    const Vehicles& v = vehicles;
    if (!v.tank_shells.empty()) return true;
    for (const Vehicle& h : v.list)
        if (h.alive && !h.leaving) return true;
    for (const Apc& a : v.apcs)
        if (a.alive && a.kind != Apc_Kind::Bus) return true;
    return false;
}

void vehicles_clear() {
    Vehicles& v = vehicles;
    v.list.clear();
    v.apcs.clear();
    v.zgrid = Grid{};
    // A new battle starts its searches, counters and stall ring afresh.
    v.apc_scratch = Apc_Scratch{};
    apc_search_budget_reset();
    v.bus_picks.clear();
    v.bus_gone.clear();
    v.apc_dry.clear();
    v.medevacs.clear();
    v.medevac_gone.clear();
    v.seek_bins.clear();
    v.tank_shells.clear();
    v.tank_blasts.clear();
}

// Unlike vehicles_clear, which empties the vectors but keeps their capacity, this replaces the
// whole record and lets the storage go.
void vehicles_free() { vehicles = Vehicles{}; }

bool vehicle_steer(V2* pos, V2* dir, V2* vel, V2 target, f32 speed, f32 accel, f32 turn, V2 world, f32 arrive,
                   bool brake) {
    V2 d = target - *pos;
    f32 l = std::sqrt(d.x * d.x + d.y * d.y);
    // The floor of 1 keeps the braking speed and the velocity cap above zero, so a vehicle
    // configured with no acceleration can still move.
    f32 a = std::max(accel, 1.0f);
    V2 want = {0, 0};
    if (l > arrive && l > 1e-4f) {
        V2 w = d * (1.0f / l);
        *dir = heading_turn(*dir, w, std::max(turn, 0.0f) * TICK);
        f32 s = std::max(speed, 0.0f);
        // This is the speed from which the remaining distance suffices to stop at 85% of the
        // acceleration. With 10 m/s² and 20 m left it is the root of 340, about 18.4 m/s.
        if (brake) s = std::min(s, std::sqrt(2.0f * a * 0.85f * l));
        // Speed is scaled by how well the heading faces the target: full when aligned, half at 60
        // degrees off, none from 90 on, so the vehicle turns before it drives.
        want = w * (std::max(dir->x * w.x + dir->y * w.y, 0.0f) * s);
    }
    V2 dv = want - *vel;
    f32 dl = std::sqrt(dv.x * dv.x + dv.y * dv.y);
    f32 cap = a * TICK;
    // Only the length of the velocity change is limited, not its direction. At 10 m/s² that is a
    // third of a metre per second per tick.
    if (dl > cap) dv = dv * (cap / dl);
    *vel = *vel + dv;
    *pos = *pos + *vel * TICK;
    pos->x = std::clamp(pos->x, 0.0f, std::max(world.x, 0.0f));
    pos->y = std::clamp(pos->y, 0.0f, std::max(world.y, 0.0f));
    // The distance is the one measured before this step's move. The negated test makes a NaN
    // distance read as not arrived.
    if (!(l <= arrive)) return false;
    // When braking, arrival also requires a speed of 8 m/s or less (64 is its square).
    return !brake || v2_len2(*vel) <= 64.0f;
}

Zombie_Centroid grid_zombie_centroid(const Grid& g, V2 centre, f32 radius) {
    const Units& u = units;
    const f32 r2 = radius * radius;
    i64 n = 0, sx = 0, sy = 0;
    grid_circle_visit(g, centre, radius, [&](i64 row) {
        if (row >= u.count) return;
        size_t k = (size_t)row;
        if (u.kinds[k] != Kind::Zombie || !(v2_len2(u.positions[k] - centre) <= r2)) return;
        n++;
        // Positions are summed as whole 1/256 m steps, so the total does not depend on the order
        // the grid visits rows, as a float sum could. Zombies at x 10 and 13 add 2560 and 3328,
        // which gives 11.5.
        sx += (i64)(u.positions[k].x * 256.0f);
        sy += (i64)(u.positions[k].y * 256.0f);
    });
    Zombie_Centroid c;
    c.count = n;
    c.point = centre;
    if (n > 0) c.point = {(f32)((f64)sx / ((f64)n * 256.0)), (f32)((f64)sy / ((f64)n * 256.0))};
    return c;
}

Friendly_Kills friendly_fire_circle(V2 centre, f32 radius, f32 corpse_fade) {
    Friendly_Kills out;
    Units& u = units;
    if (!(radius > 0) || u.hgrid.ncells <= 0) return out;
    const f32 r2 = radius * radius;
    // The search is 2.5 m wider than the blast, so a unit filed just outside that has since walked
    // in is still found; the exact test uses its current position.
    grid_circle_visit(u.hgrid, centre, radius + 2.5f, [&](i64 row) {
        if (row >= u.count) return;
        size_t k = (size_t)row;
        // The kind is copied first because unit_to_corpse changes the row, and the tally
        // afterwards needs what the unit was.
        Kind kind = u.kinds[k];
        if ((kind != Kind::Civilian && kind != Kind::Police) || !(v2_len2(u.positions[k] - centre) <= r2)) return;
        unit_to_corpse(u, row, corpse_fade, kind_colors);
        if (kind == Kind::Civilian) out.civilians++;
        else out.officers++;
    });
    return out;
}

void ground_vehicles_blast(V2 p, f32 radius, f32 damage) {
    const f32 r2 = radius * radius, d = std::max(damage, 0.0f);
    for (Apc& a : vehicles.apcs) {
        if (!a.alive || !(v2_len2(a.pos - p) <= r2)) continue;
        a.dmg += d;
        f32 hp = a.kind == Apc_Kind::Bus     ? config.bus_hp
                 : a.kind == Apc_Kind::Dozer ? config.dozer_hp
                 : a.kind == Apc_Kind::Tank  ? config.tank_hp
                                             : config.apc_hp;
        // Damage adds up over blasts: with 100 hp, a hit of 60 leaves the vehicle alive and a
        // second one destroys it. With hp at 0 or less, the first blast that reaches it does.
        if (hp > 0 && hp > a.dmg) continue;
        a.alive = false;
        if (a.kind == Apc_Kind::Bus) {
            // Passengers were added to bused when they boarded, so their loss takes them out of
            // the saved count again.
            units.specials.bused -= a.carried;
            a.carried = 0;
        }
    }
}

void helis_blast(V2 p, f32 radius, f32 damage) {
    const f32 r2 = radius * radius, d = std::max(damage, 0.0f);
    for (Vehicle& h : vehicles.list) {
        if (!h.alive || !(v2_len2(h.pos - p) <= r2)) continue;
        h.dmg += d;
        // Health is read from the configuration at each blast, and a value of 0 or less means one
        // hit is enough.
        if (config.heli_hp > 0 && config.heli_hp > h.dmg) continue;
        h.alive = false;
    }
}

V2 map_edge_exit(V2 p, V2 world) {
    V2 q = {std::clamp(p.x, 0.0f, std::max(world.x, 0.0f)), std::clamp(p.y, 0.0f, std::max(world.y, 0.0f))};
    f32 d[4] = {p.x, world.x - p.x, p.y, world.y - p.y};
    // On a tie the earlier side wins, in the order x = 0, x = world.x, y = 0, y = world.y. On a
    // 100 by 80 map, (30, 75) has distances 30, 70, 75 and 5 and leaves at (30, 80). A point
    // outside has a negative distance to the side it crossed, so that side is favoured.
    i64 best = 0;
    for (i64 k = 1; k < 4; k++)
        if (d[k] < d[best]) best = k;
    switch (best) {
        case 0: return {0, q.y};
        case 1: return {world.x, q.y};
        case 2: return {q.x, 0};
        default: return {q.x, world.y};
    }
}
