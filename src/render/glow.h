// The zombie glow: the horde reads like a night-time satellite photo of a
// city. Each glowing unit (colour alpha 128 or more) adds a sharp point of
// light at full resolution; a low-resolution halo image of large bumps
// measures how crowded each spot is, and a small bloom spills light round
// the densest cores. glow_gather draws these offscreen before the scene
// pass; glow_composite adds the result over the scene in one full-screen
// additive draw right after the unit dots.
//
// Entry points: glow_params_make (the frame's parameters), glow_gather,
// glow_composite, glow_halo_factor, glow_release. Frame thread only.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"

struct Glow_Params {
    bool active = false;      // the glow is on and its brightness above 0
    i64 width = 0, height = 0;  // window pixels
    f32 zoom = 1;             // pixels per metre, at least 0.0001
    f32 splat = 0;            // world diameter of a light point
    f32 splat_px = 0, splat_z = 0;  // deep view: the point's size in pixels and its depth factor (else 0)
    f32 tint[3] = {}, hot[3] = {}, core[3] = {};
    f32 lone = 0, crowd = 0, halo = 0, dense_halo = 0, bloom = 0;
    i64 bloom_levels = 0;
    f32 halo_radius = 0;
};

// The inputs of the parameters besides Config's [glow] keys.
struct Glow_Inputs {
    bool on = false;          // the glow's switch
    f32 brightness = 1;       // the player's glow brightness, 0..2
    f32 zoom = 1;
    i64 width = 0, height = 0;
    f32 dot_size_m = 0;       // the unit dot's world size
    f32 dot_size_px = 0;      // deep view: its size in pixels (else 0)
    f32 depth_scale = 1;      // deep view: its depth factor
};

struct Glow_Target {
    u32 image = 0, attachment = 0, texture = 0;
    i32 width = 0, height = 0;
};

constexpr int GLOW_BLOOM_MAX = 6;

struct Glow_State {
    Glow_Target sharp, halo, bloom[GLOW_BLOOM_MAX + 1];  // bloom[1..6]
    i32 halo_used[2] = {0, 0};
    i32 bloom_used[GLOW_BLOOM_MAX + 1][2] = {};
    i64 bloom_drawn = 0;        // bloom levels drawn this frame (0 = no bloom)
    bool done = false;          // this frame's gather drew the sharp image
    bool halo_drawn = false;
    f32 halo_norm = 0;
    u32 point_buf = 0;          // glowing units' positions, [2]f32 each
    i64 point_cap = 0;
    std::vector<V2> points;     // their processor copy
    Glow_Params params;         // as gathered
};

extern Glow_State glow;

Glow_Params glow_params_make(const Glow_Inputs& in);
// Halo factor B (1..32) for the parameters: a halo point covers about six halo pixels.
i64 glow_halo_factor(const Glow_Params& p);
void glow_gather(const Mat4& mvp, std::span<const V2> positions, std::span<const u32> colors, i64 count,
                 const Glow_Params& p);
// Inside the scene pass: the glow over the scene when this frame gathered it.
void glow_composite();
// Destroys the targets and the point buffer.
void glow_release();
