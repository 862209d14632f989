// Small display rules the HUD follows when it draws its panels: the
// rectangle of a row in a list panel, where a height's label stands on the
// HEIGHT view legend's bar and whether it fits there, and the order of the
// unit hover card's rows. Pure functions of their arguments, the [colors]
// ramp floor and the font growth. (The ring and arrow shapes of the co-op
// marks are text/ui_layers.h's ui_ring and ui_arrow.)
// Entry points: panel_row_rect, height_legend_tick, unit_card_row_less.
#pragma once
#include "core/base.h"
#include "core/tools.h"

enum class Kind : u8;

// Row n of a list whose rows start at top and span left..right: 24 UI
// pixels a row (more while a font file is drawn larger); the row's box is
// inset one pixel at the top, two at the bottom and eight at the right.
struct Row_Rect {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Row_Rect panel_row_rect(f32 top, f32 left, f32 right, i64 n);
// The height of one list row.
f32 panel_row_height();

// The hover card's rows: snipers, mortars, garrisons, nests, mines, C4,
// battleships, then police, every other kind first; one kind by tool.
bool unit_card_row_less(Kind a_kind, Tool a_tool, Kind b_kind, Tool b_tool);

// The legend bar: 352 UI pixels long, starting 8 right of the legend's left.
constexpr f32 HEIGHT_LEGEND_BAR = 352;

struct Legend_Tick {
    f32 x = 0;         // the label's centre (and the tick's), UI pixels
    bool fits = false; // clear of the "0 M" label and inside the bar
};
// The tick of height v (metres) on a bar whose legend starts at left, with
// top the tallest height; font: the text slot the labels are measured in.
Legend_Tick height_legend_tick(i64 v, f32 left, f32 top, i64 font);
