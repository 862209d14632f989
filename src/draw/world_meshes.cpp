/*
 * Keeps the world's standing layers as GPU buffers and rebuilds a layer when its shape or colours
 * change. Setters replace a layer whole through mesh_replace or rects_replace, and note in
 * world_meshes.built the packed colours in force at that moment. world_meshes_recolor later
 * compares those notes with the configuration to find the layers to rebuild. Greens and buildings
 * also keep copies in main memory, since their colours differ from vertex to vertex. An installed
 * map and a generated city share the background batch, so whichever was set last is the one drawn.
 */
#include "draw/world_meshes.h"

#include <vector>

#include "config/config.h"
#include "draw/dead_ground.h"
#include "draw/overlay.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/water.h"

World_Meshes world_meshes;

namespace {

std::array<f32, 16> mat_array(const Mat4& m) {
    std::array<f32, 16> a;
    for (int i = 0; i < 16; i++) a[(size_t)i] = m.m[i];
    return a;
}

// A mesh replaced by new vertices; without vertices (or a graphics layer) none.
void mesh_replace(Gpu_Mesh* mesh, std::span<const V2> positions, std::span<const u32> colors) {
    // Released before the checks, so empty or mismatched input leaves no mesh rather than the
    // previous one.
    mesh_release(mesh);
    if (!gpu_valid() || positions.empty() || colors.size() != positions.size()) return;
    *mesh = mesh_make_2d(positions, colors);
}

void rects_replace(Rect_Batch* batch, const Ui_Rect_List& list) {
    // Unlike mesh_replace, this leaves the batch as it was when there is no graphics layer.
    if (!gpu_valid()) return;
    gpu_destroy_buffer(batch->rect_buffer);
    gpu_destroy_buffer(batch->color_buffer);
    *batch = Rect_Batch{};
    rect_batch_upload(batch, list);
}

}  // namespace

void world_meshes_water(std::span<const V2> quads) {
    std::vector<u32> white(quads.size(), 0xFFFFFFFFu);  // the water shader colours by depth
    mesh_replace(&world_meshes.water, quads, white);
}

// The copies are stored even when no mesh could be made. The spans must not point into green_verts
// or green_colors, because assigning a vector from its own elements is undefined.
void world_meshes_greens(std::span<const V2> verts, std::span<const u32> colors) {
    World_Meshes& w = world_meshes;
    mesh_replace(&w.greens, verts, colors);
    w.green_verts.assign(verts.begin(), verts.end());
    w.green_colors.assign(colors.begin(), colors.end());
    // Taken from the configuration, not from colors, so the caller must have coloured the vertices
    // with these same values. A vertex matching neither keeps its colour through a later recolour.
    w.built.grass = pack_color(config.col_green_grass);
    w.built.forest = pack_color(config.col_green_forest);
}

void world_meshes_ground(V2 world_size, const f32 street[4]) {
    Ui_Rect_List list;
    world_meshes.built.street = pack_color(street);
    push_rect(&list, 0, 0, world_size.x, world_size.y, world_meshes.built.street);
    rects_replace(&world_meshes.background, list);
}

void world_meshes_roads(std::span<const V2> mesh, std::span<const u32> colors) {
    mesh_replace(&world_meshes.roads, mesh, colors);
    world_meshes.built.block = pack_color(config.col_block);
}

// colors may be shorter than tris: vertices past its end get the plain colour, as those with 0 do.
// The stored building_colors therefore hold final colours, with the plain one already filled in.
void world_meshes_buildings(std::span<const V2> tris, std::span<const u32> colors) {
    u32 plain = pack_color(config.col_building);
    std::vector<u32> cols(tris.size(), plain);
    for (size_t i = 0; i < cols.size() && i < colors.size(); i++)
        if (colors[i] != 0) cols[i] = colors[i];
    mesh_replace(&world_meshes.buildings, tris, cols);
    world_meshes.building_colors = std::move(cols);
}

void world_meshes_building_colors_upload(std::span<const V2> tris) {
    World_Meshes& w = world_meshes;
    // The colours alone are uploaded only if mesh, stored colours and tris agree on the vertex
    // count. If the mesh holds 300 vertices and tris now has 306, everything is rebuilt, and the
    // extra six take the plain colour.
    if (w.buildings.pos_buf != 0 && w.buildings.count == (i64)w.building_colors.size() &&
        tris.size() == w.building_colors.size())
        mesh_recolor(&w.buildings, w.building_colors);
    else world_meshes_buildings(tris, std::vector<u32>(w.building_colors));
}

