// The helicopter gunship's tick: rearming off the map, flying off, flying in
// and hunting, the reticle's aim and motion, the gatling's rounds and their
// damage, and leaving when the last magazine is spent.
#include "sim/heli.h"

#include <algorithm>
#include <cmath>

#include "sim/apc_route.h"
#include "sim/dozer.h"
#include "sim/params.h"
#include "sim/rally.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "sim/zombie_targets.h"

namespace {

constexpr f32 TICK = 1.0f / 30.0f;
constexpr i64 ROUNDS_PER_TICK_MAX = 128;  // whatever the fire rate

V2 unit_toward(V2 from, V2 to) {
    V2 d = to - from;
    f32 l = std::sqrt(v2_len2(d));
    return l > 1e-4f ? d * (1.0f / l) : V2{1, 0};
}

V2 clamp_into(V2 p, V2 world) {
    return {std::clamp(p.x, 0.0f, std::max(world.x, 0.0f)), std::clamp(p.y, 0.0f, std::max(world.y, 0.0f))};
}

// A living zombie lies within R of p (one killed earlier this tick is a
// corpse, though the grid still holds it).
bool zombie_under(const Grid& g, V2 p, f32 R) {
    i64 row = grid_nearest_zombie_at(g, p, R);
    return row >= 0 && row < units.count && units.kinds[(size_t)row] == Kind::Zombie;
}

// A jitter in [-2, 2) from one draw of the simulation's generator.
f32 jitter_draw() {
    u32 n = xorshift32_next(units.rng);
    return (f32)(n >> 8) * (1.0f / 16777216.0f) * 4.0f - 2.0f;
}

// The hunt: the zombies of its own circle first, then those near it, then the
// nearest anywhere, else a hover. True when it hunts in its circle.
bool heli_fly(Vehicle& h, const Grid& g, const Params& p, V2 world, f32 L, f32 R) {
    const f32 turn = p.heli_turn_rate, accel = p.heli_accel;
    if (h.heli_has_order) {
        const f32 s = h.flyin_speed > 0 ? h.flyin_speed : p.heli_speed;
        if (vehicle_steer(&h.pos, &h.dir, &h.vel, h.heli_target, s, accel, turn, world, 4, true)) {
            h.heli_has_order = false;
            h.flyin_speed = 0;
        }
        return false;
    }
    Zombie_Centroid c = grid_zombie_centroid(g, h.home, L);
    if (c.count > 0) {
        vehicle_steer(&h.pos, &h.dir, &h.vel, c.point, p.heli_speed, accel, turn, world, 120, true);
        return true;
    }
    c = grid_zombie_centroid(g, h.pos, L);
    if (c.count > 0) {
        vehicle_steer(&h.pos, &h.dir, &h.vel, c.point, p.heli_speed, accel, turn, world, 120, true);
        return false;
    }
    V2 z;
    if (grid_nearest_zombie_anywhere(g, h.pos, &z)) {
        vehicle_steer(&h.pos, &h.dir, &h.vel, z, p.heli_speed, accel, turn, world, R, true);
        return false;
    }
    const V2 here = h.pos;
    vehicle_steer(&h.pos, &h.dir, &h.vel, here, 0, accel, turn, world, 1, true);
    return false;
}

void reticle_aim(Vehicle& h, const Grid& g, f32 L, f32 R, bool in_circle) {
    h.ret_retarget_t -= TICK;
    if (!(h.ret_retarget_t <= 0) && !(v2_len2(h.ret_aim - h.ret_pos) <= R * R)) return;
    const f32 half = std::max(L / 48.0f, R);
    V2 aim;
    bool found = grid_densest_spot(g, h.pos, L, half, h.home, in_circle ? L : 0, &aim);
    if (!found && in_circle) found = grid_densest_spot(g, h.pos, L, half, h.home, 0, &aim);
    h.ret_aim = found ? aim : h.pos;
    h.ret_retarget_t = 0.25f;
}

void reticle_move(Vehicle& h, const Grid& g, const Params& p, f32 L, f32 R) {
    const f32 factor = zombie_under(g, h.ret_pos, R) ? 1.0f : 3.0f;
    const V2 d = h.ret_aim - h.ret_pos;
    const f32 l = std::sqrt(v2_len2(d));
    if (l > 1e-4f) {
        h.ret_dir = d * (1.0f / l);
        const f32 step = factor * p.heli_reticle_speed / 30.0f;
        h.ret_pos = l <= step ? h.ret_aim : h.ret_pos + h.ret_dir * step;
    }
    const V2 off = h.ret_pos - h.pos;
    const f32 ol = std::sqrt(v2_len2(off));
    if (ol > L) h.ret_pos = h.pos + off * (L / ol);
}

// Every zombie under the reticle takes the burst's damage at once.
i64 burst_damage(Vehicle& h, const Grid& g, const Params& p, f32 R, i64 rounds) {
    Units& u = units;
    const f32 r2 = R * R;
    const f32 each = p.heli_damage, shielded = std::max(p.heli_damage - u.zombie_shield, 0.0f);
    i64 kills = 0;
    grid_circle_visit(g, h.ret_pos, R, [&](i64 row) {
        if (row >= u.count) return;
        const size_t k = (size_t)row;
        if (u.kinds[k] != Kind::Zombie || !(u.hp[k] > 0) || !(v2_len2(u.positions[k] - h.ret_pos) <= r2)) return;
        u.hp[k] -= (u.ztypes[k] == Zombie_Type::Shielded ? shielded : each) * (f32)rounds;
        if (u.hp[k] > 0) return;
        zombie_crush(row, p.corpse_fade_seconds);
        kills++;
    });
    h.kills += kills;
    u.kills[(size_t)Kill_Source::Heli] += kills;
    return kills;
}

}  // namespace

