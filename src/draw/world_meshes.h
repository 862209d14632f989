// The world's standing layers as the frame draws them: the GPU buffers the
// map install fills, one per layer (ground plane, green areas, water quads,
// roads, the flat buildings), and the generated city's rectangle batches
// (ground and blocks, buildings). Without a graphics layer (tools and tests
// that install headless) the setters keep nothing.
//
// Entry points: the install's setters world_meshes_water, world_meshes_greens,
// world_meshes_ground, world_meshes_roads, world_meshes_buildings (recoloured by
// world_meshes_building_colors_upload); the
// generated city's world_meshes_city; world_meshes_release (cleanup); the
// draws world_background_draw and world_buildings_draw (the play frame draws
// the ground layers between them itself).
// Frame thread only.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"
#include "render/batches.h"
#include "state/camera_view.h"
#include "text/ui_layers.h"

// The packed [colors] the map's layers were built with.
struct World_Built_Colors {
    u32 street = 0;  // the ground plane
    u32 block = 0;   // the roads
    u32 grass = 0, forest = 0;
};

struct World_Meshes {
    Rect_Batch background;      // map world: the ground plane; generated city: ground and blocks
    Rect_Batch city_buildings;  // the generated city's buildings
    Gpu_Mesh greens;            // park, grass and woodland triangles
    Gpu_Mesh water;             // water quads (the water surface and its banks)
    Gpu_Mesh roads;
    Gpu_Mesh buildings;         // flat building triangles, one colour per vertex
    Gpu_Mesh bridge_gaps;       // water under broken bridge spans (none until bridges break)
    Gpu_Mesh dried_water;       // water a nuke dried (none until nukes land)
    World_Built_Colors built;
    std::vector<V2> green_verts;     // kept so the greens can be recoloured
    std::vector<u32> green_colors;
    std::vector<u32> building_colors;  // per building_tris vertex, as drawn
};
extern World_Meshes world_meshes;

// The water quads (the level texture they are shaded from is the install's).
void world_meshes_water(std::span<const V2> quads);
void world_meshes_greens(std::span<const V2> verts, std::span<const u32> colors);
// One rectangle over the whole world in the street colour.
void world_meshes_ground(V2 world_size, const f32 street[4]);
void world_meshes_roads(std::span<const V2> mesh, std::span<const u32> colors);
// colors: one per vertex; 0 (no tint yet) draws in the building colour.
void world_meshes_buildings(std::span<const V2> tris, std::span<const u32> colors);
// building_colors, changed in place, to the flat buildings' colour buffer:
// one upload of the colours alone while the mesh holds as many vertices,
// else the mesh made again from tris.
void world_meshes_building_colors_upload(std::span<const V2> tris);
// The generated city: the ground in the street colour with the blocks on it,
// and its buildings.
// After a configuration reload: the ground plane, roads, greens and flat
// buildings of an installed map take the [colors] they are drawn in now
// (roads: the map's road mesh; building_colors: one per building_tris vertex,
// 0 for the plain building colour). A layer whose colours did not change is
// left alone.
void world_meshes_recolor(V2 world_size, std::span<const V2> roads, std::span<const V2> building_tris,
                          std::span<const u32> building_colors);
void world_meshes_city(V2 world_size, std::span<const Rect> blocks, std::span<const Rect> buildings);
void world_meshes_release();

// The world background batch (the outside tint applies to what follows).
void world_background_draw(const Mat4& mvp);
// The flat buildings: the map's mesh, or the generated city's rectangles.
void world_buildings_draw(const Mat4& mvp, bool map_world);
