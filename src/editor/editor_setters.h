// The property setters behind the selection panel's rows and the choice
// dialog: each changes one property of the selected elements of its kind in
// one undoable change, or, when none of that kind is selected, the setting
// the armed tool gives new elements. Values outside the limits are clamped.
// Also the class-density square a building is grouped by.
// Entry points: editor_height_step, editor_height_set, editor_width_step,
// editor_toggle_bridge, editor_set_line_kind, editor_reverse_lines,
// editor_set_area_kind, editor_set_green_kind, editor_radius_step,
// editor_apply_choice, editor_set_buildings_type, editor_density_cell,
// ed_height_tenths.
#pragma once
#include <utility>

#include "core/base.h"
#include "core/vec2.h"
#include "install/builder.h"

// A height in metres as stored: tenths, rounded half up, 0 for 0 or less.
u16 ed_height_tenths(f32 metres);

void editor_height_step(f32 step);
// Sets the height (clamped to 0..600 m; 0 = unknown).
void editor_height_set(f32 metres);
void editor_width_step(f32 step);
// Marks every selected road a bridge, or clears them all when all are.
void editor_toggle_bridge();
void editor_set_line_kind(i32 kind);  // 0 river, 1 coast
void editor_reverse_lines();
void editor_set_area_kind(u8 kind);   // 0 lake, 1 island
void editor_set_green_kind(i32 kind); // 0 park, 1 woods
void editor_radius_step(f32 step);
// The choice dialog's pick: sub-kind 0 sets the use (Building_Kind), 1 the type.
void editor_apply_choice(i64 sub_kind, i64 value);
// Gives the selected buildings type `type` (an EDITOR_TYPES index; below 0
// clears their types), or sets the type of new buildings when none is selected.
void editor_set_buildings_type(i64 type);
// The square (column, row) of side `size` holding the centre of the
// building's box, counted from `origin`.
std::pair<i64, i64> editor_density_cell(const Ed_Building& b, V2 origin, f64 size);
