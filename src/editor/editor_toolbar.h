// The editor's screen furniture, laid out once a frame and again for a click:
// the top bar (file and map buttons, the map's name), the tool column, undo
// and redo, the view buttons at the bottom right and the status, hint and
// information lines at the bottom left. Also arming a tool, the snap step,
// the map's colour presets, the click on a button and the acts the buttons
// run.
// Entry points: editor_layout_toolbar, editor_set_tool, editor_snap_cycle,
// editor_snap_m, editor_cycle_ground, editor_cycle_buildings, editor_presets_apply,
// editor_panel_click, editor_do, editor_len_text, ed_palette_wrap.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"
#include "editor/editor_state.h"

void editor_layout_toolbar();
// Arms a tool: a new tool plays its sound, leaves EXPAND MAP and empties the draft.
void editor_set_tool(Ed_Tool t);
// Steps the snap grid (off, 1, 2, 5, 10 m) and says so on the status line.
void editor_snap_cycle();
// The snap step in metres of an index (0 = off).
f32 editor_snap_m(i64 index);
// Lays the editor out again and runs the first button under the point; true
// when a button was hit, enabled or not.
bool editor_panel_click(V2 p);
void editor_do(u8 act, i64 payload);
// A length in metres as its text ("editor.len_m" below 1 km, else "editor.len_km").
std::string_view editor_len_text(f32 m);
// Steps the map's ground or buildings colour preset (7 of each, wrapping),
// undoably, and shows its colours at once.
void editor_cycle_ground(bool forward);
void editor_cycle_buildings(bool forward);
// Both presets into the loader's override pair, the configuration read again,
// and what was built from the old colours built again.
void editor_presets_apply();
// A tool label wrapped to lines of 11 cells at its spaces and hyphens.
std::string ed_palette_wrap(std::string_view label);
