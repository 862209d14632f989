/*
 * Turns the shots in units.fires into sounds and drawing records, then ages those records.
 * shots_step hands the game speed and the owed simulation time to shots_add, which hashes each
 * shot, finds its muzzle and fills the lists in shot_effects. The three ageing functions then move
 * or expire the entries, each compacting its own list in place and keeping the order. Ageing does
 * nothing when dt is zero or less. shots_add reads units.fires without emptying it, so a second
 * call on the same fires would add every shot again.
 */
#include "abilities/tracers.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "abilities/battle_sound.h"
#include "config/config.h"
#include "core/game_status.h"
#include "planning/bldg_table.h"
#include "state/camera_view.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "world/buildings.h"

Shot_Effects shot_effects;

// Mixes the raw bits of the start point with the tick and the shot's index, so equal inputs give
// the same look again, while two shots from one spot in the same tick still differ through i. All
// arithmetic is unsigned and wraps.
u32 shot_hash(V2 from, i64 tick, i64 i) {
    const u32 x = std::bit_cast<u32>(from.x), y = std::bit_cast<u32>(from.y);
    const u32 t = (u32)tick, n = (u32)i;
    u32 h = x * 0x9E3779B1u;
    h ^= (h >> 2) + x * 0x8DDE6C40u + y * 0x85EBCA77u;
    h ^= (h << 6) + (h >> 2) + t * 0xC2B2AE3Du;
    h ^= (h << 6) + (h >> 2) + n * 0x27D4EB2Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    return h;
}

namespace {

// A zero-length vector gives {0, 0} rather than a division by zero, so callers may pass two equal
// points.
V2 unit_dir(V2 d) {
    f32 l = std::sqrt(v2_len2(d));
    return l > 0 ? V2{d.x / l, d.y / l} : V2{0, 0};
}

// The muzzle of a shot from a building: where the shot leaves the footprint,
// slid along that wall and stepped out; else the shot's own start on the ground.
void muzzle_point(const Fire& s, u32 h, V2* point, f32* height) {
    *point = s.from;
    *height = 0;
    const bool window = s.killer == Kill_Source::Sniper || s.killer == Kill_Source::Garrison;
    const i64 bi = window ? bldg_at_stand_point(s.from) : bldg_near_point(s.from);
    if (bi < 0) return;
    std::span<const V2> ring = bldg_footprint_ring(&buildings, bi);
    const V2 d = s.to - s.from;
    // Too few corners or a shot with almost no length has no usable crossing, so the ground start
    // set above stands.
    if (ring.size() < 3 || v2_len2(d) < 0.001f * 0.001f) return;
    f32 best_t = -1, best_u = 0;
    size_t best_e = 0;
    for (size_t e = 0; e < ring.size(); ++e) {
        V2 a = ring[e], b = ring[(e + 1) % ring.size()];
        V2 r = b - a;
        // Solves from + d * t = a + r * u for each wall. A zero den means the wall runs parallel
        // to the shot and cannot be crossed at one point.
        f32 den = d.x * r.y - d.y * r.x;
        if (den == 0) continue;
        V2 w = a - s.from;
        f32 t = (w.x * r.y - w.y * r.x) / den;   // along the shot
        f32 u = (w.x * d.y - w.y * d.x) / den;   // along the edge
        if (t < 0 || t > 1 || u < 0 || u > 1) continue;
        // The largest t wins because a shot can cross several walls, and the farthest crossing
        // short of the target is where it finally leaves the building.
        if (t > best_t) best_t = t, best_u = u, best_e = e;
    }
    if (best_t < 0) return;
    V2 a = ring[best_e], b = ring[(best_e + 1) % ring.size()];
    f32 len = std::sqrt(v2_len2(b - a));
    // Both halves of the hash give a slide of -4 to +4 along the wall. On a wall 20 long, a
    // crossing at u 0.5 with slide 4 moves to 0.7; on one 5 long it would reach 1.3 and is held to
    // 0.9, which keeps the muzzle off the corners.
    f32 slide = ((f32)((h & 0xFFFFu) ^ (h >> 16)) / 65535.0f * 2 - 1) * 4;
    f32 u = len > 0 ? best_u + slide / len : best_u;
    u = std::clamp(u, 0.1f, 0.9f);
    V2 p = a + (b - a) * u;
    *point = p + unit_dir(d) * 0.4f;
    *height = ((f32)(h >> 16) / 65535.0f * 0.75f + 0.25f) * std::min(bldg_height(bi), 1000.0f);
}

}  // namespace

