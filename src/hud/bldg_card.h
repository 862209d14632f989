// The building hover card and the class panel: resting the cursor on a
// building tells the player what it is. The card (for the building the armed
// tool hovers) lists its special category, its ability or what it can become,
// whether that ability is active, and the reach a rooftop unit of the armed
// kind would have there; the class panel is a one-line strip naming the
// inspected building's category with a short blurb. This file lays both out
// (rows, texts, rectangles, in UI units); the HUD draws them. Also the two
// console commands on what is shown and charged outside the zones.
// Entry points: bldg_hover_card, bldg_class_panel, cmd_outside_zone_price,
// cmd_reset_outside_tip.
// Frame thread only.
#pragma once
#include <array>
#include <string>

#include "core/base.h"
#include "input/toolbar.h"
#include "planning/building_classes.h"

struct Admin_Args;

constexpr i64 HOVER_CARD_ROWS = 4;

struct Hover_Card_Row {
    std::string label, value;
};

struct Hover_Card {
    std::array<Hover_Card_Row, HOVER_CARD_ROWS> rows{};
    i64 count = 0;                    // rows in use; 0: no card
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    f32 value_x = 0;                  // where the value column starts
};

struct Class_Panel {
    Bldg_Class cls = Bldg_Class::None;
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    f32 title_x = 0, blurb_x = 0;
    std::string title, blurb;
};

// The card of the building the armed tool hovers; false when none is to be drawn.
bool bldg_hover_card(const Bar_Rect& toolbar, Hover_Card* out);
// The strip of the inspected special building; false when none is to be drawn.
bool bldg_class_panel(const Bar_Rect& toolbar, Class_Panel* out);

// Console: "outside zone price" [x], "reset outside tip".
void cmd_outside_zone_price(const Admin_Args& a);
void cmd_reset_outside_tip(const Admin_Args& a);
