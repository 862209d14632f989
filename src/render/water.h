// The water surface: rivers, lakes and sea drawn like a topographic map, a
// few flat shades from shallow along every shore to deep, read as sunken
// terraces in a tilted view, with slow ripples. The shading runs per pixel
// from the water level texture (one byte a texel: 0 on land rising to 255
// with the distance from the shore), which the map install bakes and
// water_level_upload turns into a GPU texture.
//
// Entry points: water_level_upload, water_level_release, water_params_fill,
// water_draw. Frame thread only.
#pragma once
#include "core/base.h"
#include "core/mat4.h"
#include "render/batches.h"
#include "render/view.h"

struct Water_Params {
    f32 shallow[4];
    f32 deep[4];
    f32 wave[4];   // seconds mod 3600, ripple strength, ripple length, ripple speed
    f32 bands[3];  // band count, terrace depth, wall shade
    f32 eye[4];    // perspective: eye position and 1; else the direction toward the camera and 0
};

struct Water_Level {
    u32 image = 0, view = 0;  // R8 texture, 0 while none
    f32 tex[2] = {0, 0};      // 1 / its world width, 1 / its world height
};

extern Water_Level water_level;

// Replaces the level texture with width x height bytes at metres_per_texel;
// an empty raster leaves none (the scale stays as it was).
void water_level_upload(const u8* raster, i64 width, i64 height, f32 metres_per_texel);
void water_level_release();
// seconds: real time since the clock was set up.
Water_Params water_params_fill(const Camera_View& view, f64 seconds);
// Draws the mesh's triangles (positions only); nothing without vertices or
// without a level texture.
void water_draw(const Mat4& mvp, const Gpu_Mesh& mesh, const Water_Params& p);
