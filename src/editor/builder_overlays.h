// What the builder draws over the map's meshes as lines: the EXPAND MAP
// squares of a map with a geographic reference, the map's bounds, the
// no-civilian circles, the coast marks, the Stages tool's boundary, previous
// stage and spawn points, and the snap ring; also the veil outside the
// current stage while the Stages tool is armed.
// Entry points: tracer_line, builder_append_grid_lines,
// builder_append_scenario_overlay, editor_append_overlay, editor_draw_veil,
// ed_spawn_radius.
#pragma once
#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"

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
