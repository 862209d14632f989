/*
 * Rebuilds the toolbar's button list from the game state and supplies the pieces from which the
 * planning and battle bars are put together. layout_toolbar empties the shared list and panel
 * first, then either finishes alone or hands over to the layout of one bar. Tiles from
 * bar_tile_make carry content but no position; push_group measures them as a column, gives them
 * coordinates and appends them as buttons.
 */
#include "input/toolbar.h"

#include <algorithm>
#include <cstdio>

#include "core/game_status.h"
#include "hud/hud_common.h"
#include "input/toolbar_labels.h"
#include "state/toolbar_state.h"
#include "lang/lang.h"
#include "state/player_settings.h"
#include "menus/settings.h"
#include "menus/loadout_picks.h"
#include "menus/widgets.h"
#include "planning/stock.h"
#include "sim/units.h"
#include "text/font_slots.h"
#include "text/text_measure.h"

f32 bar_build_x = 0, bar_build_bottom = 0;
f32 bar_money_x0 = 0, bar_money_x1 = 0;

namespace {

f32 cells(std::string_view s) { return text_width(font_current_slot(), s); }

void list_reserve() {
    // Doubling growth from at least 8 entries; the list never shrinks.
    if (bar_buttons.capacity() < 8) bar_buttons.reserve(8);
}

// Relies on list_reserve having run, since doubling a capacity of 0 would reserve nothing.
// Clearing a vector keeps its capacity, so later layouts reuse the space.
void push_button(const Bar_Button& b) {
    if (bar_buttons.size() == bar_buttons.capacity()) bar_buttons.reserve(bar_buttons.capacity() * 2);
    bar_buttons.push_back(b);
}

}  // namespace

Tool battle_slot_tool(i64 slot) { return loadout_slot_tool(slot); }

f32 bar_font_growth() { return hud_row_growth(); }

std::string_view bar_hotkey(Bind b) {
    // Key 0 means unbound. The labels are formatted on first need, and the view returned points
    // into binds_state, so it is good only until they are formatted again.
    if (binds_state.binds[(size_t)b].key == 0) return {};
    if (!binds_state.labels_valid) binds_format_all();
    const Bind_Label& l = binds_state.short_labels[(size_t)b];
    return std::string_view(l.text, l.len);
}

Stock_Item bar_stock_item(Tool t) {
    std::optional<Stock_Item> item = tool_stock_item(t);
    return item ? *item : Stock_Item::Police;
}

// The tile keeps views of the hotkey and label, so their text must outlive it. Prices appear only
// outside battle, and not for loadout items or the safe zone; after the battle nothing is enabled.
Bar_Tile bar_tile_make(std::string_view hotkey, std::string_view label, Tool t, bool lit) {
    Bar_Tile b;
    b.hotkey = hotkey;
    b.label = label;
    const Stock_Item item = bar_stock_item(t);
    const Game_State gs = game_status.game_state;
    if (gs == Game_State::Playing) {
        b.enabled = tool_stock_status(t) == Stock_Status::Usable;
        b.stock_badge = true;
    } else if (gs == Game_State::Won || gs == Game_State::Lost) {
        b.enabled = false;
        b.stock_badge = true;
    } else if (stock_loadout_item(item)) {
        // A battle ability on the planning bar: its badge tells the charges the loadout brings.
        b.enabled = false;
        b.stock_badge = true;
    } else if (t == Tool::SafeZone) {
        b.enabled = tool_stock_status(Tool::SafeZone) == Stock_Status::Usable;
    } else {
        b.price = stock_price(item);
        b.price_unit = price_unit_label(item);
        b.has_price = true;
        b.enabled = tool_stock_status(t) == Stock_Status::Usable;
        b.stock_badge = true;
    }
    b.stock_item = item;
    b.action = Bar_Action::Tool;
    b.tool = t;
    b.lit = lit;
    return b;
}

// Hotkeys and badges are measured apart, so all rows share one width. A 1-cell hotkey and 5-cell
// label need (1 + 3) * 16 + 80 = 144, plus 16 is 160; a 3-cell badge adds 48 + 16, giving 224.
f32 bar_group_width(std::span<const Bar_Tile> tiles) {
    f32 c = 0, badge = 0;
    for (const Bar_Tile& t : tiles) {
        f32 hot = t.hotkey.empty() ? 0 : (cells(t.hotkey) + 3) * 16;
        c = std::max(c, hot + cells(t.label) * 16);
        char buf[40];
        Bar_Badge bd = bar_item_labels(buf, t.has_price, t.price, t.price_unit, t.stock_badge, t.stock_item,
                                   t.count_badge, t.count);
        if (!bd.text.empty()) badge = std::max(badge, cells(bd.text) * 16);
    }
    f32 w = c + 16;
    if (badge > 0) w += badge + 16;
    return std::max(w, 96.0f);
}

f32 push_group(f32 x, f32 y, std::string_view header, std::span<const Bar_Tile> tiles) {
    if (tiles.empty()) return x;
    const f32 g = bar_font_growth();
    const f32 w = bar_group_width(tiles);
    if (!header.empty()) {
        Bar_Button h;
        h.x0 = x;
        h.y0 = y;
        h.label = header;
        h.header = true;
        push_button(h);
        // A header moves the tiles down by its own row. With g = 0 and y = 100, the tiles start at
        // 116 and 138, each 18 high with a gap of 4.
        y += 16 + g;
    }
    for (const Bar_Tile& t : tiles) {
        Bar_Button b;
        b.x0 = x;
        b.y0 = y;
        b.x1 = x + w;
        b.y1 = y + 18 + g;
        b.hotkey = t.hotkey;
        b.label = t.label;
        b.price = t.price;
        b.has_price = t.has_price;
        b.price_unit = t.price_unit;
        b.stock_item = t.stock_item;
        b.stock_badge = t.stock_badge;
        b.count = t.count;
        b.count_badge = t.count_badge;
        b.action = t.action;
        b.tool = t.tool;
        b.argument = t.argument;
        b.view = t.view;
        b.enabled = t.enabled;
        b.lit = t.lit;
        push_button(b);
        y += 22 + g;
    }
    return x + w + 14;
}

Bar_Rect layout_toolbar() {
    list_reserve();
    bar_buttons.clear();
    bar_panel = Bar_Rect{};
    const V2 ui = ui_size();
    const f32 W = ui.x, H = ui.y;
    const Game_State gs = game_status.game_state;
    // Zero width marks the bar as absent, and the list stays empty.
    if (gs == Game_State::Won || gs == Game_State::Lost) return {0, H, 0, H};
    if (toolbar_hidden && gs == Game_State::Playing) {
        Bar_Button b;
        b.x0 = W - 206;
        b.y0 = H - 38;
        b.x1 = W - 16;
        b.y1 = H - 16;
        b.label = lang_get("bar.show_bar");
        b.action = Bar_Action::Toggle_Bar;
        b.enabled = true;
        push_button(b);
        return {b.x0, b.y0, b.x1, b.y1};
    }
    // Planning fills the full width from the returned top down; the battle bar's rectangle starts
    // at its returned corner instead.
    if (gs == Game_State::Planning) return {0, layout_planning_bar(), W, H};
    const Bar_Corner c = layout_battle_bar();
    return {c.x, c.y, W, H};
}

