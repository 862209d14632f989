// Graphics set-up: every GPU object the rendering layer keeps for the run
// (26 shader objects, 39 pipelines, 5 buffers, 2 images with their texture
// views, 7 samplers and the commit listener), made once at start-up and
// found here by role. Nothing here draws.
//
// Entry points: gfx_objects_setup (after gpu_setup), gfx_objects_release,
// tracer_pipeline_desc, scene_action_set.
#pragma once
#include "core/base.h"
#include "render/gfx.h"

constexpr i32 GFX_BUFFER_POOL = 6656;  // every batch owns its buffers: many of them
constexpr i32 TEXT_VBUF_BYTES = 1966080;  // 16,384 glyph quads x 6 vertices x 20 bytes
constexpr i32 ATLAS_SIDE = 1024;

struct Gfx_Objects {
    // buffers
    u32 quad_vbuf = 0;  // the shared instancing quad's 4 corners
    u32 quad_ibuf = 0;  // its 6 u16 indices
    u32 text_vbuf = 0;
    u32 crt_vbuf = 0;   // 6 full-screen vertices
    u32 glow_vbuf = 0;  // the same, a buffer of its own
    // images and views
    u32 outside_mask_img = 0, outside_mask_view = 0;  // 1x1 R8 holding 0
    u32 atlas_img = 0, atlas_view = 0;                // text glyph atlas, 1024 x 1024 RGBA8
    // samplers
    u32 outside_smp = 0, water_smp = 0, sprite_smp = 0, atlas_smp = 0, particle_smp = 0, crt_smp = 0,
        glow_smp = 0;
    Gpu_Pixel_Format glow_format = Gpu_Pixel_Format::RGBA8;
    // shader objects (those shared by several pipelines are kept once)
    u32 unit_shd = 0, unit_round_shd = 0, rect_shd = 0, line_shd = 0, line_depth_shd = 0, fill_shd = 0,
        mask_alpha_shd = 0, mask_min_shd = 0, under_mask_shd = 0, glow_max_shd = 0, water_shd = 0,
        poly_shd = 0, solid3d_shd = 0, sprite_shd = 0, sprite3d_shd = 0, particle_shd = 0, crt_shd = 0,
        glow_splat_shd = 0, glow_comp_shd = 0, glow_bloom_shd = 0, roof3d_shd = 0, wall3d_shd = 0,
        roof_shadow_shd = 0, wall_shadow_shd = 0, solid3d_shadow_shd = 0, solid3d_lit_shd = 0;
    // pipelines, in creation order
    u32 unit_pip = 0, unit_round_pip = 0, rect_pip = 0, line_pip = 0, line_depth_pip = 0, fill_pip = 0,
        mask_alpha_pip = 0, mask_min_pip = 0, under_mask_pip = 0, glow_max_pip = 0, water_pip = 0;
    u32 poly_pips[8] = {};  // 0 plain; 1..7 the range-fill stencil layers
    u32 poly_depth_pip = 0, poly_hidden_pip = 0, solid3d_pip = 0, sprite_pip = 0, sprite3d_pip = 0,
        sprite3d_add_pip = 0, text_pip = 0, particle_pip = 0, particle_depth_pip = 0, crt_pip = 0,
        glow_splat_pip = 0, glow_comp_pip = 0, glow_bloom_pip = 0, glow_bloom_add_pip = 0, roof3d_pip = 0,
        wall3d_pip = 0, roof_shadow_pip = 0, wall_shadow_pip = 0, solid3d_shadow_pip = 0, solid3d_lit_pip = 0;
    bool made = false;
};

extern Gfx_Objects gfx_objects;

// The scene pass's action: colour 0 cleared to [colors] background.
extern Gpu_Pass_Action scene_action;

// Makes every object above. Needs gpu_setup with at least GFX_BUFFER_POOL
// buffers. Creation results are not tested: a failure leaves a 0 id, which
// the layer reports and later draws skip.
void gfx_objects_setup();
void gfx_objects_release();
// (Re)makes the text glyph atlas image and its texture view at a side.
void atlas_image_make(i32 side);
// Makes a tracer_shader object into *shader and returns a line pipeline
// descriptor for it (pos FLOAT2 in buffer 0, color0 UBYTE4N in buffer 1).
Gpu_Pipeline_Desc tracer_pipeline_desc(u32* shader);
// Makes a solid3d_shader object into *shader and returns a pipeline
// descriptor for it (position FLOAT3 in buffer 0, colour UBYTE4N in buffer 1).
Gpu_Pipeline_Desc solid3d_pipeline_desc(u32* shader);
// The scene pass clears to this colour (four floats 0..1).
void scene_action_set(const f32 background[4]);
// The pixel format the glow targets use: R16F, else RGBA16F, else RGBA8,
// whichever first can be rendered to, blended and filtered.
Gpu_Pixel_Format glow_format_choose();
