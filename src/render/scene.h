// The scene pass and the CRT post-effect. Every screen draws its frame
// between crt_pass_begin and crt_pass_end, then calls commit. With the
// effect off the scene pass is the window's pass; with it on the scene goes
// into an offscreen target of the window's size, which crt_pass_end redraws
// across the window through the CRT shader (shadow mask, slight curvature,
// brightness boost, sRGB-correct).
//
// Order of passes in a frame: the probe pass (recording frames only), the
// glow passes (battle frames), the scene pass, the CRT output pass (effect
// on); then commit.
//
// Entry points: crt_params_fill, crt_pass_begin, screen_pass_begin, crt_pass_end,
// crt_params_block, scene_target_reset, render_target_make,
// render_target_release, render_target_pass. Frame thread only.
#pragma once
#include "core/base.h"
#include "render/gfx.h"

struct Crt_Params {
    bool enabled = false;
    i64 width = 0, height = 0;  // window pixels
    i32 color_format = 0;       // Gpu_Pixel_Format of the swapchain
    i32 depth_format = 0;
    f32 warp_x = 0, warp_y = 0;
    f32 mask_dark = 0.5f, mask_light = 1.5f, mask_size = 1.0f;
    f32 brightness = 1.2f;
    bool flip_y = true;
};

// The player's switch of the effect (settings file, "toggle crt"), and the
// last value of [crt] enabled a configuration load showed.
extern bool crt_on;
extern bool crt_enabled_seen;
// Start-up: the switch and its last-seen copy take [crt] enabled.
void crt_switch_init(bool enabled);
// After a configuration load: a changed [crt] enabled sets the switch and the
// copy; an unchanged one leaves the player's switch as it is.
void crt_switch_follow(bool enabled);

// An offscreen colour and depth-stencil target with its views.
struct Scene_Target {
    u32 color_img = 0, depth_img = 0;
    u32 color_att = 0, color_tex = 0, depth_att = 0;
    i64 width = 0, height = 0;
};
extern Scene_Target scene_target;

// Makes a target of the given size and formats (the tool and tests draw
// into one too); release destroys what exists and zeroes the record.
Scene_Target render_target_make(i64 width, i64 height, Gpu_Pixel_Format color, Gpu_Pixel_Format depth);
void render_target_release(Scene_Target* t);
// A pass into a target, cleared with the action's colour, depth to 1 and stencil to 0.
Gpu_Pass render_target_pass(const Scene_Target& t, const Gpu_Pass_Action& action);

// The 48-byte crt_params uniform block.
struct Crt_Block {
    f32 tex_size[2], hard_scan, hard_pix, warp_x, warp_y, mask_dark, mask_light, mask_size, bright, flip_y, pad0;
};
static_assert(sizeof(Crt_Block) == 48);

Crt_Params crt_params_fill();
Crt_Block crt_params_block(const Crt_Params& p);
void crt_pass_begin(const Crt_Params& p);
// A screen's frame: clears to the configured background and begins the CRT
// pass; the parameters are the ones crt_pass_end takes.
Crt_Params screen_pass_begin();
void crt_pass_end(const Crt_Params& p);
// A test seam: only tests call it; the game does not.
void scene_target_reset();
