// Overlay batches and primitives: the world overlays of a frame (rings,
// fills, cursors, previews, markers, wall bands) are built here on the
// processor as coloured geometry in world metres and drawn by the frame
// through the batch draws (render/batches.h).
//
// Batches: line_batch (line list; tracer slot 0), line_batch_alt (line list,
// while lines_to_alt; tracer slot 1), fill_batch (triangles; each fill
// builder empties it, fills it and has it drawn into its own poly slot),
// tool_circle_batch (triangles; poly slots 14 and 15), wall_solid_batch (3D
// wall prisms; the Zone_Walls solid slot).
//
// Colours are packed RGBA8 with red in the low byte (pack_color).
//
// Entry points: pack_color, add_line, add_circle, add_dashed_circle, add_tool_circle, add_quad,
// add_disc, add_wedge, roof_lift, add_lifted_quad, add_wall_prism,
// overlay_batch_clear, overlay_lines_reset, draw_ground_overlays. Frame
// thread only.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"
#include "core/vec3.h"
#include "state/camera_view.h"

struct Overlay_Batch {
    std::vector<V2> positions;  // world metres
    std::vector<u32> colors;    // one per position
};

struct Overlay_Solid_Batch {
    std::vector<V3> positions;  // x, y in world metres, z up from the ground
    std::vector<u32> colors;
};

extern Overlay_Batch line_batch, line_batch_alt, fill_batch, tool_circle_batch;
extern Overlay_Solid_Batch wall_solid_batch;
extern bool lines_to_alt;

u32 pack_color(const f32 c[4]);
void add_line(V2 a, V2 b, u32 color);
void add_circle(V2 centre, f32 radius, u32 color, i64 segments);
// The same ring as a dash line: every other of its segments, from the first.
void add_dashed_circle(V2 centre, f32 radius, u32 color, i64 segments);
void add_tool_circle(V2 centre, f32 radius, u32 color, i64 segments, bool fill);
void add_quad(V2 a, V2 b, V2 c, V2 d, u32 color);
void add_disc(V2 centre, f32 radius, u32 color, i64 segments);
void add_wedge(V2 centre, V2 dir, f32 half_angle, f32 inner, f32 outer, u32 color, i64 segments);
// Where a point h metres above the ground point p shows on the ground in a 3D
// view (a height that is not a number counts as just below the eye); p itself
// in the flat view or for h = 0.
V2 roof_lift(const Camera_View& view, V2 p, f32 h);
void add_lifted_quad(const Camera_View& view, V2 o, V2 u, V2 v, f32 from_u, f32 to_u, f32 from_v, f32 to_v, f32 height,
                     u32 color);
void add_wall_prism(V2 a, V2 b, V2 n, f32 half_width, f32 height, u32 color);
// Empties a batch, keeping its storage.
void overlay_batch_clear(Overlay_Batch* b);
// The frame's reset before the overlay builders: both line batches and the
// tool-circle batch emptied, lines_to_alt cleared.
void overlay_lines_reset();
// After the overlay builders: line_batch (line slot 0) and tool_circle_batch
// (poly slot 14). In the 3D view they lie on the ground: what the buildings
// hide is drawn again faint ([view3d] overlay_hidden_alpha), the circles'
// hidden part in slot 15.
void draw_ground_overlays(const Mat4& mvp, bool deep);
