// What the builder draws over the map's meshes as lines: the EXPAND MAP
// squares of a map with a geographic reference, the map's bounds, the
// no-civilian circles, the coast marks, the Stages tool's boundary, previous
// stage and spawn points, and the snap ring; also the veil outside the
// current stage while the Stages tool is armed.
// Under the lines, the tool's fills: the selection (the first
// ED_SEL_FILL_MAX elements), the hovered element and the shape being drawn.
// Entry points: tracer_line, builder_append_grid_lines,
// builder_append_scenario_overlay, editor_append_overlay, editor_draw_veil,
// ed_spawn_radius, editor_build_fills, editor_fill_element,
// editor_fill_selection, ed_fill_poly, ed_fills (the batches).
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"

// The fills of a frame: A the highlights (selection and hover); the drafts'
// fills go to the editor's draft_verts and draft_cols.
struct Ed_Fills {
    std::vector<V2> pos;
    std::vector<u32> col;
};
extern Ed_Fills ed_fills;
// The selection fills at most this many elements a frame; outlines show them all.
constexpr size_t ED_SEL_FILL_MAX = 400;

// Appends the segment a-b to the overlay line batch.
void tracer_line(V2 a, V2 b, u32 colour);
void builder_append_grid_lines();
void builder_append_scenario_overlay();
// Every line overlay in its order, drawn as one batch.
void editor_append_overlay(const Mat4& mvp);
// The veil outside the current stage (Stages tool only).
void editor_draw_veil(const Mat4& mvp);
// The radius a spawn shows: its own, else the configured one, else the one
// the outbreak sizes by the land of the stage last installed.
f32 ed_spawn_radius(f32 own, f32 land_km2);
// Appends one element's triangles and one colour per corner to ed_fills;
// nothing for a reference that names no element.
struct Ed_Ref;
void editor_fill_element(Ed_Ref r, u32 colour);
// The first ED_SEL_FILL_MAX selected elements in the selection colour.
void editor_fill_selection();
// Ear-clips a ring into the draft fills, one colour per added corner.
void ed_fill_poly(std::span<const V2> ring, u32 colour);
// Rebuilds the frame's fills from the selection, the pointer and the draft;
// draws them when given a matrix.
void editor_build_fills(const Mat4* mvp);