void shots_add(f32 dt, i32 game_speed, f32 time_debt) {
    const Config& c = config;
    Shot_Effects& fx = shot_effects;
    // The head start for rounds fired this frame: half the game time the frame covers, but no more
    // than the simulation still owes.
    const f32 catch_up = std::min((f32)game_speed * 0.5f * dt, time_debt);
    for (size_t i = 0; i < units.fires.size(); ++i) {
        const Fire& s = units.fires[i];
        f32 speed = c.bullet_speed, length = c.bullet_length;
        switch (s.source) {
        case Fire_Source::Sniper: speed = c.sniper_bullet_speed, length = c.sniper_bullet_length; break;
        case Fire_Source::Heli: speed = c.heli_bullet_speed; break;
        case Fire_Source::Railgun:
            // Without a positive round speed of its own, the railgun keeps the common bullet
            // speed.
            if (c.railgun_gun.gun.round_speed > 0) speed = c.railgun_gun.gun.round_speed;
            break;
        default: break;
        }
        // Sounds.
        if (s.source == Fire_Source::Sniper || s.source == Fire_Source::Railgun) {
            sfx_event_at(Sfx_Event::Sniper_Shot, s.from, 1);
        } else if (s.source == Fire_Source::Heli) {
            world_gun_request(true, s.from);
        } else if (s.killer == Kill_Source::APC || s.killer == Kill_Source::Nest) {
            world_gun_request(false, s.from);
        } else {
            sfx_event_at(Sfx_Event::Gunshot, s.from, 1);
        }
        if (s.reload) sfx_event_at(Sfx_Event::Reload, s.from, 1);
        const u32 h = shot_hash(s.from, units.tick, (i64)i);
        V2 muzzle;
        f32 height;
        muzzle_point(s, h, &muzzle, &height);
        if (s.source != Fire_Source::Heli && (i64)fx.flashes.size() < MUZZLE_FLASHES_MAX &&
            c.muzzle_flash_seconds > 0) {
            Muzzle_Flash m;
            m.point = muzzle;
            m.height = height;
            m.dir = unit_dir(s.to - muzzle);
            m.time_left = c.muzzle_flash_seconds;
            m.window = s.killer == Kill_Source::Sniper || s.killer == Kill_Source::Garrison;
            // The top 12 bits give 0 to 4095, so the angle stays below a full turn: 2048 gives
            // half a turn.
            m.angle = (f32)(h >> 20) / 4096.0f * 6.2831853f;
            fx.flashes.push_back(m);
        }
        // A beam starts at the shot's own start, not at the wall muzzle, and the continue keeps a
        // railgun shot from also adding a bullet.
        if (s.source == Fire_Source::Railgun) {
            const f32 len = std::sqrt(v2_len2(s.to - s.from));
            if (len > 0 && (i64)fx.beams.size() < RAIL_BEAMS_MAX) {
                Rail_Beam b;
                b.start = s.from;
                b.dir = unit_dir(s.to - s.from);
                b.length = len;
                b.head = std::min(len, catch_up * speed);
                b.speed = speed;
                fx.beams.push_back(b);
            }
            continue;
        }
        Bullet_Tracer b;
        b.head = b.origin = muzzle;
        b.height = height;
        b.target = s.to;
        b.dir = unit_dir(s.to - muzzle);
        b.speed = speed;
        b.streak = length;
        b.first_step = catch_up;
        b.homing = s.homing;
        b.heli = s.source == Fire_Source::Heli;
        b.target_id = s.target;
        fx.bullets.push_back(b);
    }
}

void shots_step(f32 dt) { shots_add(dt, game_status.game_speed, sim_stepper.debt); }

void advance_bullets(f32 dt) {
    if (dt <= 0) return;
    std::vector<Bullet_Tracer>& list = shot_effects.bullets;
    size_t n = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Bullet_Tracer b = list[i];
        // The step that sets arrived still keeps the bullet; it is dropped here on the next one.
        if (b.arrived) continue;  // drawn one frame at its target
        if (b.homing) {
            i64 k = unit_index(b.target_id);
            if (k >= 0 && k < units.count && units.kinds[(size_t)k] == Kind::Zombie) {
                b.target = units.positions[(size_t)k];
                b.dir = unit_dir(b.target - b.head);
            } else {
                // Once the target is gone or no longer a zombie, the round flies on to the last
                // position it was given.
                b.homing = false;
            }
        }
        f32 step = dt;
        // The first step uses the stored head start instead of dt, then -1 marks it as spent.
        if (b.first_step >= 0) {
            step = b.first_step;
            b.first_step = -1;
        }
        const f32 l = step * b.speed;
        const f32 left = std::sqrt(v2_len2(b.target - b.head));
        // Snapping to the target prevents overshoot: with 10 left, a step of 12.8 ends at the
        // target.
        if (l >= left) {
            b.head = b.target;
            b.arrived = true;
        } else {
            b.head = b.head + b.dir * l;
        }
        list[n++] = b;
    }
    list.resize(n);
}

void advance_rail_beams(f32 dt) {
    if (dt <= 0) return;
    std::vector<Rail_Beam>& list = shot_effects.beams;
    size_t n = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Rail_Beam b = list[i];
        // Glow grows only on steps after the head has reached the end, so the fade time does not
        // depend on the beam's length.
        if (b.head < b.length) b.head = std::min(b.length, b.head + dt * b.speed);
        else b.glow += dt;
        if (b.glow > config.railgun_beam_seconds) continue;
        list[n++] = b;
    }
    list.resize(n);
}

void age_muzzle_flashes(f32 dt) {
    if (dt <= 0) return;
    std::vector<Muzzle_Flash>& list = shot_effects.flashes;
    size_t n = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Muzzle_Flash f = list[i];
        f.time_left -= dt;
        if (f.time_left <= 0) continue;
        list[n++] = f;
    }
    list.resize(n);
}

void bullets_clear() {
    shot_effects.bullets.clear();
    shot_effects.beams.clear();
    shot_effects.flashes.clear();
}
