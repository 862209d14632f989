// Water banks of the 3D view: along every shore a wall from the land (height
// 0) down to the water surface ([view3d] water_depth below it), facing the
// water and shaded by the sun like the buildings' walls. Runs of shore cells
// merge into one face each, so a straight coast of any length is one quad.
// The mesh is rebuilt only when the map or a setting it depends on changes.
//
// Entry points: water_banks_sync (each 3D frame while a map is installed),
// water_banks_draw, water_bank_faces, water_banks_release. Frame thread.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec3.h"
#include "render/batches.h"

struct Buildings;

struct Water_Banks {
    Gpu_Mesh mesh;         // immutable buffers; count 0 = nothing to draw
    u32 pipeline = 0;      // made on first use
    u32 shader = 0;
    // The rebuild key: the values of the last build.
    bool keyed = false;
    u32 level_image = 0;
    i64 cols = 0, rows = 0;
    f32 depth = 0;
    f32 color[4] = {};
    f32 sun_from = 0, lit = 0, dark = 0;
};

extern Water_Banks water_banks;

// The bank faces of a grid (six vertices a face), for tests and the sync.
void water_bank_faces(const Buildings& b, f32 depth, u32 color, f32 sun_from_deg, f32 lit, f32 dark,
                      std::vector<V3>* positions, std::vector<u32>* colors);
void water_banks_sync();
void water_banks_draw(const Mat4& mvp);
void water_banks_release();
