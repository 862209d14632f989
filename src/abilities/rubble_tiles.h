// Rubble tiles: the ground a levelled or fallen building leaves, marked cell
// by cell in the rubble bitmap of the world record, turned into flat dark
// ground meshes, one per group of tiles, rebuilt only for the groups whose
// tiles changed (or all of them when the rubble colour changes). The frame
// calls rubble_update once a frame (its steps: rubble_take_dirty, then
// rubble_tile_build for each tile of a group to rebuild); rubble_draw
// (draw/world_fx.h) draws every group mesh that meets the view.
// Entry points: rubble_update, rubble_tiles_free, rubble_meshes (grouped as
// dead_ground_group_side of render/batches.h).
// Frame thread only.
#pragma once
#include <map>

#include "core/base.h"
#include "render/batches.h"

struct Rubble_Meshes {
    std::map<i64, Gpu_Mesh> groups;  // group index -> mesh
    u32 last_reset = 0;              // the rubble's reset_gen the meshes were built for
    u32 last_color = 0;              // the packed colour they were built with
};
extern Rubble_Meshes rubble_meshes;

void rubble_update();
// Destroys every mesh (the graphics layer going away).
void rubble_tiles_free();
