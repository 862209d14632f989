// The zombie branch's step of the unit movement pass before the move: level
// of detail and cadence, speed, the random turn and recovery's count-down;
// a zombie that aims (a hunter, pit member or swimmer) takes its re-aim from
// zombie_aim (zombie_steer.cpp).
// Only the move pass (movement.cpp) includes it: inlined into the pass's
// loop, the step's record stays in registers (through a call it went out and
// came back through memory, a field at a time), and a zombie that keeps its
// heading pays no call.
// Entry points: zombie_steer; zombie_walk_plain and zombie_speed4 for the
// plain walkers of a row block (a chunk where no zombie aims, hunts, swims or
// moves by level of detail, on no spikes or rubble).
#pragma once
#include <algorithm>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#include "sim/lod.h"
#include "sim/move_pass.h"
#include "sim/params.h"
#include "sim/steer.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/hazards.h"

// A walking zombie's chance of a random turn a step (off level of detail).
constexpr f32 ZOMBIE_TURN = 0.02f;

// False when the zombie does not move this tick.
// Every per-zombie constant is hashed from its id and the outbreak seed, so a
// retry of the same outbreak repeats it; every draw comes from the chunk's
// generator in row order.
[[gnu::always_inline]] inline bool zombie_steer(Move_Chunk& k, i64 i, Zombie_Step* z) {
    Units& u = *k.u;
    const Params& p = *k.p;
    const Hazards& hz = u.hazards;
    size_t r = (size_t)i;
    V2 pos = u.positions[r];
    V2 heading = u.dirs[r];
    Zombie_Type zt = u.ztypes[r];
    f32 contact = u.contact[r];
    // The step is kept in locals and written whole at the end.
    const bool swimmer = zt == Zombie_Type::Swimmer && u.swimmer_count > 0;

    // 1. Level of detail and move cadence: far zombies move by 32 m blocks.
    const bool lod = k.lod_on && lod_zombie_far(&u.lod, pos, zt == Zombie_Type::Normal, contact, k.tick);
    bool reaim_tick;
    if (lod) {
        u32 bx = (u32)(i64)(pos.x / 32.0f), by = (u32)(i64)(pos.y / 32.0f);
        u32 h = (bx * 0x9E3779B1u) ^ (by * 0x85EBCA77u);
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        u32 H = (h >> 8) ^ (h >> 21);
        u64 phase = (u64)k.tick + H;
        if ((phase & (u64)(k.L - 1)) != 0) return false;
        reaim_tick = (phase & (u64)(k.P - 1)) == 0;
    } else {
        if (((i - k.tick) & (k.M - 1)) != 0) return false;
        reaim_tick = move_reaim_tick(k, i);
    }
    // Speed (zombie_speed4 makes the same four at a time).
    f32 speed;
    if (p.zombie_speed > 0 && p.zombie_speed_jitter > 0)
        speed = std::max(p.zombie_speed + p.zombie_speed_jitter * hash_u(unit_hash(u.ids[r], 0, u.roll_seed)), 0.0f);
    else
        speed = p.zombie_speed;
    if (hz.spike_active && !hz.tiles.empty()) {
        i64 e;
        const Haz_Tile* t = hazard_tile_at(&hz, pos, &e);
        if (t && t->spike[e]) speed *= p.spike_speed_mult;
    }
    speed *= (f32)(lod ? k.L : k.M);
    if (k.rubble_on && move_rubble_at(k.b, pos)) speed *= 1.0f - p.rubble_slow;
    if (swimmer && move_cell_kind_at(k.b, pos) == Cell_Water)
        speed *= 1.0f - std::clamp(p.swimmer_water_slow, 0.0f, 1.0f);
    // The random turn.
    f32 turn = lod ? k.lod_turn : ZOMBIE_TURN;
    if (chunk_draw(&k.rng) < turn) heading = v2_rotate(heading, 0.35f * (2.0f * chunk_draw(&k.rng) - 1.0f));
    // Recovery counts down on every move.
    if (contact > 0) {
        contact = std::max(contact - k.dt * (f32)k.M, 0.0f);
        u.contact[r] = contact;
    }
    // 2-3. Re-aim ticks and modes. Without hunting, a zombie that is neither
    // a pit member nor a swimmer does nothing on a re-aim tick: it skips the
    // far test (a flow look-up) and the modes, and so two branches on the
    // row and the tick that a predictor would often miss.
    bool pit_member = zt == Zombie_Type::Moshing && !u.pits.empty();
    const bool aims = pit_member || swimmer || !(k.coord <= 0);
    const bool hunting = !swimmer && !pit_member && k.coord > 0 && contact <= 0;
    bool reaimed = false;
    if (aims && reaim_tick) {
        const Zombie_Aim a = zombie_aim(k, i, pos, heading, contact, pit_member, lod, swimmer, reaim_tick);
        heading = a.heading, reaim_tick = a.reaim_tick, reaimed = a.reaimed;
    }
    *z = Zombie_Step{speed, heading, lod, hunting, swimmer, reaimed, reaim_tick};
    return true;
}

// A chunk where every zombie that moves takes zombie_steer's plainest path:
// no level of detail, no aim (no hunt, pit or swimmer), no spikes and no
// rubble, so its speed depends on its id alone and its heading on its turn.
inline bool zombie_walk_plain(const Move_Chunk& k) {
    const Units& u = *k.u;
    const Hazards& hz = u.hazards;
    return !k.lod_on && k.coord <= 0 && u.pits.empty() && u.swimmer_count <= 0 &&
           !(hz.spike_active && !hz.tiles.empty()) && !k.rubble_on;
}

#if defined(__SSE4_1__)
// zombie_steer's speed in such a chunk for four zombies, from the low 32
// bits of their ids (all unit_hash reads), lane by lane in the same
// operations.
[[gnu::always_inline]] inline __m128 zombie_speed4(const Move_Chunk& k, __m128i id) {
    const Params& p = *k.p;
    const __m128 m = _mm_set1_ps((f32)k.M);
    if (!(p.zombie_speed > 0 && p.zombie_speed_jitter > 0)) return _mm_mul_ps(_mm_set1_ps(p.zombie_speed), m);
    const __m128i h = unit_hash4(id, 0, unit_seed4(k.u->roll_seed));
    // hash_u (24 bits convert exactly), then std::max(v, 0.0f).
    const __m128 x = _mm_sub_ps(_mm_mul_ps(_mm_cvtepi32_ps(h), _mm_set1_ps(1.0f / 8388608.0f)), _mm_set1_ps(1.0f));
    const __m128 v = _mm_add_ps(_mm_set1_ps(p.zombie_speed), _mm_mul_ps(_mm_set1_ps(p.zombie_speed_jitter), x));
    return _mm_mul_ps(_mm_max_ps(_mm_setzero_ps(), v), m);
}
#endif