void world_meshes_recolor(V2 world_size, std::span<const V2> roads, std::span<const V2> building_tris,
                          std::span<const u32> building_colors) {
    World_Meshes& w = world_meshes;
    // A copy, because the setters called below overwrite w.built while the old values are still
    // needed for comparison.
    const World_Built_Colors was = w.built;
    if (pack_color(config.col_street) != was.street) world_meshes_ground(world_size, config.col_street);
    const u32 block = pack_color(config.col_block);
    if (block != was.block) {
        std::vector<u32> cols(roads.size(), block);
        world_meshes_roads(roads, cols);
    }
    const u32 grass = pack_color(config.col_green_grass), forest = pack_color(config.col_green_forest);
    if (grass != was.grass || forest != was.forest) {
        // Each vertex takes the new colour of the kind its old colour names
        // (grass when both kinds were drawn alike).
        std::vector<V2> verts = std::move(w.green_verts);
        // Vertices and colours are moved out first, so world_meshes_greens can refill the members
        // from these locals without reading from itself.
        std::vector<u32> cols = std::move(w.green_colors);
        for (u32& c : cols) c = c == was.grass ? grass : c == was.forest ? forest : c;
        world_meshes_greens(verts, cols);
    }
    // Filled by the same rule as in world_meshes_buildings, so the comparison below is like for
    // like. It catches a changed tint, a new plain colour and a different vertex count at once.
    std::vector<u32> cols(building_tris.size(), pack_color(config.col_building));
    for (size_t i = 0; i < cols.size() && i < building_colors.size(); i++)
        if (building_colors[i] != 0) cols[i] = building_colors[i];
    if (cols != w.building_colors) world_meshes_buildings(building_tris, cols);
}

void world_meshes_city(V2 world_size, std::span<const Rect> blocks, std::span<const Rect> buildings) {
    Ui_Rect_List ground;
    // The street rectangle is pushed before the blocks so that they lie on top of it.
    push_rect(&ground, 0, 0, world_size.x, world_size.y, pack_color(config.col_street));
    u32 block = pack_color(config.col_block);
    for (const Rect& r : blocks) push_rect(&ground, r.min.x, r.min.y, r.max.x, r.max.y, block);
    rects_replace(&world_meshes.background, ground);
    Ui_Rect_List bl;
    u32 col = pack_color(config.col_building);
    for (const Rect& r : buildings) push_rect(&bl, r.min.x, r.min.y, r.max.x, r.max.y, col);
    rects_replace(&world_meshes.city_buildings, bl);
    // The map's layers belong to an installed map only.
    mesh_release(&world_meshes.greens);
    mesh_release(&world_meshes.water);
    mesh_release(&world_meshes.roads);
    mesh_release(&world_meshes.buildings);
    dead_ground_release();
    world_meshes.green_verts = {};
    world_meshes.green_colors = {};
    world_meshes.building_colors = {};
}

// Frees both worlds' buffers along with the water level and dead ground held by other modules.
// Batches are reset after their buffers are destroyed, so no stale handle is destroyed again by a
// later call. The colours in built stay.
void world_meshes_release() {
    World_Meshes& w = world_meshes;
    for (Rect_Batch* b : {&w.background, &w.city_buildings}) {
        gpu_destroy_buffer(b->rect_buffer);
        gpu_destroy_buffer(b->color_buffer);
        *b = Rect_Batch{};
    }
    for (Gpu_Mesh* m : {&w.greens, &w.water, &w.roads, &w.buildings, &w.bridge_gaps, &w.dried_water}) mesh_release(m);
    water_level_release();
    dead_ground_release();
    w.green_verts = {};
    w.green_colors = {};
    w.building_colors = {};
}

void world_background_draw(const Mat4& mvp) { rect_batch_draw(mat_array(mvp), world_meshes.background); }

void world_buildings_draw(const Mat4& mvp, bool map_world) {
    // map_world must match the world last set up: world_meshes_city releases the map's mesh, while
    // the map's setters leave the city's rectangles in place.
    if (map_world) mesh_draw(mvp, world_meshes.buildings, gfx_objects.fill_pip);
    else rect_batch_draw(mat_array(mvp), world_meshes.city_buildings);
}
