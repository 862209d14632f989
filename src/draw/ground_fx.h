// Ground effect cells and burnt ground. While fires burn, add_cell_ground
// fills the fill batch with every burning patch in view (drawn by the frame in
// poly slot 4): a greenspace fire's cells as small flickering glows over a
// dark scorch, any other fire as a wobbly scorch blob with a flickering glow
// blob over it. Where greenspace has burnt, persistent meshes per tile group
// keep the burnt ground, rebuilt at most two groups a frame as the fire
// spreads, and drawn over the green areas.
// Entry points: add_cell_ground, add_dry_blob, add_fx_tri, blob_detail,
// fire_group_side, update_burnt_ground, burnt_ground_draw, burnt_ground_free.
// Frame thread only, between simulation steps.
#pragma once
#include <map>
#include <set>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"
#include "render/batches.h"
#include "state/camera_view.h"

struct Burnt_Ground {
    std::map<i64, Gpu_Mesh> meshes;  // tile group key -> mesh of its burnt ground
    std::set<i64> dirty;             // group keys to rebuild
    u32 built_gen = 0;               // the spread's reset_gen the meshes were built for
    u32 built_color = 0;             // the packed colour they were built with
};
extern Burnt_Ground burnt_ground;

struct Blob_Detail {
    i64 rings = 1;   // m
    i64 points = 6;  // n, rim points
};

// The ring and rim point counts of a blob px pixels in radius.
Blob_Detail blob_detail(f32 px);
void add_fx_tri(V2 a, V2 b, V2 c, u32 ca, u32 cb, u32 cc);
void add_dry_blob(V2 centre, f32 radius, const f32 inner[4], const f32 outer[4], i64 n, i64 m, f32 wobble,
                  f32 phase);
// The fire patches in view into the fill batch (emptied first); clock: the effects clock.
void add_cell_ground(const Camera_View& view, f32 clock);
// The tile group side (in fuel tiles) for a grid of tiles: 4, 8, 12, ... until at most 1024 groups.
i64 fire_group_side(i64 tcols, i64 trows);
// Brings the burnt-ground meshes up to date with the fire spread (at most two groups rebuilt).
void update_burnt_ground();
void burnt_ground_draw(const Mat4& mvp, const Camera_View& view);
// Destroys every mesh (the graphics layer going away).
void burnt_ground_free();
