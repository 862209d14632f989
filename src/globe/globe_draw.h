// The home globe's drawing, each frame behind the screen's panels: backdrop,
// the sea disc with its soft rim, land (coarse pieces, and one-degree detail
// tiles when the camera is low), the grid, the coasts, the campaign pins,
// then the satellites. All in 2-D UI pixels from points projected through the
// globe's camera, drawn in order (no depth buffer). Filled land is projected
// again only when the camera moved; lines every frame.
// Entry points: globe_draw_world, globe_draw_build (the batches without
// submitting them: tests and benchmarks), globe_draw_batches, globe_mix.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Globe_Batch {
    std::vector<V2> pos;
    std::vector<u32> col;
};

// A satellite drawn as the [art] satellite_sprite image: its centre and the
// unit direction of its path on the screen.
struct Globe_Sat_Sprite {
    V2 at, dir;
};

struct Globe_Draw_Batches {
    Globe_Batch tris;       // backdrop, sea, land, tile covers, tile land, pin squares
    Globe_Batch lines;      // rim rings, grid, coasts, tile lines
    Globe_Batch pin_lines;  // pin rings, ticks, highlight rings, outlines
    Globe_Batch sat_lines;  // satellite trails
    Globe_Batch sat_dots;   // satellite dots (without a satellite image)
    std::vector<Globe_Sat_Sprite> sat_sprites;  // satellites as images
    i64 land_tris = 0;      // cached coarse land triangles
    i64 tiles_visible = 0;  // detail tiles seen in the cached projection
};
extern Globe_Draw_Batches globe_draw_batches;

// Packed mix of colour a toward b by t (clamped), alpha 255.
u32 globe_mix(const f32 a[4], const f32 b[4], f32 t);
// Builds the frame's batches for a w x h UI canvas.
void globe_draw_build(f32 w, f32 h);
// Builds and submits the globe for this frame (inside the scene pass).
void globe_draw_world();
