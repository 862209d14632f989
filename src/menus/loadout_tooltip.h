// The loadout screen's stat panels: the battle-ability tooltip (what one
// charge of an ability delivers, when it arrives and when it becomes usable)
// and the hover panel that shows it, or a planning unit's figures, beside the
// card or picker entry under the pointer. The panel is rebuilt every frame as
// the last step of loadout_draw and drawn by loadout_frame over the page.
// Entry points: loadout_item_tooltip, loadout_min_range_row,
// loadout_unit_panel, loadout_panel_place, loadout_hover_panel, lo_panel.
#pragma once
#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "hud/statpanel.h"

// Fills the zeroed panel for the battle ability of the Tool; false, nothing
// written, for a Tool that is no ability's.
bool loadout_item_tooltip(Stat_Panel* p, Tool tool);
// Range rows with the minimum split out: the bar's value names the base range
// (or the base-to-reach span), a text row the minimum when it is above 0.
void loadout_min_range_row(Stat_Panel* p, f32 base, f32 range, f32 minimum);
// Fills the zeroed panel for a planning unit's card (its figures at level 1
// on open ground, from the settings alone); false for a Tool with no panel.
bool loadout_unit_panel(Stat_Panel* p, Tool tool);

// The anchor a panel goes beside: the card's box; in the picker the entry's
// box, with the picker panel's own left and right edges for the side tests.
struct Lo_Anchor {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool picker = false;
    f32 panel_x0 = 0, panel_x1 = 0;
};
// Lays the filled panel out beside the anchor in a window of W x H UI units:
// right of it, else left, else below (above when below would leave the
// window), kept 12 units inside the window.
void loadout_panel_place(Stat_Panel* p, const Lo_Anchor& a, f32 W, f32 H);

// The panel shown this frame, kept for the loadout screen's drawing.
struct Lo_Panel {
    Stat_Panel panel;
    bool shown = false;
};
extern Lo_Panel lo_panel;
// The last step of loadout_draw: the panel of the card or picker entry
// under the pointer (or the keyboard's), or none.
void loadout_hover_panel(V2 size);
