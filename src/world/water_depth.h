// Water depth and water level maps. Water is drawn like a topographic map,
// in bands of shade from the shore out to deep water. The depth map holds,
// for each texel of a downsampled copy of the grid, how far its water lies
// from the nearest shore in metres (built once per install from the finished
// grid); the level map turns that into the 0..255 shading level the water
// shader bands, with a swirled noise and a fade to deep water far out at sea
// (rebuilt whenever a [water] shape key changes). Neither affects play; the
// upload of the level map as a texture belongs to the graphics side.
//
// Entry points:
//   water_depth_factor         the downsample factor for a grid
//   buildings_water_depth_map  the depth map of a finished grid (pool jobs)
//   water_level_map            the level map of a depth map (pool jobs)
//   water_open_dist            the distance from open water to the water near land
//   water_noise                the fractal gradient noise of the level map
#pragma once
#include <vector>
#include "core/par.h"
#include "world/buildings.h"

struct Water_Depth_Map {
    std::vector<u8> depth;  // metres from the shore, 0..255, w * h row-major; 0 on land
    i64 w = 0, h = 0;       // texels
    f32 texel = 0;          // texel side in metres (factor * cell_size)
};

struct Water_Level_Settings {  // the [water] shape keys
    f32 shore_ramp = 250.0f;
    f32 noise_scale = 820.0f;
    f32 noise_amount = 0.7f;
    f32 open_fade = 300.0f;
    V2 origin_offset{};        // where the installed map lies in its source map, metres
};

// The least factor of at least 2 that keeps both sides at 4,096 texels or fewer.
i64 water_depth_factor(i64 cols, i64 rows);
// Water here: water cells, bridge decks and walls standing on water.
void buildings_water_depth_map(const Buildings* b, const Par_Runner& pool, Water_Depth_Map* out);
// The open-water distance on a coarse grid of about 32 m cells: metres from
// each cell to the nearest one holding land or water within 255 m of land
// (a two-pass chamfer). Empty for an empty depth map.
struct Water_Open_Grid {
    i64 factor = 1;          // depth texels per coarse cell side
    i64 cols = 0, rows = 0;  // ceil(w / factor) x ceil(h / factor)
    std::vector<f32> dist;   // metres, row-major
};
void water_open_dist(const Water_Depth_Map& d, Water_Open_Grid* out);
// One level per texel of the depth map (empty when it has none); the
// open-water fade only when open_fade is above 0.
void water_level_map(const Water_Depth_Map& d, const Water_Level_Settings& s, const Par_Runner& pool,
                     std::vector<u8>* out);
f32 water_noise(V2 p, i64 octaves);