bool vehicle_update_heli(i64 index, const Grid& g, const Params& p, V2 world) {
    if (index < 0 || index >= (i64)vehicles.list.size()) return false;
    Vehicle& h = vehicles.list[(size_t)index];
    if (!h.alive) return false;
    const f32 L = std::max(p.heli_leash_radius, 1.0f), R = std::max(p.heli_reticle_radius, 1.0f);
    // 1. Rearming off the map.
    if (h.leaving && h.rearm_t > 0) {
        h.rearm_t -= TICK;
        if (h.rearm_t > 0) return false;
        h.rearm_t = 0;
        h.mag = 0;
        h.mags_used = 0;
        h.cooldown = 0;
        h.leaving = false;
        h.dir = unit_toward(h.pos, h.home);
        h.vel = h.dir * p.heli_speed;
        h.heli_target = h.home;
        h.heli_has_order = h.mode != Squad_Mode::Seek;
        h.flyin_speed = 0;
        h.ret_pos = h.ret_aim = h.pos;
        h.ret_dir = h.dir;
        h.ret_retarget_t = 0;
        return false;
    }
    // 2. Flying off.
    if (h.leaving) {
        if (vehicle_steer(&h.pos, &h.dir, &h.vel, h.exit, p.heli_speed, p.heli_accel, p.heli_turn_rate, world, 8,
                          false)) {
            if (p.heli_rearm_seconds > 0) {
                h.rearm_t = p.heli_rearm_seconds;
                h.vel = {0, 0};
            } else {
                h.alive = false;
            }
        }
        return false;
    }
    // 3. Flying in or hunting; 4-5. the reticle.
    const bool in_circle = heli_fly(h, g, p, world, L, R);
    reticle_aim(h, g, L, R, in_circle);
    reticle_move(h, g, p, L, R);
    // 6. Cooldown and the end of a reload.
    h.cooldown -= TICK;
    if (h.mag < 0 && h.cooldown <= 0) h.mag = 0;
    // 7. Fire, only with a zombie under the reticle: an idle gun banks no time.
    if (!zombie_under(g, h.ret_pos, R)) {
        if (h.cooldown < 0) h.cooldown = 0;
        return false;
    }
    const f32 interval = (p.heli_fire_rate > 0 ? 1.0f / p.heli_fire_rate : 0.033f) * rally_cooldown_mult(h.pos);
    if (h.cooldown > 0) return false;
    Units& u = units;
    i64 rounds = 0;
    bool dry = false;
    while (rounds < ROUNDS_PER_TICK_MAX) {
        const f32 jx = jitter_draw(), jy = jitter_draw();
        h.cooldown += interval;
        bool reload = false;
        if (p.heli_magazine >= 1) {
            // A reload shorter than a round's gap is over before this round.
            if (h.mag < 0) h.mag = 0;
            h.mag++;
            if (h.mag >= p.heli_magazine) {
                h.mags_used++;
                if (p.heli_max_reloads >= 0 && h.mags_used > p.heli_max_reloads) {
                    dry = true;
                } else {
                    h.mag = -1;
                    h.cooldown += std::max(p.heli_reload_seconds - interval, 0.0f);
                    reload = true;
                }
            }
        }
        u.fires.push_back(Fire{h.pos, h.ret_pos + V2{jx, jy}, Fire_Source::Heli, (Kill_Source)0, false, 0, reload});
        rounds++;
        if (dry || h.cooldown > 0) break;
    }
    // 8. The burst's damage, once for all its rounds.
    bool died = burst_damage(h, g, p, R, rounds) > 0;
    if (p.autonomous_friendly_fire) {
        Friendly_Kills k = friendly_fire_circle(h.ret_pos, R, p.corpse_fade_seconds);
        died = died || k.officers + k.civilians > 0;
    }
    // 9. Out of ammunition: off the map through the nearest border.
    if (dry) {
        h.leaving = true;
        h.exit = map_edge_exit(h.pos, world);
    }
    return died;
}

i64 vehicles_spawn_heli(V2 entry, V2 target, const Params& p, V2 world, f32 flyin_speed) {
    entry = clamp_into(entry, world);
    target = clamp_into(target, world);
    Vehicle h;
    h.pos = entry;
    h.dir = unit_toward(entry, target);
    h.vel = h.dir * (flyin_speed > 0 ? flyin_speed : p.heli_speed);
    h.mode = Squad_Mode::Seek;
    h.home = h.heli_target = target;
    h.ret_pos = h.ret_aim = entry;
    h.ret_dir = h.dir;
    h.heli_has_order = true;
    h.flyin_speed = flyin_speed;
    h.alive = true;
    vehicles.list.push_back(h);
    return (i64)vehicles.list.size() - 1;
}

const char* heli_state_name(const Vehicle& h) {
    if (!h.alive) return "gone";
    if (h.leaving) return h.rearm_t > 0 ? "rearming" : "leaving";
    return h.heli_has_order ? "flying_in" : "hunting";
}
