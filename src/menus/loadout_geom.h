// Where everything on the loadout page lies, as pure functions of the window
// size in UI units, so the drawing and the input handler compute the same
// rectangles every frame without keeping them: three rows of slot cards
// (seven planning units, seven battle abilities, three perks), the fixed
// places of the page's lines, the back button and the page's top layer.
// Entry points: lo_screen_size, lo_card_h, lo_perk_h, lo_col_w, lo_row_top,
// lo_slot_rect, lo_slot_at, lo_row_band, lo_back_button, lo_top_rect, lo_top.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "text/ui_layers.h"

enum class Loadout_Row : u8 { Planning = 0, Battle = 1, Perks = 2 };

struct Lo_Rect {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The window in UI units.
V2 lo_screen_size();
// Derived lengths for a window of W x H UI units.
f32 lo_perk_h(f32 H);
f32 lo_card_h(f32 H);
f32 lo_col_w(f32 W);
// The top of a row's 26-unit header strip (any row but Battle and Perks: Planning's).
f32 lo_row_top(u8 row, V2 size);
// The card of slot (0..6; 0..2 for perks; larger indices continue the columns).
Lo_Rect lo_slot_rect(u8 row, i64 slot, V2 size);
struct Lo_Slot_Hit {
    i64 slot = -1;  // -1: no card holds the point
    u8 row = 0;     // Loadout_Row (Planning when none)
};
// The card holding the point, edges included; planning, then battle, then perks.
Lo_Slot_Hit lo_slot_at(V2 p, V2 size);
// A roster row's band: slot 0's top-left to slot 6's right and slot 0's
// bottom, grown by 8 units on every side (a drag let go outside it removes the card).
Lo_Rect lo_row_band(u8 row, V2 size);
// Empties the frame's widget list and appends the back button.
void lo_back_button(V2 size);

// The top layer: rectangles drawn over the page's text (picker, drag ghost).
extern Ui_Rect_List lo_top;
void lo_top_rect(f32 x0, f32 y0, f32 x1, f32 y1, f32 r, f32 g, f32 b, f32 a);
// A 0..1 colour component as a byte (components above 1 give 255).
u32 lo_pack_color(f32 r, f32 g, f32 b, f32 a);

// The level stepper of battle card `slot`: the lower and raise boxes on the
// card's bottom line (one geometry for drawing and clicks).
struct Lo_Stepper {
    Lo_Rect lower, raise;
};
Lo_Stepper lo_stepper(i64 slot, V2 size);
