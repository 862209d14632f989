// The toolbar's buttons as its latest layout placed them: the record the
// HUD paints, the click router and the HUD hit test read, and the building
// view legend lines up with. input/toolbar.h lays them out.
// Entry points: bar_buttons, bar_panel, rect_holds.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/stock.h"
#include "core/tools.h"
#include "core/vec2.h"

enum class Bar_Action : u8 {
    Tool = 0, Officer_Paint = 1, Speed = 2, Pause = 3, Ready = 4, Loadout = 5, Toggle_Bar = 6, Refund = 7,
    Retry = 8, View = 9, Upgrade_Tool = 10, Gate_Tool = 11, Wall_Tool = 12, Place_Click = 13, Place_Paint = 14,
    Refund_All = 15,
};
constexpr int BAR_ACTION_COUNT = 16;
// The actions' names as the frame_shot report spells them.
extern const char* const BAR_ACTION_NAMES[BAR_ACTION_COUNT];

struct Bar_Button {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // a group header has x1 = y1 = 0
    std::string_view hotkey;             // the binding's short label, or empty
    std::string_view label;
    f32 price = 0;
    bool has_price = false;
    std::string_view price_unit;          // written after the price
    Stock_Item stock_item = Stock_Item::Police;
    bool stock_badge = false;             // shows a stock or charges badge
    i64 count = 0;
    bool count_badge = false;             // the badge shows count
    Bar_Action action = Bar_Action::Tool;
    Tool tool = Tool::None;
    i64 argument = 0;                     // the speed of a Speed button
    u8 view = 0;                          // the building view of a View button: 1 classes, 2 height, 5 owners
    bool enabled = false;
    bool lit = false;                     // drawn bright
    bool header = false;                  // a group header's caption
    bool centered = false;                // only the label, centred
    bool ability_tile = false;            // a battle-bar ability tile
    bool hidden = false;                  // not painted
};

struct Bar_Rect {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

extern std::vector<Bar_Button> bar_buttons;  // the latest layout's buttons, headers before their groups
extern Bar_Rect bar_panel;  // behind the battle bar's ability grid; x1 <= x0 = none

// Inside x0 <= x <= x1, y0 <= y <= y1, for a rectangle with x1 > x0.
inline bool rect_holds(const Bar_Rect& r, V2 p) { return r.x1 > r.x0 && r.x0 <= p.x && p.x <= r.x1 && r.y0 <= p.y && p.y <= r.y1; }
