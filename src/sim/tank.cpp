/*
 * Runs one gun update per tank and tick: the timers count down, an aim is found or reused, the
 * turret turns, and shells are queued until the gun is no longer due. State lives in the tank's
 * record, so an aim or a half-finished turn carries over to the next tick. Firing appends to the
 * shared shell and fire lists, and a tank past its reload limit is sent off.
 */
#include "sim/tank.h"
#include <algorithm>
#include <cmath>
#include "sim/mortar.h"
#include "sim/params.h"
#include "sim/rally.h"
#include "sim/units.h"
#include "sim/vehicles.h"

static constexpr f32 TICK_DT = 1.0f / 30.0f;
static constexpr i64 MAX_SHOTS = 64;       // shells one tank may fire in one update
static constexpr f32 AIM_KEEP = 0.25f;     // seconds an aim is reused before it is looked for again
static constexpr f32 MUZZLE = 13.0f;       // metres from the tank's centre along the turret
static constexpr f32 ON_AIM_DOT = 0.99985f;  // cos of about 1°

bool tank_turret_turn(Apc& t, V2 point, f32 dt, const Params& p) {
    V2 d = point - t.pos;
    f32 l2 = v2_len2(d);
    // Within a centimetre there is no usable direction, so the turret stays put and counts as on
    // aim.
    if (l2 < 1e-4f) return true;
    V2 w = d * (1.0f / std::sqrt(l2));
    if (!(p.tank_turret_turn_rate > 0)) {
        t.turret = w;
        return true;
    }
    if (dt > 0) t.turret = heading_turn(t.turret, w, dt * p.tank_turret_turn_rate);
    return v2_dot(w, t.turret) >= ON_AIM_DOT;
}

bool tank_turret_home(Apc& t, f32 dt, const Params& p) {
    t.aiming = false;
    return tank_turret_turn(t, t.pos + t.dir, dt, p);
}

// Last magazine spent: the out-of-ammo label, and off the map.
static void tank_go_dry(Apc& t) {
    vehicles.apc_dry.push_back(t.pos);
    apc_leave(t);
}

bool tank_gun(i64 index, const Grid& g, const Params& p) {
    Apc& t = vehicles.apcs[(size_t)index];
    const i64 magazine = p.tank_magazine, max_reloads = p.tank_max_reloads;
    // A limit of 2 reloads gives three magazines: the third brings mags_used to 3, past the limit.
    // A negative limit never runs out.
    if (magazine > 0 && max_reloads >= 0 && t.mags_used > max_reloads) {
        tank_go_dry(t);
        return false;
    }
    t.gun_t[0] -= TICK_DT;
    t.aim_age += TICK_DT;
    if (t.mag < 0 && t.gun_t[0] <= 0) t.mag = 0;
    if (t.gun_t[0] > 0 || !(p.tank_range > 0) || !(g.inv_cell > 0)) {
        if (t.aiming) tank_turret_turn(t, t.aim, TICK_DT, p);
        else tank_turret_home(t, TICK_DT, p);
        return false;
    }
    const f32 c = std::max(p.tank_fire_cooldown, 0.01f) * rally_cooldown_mult(t.pos);
    const f32 flight = std::max(p.tank_flight_seconds, 1e-4f);
    const Shell_Aim q{p.tank_range, p.tank_min_range, std::max(p.tank_blast_radius, 0.01f), flight, Payload::Blast};
    for (i64 shot = 0; shot < MAX_SHOTS; shot++) {
        // Only the first shell's turn uses up the tick; later ones get no turning time, so with a
        // finite turn rate they need an aim already in line.
        const f32 dt = shot == 0 ? TICK_DT : 0.0f;
        // A turret still turning keeps its aim for 7 updates (0.233 s) and searches again on the
        // eighth.
        if (!(shot == 0 && t.aiming && t.aim_age < AIM_KEEP)) {
            V2 aim, drift;
            if (!blast_target_pick(g, t.pos, q, &p, &aim, &drift)) {
                t.aiming = false;
                t.gun_t[0] = AIM_KEEP;
                tank_turret_home(t, dt, p);
                return false;
            }
            t.aim = aim;
            t.aim_age = 0;
            t.aiming = true;
        }
        if (!tank_turret_turn(t, t.aim, dt, p)) {
            // Without this the timer would keep falling during the turn and release a burst of
            // owed shells.
            t.gun_t[0] = 0;  // fire in the first update the turret is on the aim
            return false;
        }
        // Adding keeps the overshoot: from -0.033 with a gap of 0.02, two shells leave this tick
        // and 0.007 s remains.
        t.gun_t[0] += c;
        t.fired++;
        bool reload = false, last = false;
        if (magazine > 0) {
            t.mag++;
            if (t.mag >= magazine) {
                t.mags_used++;
                if (max_reloads >= 0 && t.mags_used > max_reloads) {
                    last = true;
                } else {
                    // The reload takes the place of the gap after this shell.
                    t.mag = -1;
                    // With a gap of 2 s and a reload of 6 s this adds 4, for 6 in all; a reload
                    // shorter than the gap adds nothing.
                    t.gun_t[0] += std::max(p.tank_reload_seconds - std::max(c, 0.0f), 0.0f);
                    reload = true;
                }
            }
        }
        vehicles.tank_shells.push_back(Tank_Shell{t.aim, flight, index});
        units.fires.push_back(Fire{t.pos + t.turret * MUZZLE, t.aim, Fire_Source::Default, Kill_Source::Tank, false, -1,
                                   reload});
        if (last) {
            tank_go_dry(t);
            return false;
        }
        if (t.gun_t[0] > 0) return false;
    }
    // Time still owed after the shot cap is dropped, not carried into the next tick.
    if (t.gun_t[0] < 0) t.gun_t[0] = c;
    return false;
}
