// The bottom toolbar: the strip of buttons the player clicks. While planning
// a wide bar of captioned groups (units to place, evacuation, build tools,
// what is selected, views and place modes) with the READY column at its
// right; in a battle a grid of ability tiles at the bottom left, a speed
// column at the bottom right and a restart button between; none once the
// battle is over; a lone show button while the HUD is hidden in a battle.
//
// The layout keeps nothing between calls: layout_toolbar rebuilds the whole
// list from the game state each time a reader needs it (the HUD, the click
// router, the HUD hit test, the world tools), many times a frame, so it
// allocates nothing once the list has grown.
//
// The buttons' record (bar_buttons, bar_panel) is state/toolbar_buttons.h's.
// Entry points: layout_toolbar; the building blocks
// the two bars share (bar_font_growth, bar_hotkey, bar_tile_make,
// bar_group_width, push_group).
// The planning bar is toolbar_planning.cpp, the battle bar toolbar_battle.cpp.
#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "config/keybinds.h"
#include "core/base.h"
#include "core/stock.h"
#include "core/tools.h"
#include "state/toolbar_buttons.h"

// A button before it is placed.
struct Bar_Tile {
    std::string_view hotkey;
    std::string_view label;
    std::string_view price_unit;
    f32 price = 0;
    bool has_price = false;
    Stock_Item stock_item = Stock_Item::Police;
    bool stock_badge = false;
    i64 count = 0;
    bool count_badge = false;
    Bar_Action action = Bar_Action::Tool;
    Tool tool = Tool::None;
    i64 argument = 0;
    u8 view = 0;
    bool enabled = false;
    bool lit = false;
};

// Where the planning bar's build group begins and the y below its fourth row.
extern f32 bar_build_x, bar_build_bottom;
// The stretch of the planning bar's lower rows the money line may use: from
// where the deploy group ends to the view group dropped under the build group
// (or the READY column), gaps included.
extern f32 bar_money_x0, bar_money_x1;

// Rebuilds bar_buttons and bar_panel; returns the bar's rectangle (UI units),
// empty (x1 <= x0) after the battle. It does not cover bar_panel.
Bar_Rect layout_toolbar();
// The extra height of a text row when font-file letters are enlarged.
f32 bar_font_growth();
// The binding's short key label (empty when unbound).
std::string_view bar_hotkey(Bind b);
// The stock item a tile of the tool shows: the item of the tool, Police for
// the tools that draw on none.
Stock_Item bar_stock_item(Tool t);
Bar_Tile bar_tile_make(std::string_view hotkey, std::string_view label, Tool t, bool lit);
f32 bar_group_width(std::span<const Bar_Tile> tiles);
// Appends an optional header and the tiles as one column at (x, y); returns
// where the next group begins (x itself when there are no tiles).
f32 push_group(f32 x, f32 y, std::string_view header, std::span<const Bar_Tile> tiles);
// Puts on the planning roster every unlocked placeable tool with pieces on the board but no slot.
// The battle-bar slot's tool (None when empty).
Tool battle_slot_tool(i64 slot);

// The two bars (toolbar_planning.cpp, toolbar_battle.cpp).
f32 layout_planning_bar();  // returns the bar's top
f32 layout_transport();     // the READY column; returns its left edge
struct Bar_Corner {
    f32 x = 0, y = 0;
};
Bar_Corner layout_battle_bar();
Bar_Corner push_speed_column();
void push_ability_tiles(std::span<const Bar_Tile> tiles, f32 x_limit);
// The planning bar's height at font growth g (240 at g = 0).
inline f32 planning_bar_height(f32 g) { return 7 * (22 + g) + (16 + g) + (38 + 2 * g) + 16 + 16; }
