// Dead ground: building-outline cells that touch no walkable ground look
// open but play as solid, so they are tinted in [colors] dead_ground. Their
// rectangles live as persistent meshes, one per group of grid tiles (the
// groups dead_ground_draw culls against the view), built at map install and
// rebuilt group by group as the simulation reports changed ground
// (Buildings.ground_dirty), or all at once when rebuild_all is raised (a
// colour change at a configuration reload, a snapshot restore).
//
// A rectangle list holds six vertices per axis-aligned rectangle, two
// triangles (x0,y0) (x1,y0) (x1,y1) (x0,y0) (x1,y1) (x0,y1), as the grid's
// quad collection emits them.
//
// Entry points: dead_ground_from_verts (install), dead_ground_update (each
// frame while a map is installed), rebuild_dead_ground_batch,
// dead_ground_tile_make, dead_ground_release (generated city, cleanup).
// Frame thread; the meshes sit in batches.dead_ground_groups, where the draw
// reads them. Without a graphics layer no mesh is made.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Dead_Ground {
    bool rebuild_all = false;  // a full rebuild is due at the next dead_ground_update
    u32 built_color = 0;       // pack_color([colors] dead_ground) when the meshes were built
};
extern Dead_Ground dead_ground;

// Replaces every mesh with meshes built from the rectangles (over the grid
// of `buildings`); clears rebuild_all and the ground's dirty boxes.
void dead_ground_from_verts(std::span<const V2> verts);
// Replaces one group's mesh; an empty list only removes it.
void dead_ground_tile_make(i64 key, std::span<const V2> verts, std::vector<u32>* scratch);
// Per frame: the full rebuild when due, else the groups the dirty boxes touch.
void dead_ground_update();
// The whole grid's dead ground collected again and built.
void rebuild_dead_ground_batch();
// Destroys every mesh and clears rebuild_all.
void dead_ground_release();
