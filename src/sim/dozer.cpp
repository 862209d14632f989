/*
 * Moves the bulldozer in updates of a thirtieth of a second, with its state in the Apc record.
 * While plowing is set, dozer_plow_drive steers at the route's end and either pushes the building
 * ahead or drops the straight line. Dropping it turns the route into a single road hop, and
 * dozer_step ends routing once the hops and the path are used up. Crushing runs apart from the
 * driving.
 */
#include "sim/dozer.h"
#include <algorithm>
#include <cmath>
#include "sim/grids.h"
#include "sim/params.h"
#include "sim/spawn.h"
#include "sim/unit_blasts.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/buildings.h"
#include "world/rubble.h"

// The divisions by 30 further down assume this same step, so they must change together.
static constexpr f32 TICK_DT = 1.0f / 30.0f;
static constexpr f32 ROUTE_DONE = 4.0f;    // metres from the route's end that count as there
static constexpr f32 PROBE = 5.0f;         // metres ahead of the middle where it feels for obstacles
static constexpr f32 SLIDE_GIVE_UP = 0.5f; // seconds of sliding without headway before it goes round

void zombie_crush(i64 unit, f32 fade) {
    Units& u = units;
    if (unit < 0 || unit >= u.count || u.kinds[(size_t)unit] != Kind::Zombie) return;
    unit_to_corpse(u, unit, fade, kind_colors);
}

// routing is left as it stands, so dozer_step can still tell when the road trip ends. The hop list
// holds one entry, hence hop_i must reach 1 first.
void dozer_go_round(Apc& d) {
    d.plowing = false;
    d.pushing = -1;
    d.blocked = 0;
    d.chasing = false;
    d.hops.assign(1, d.route);
    d.hop_i = 0;
    d.path.clear();
    d.path_i = 0;
    d.target = 0;
    d.goal = d.route;
    d.watch_t = 0;
    d.watch_pos = d.pos;
}

// Pushes into building `bi`; true when placed units fell with it.
static bool dozer_push(Apc& d, i64 bi, const Params& p) {
    Buildings& b = buildings;
    d.speed = 0;
    d.pushing = bi;
    // Indexing the damage by building is valid only when it has one entry per rect.
    if (b.bldg_dmg.size() != b.rects.size()) buildings_health_reset(&b);
    // Damage is a rate per second: at 300, each update adds 10, and a building with 900 health
    // falls after 90 updates.
    b.bldg_dmg[(size_t)bi] += p.dozer_damage / 30.0f;
    f32 hp = (size_t)bi < b.max_hp.size() && b.max_hp[(size_t)bi] > 0 ? b.max_hp[(size_t)bi] : p.building_hp;
    if (b.bldg_dmg[(size_t)bi] < hp) return false;
    bomb_clear_cells(&b, bi, d.pos, true, Fall_Cause{Kill_Source::Dozer, true, false}, true);
    d.levelled++;
    return units_fall_with_buildings(&b, p.corpse_fade_seconds) > 0;
}

bool dozer_plow_drive(i64 index, const Params& p, V2 world) {
    Apc& d = vehicles.apcs[(size_t)index];
    Buildings& b = buildings;
    const f32 a = std::max(p.dozer_accel, 1.0f);
    V2 off = d.route - d.pos;
    f32 dist = std::sqrt(v2_len2(off));
    // Arrival is tested before the division below, which therefore never sees a zero distance.
    if (dist <= ROUTE_DONE) {
        d.speed = 0;
        d.routing = false;
        d.plowing = false;
        d.pushing = -1;
        apc_route_clear(d);
        d.plan_t = 0;
        return false;
    }
    V2 to = off * (1.0f / dist);
    d.dir = heading_turn(d.dir, to, std::max(p.dozer_turn_rate, 0.0f) / 30.0f);
    V2 probe = d.pos + d.dir * PROBE;
    if (ground_blocks_vehicle(probe)) {
        // A building it can push, or a way round by the streets.
        i64 bi = bldg_rect_at(&b, probe);
        // The range checks must precede the destroyed lookup, since bi may be negative.
        bool pushable = bi >= 0 && bi < (i64)b.rects.size() && !b.destroyed[(size_t)bi] && p.dozer_damage > 0 &&
                        p.building_hp > 0;
        if (pushable) {
            const Rect& r = b.rects[(size_t)bi];
            pushable = (r.max.x - r.min.x) * (r.max.y - r.min.y) <= p.dozer_max_building_area;
        }
        if (!pushable) {
            dozer_go_round(d);
            return false;
        }
        return dozer_push(d, bi, p);
    }
    d.pushing = -1;
    // Full speed when facing the goal, half at a dot product of 0.75, none at 60 degrees off or
    // more, so it turns before it drives.
    f32 turn_k = std::clamp(2.0f * (v2_dot(d.dir, to) - 0.5f), 0.0f, 1.0f);
    // The square root is the speed from which braking at a stops within dist: with a 4 and 8
    // metres left, 8 m/s.
    f32 want = std::min(std::sqrt(2.0f * a * dist), std::max(p.dozer_speed, 0.0f) * turn_k);
    if (d.speed < want) d.speed = std::min(d.speed + a / 30.0f, want);
    else d.speed = std::max(d.speed - a / 30.0f, want);
    f32 step = std::min(dist, d.speed / 30.0f);
    // Returning here keeps turning on the spot from counting as blocked.
    if (!(step > 1e-4f)) return false;
    V2 np = vehicle_move_slide(d.pos, d.dir, step, world);
    f32 moved2 = v2_len2(np - d.pos);
    d.pos = np;
    // Squared form of moving less than a tenth of the step; about 15 such updates in a row make it
    // go round.
    if (moved2 < 0.01f * step * step) {
        d.blocked++;
        if ((f32)d.blocked * TICK_DT >= SLIDE_GIVE_UP) dozer_go_round(d);
    } else {
        d.blocked = 0;
    }
    return false;
}

bool dozer_step(i64 index, const Grid& g, const Params& p) {
    Apc& d = vehicles.apcs[(size_t)index];
    Units& u = units;
    if (d.routing && !d.plowing && d.path_i >= (i64)d.path.size() && d.hop_i >= (i64)d.hops.size()) {
        d.routing = false;
        d.pushing = -1;
        apc_route_clear(d);
        d.plan_t = 0;
    }
    const f32 cr = p.dozer_crush_radius;
    if (!(cr > 0) || !(g.inv_cell > 0)) return false;
    const f32 r2 = cr * cr;
    i64 k = 0;
    grid_circle_visit(g, d.pos, cr, [&](i64 i) {
        // Rows that aren't zombies must be dropped here, as zombie_crush ignores them silently and
        // k would still count them.
        if (i >= u.count || u.kinds[(size_t)i] != Kind::Zombie) return;
        if (v2_len2(u.positions[(size_t)i] - d.pos) > r2) return;
        zombie_crush(i, p.corpse_fade_seconds);
        k++;
    });
    u.kills[(size_t)Kill_Source::Dozer] += k;
    d.kills += k;
    return k > 0;
}
