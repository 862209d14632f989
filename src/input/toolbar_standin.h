// Stand-in for the command bar's layout until the toolbar is built: the
// button record the HUD paints and the layout call every reader makes.
// The stand-in lays out no buttons; its rectangle is the height the camera
// already leaves for the bar (toolbar_height) across the bottom of the
// window, empty with the bar hidden or after a battle.
// Entry points: layout_toolbar, bar_buttons, bar_panel.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/stock.h"
#include "core/tools.h"

enum class Bar_Action : u8 {
    Tool = 0, Officer_Paint = 1, Speed = 2, Pause = 3, Ready = 4, Loadout = 5, Toggle_Bar = 6, Refund = 7,
    Retry = 8, View = 9, Upgrade_Tool = 10, Gate_Tool = 11, Wall_Tool = 12, Place_Click = 13, Place_Paint = 14,
    Refund_All = 15,
};

struct Bar_Button {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // a group header has x1 = y1 = 0
    std::string_view hotkey;             // the binding's short label, or empty
    std::string_view label;
    f32 price = 0;
    bool has_price = false;
    std::string_view price_unit;
    Stock_Item stock_item = Stock_Item::Police;
    bool stock_badge = false;             // shows a stock or charges badge
    i64 count = 0;
    bool count_badge = false;             // the badge shows count
    Bar_Action action = Bar_Action::Tool;
    Tool tool = Tool::None;
    i64 argument = 0;                     // the speed of a Speed button
    u8 view = 0;                          // the building view of a View button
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

extern std::vector<Bar_Button> bar_buttons;
extern Bar_Rect bar_panel;  // behind the battle bar's ability grid; x1 <= x0 = none

// Rebuilds bar_buttons and bar_panel; returns the bar's rectangle (UI units).
Bar_Rect layout_toolbar();
