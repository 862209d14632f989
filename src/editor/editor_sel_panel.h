// The selection panel: what is selected, the properties the selected
// elements share ("editor.mixed" where they differ) with the rows that change
// them, the class a single typed building will have in play, and the block of
// selection buttons. Also paste in the middle of the map view, which sits
// beside it (going to a warning is the warnings' own).
// Entry points: Ed_Bldg_Sum, editor_sel_building_sum, editor_play_list_of,
// editor_panel_selection, editor_sel_buttons, editor_paste_middle.
#pragma once
#include <string>

#include "core/base.h"

// What the selected buildings share.
struct Ed_Bldg_Sum {
    f32 height = 0;  // metres of the first
    bool same_height = false;
    u8 kind = 0;     // Building_Kind of the first
    bool same_kind = false;
    std::string type;  // the first's type name; empty when none
    bool same_type = false;
};

// The summary of the selected buildings, cached by the selection, the
// document's generation and the counts of places and buildings.
const Ed_Bldg_Sum& editor_sel_building_sum();
// The Class_List building b would have in play, worked out over its density
// square and the window round it.
u8 editor_play_list_of(i64 b);
// Lays out the panel at x for the selected kinds (bit 1 << Ed_Kind) and count.
void editor_panel_selection(f32 x, u32 kinds, i64 count);
// The selection buttons with their top-left corner at (x, y).
void editor_sel_buttons(f32 x, f32 y);
// Pastes the clipboard at the ground point in the middle of the map view.
void editor_paste_middle();
// Forgets the cached summary and play class (a new editor run).
// A test seam: only tests call it; the game does not.
void editor_sel_panel_reset();
