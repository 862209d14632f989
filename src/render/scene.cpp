/*
 * Runs a screen's drawing either straight into the window or through an offscreen target that the
 * CRT shader redraws, and keeps the switch that chooses between them. The caller hands the
 * parameters from screen_pass_begin on to crt_pass_end, so both ends take the same branch even if
 * the switch changes in between. The offscreen target is kept from frame to frame and rebuilt when
 * the window's size changes.
 */
#include "render/scene.h"

#include <algorithm>

#include "config/config.h"
#include "render/cmd.h"
#include "render/gfx_objects.h"

bool crt_on = false;
bool crt_enabled_seen = false;

void crt_switch_init(bool enabled) { crt_on = crt_enabled_seen = enabled; }

// If the player turned the effect off while the configuration says on, loading on again changes
// nothing; loading off and then on turns it back on.
void crt_switch_follow(bool enabled) {
    if (enabled != crt_enabled_seen) crt_on = crt_enabled_seen = enabled;
}
Scene_Target scene_target;

Crt_Params crt_params_fill() {
    const Config& c = config;
    Gpu_Swapchain s = gpu_swapchain();
    Crt_Params p;
    p.enabled = crt_on;
    p.width = s.width;
    p.height = s.height;
    p.color_format = (i32)s.color_format;
    p.depth_format = (i32)s.depth_format;
    p.warp_x = c.crt_warp;
    p.warp_y = 1.33f * c.crt_warp;
    p.mask_dark = c.crt_mask_dark;
    p.mask_light = c.crt_mask_light;
    p.mask_size = c.crt_mask_size;
    p.brightness = c.crt_brightness;
    p.flip_y = c.crt_flip_y;
    return p;
}

Crt_Block crt_params_block(const Crt_Params& p) {
    // Zeroes the fields not set below, so no undefined bytes reach the shader.
    Crt_Block b = {};
    b.warp_x = p.warp_x;
    b.warp_y = p.warp_y;
    b.mask_dark = p.mask_dark;
    b.mask_light = p.mask_light;
    b.mask_size = std::max(p.mask_size, 1.0f);
    b.bright = p.brightness;
    b.flip_y = p.flip_y ? 1.0f : 0.0f;
    return b;
}

// A window without area counts as effect off, so no target of zero size is made.
static bool crt_active(const Crt_Params& p) { return p.enabled && p.width > 0 && p.height > 0; }

Scene_Target render_target_make(i64 width, i64 height, Gpu_Pixel_Format color, Gpu_Pixel_Format depth) {
    Scene_Target t;
    Gpu_Image_Desc d;
    d.width = (i32)width;
    d.height = (i32)height;
    d.render_target = true;
    d.format = color;
    d.label = "target_color";
    t.color_img = gpu_make_image(d);
    d.format = depth;
    d.label = "target_depth";
    t.depth_img = gpu_make_image(d);
    Gpu_View_Desc v;
    v.kind = Gpu_View_Kind::Color_Attachment;
    v.image = t.color_img;
    t.color_att = gpu_make_view(v);
    // The colour image gets a second view: the scene pass writes it as an attachment, and the CRT
    // pass samples it as a texture.
    v.kind = Gpu_View_Kind::Texture;
    t.color_tex = gpu_make_view(v);
    v.kind = Gpu_View_Kind::Depth_Stencil_Attachment;
    v.image = t.depth_img;
    t.depth_att = gpu_make_view(v);
    t.width = width;
    t.height = height;
    return t;
}

void render_target_release(Scene_Target* t) {
    gpu_destroy_view(t->color_att);
    gpu_destroy_view(t->color_tex);
    gpu_destroy_view(t->depth_att);
    gpu_destroy_image(t->color_img);
    gpu_destroy_image(t->depth_img);
    *t = Scene_Target{};
}

Gpu_Pass render_target_pass(const Scene_Target& t, const Gpu_Pass_Action& action) {
    Gpu_Pass pass;
    pass.action.colors[0] = action.colors[0];
    pass.action.depth.load = Gpu_Load_Action::Clear;
    pass.action.depth.clear = 1.0f;
    pass.attachments.colors[0] = t.color_att;
    pass.attachments.depth_stencil = t.depth_att;
    return pass;
}

void crt_pass_begin(const Crt_Params& p) {
    if (!crt_active(p)) return gfx_begin_swapchain_pass(scene_action);
    Scene_Target& t = scene_target;
    if (!t.color_img || t.width != p.width || t.height != p.height) {
        render_target_release(&t);
        t = render_target_make(p.width, p.height, (Gpu_Pixel_Format)p.color_format, (Gpu_Pixel_Format)p.depth_format);
    }
    gfx_begin_pass(render_target_pass(t, scene_action));
}

Crt_Params screen_pass_begin() {
    scene_action_set(config.col_background);
    const Crt_Params crt = crt_params_fill();
    crt_pass_begin(crt);
    return crt;
}

void crt_pass_end(const Crt_Params& p) {
    // Closes whichever pass crt_pass_begin opened. With the effect off that was the window's own,
    // so the frame is done; with it on, the target must be finished before it is sampled.
    gfx_end_pass();
    if (!crt_active(p)) return;
    Gpu_Pass_Action out;
    out.colors[0].load = Gpu_Load_Action::Clear;
    out.colors[0].clear[0] = out.colors[0].clear[1] = out.colors[0].clear[2] = 0;
    out.colors[0].clear[3] = 1;
    gfx_begin_swapchain_pass(out);
    gfx_apply_pipeline(gfx_objects.crt_pip);
    Gpu_Bindings b;
    b.vertex_buffers[0] = gfx_objects.crt_vbuf;
    b.views[0] = scene_target.color_tex;
    b.samplers[0] = gfx_objects.crt_smp;
    gfx_apply_bindings(b);
    Crt_Block blk = crt_params_block(p);
    gfx_apply_uniforms(0, &blk, sizeof blk);
    gfx_draw(0, 6, 1);
    gfx_end_pass();
}

// Forgets the handles without destroying them, so the next active crt_pass_begin makes a new
// target.
void scene_target_reset() { scene_target = Scene_Target{}; }
