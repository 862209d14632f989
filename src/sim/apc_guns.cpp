/*
 * Fires an APC's guns and carries it through running out of ammunition and rearming. apc_guns
 * steps four guns that have their own cooldowns but share one magazine, finds targets through the
 * grid and sends the rounds to gun_round. The field mag counts the rounds spent and is also a
 * state: below zero, a reload is running on reload_t. Once mags_used passes the reload limit the
 * APC is sent to a calm zone or off the map, and apc_rearm brings a returning one back to the hunt
 * with its counters at zero.
 */
#include "sim/apc_guns.h"
#include <algorithm>
#include "sim/apc_route.h"
#include "sim/grids.h"
#include "sim/guns.h"
#include "sim/params.h"
#include "sim/rally.h"
#include "sim/units.h"
#include "sim/vehicles.h"

static constexpr f32 TICK_DT = 1.0f / 30.0f;
static constexpr i64 GUNS = 4;
static constexpr i64 MAX_ROUNDS = 64;  // rounds one gun may fire in one update

// The gun mounts: (along the heading, along its left normal) from the centre.
static constexpr f32 MOUNT[GUNS][2] = {{2.5f, 1.2f}, {2.5f, -1.2f}, {-2.5f, 1.2f}, {-2.5f, -1.2f}};

static V2 gun_mount(const Apc& a, i64 gun) {
    // Turns the heading a quarter turn: heading (1, 0) gives left (0, 1), so gun 0 sits at (+2.5,
    // +1.2) from the centre. The heading must have length 1 for the offsets to hold.
    V2 left{-a.dir.y, a.dir.x};
    return a.pos + a.dir * MOUNT[gun][0] + left * MOUNT[gun][1];
}

// Last magazine spent: the out-of-ammo label, then a zone to rearm in, or off the map.
static void apc_go_dry(Apc& a) {
    vehicles.apc_dry.push_back(a.pos);
    V2 cell;
    if (safe_calm_cell_nearest(a.pos, &cell)) {
        a.returning = true;
        a.rearm_t = 0;
        apc_route_clear(a);
        // Zero makes the APC due for apc_search_phase, which then walks to a calm cell because
        // returning is set.
        a.plan_t = 0;
        a.stuck = 0;
    } else {
        apc_leave(a);
    }
}

bool apc_rearm(i64 index, const Params& p) {
    Apc& a = vehicles.apcs[(size_t)index];
    if (!a.parked) {
        if (!apc_zone_reached(a)) return false;
        a.parked = true;
        a.plan_t = 1e9f;  // no searches while parked
        a.rearm_t = std::max(p.apc_rearm_seconds, 0.0f);
    }
    // Runs in the update that parks the APC too, so a rearm time of 0 is over in that same update.
    a.rearm_t -= TICK_DT;
    if (a.rearm_t > 0) return false;
    a.rearms++;
    a.returning = false;
    a.parked = false;
    a.rearm_t = 0;
    a.gun_t = {};
    a.mag = 0;
    a.mags_used = 0;
    a.reload_t = 0;
    apc_route_clear(a);
    a.plan_t = 0;
    a.watch_t = 0;
    a.watch_pos = a.pos;
    return false;
}

// The nearest living zombie within range of the APC that no lower gun picked
// in this update, else the nearest overall; ties to the lower row; -1 for none.
static i64 apc_gun_target(const Apc& a, const Grid& g, f32 range, const i64* taken, i64 n_taken) {
    const Units& u = units;
    const f32 r2 = range * range;
    i64 free_best = -1, any_best = -1;
    f32 free_d2 = 0, any_d2 = 0;
    auto better = [](f32 d2, i64 i, f32 best_d2, i64 best) {
        return best < 0 || d2 < best_d2 || (d2 == best_d2 && i < best);
    };
    grid_circle_visit(g, a.pos, range, [&](i64 i) {
        size_t r = (size_t)i;
        if (i >= u.count || u.kinds[r] != Kind::Zombie || !(u.hp[r] > 0)) return;
        f32 d2 = v2_len2(u.positions[r] - a.pos);
        if (d2 > r2) return;
        if (better(d2, i, any_d2, any_best)) any_best = i, any_d2 = d2;
        // A zombie taken by a lower gun has already counted for any_best, so with fewer zombies
        // than guns several guns share one instead of standing idle.
        if (std::find(taken, taken + n_taken, i) != taken + n_taken) return;
        if (better(d2, i, free_d2, free_best)) free_best = i, free_d2 = d2;
    });
    return free_best >= 0 ? free_best : any_best;
}

