// The loadout page, rebuilt every frame from the loadout state: a dark
// background, header and subtitle, the skill-point summary and the loadout
// flash, three rows of slot cards (planning units, battle abilities with
// their level steppers, perks), the back button and the help line; over it
// the picker and the drag ghost. Texts go to a list drawn layer by layer.
// Entry points: loadout_frame, loadout_draw, lo_print, lo_text_draw, lo_texts,
// cards_flow_layout, card_title_fits, lo_fit.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Lo_Text {
    f32 x = 0, y = 0;   // top-left of the first cell, UI units
    f32 size = 16;      // one character cell, UI units
    u8 r = 0, g = 0, b = 0;
    std::string text;
    i64 layer = 0;      // 0: with the page; 2: over the top layer
};
extern std::vector<Lo_Text> lo_texts;

void lo_print(f32 x, f32 y, f32 size, u8 r, u8 g, u8 b, std::string_view text, i64 layer);
// Prints every text of the layer, then puts the canvas back to 16-unit cells.
void lo_text_draw(V2 size, i64 layer);

// A text fitted to `avail` UI units: 16, 12 or 8 units a cell (at most cap), cut to fit.
struct Lo_Fit {
    f32 size = 16;
    std::string_view text;
};
Lo_Fit lo_fit(std::string_view text, f32 avail, f32 cap = 16);

struct Card_Sizes {
    f32 small = 8, title = 8, body = 8;
};
// The card text sizes for an inner card width of w UI units: the title size
// is the largest at which every unit and ability name fits its card.
Card_Sizes cards_flow_layout(f32 w);
// Every word fits `cells` and the whole text wraps into at most two lines.
bool card_title_fits(std::string_view text, i64 cells);

// One frame of the loadout screen.
void loadout_frame();
// Builds the page, the picker and the drag ghost.
void loadout_draw(V2 size);
