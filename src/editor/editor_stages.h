// The Stages tool's right-hand panel and the small edits only it makes: which
// stage is current, adding, inserting, deleting and clearing stages, the
// boundary's size, the stage's crowd and cost estimate, the map-wide
// difficulty, subtitle, density, styles and welcome text, the nesting check
// and the current stage's settings with the two outbreak choices.
// Entry points: editor_panel_stages, editor_stage_set, editor_stage_choice,
// editor_density_step, editor_difficulty_step, editor_stage_add_act,
// editor_stage_insert_act, editor_stage_delete_act, editor_stage_clear,
// editor_setting_remove, ED_PER_SITE_LADDER.
#pragma once
#include <array>
#include <string_view>

#include "core/base.h"

// The zombies-per-site steps of the outbreak choice.
constexpr std::array<i64, 12> ED_PER_SITE_LADDER{25, 50, 75, 100, 150, 200, 250, 300, 400, 500, 750, 1000};

// Lays the panel out at x (348 wide) into the editor's widget and text lists.
void editor_panel_stages(f32 x);
// Sets `key` of the current stage to `value`; an empty value removes it. The
// caller takes the undo snapshot.
void editor_stage_set(std::string_view key, std::string_view value);
// Steps an outbreak choice of the current stage: 0 the sites (0..40, 0 =
// automatic), 1 the zombies per site along the ladder.
void editor_stage_choice(i64 choice, bool up);
// Steps the density by ten percent of the configured one (10..300 %, 100 % =
// automatic). Undoable.
void editor_density_step(bool up);
// Steps the map's difficulty within 0 (unrated) .. 5. Undoable.
void editor_difficulty_step(i64 direction);
// Appends a stage after the last and makes it current.
void editor_stage_add_act();
// Inserts a stage before the current one and makes it current.
void editor_stage_insert_act();
// Deletes the current stage when there are at least two.
void editor_stage_delete_act();
// The current stage's boundary loses every control point.
void editor_stage_clear();
// Removes setting `index` of the current stage; nothing when out of range.
void editor_setting_remove(i64 index);
