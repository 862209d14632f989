// 3D buildings: every building stands at its height with a flat roof and a
// wall per footprint edge shaded by the sun, and casts a shadow on the
// ground. The geometry is built once per map (b3d_geometry_build, from plain
// per-building inputs the frame gathers) and uploaded (b3d_upload); after
// that only the wall colours change. Buildings are grouped by 256 m map cell
// and height class, tallest class first, so each frame's visible groups
// (b3d_add_ranges) merge into few draws. Walls are instances of the shared
// quad (20 bytes each); roofs index the flat building mesh's own vertices
// (an installed map) or a roof mesh of their own (the generated city's
// rectangles).
//
// Entry points: b3d_geometry_build, b3d_upload, b3d_wall_colors_set,
// b3d_roof_colors_set, b3d_view_for, b3d_add_ranges, b3d_draw_with,
// b3d_draw_shadows_with, b3d_draw_walls, b3d_draw_roofs, b3d_release,
// b3d_height_class. Frame thread (the caller may compute the fades on the pool).
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"
#include "render/view.h"

struct B3d_Wall {
    f32 seg[4] = {0, 0, 0, 0};  // start x, y, end x, y; (dy, -dx) points out of the building
    u16 hf[2] = {0, 0};         // half floats: draw height (m), fade (0 shown .. 1 gone)
};
static_assert(sizeof(B3d_Wall) == 20);

struct B3d_Group {
    f32 min_x = 0, min_y = 0, max_x = 0, max_y = 0;  // union of its buildings' boxes
    i32 lod = 0;                                     // height class 0..6
    i32 wall_first = 0, wall_count = 0;
    i32 roof_first = 0, roof_count = 0;  // roof index list positions (map) or roof vertices (generated city)
};

struct B3d_Range {
    i32 first = 0, count = 0;
};

// What a frame draws of the buildings at this view.
struct B3d_View {
    i64 wall_lod = 7, shadow_lod = 7;  // lowest class drawn; 7 = none
    f32 lean = 0;                      // metres a roof can lean off its footprint on screen
    f32 shadow_reach = 0;              // metres of the longest shadow
};

// Per-building inputs of a build (all spans indexed by building).
struct B3d_Source {
    std::span<const i32> outline_start, outline_count;
    std::span<const V2> outline_points;
    std::span<const V2> box_min, box_max, stand;
    std::span<const f32> height;     // metres, already 0.5..1000 (unknown heights filled in)
    std::span<const f32> fade;       // 0..1; empty: none fades
    V2 world_size{};
    bool mesh_roofs = false;                  // an installed map: roofs index its flat building mesh
    std::span<const i64> mesh_vert_building;  // building of each mesh vertex (ascending)
};

// The processor side of a build.
struct B3d_Geometry {
    std::vector<B3d_Wall> walls;
    std::vector<i32> wall_building;         // building of each wall
    std::vector<i32> bldg_wall_first, bldg_wall_count;
    std::vector<B3d_Group> groups;
    std::vector<u32> roof_hf;               // per roof vertex, two half floats
    std::vector<u32> roof_index;            // into the mesh's vertices or the roof vertices
    std::vector<V2> roof_pos;               // generated city: six vertices per roofed building
    std::vector<i32> roofed;                // generated city: the roofed buildings, in vertex order
    i64 cols = 0, rows = 0;                 // 256 m grid
};

struct B3d_State {
    B3d_Geometry geo;
    bool built = false;
    f32 built_unknown = 0;       // [view3d] unknown_height the geometry was built with
    bool built_map = false;      // built for an installed map (else the generated city)
    i64 built_count = 0;         // buildings it was built from
    i64 tint_seen = -1;          // bldg_tint_gen of the last full recolouring
    u32 wall_buf = 0, wall_col_buf = 0;
    i64 wall_count = 0;
    std::vector<u32> wall_colors;
    u32 roof_pos_buf = 0, roof_col_buf = 0;  // the roofs' positions and colours (borrowed for a map)
    u32 roof_hf_buf = 0, roof_idx_buf = 0;
    i64 roof_index_count = 0;
    u32 own_pos_buf = 0, own_col_buf = 0;    // the generated city's roof vertices
    i64 own_count = 0;
    // This frame's ranges.
    std::vector<B3d_Range> walls, roofs, shadow_walls, shadow_roofs;
};

extern B3d_State b3d;
// The geometry generation: raised by every rebuild, release and colour
// refresh, and by a building height edit. Whatever caches what the buildings
// look like or hide (the camera's pick, the view test, the tallest roof)
// starts afresh when it moves. Kept apart from b3d so a release keeps it.
extern u64 b3d_gen;

// min(max(floor(log2(max(x, 1))) - 1, 0), 6).
i64 b3d_height_class(f32 metres);
// Builds walls, groups and roofs from the inputs (replacing *out).
void b3d_geometry_build(const B3d_Source& src, B3d_Geometry* out);
// Makes the GPU buffers of b3d.geo (destroying the last ones); for a map,
// the flat mesh's position and colour buffers are borrowed for the roofs.
void b3d_upload(u32 mesh_pos_buf, u32 mesh_col_buf);
// The wall colours from one tint per building; recolour: only these buildings
// (empty: all). Updates the wall colour buffer once.
void b3d_wall_colors_set(std::span<const u32> tints, std::span<const i64> recolour);
// The generated city's roof colours: each roofed building's tint six times.
void b3d_roof_colors_set(std::span<const u32> tints);
// The view's levels of detail; max_height: the tallest draw height + 0.32 m.
B3d_View b3d_view_for(const Camera_View& view, bool shadows_on, V2 shadow_offset, f32 max_height);
// Refills the four range lists with the groups that meet the ground box.
void b3d_add_ranges(Rect ground_box, const B3d_View& v);
void b3d_draw_with(const Mat4& mvp, const View_Light& light);
void b3d_draw_shadows_with(const Mat4& mvp, const View_Shadow& shadow);
void b3d_draw_walls(u32 pipeline, std::span<const B3d_Range> ranges, const void* block, size_t size, bool tinted);
void b3d_draw_roofs(u32 pipeline, std::span<const B3d_Range> ranges, const void* block, size_t size, bool tinted);
// Destroys every GPU buffer of the 3D buildings and forgets the geometry.
void b3d_release();
