/*
 * Keeps one shared level texture and draws the water mesh through it. An upload sets the texture's
 * ids and scale; water_params_fill gathers the config's colours, ripples and bands and the view's
 * eye into a plain record, which water_draw sends to the shaders. A draw needs an earlier upload
 * that was accepted, since a zero view makes it return at once.
 */
#include "render/water.h"

#include <cmath>

#include "config/config.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"

Water_Level water_level;

void water_level_release() {
    gpu_destroy_view(water_level.view);
    gpu_destroy_image(water_level.image);
    water_level.view = water_level.image = 0;
}

void water_level_upload(const u8* raster, i64 w, i64 h, f32 mpt) {
    water_level_release();
    // The old texture is already gone here, so a refused raster leaves both ids 0. Writing !(mpt >
    // 0) also turns away NaN.
    if (!raster || w <= 0 || h <= 0 || w > 16384 || h > 16384 || !(mpt > 0) || !std::isfinite(mpt)) return;
    Gpu_Image_Desc d;
    d.width = (i32)w;
    d.height = (i32)h;
    d.format = Gpu_Pixel_Format::R8;
    d.data[0] = {raster, (size_t)(w * h)};
    d.label = "water_level";
    water_level.image = gpu_make_image(d);
    Gpu_View_Desc v;
    v.image = water_level.image;
    water_level.view = gpu_make_view(v);
    // A raster 500 texels wide at 2 m a texel gives 1/1000, so world x 250 m falls at 0.25 of the
    // texture.
    water_level.tex[0] = 1.0f / (mpt * (f32)w);
    water_level.tex[1] = 1.0f / (mpt * (f32)h);
}

Water_Params water_params_fill(const Camera_View& view, f64 seconds) {
    const Config& c = config;
    Water_Params p;
    for (int i = 0; i < 4; i++) {
        p.shallow[i] = c.water_shallow[i];
        p.deep[i] = c.water_deep[i];
    }
    // Kept small so the ripple phase stays exact in single precision.
    p.wave[0] = (f32)(seconds - std::trunc(seconds / 3600.0) * 3600.0);
    p.wave[1] = c.water_ripple_strength;
    p.wave[2] = c.water_ripple_length;
    p.wave[3] = c.water_ripple_speed;
    p.bands[0] = (f32)c.water_band_count;
    p.bands[1] = c.water_terrace_depth;
    p.bands[2] = c.water_wall_shade;
    if (view.perspective) {
        p.eye[0] = view.eye.x;
        p.eye[1] = view.eye.y;
        p.eye[2] = view.eye.z;
        p.eye[3] = 1;
    } else {
        // forward points into the scene, so it is negated: looking straight down, (0, 0, -1)
        // becomes (0, 0, 1).
        p.eye[0] = -view.forward.x;
        p.eye[1] = -view.forward.y;
        p.eye[2] = -view.forward.z;
        p.eye[3] = 0;
    }
    return p;
}

void water_draw(const Mat4& mvp, const Gpu_Mesh& mesh, const Water_Params& p) {
    if (mesh.count <= 0 || !mesh.pos_buf || !water_level.view) return;
    gfx_apply_pipeline(gfx_objects.water_pip);
    Gpu_Bindings b;
    b.vertex_buffers[0] = mesh.pos_buf;
    b.views[0] = water_level.view;
    b.samplers[0] = gfx_objects.water_smp;
    b.views[1] = batches.out_mask ? batches.out_mask : gfx_objects.outside_mask_view;
    b.samplers[1] = gfx_objects.outside_smp;
    gfx_apply_bindings(b);
    gfx_apply_uniforms(0, &mvp, sizeof mvp);
    // Water_Params holds only three band floats, so it is copied field by field into six rows of
    // four floats, 96 bytes, with the gaps zeroed.
    struct {
        f32 shallow[4], deep[4], wave[4], bands[4], eye[4], tex[4];
    } fs;
    for (int i = 0; i < 4; i++) {
        fs.shallow[i] = p.shallow[i];
        fs.deep[i] = p.deep[i];
        fs.wave[i] = p.wave[i];
        fs.eye[i] = p.eye[i];
    }
    fs.bands[0] = p.bands[0];
    fs.bands[1] = p.bands[1];
    fs.bands[2] = p.bands[2];
    fs.bands[3] = 0;
    fs.tex[0] = water_level.tex[0];
    fs.tex[1] = water_level.tex[1];
    fs.tex[2] = fs.tex[3] = 0;
    static_assert(sizeof fs == 96);
    gfx_apply_uniforms(1, &fs, sizeof fs);
    Outside_Tint_Block t = outside_tint_block();
    gfx_apply_uniforms(2, &t, sizeof t);
    gfx_draw(0, (i32)mesh.count, 1);
}