bool apc_guns(i64 index, const Grid& g, const Params& p) {
    Apc& a = vehicles.apcs[(size_t)index];
    Units& u = units;
    const i64 magazine = p.apc_magazine, max_reloads = p.apc_max_reloads;
    // The limit counts reloads after the first magazine: with 2, the APC is dry when mags_used
    // reaches 3. A negative limit means endless reloads, and a magazine of 0 or less switches the
    // counting off.
    if (magazine > 0 && max_reloads >= 0 && a.mags_used > max_reloads) {
        apc_go_dry(a);
        return false;
    }
    const f32 c = std::max(p.apc_fire_cooldown, 0.0f) * rally_cooldown_mult(a.pos);
    if (a.mag < 0) {
        a.reload_t -= TICK_DT;
        if (a.reload_t > 0) {
            a.gun_t = {};
            return false;
        }
        a.mag = 0;
        a.reload_t = 0;
    }
    i64 picks[GUNS] = {-1, -1, -1, -1};
    bool dry = false;
    for (i64 gi = 0; gi < GUNS && !dry; gi++) {
        f32& cool = a.gun_t[(size_t)gi];
        // Time below zero is carried from round to round within the update. With a cooldown of
        // 0.02 a ready gun goes to -0.033, fires to -0.013, fires again to 0.007 and stops after
        // two rounds.
        cool -= TICK_DT;
        i64 pick = -1;
        if (a.mag < 0) {  // a lower gun began a reload in this update
            cool = 0;
            continue;
        }
        if (!(p.apc_range > 0) || !(g.inv_cell > 0)) {
            if (cool < 0) cool = 0;
            continue;
        }
        if (cool > 0) continue;
        const V2 mount = gun_mount(a, gi);
        i64 rounds = 0;
        while (rounds < MAX_ROUNDS && cool <= 0 && a.mag >= 0) {
            // The gun stays on its target while that lives and looks for another one only after a
            // kill, so several rounds of one update may go to different zombies.
            if (!(pick >= 0 && u.kinds[(size_t)pick] == Kind::Zombie && u.hp[(size_t)pick] > 0))
                pick = apc_gun_target(a, g, p.apc_range, picks, gi);
            if (pick < 0) break;
            cool += c;
            a.fired++;
            bool reload = false;
            if (magazine > 0) {
                a.mag++;
                if (a.mag >= magazine) {
                    a.mags_used++;
                    if (max_reloads >= 0 && a.mags_used > max_reloads) {
                        dry = true;  // this round still flies
                    } else {
                        // Ends this gun's loop through the mag test and makes the higher guns skip
                        // their turn.
                        a.mag = -1;
                        a.reload_t += std::max(p.apc_reload_seconds, 0.0f);
                        reload = true;
                    }
                }
            }
            bool hit = gun_round(pick, mount, p.apc_damage, p.apc_accuracy, p.bullet_speed, Kill_Source::APC, -1);
            if (hit && !(u.hp[(size_t)pick] > 0)) a.kills++;
            u.fires.push_back(Fire{mount, u.positions[(size_t)pick], Fire_Source::Default, Kill_Source::APC, hit,
                                   hit ? u.ids[(size_t)pick] : -1, reload});
            rounds++;
            if (dry) break;
        }
        picks[gi] = pick;
        // Unused time is dropped, so a gun without a target can't save up a burst. A gun stopped
        // by the round cap waits a full cooldown instead.
        if (cool < 0) cool = rounds >= MAX_ROUNDS ? c : 0.0f;
    }
    // Waits until the last round has been fired and recorded, since this call changes the state of
    // the APC.
    if (dry) apc_go_dry(a);
    return false;
}
