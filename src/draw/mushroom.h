// Mushroom clouds: a fireball climbing on a stem of smoke that spreads into
// a rolling cap (a ring of smoke with a dome over its hole and a collar round
// the column below) while a ring of dust rolls out along the ground. Drawing
// only. A cloud is its centre, age, seed and scale: every frame its puffs are
// laid out afresh from [mushroom] and its age (so a hot reload reshapes the
// clouds already up), coloured from white-hot through glow and embers to
// smoke, sorted far to near and turned into camera-facing sprites with an
// additive bloom round the hot ones.
//
// The nuke asks for a cloud where it goes off (with its cloud_scale;
// state/battle_fx.h), which the frame spawns with mushroom_spawn; the console puts one at the cursor. The frame calls mushroom_advance and
// mushroom_build; mushroom_draw (draw/world_fx.h) draws mushroom_batches.
// Entry points: mushroom_spawn, mushroom_advance, mushroom_emit,
// mushroom_build, mushroom_fill, mushroom_clear, mushroom_free, the console handlers,
// mushroom_state, mushroom_batches. Frame thread only.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "core/vec3.h"
#include "render/view.h"

struct Mushroom_Cloud {
    V2 centre{};     // ground point under the cloud
    f32 age = 0;     // seconds since the blast
    u32 seed = 0;    // the cloud's hash seed
    f32 scale = 1;   // positions and puff sizes times this
};

// One puff of a cloud's layout (rebuilt every frame).
struct Mushroom_Puff {
    V3 offset{};     // from the cloud's centre, metres, z up
    f32 size = 0;    // radius, metres
    u32 colour = 0;  // RGBA8
    f32 angle = 0;   // turn of its image, radians
    f32 depth = 0;   // sort key
    f32 glow = 0;    // 0..1: strength of its bloom
};

constexpr i64 MUSHROOM_CLOUDS_MAX = 8;

struct Mushroom_State {
    std::vector<Mushroom_Cloud> clouds;  // oldest first
    u32 seed_gen = 0;                    // advanced for each new cloud
    bool repeat = false;                 // a cloud goes up again at repeat_point when the last is gone
    V2 repeat_point{};
    std::vector<Mushroom_Puff> puffs;    // the build's scratch layout
};
extern Mushroom_State mushroom_state;

// The frame's sprite batches: the puffs, and their bloom (drawn adding light).
struct Mushroom_Batch {
    std::vector<V3> pos;
    std::vector<V2> uv;
    std::vector<u32> col;
};
struct Mushroom_Batches {
    Mushroom_Batch puffs;
    Mushroom_Batch glow;
};
extern Mushroom_Batches mushroom_batches;

// A new cloud at p (the ninth pushes the oldest out).
void mushroom_spawn(V2 p, f32 scale);
// dt: game seconds in battle (0 while paused), real seconds while planning.
void mushroom_advance(f32 dt);
// Appends the cloud's puffs for its age.
void mushroom_emit(const Mushroom_Cloud& cloud, std::vector<Mushroom_Puff>* out);
// Empties the batches and, when a cloud is up and its image can be had,
// fills them (mushroom_fill).
void mushroom_build(const Camera_View& view);
// Lays out every cloud, drops the puffs out of view, sorts the rest far to
// near and appends their squares (and the hot ones' bloom) to the batches.
void mushroom_fill(const Camera_View& view);
// Every cloud down and the repeat off (a restart, a restored snapshot).
void mushroom_clear();
void mushroom_free();

// Console handlers (at the cursor's world point).
void mushroom_console_cloud(V2 cursor);
void mushroom_console_repeat(V2 cursor);
void mushroom_console_clear();
