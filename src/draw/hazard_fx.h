// Hazard effects: flames, smoke and gas wisps derived afresh every frame from
// the hazard patches and an effects clock, by hashing, so the same patch at
// the same clock time always shows the same particles and nothing is stored
// per particle. The effects clock runs in real time while play runs (flames
// flicker at the same pace at every game speed and stand still while
// paused). Also the shared hash (lowbias32), the direction table and
// wave_noise3 for the mushroom cloud's shape.
//
// Entry points: hfx_clock_tick (once early in each play frame), hfx_build
// (after the ground cells: refills hfx_flames, hfx_smoke, hfx_wisps),
// hfx_flames_draw, hazard_particles_draw, hfx_age (a patch's age on the
// effects clock), lowbias32, hfx_dir, wave_noise3. Frame thread only.
#pragma once
#include <vector>

#include "core/hash.h"

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"
#include "core/vec3.h"
#include "render/batches.h"
#include "state/camera_view.h"

struct Hfx_Clock {
    f32 clock = 0;                   // effect seconds
    std::vector<V2> samples;         // (simulation time, clock) pairs
    f32 rate = 1;                    // effect seconds per simulation second
    i64 sample_speed = 0;            // the game speed step at the last sample
    f32 since_sample = 0;            // effect seconds since the last sample
    f32 last_time = 0;               // the simulation time seen last frame
};
extern Hfx_Clock hfx_clock;

// Entry k (mod 1024) of the table of unit vectors at k × 2π / 1024.
V2 hfx_dir(u32 k);

void hfx_clock_tick(f32 dt, bool running, i32 game_speed);
// A patch's age on the effects clock, from the simulation time it started;
// *cursor resumes the sample search (patches come in start order).
f32 hfx_age(f32 start, size_t* cursor);

extern std::vector<Particle_Instance> hfx_flames, hfx_smoke, hfx_wisps;
// The share of its own particles every fire in view draws (the caps' memory).
extern f32 hfx_flame_share, hfx_smoke_share;

void hfx_build(const Camera_View& view);
// Flames flat on the ground (particle slot 0), right after the ground cells.
void hfx_flames_draw(const Mat4& mvp);
// The smoke facing the camera (slot 1), then the gas wisps flat (slot 2).
void hazard_particles_draw(const Mat4& mvp, const Camera_View& view);

// A smooth value in −1..1 of a 3D point: five hashed plane waves of about
// `scale` wavelength.
f32 wave_noise3(u32 seed, V3 p, f32 scale);
