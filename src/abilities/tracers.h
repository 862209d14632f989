// Tracers, rail beams and muzzle flashes: the drawing-only records of every
// shot the simulation fires. The shots step of the per-tick extras appends
// them (one set per recorded shot, with the shot's sound offers); the frame
// ages them once a frame; the tracer builder (draw/tracers.h) turns them into
// triangles through bullet_vert. Nothing here touches the simulation.
// Entry points: shots_step, advance_bullets, advance_rail_beams,
// age_muzzle_flashes, bullets_clear, shot_hash. Frame thread only.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "core/vec3.h"

struct Bullet_Tracer {
    V2 head{};            // where the round is now
    V2 origin{};          // the muzzle it left (the streak never reaches behind it)
    f32 height = 0;       // metres above the ground of the muzzle
    V2 target{};          // where it flies to
    V2 dir{};             // unit direction of flight
    f32 speed = 0;        // world units a second
    f32 streak = 0;       // streak length at half speed
    f32 first_step = -1;  // seconds for the first ageing step; −1 once used
    bool arrived = false; // reached its target on the last step
    bool homing = false;  // follows its target zombie
    bool heli = false;    // a helicopter round
    i64 target_id = -1;   // unit id aimed at
};

struct Rail_Beam {
    V2 start{};
    V2 dir{};
    f32 length = 0;  // metres to where it stops
    f32 head = 0;    // metres the head has travelled
    f32 speed = 0;   // world units a second
    f32 glow = 0;    // seconds since the head reached the end
};

struct Muzzle_Flash {
    V2 point{};
    f32 height = 0;     // metres above the ground
    V2 dir{};           // unit direction toward the target
    f32 time_left = 0;  // seconds
    bool window = false;  // a sniper's or garrison's window flash
    f32 angle = 0;      // radians: a turn of the flash image
};

constexpr i64 RAIL_BEAMS_MAX = 256;
constexpr i64 MUZZLE_FLASHES_MAX = 4096;

struct Shot_Effects {
    std::vector<Bullet_Tracer> bullets;
    std::vector<Rail_Beam> beams;
    std::vector<Muzzle_Flash> flashes;
    // The deep view's tracer triangles (x, y, height), drawn in the Bullet 3D slot.
    std::vector<V3> solid_positions;
    std::vector<u32> solid_colors;
};
extern Shot_Effects shot_effects;

// Step 24 of the per-tick extras: every shot of Units.fires becomes its sound
// offers, a muzzle flash, and a bullet or rail beam. dt: the frame's real seconds.
void shots_step(f32 dt);
// The same with the game speed and the frame's owed simulation time given.
void shots_add(f32 dt, i32 game_speed, f32 time_debt);
// The 32-bit hash of shot i (muzzle offset, height and flash angle).
u32 shot_hash(V2 from, i64 tick, i64 i);
void advance_bullets(f32 game_dt);
void advance_rail_beams(f32 game_dt);
void age_muzzle_flashes(f32 dt);
// Empties the three lists (a new world, a restart).
void bullets_clear();
