// Building collapses: a building the simulation levels shakes, then sinks
// into the ground ever faster while it tips a little, and dust billows out of
// its outline and drifts up; a toppling building tips over about a hinge at
// its foot, lands across a strip and then sinks the same way. Drawing only:
// the simulation has the ground open from the moment of levelling.
//
// Once a frame, in this order: collapse_sync (follow the levelled flags),
// collapse_advance (age records and puffs by game time, send new puffs),
// collapse_build (the frame's geometry from scratch), then the three draw
// passes at their places in the frame: collapse_batch_draw (shadows, after
// the buildings' shadows), collapse_debris_draw (the sinking bodies, after
// the buildings) and collapse_outline_draw (the dust, after the particles).
// The toppling code asks for a record to tip over and clear_bomber for them
// all to go (state/battle_fx.h); the frame carries that out with
// collapse_topple_start and battle_fx_clear. Times
// are game seconds; every tunable is read live from [collapse].
//
// Entry points: collapse_sync, collapse_start, collapse_stop,
// collapse_advance, collapse_build, collapse_shake, collapse_topple_start,
// facing_quad, the three draw passes, collapse_clear, collapse_free, collapse_state.
// Frame thread only.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"
#include "core/vec3.h"
#include "render/batches.h"
#include "render/view.h"

struct Collapse_Anim {
    i64 building = 0;
    f32 age = 0;           // game seconds since the collapse (or the topple) started
    f32 height = 0;        // metres, never 0
    f32 size = 0;          // metres: square root of the footprint area
    f32 perimeter = 0;     // metres of outline (of the fallen strip once toppled)
    u32 colour = 0;        // RGBA8 of the building when it fell
    f32 fade = 0;          // 0..1 into the fade outside the play area
    f32 shake_freq[4] = {};   // Hz
    f32 shake_phase[4] = {};  // radians
    V2 lean_dir{};         // unit way it tips
    i64 puffs = 0;         // dust puffs it sends up in all
    i64 puffs_sent = 0;
    std::vector<V2> roof;  // footprint triangles, three corners each, counter-clockwise
    bool toppled = false;
    V2 hinge{};            // toppled: middle of the foot where the fallen strip starts
    V2 fall_dir{};         // toppled: unit direction of the fall
    f32 fall_time = 0;     // toppled: seconds the fall takes, at least 0.05
    f32 fall_length = 0;   // toppled: metres the strip runs from the hinge
    f32 half_width = 0;    // toppled: metres either side of the strip's centre line
};

struct Collapse_Puff {
    V3 pos{};             // metres, z up
    V3 vel{};             // metres a second; decays
    f32 size0 = 0, size1 = 0;  // radius at birth and at the end of its life
    f32 age = 0, life = 0;     // seconds
    f32 alpha_k = 0;      // its share of the smoke colour's opacity, 0.6..1
    f32 bright_k = 0;     // brightness factor, 0.82..1.08
    f32 fade = 0;         // its building's fade outside the play area
    f32 angle = 0, spin = 0;   // radians, radians a second
};

struct Collapse_State {
    std::vector<Collapse_Anim> anims;   // insertion order
    std::vector<Collapse_Puff> puffs;   // shared by every collapse
    std::vector<u8> seen;               // Buildings.destroyed as last seen
    bool synced = false;
    u32 rng = 0;                        // drawing-only random state (0 reads as 0x9E3779B9)
    // The frame's geometry, rebuilt by collapse_build.
    bool deep = false;                  // built for the 3D view
    std::vector<V3> solid_pos;          // 3D bodies
    std::vector<u32> solid_col;
    std::vector<V3> shadow_pos;         // z = 0
    std::vector<u32> shadow_col;
    std::vector<V2> flat_pos;           // flat view bodies
    std::vector<u32> flat_col;
    std::vector<V3> dust_pos;
    std::vector<V2> dust_flat;          // x, y of dust_pos (flat view without the sprite)
    std::vector<V2> dust_uv;
    std::vector<u32> dust_col;
    bool sprite = false;                // the dust sprite could be had this frame
    Sprite dust_sprite;
    Gpu_Mesh shadow_mesh;               // the shadow batch on the GPU
};
extern Collapse_State collapse_state;

void collapse_sync();
// A newly levelled building starts its collapse (nothing for an index outside
// the building table or a footprint of fewer than 3 points).
void collapse_start(i64 building);
// The first record of the building goes (the building was restored).
void collapse_stop(i64 building);
// dt: game seconds (0 while paused: nothing moves).
void collapse_advance(f32 dt);
void collapse_build(const Camera_View& view);
// The shake offset of a standing record now; zoom in pixels per metre.
V2 collapse_shake(const Collapse_Anim& a, f32 zoom);
// The toppling code tips the building's first record not yet toppled over:
// hinge, fall direction, fall seconds, strip length and half width; the
// dust quota follows the strip and the animation starts again. Nothing when
// the building has no such record (its collapse starts at the next sync,
// from the fall list).
void collapse_topple_start(i64 building, V2 hinge, V2 fall_dir, f32 fall_time, f32 fall_length, f32 half_width);
// The dust quota of an outline length: one puff every smoke_spacing, 4 to 60.
i64 collapse_puff_quota(f32 perimeter);

// Appends one camera-facing square (six vertices, two triangles) of half-size
// `half` about c, turned by angle in the plane of the view's right and up
// vectors, with the sprite's texture corners: the dust puffs and the
// mushroom cloud's puffs.
void facing_quad(std::vector<V3>* pos, std::vector<V2>* uv, std::vector<u32>* col, V3 c, f32 half, f32 angle,
                 V3 right, V3 up, u32 colour);

// Draw passes: the shadows; the bodies (deep: the 3D view); the dust.
void collapse_batch_draw(const Mat4& mvp);
void collapse_debris_draw(const Mat4& mvp, bool deep);
void collapse_outline_draw(const Mat4& mvp, bool deep);

// Empties everything and leaves the levelled flags unseen, so the next sync
// takes the board as it is (a restart, a restored snapshot).
void collapse_clear();
// At close: the same, with the shadow mesh released.
void collapse_free();
