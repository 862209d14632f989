// Spawning and conversions: the crowd laid over the map at install and
// restart (respawn), the outbreak's zombie clusters at READY
// (spawn_zombie_clusters), single units and groups put in during planning and
// battle (officers, any kind, civilians into a zone, a battleship), civilians
// armed by Call to Arms, placed units lost with their buildings, and a C4
// charge going off. Every procedure appends with append_unit and draws from
// Units.rng, so the same inputs lay the same units on every machine.
//
// No spawn lands on blocked ground (building, wall, water, dead ground): a
// spawn whose tries are all blocked goes to the nearest open cell within 128
// cells, and when there is none it is dropped and counted in
// Units.tally.spawn_skipped. Scattered spawns are mirrored into the world.
//
// Entry points: respawn, spawn_zombie_clusters, spawn_point_in_annulus,
// spawn_point_valid, police_spawn_scatter, units_spawn_scatter,
// units_spawn_near, spawn_battleship, call_to_arms, seek_destroy,
// units_fall_with_buildings, c4_detonate_unit.
#pragma once
#include <span>
#include "core/base.h"
#include "core/vec2.h"
#include "sim/units.h"
#include "world/kill_source.h"

struct Buildings;

// How an outbreak site's zombies spread round it.
struct Spawn_Shape {
    f32 radius = 0;      // spawn radius R (at least 6 m is used)
    f32 core_share = 0;  // share of a site's zombies laid in the core disc, 0..1
    f32 core_ratio = 0;  // the core's radius as a share of R, 0..1
};

// Empties the table and lays n civilians over a world of `world` metres,
// three quarters in 3..40 random clusters, the rest spread evenly.
void respawn(i64 n, V2 world);

// Lays `per_site` zombies of health `hp` round each site; `mask` holds one bit
// per obstacle cell that no zombie may take (empty: none). A seed other than 0
// lays the same horde whatever drew from Units.rng before.
void spawn_zombie_clusters(std::span<const V2> sites, i64 per_site, f32 hp, const Spawn_Shape& shape, u32 seed,
                           std::span<const u64> mask);
// A point uniform by area in the core disc (core) or the ring round it.
V2 spawn_point_in_annulus(V2 centre, const Spawn_Shape& shape, bool core);
// On the obstacle grid, not on blocked ground and not masked.
bool spawn_point_valid(V2 p, std::span<const u64> mask);
// The obstacle cell under p is building, wall, water or dead ground (off the
// grid, or without a grid: false).
bool spawn_blocked(const Buildings* b, V2 p);

// Officers at random points in the square centre +- spread, clamped into the world.
void police_spawn_scatter(V2 centre, i64 count, f32 spread, V2 world);
// Units of any kind at random points in the square centre +- spread, mirrored
// into the world; zombies get health hp, the others 0.
void units_spawn_scatter(Kind kind, V2 centre, i64 count, f32 hp, f32 spread, V2 world);
// Civilians on safe-zone cells within 6 m of the centre (grid may be null).
void units_spawn_near(const Buildings* grid, V2 centre, i64 count, V2 world);
// A battleship at p facing `heading` ((1, 0) when it has no length).
void spawn_battleship(V2 p, V2 heading);

// Turns a share of the civilians within radius into officers; how many.
i64 call_to_arms(V2 centre, f32 radius, f32 share, Kill_Source source);
// Seek & Destroy: garrison row g turns out as the first officer at spots[0],
// a new officer stands at each further spot (blocked spots move to the
// nearest open cell); all hunt (Seek), their kills credited to Seek_Destroy.
// Nothing when g is not a garrison or there are no spots; how many officers.
i64 seek_destroy(i64 g, std::span<const V2> spots);
// Roof guns and garrisons whose building is destroyed become corpses; how many.
i64 units_fall_with_buildings(const Buildings* b, f32 corpse_seconds);

struct C4_Out {
    i64 zombies = 0;    // zombies killed
    i64 civilians = 0;  // civilians killed
    i64 others = 0;     // other units killed
};
// Charge `row` goes off (credited to C4) and becomes a corpse.
C4_Out c4_detonate_unit(i64 row, f32 radius, f32 corpse_seconds, f32 damage);
