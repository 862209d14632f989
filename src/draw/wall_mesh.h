// Wall mesh and breach marks: every battle and planning frame the walls are
// drawn from their records, as flat bands on the ground or, in the 3D view,
// as sun-shaded prisms that sink as they wear. A band is wider and darker the
// higher its fortify level; each cell fades as its health falls; gates show
// in their own colour with square posts at their ends. The walls of the zone
// under the cursor are drawn lighter and outlined; while the lasso drafts a
// zone, the walls it would lay are previewed along its edges. A second
// builder marks trouble: a pulsing glow over the weakest part of every worn
// stretch, and a red ring round each breach. The sunk bridge cells get a
// water mesh.
//
// Batches: fill_batch (flat bands; poly slot 3, breach marks slot 17),
// wall_solid_batch (3D prisms; the Zone_Walls solid slot) and
// wall_outline_batch (the 3D view's outline of the hovered zone's walls; slot 16).
//
// Entry points: build_wall_verts (every frame: builds and draws slot 3),
// wall_verts_build (the same without the draw), append_wall,
// append_wall_band, wall_band_outline, breach_marks_build,
// breach_marks_verts, wall_extras_draw, rebuild_bridge_gap_batch,
// zone_walls_draw (the 3D prisms), weak_point_ring (an overlay builder).
// Frame thread.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"
#include "draw/overlay.h"
#include "world/buildings.h"

extern Overlay_Batch wall_outline_batch;

// One piece of a wall band along the wall's axis.
struct Wall_Station {
    f32 at = 0;         // distance along the axis from the edge's start to the piece's cell centre
    u8 drawn = 0;       // the piece is drawn
    u8 pad0[3] = {};
    u32 color = 0;      // packed colour of the piece
    u8 building = 0;    // the piece stands on a building cell (an end reaching into a building)
    u8 gate = 0;        // the piece's cell is a gate cell
    u8 pad1[2] = {};
};

struct Wall_Band {
    bool drawn = false;
    V2 start{};  // the edge's start point a
    V2 axis{};   // unit axis
};

// Empties the three batches and appends every active wall (the hovered
// zone's last), then the lasso's preview. height: the wall height of the 3D
// view, 0 for the flat view.
void wall_verts_build(f32 height);
// wall_verts_build, then fill_batch drawn in poly slot 3.
void build_wall_verts(const Mat4& mvp, f32 height);
void append_wall(const Barricade& wall, bool hovered, f32 height, std::vector<Wall_Station>* stations,
                 std::vector<i64>* scratch, std::vector<u32>* colours);
Wall_Band append_wall_band(std::span<const i64> cells, std::span<const u32> colours, V2 a, V2 b, f32 half_width,
                           std::vector<Wall_Station>* stations, std::vector<i64>* scratch, f32 height);
void wall_band_outline(std::span<const Wall_Station> stations, V2 start, V2 axis, f32 half_width, f32 line_width,
                       u32 color, bool lifted, u32 gate_color, f32 height);
// Empties fill_batch and appends the breach rings and the weak-wall glows at
// real time t (seconds).
void breach_marks_verts(f64 t);
// breach_marks_verts at the clock's time, drawn in poly slot 17.
void breach_marks_build(const Mat4& mvp);
// The hovered zone's 3D outline (slot 16).
void wall_extras_draw(const Mat4& mvp);
// The water mesh over the sunk bridge cells (world_meshes.bridge_gaps).
void rebuild_bridge_gap_batch();
// Stands the walls up in the 3D view: draws the prisms wall_solid_batch holds.
void zone_walls_draw(const Mat4& mvp);

// The ring round the weakest cell of the hovered zone's (or wall part's)
// worn walls, in the alternate line batch so it shows above everything.
void weak_point_ring();
