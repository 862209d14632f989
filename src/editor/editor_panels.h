// The editor's right-hand panel chosen by its state (EXPAND MAP, the picture,
// the stages, the selection, the map, or what the armed tool will draw), the
// map panel with its figures and warnings, and the Stages tool's crowd
// table over the middle of the screen.
// Entry points: editor_layout_right_panel, editor_panel_map,
// editor_layout_crowd_table, ed_ctable (the table's rectangles).
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// The crowd table's rectangle (all zero when not laid out) and the current
// stage's row in it.
struct Ed_Ctable_Rects {
    Rect table{};
    Rect row{};
};
extern Ed_Ctable_Rects ed_ctable;

// The right panel at x (the panel is 348 wide).
void editor_layout_right_panel(f32 x);
// The map panel at x; returns the y below it.
f32 editor_panel_map(f32 x);
// The crowd table, when the Stages tool shows it; zeroes ed_ctable first.
void editor_layout_crowd_table();
