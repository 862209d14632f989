// The battle bar: the speed column at the bottom right, the restart button
// left of it and the grid of ability tiles from the left edge, growing
// upwards as it needs rows.
#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "core/game_status.h"
#include "state/tool_state.h"
#include "input/toolbar.h"
#include "input/toolbar_labels.h"
#include "campaign/stage_start.h"
#include "lang/lang.h"
#include "menus/widgets.h"
#include "planning/stock.h"
#include "sim/units.h"
#include "text/font_slots.h"
#include "text/text_measure.h"

namespace {

// Measures in font cells, not in UI units; the layouts below multiply by 16 to get a width on
// screen.
f32 cells(std::string_view s) { return text_width(font_current_slot(), s); }

void push_button(const Bar_Button& b) {
    // The capacity doubles from a floor of 8, so 0 goes to 8, then 16, then 32. Growth moves the
    // buttons, so a pointer or reference to an earlier one must not be held across a push.
    if (bar_buttons.size() == bar_buttons.capacity()) bar_buttons.reserve(std::max<size_t>(bar_buttons.capacity() * 2, 8));
    bar_buttons.push_back(b);
}

}  // namespace

// Returns the column's left edge and top, from which layout_battle_bar places and sizes the
// restart button.
Bar_Corner push_speed_column() {
    const V2 ui = ui_size();
    const f32 W = ui.x, H = ui.y, g = bar_font_growth();
    const bool paused = game_status.paused;
    const i64 speed = game_status.game_speed;
    struct Row {
        std::string_view label;
        Bar_Action action;
        i64 argument;
        bool lit;
    };
    // Six rows are the most there can be: five speeds with config.dev set, four without, and the
    // pause row.
    Row rows[6];
    i64 n = 0;
    static constexpr i64 SPEEDS[5] = {1, 2, 4, 8, 16};
    const i64 speeds = config.dev ? 5 : 4;
    for (i64 i = 0; i < speeds; i++)
        rows[n++] = {speed_label(SPEEDS[i]), Bar_Action::Speed, SPEEDS[i], !paused && speed == SPEEDS[i]};
    const std::string_view resume = lang_get("bar.speed.resume"), pause = lang_get("bar.speed.pause");
    rows[n++] = {paused ? resume : pause, Bar_Action::Pause, 0, paused};
    // The widest of both pause labels, so the column keeps its width when it flips.
    f32 m = std::max(cells(resume), cells(pause));
    for (i64 i = 0; i < n; i++) m = std::max(m, cells(rows[i].label));
    // A widest label of 5.2 cells counts as 6, which gives a column 16 * 6 + 8 = 104 wide, ending
    // 16 short of the screen's right edge.
    const f32 x1 = W - 16, x0 = x1 - 8 - 16 * std::ceil(m);
    // Rows repeat every 22 + g but are 18 + g high; the + 4 takes back the gap after the last one.
    // With 5 rows and g = 0 the top is H - 122 and the last button runs from H - 34 to H - 16.
    const f32 top = (H - 16) - (f32)n * (22 + g) + 4;
    for (i64 i = 0; i < n; i++) {
        Bar_Button b;
        b.x0 = x0;
        b.x1 = x1;
        b.y0 = top + (f32)i * (22 + g);
        b.y1 = b.y0 + 18 + g;
        b.label = rows[i].label;
        b.action = rows[i].action;
        b.argument = rows[i].argument;
        b.lit = rows[i].lit;
        b.enabled = true;
        b.centered = true;
        push_button(b);
    }
    return {x0, top};
}

// Gives all tiles one common size, then fills rows from the top left, so a short row is the bottom
// one. With no tiles it returns before bar_panel is written, which keeps what it held.
void push_ability_tiles(std::span<const Bar_Tile> tiles, f32 x_limit) {
    const i64 n = (i64)tiles.size();
    if (n == 0) return;
    const V2 ui = ui_size();
    const f32 H = ui.y, g = bar_font_growth();
    f32 du = 0;
    for (const Bar_Tile& t : tiles) {
        char buf[16];
        Bar_Badge bd = bar_badge_text(buf, t.stock_badge, t.stock_item, t.count_badge, t.count);
        // The hotkey and the badge share a row with one cell between them, so they are measured
        // together.
        f32 a = std::ceil(cells(t.hotkey) + 1 + cells(bd.text));
        // The value is already whole, so this is a minimum of 5: 3 becomes 5 and 6 stays.
        if (a < 6) a = 5;
        std::string_view rest = t.label;
        // Widens the tile to the label's longest single word, because label_wrap breaks between
        // words and cannot split one.
        while (!rest.empty()) {
            Label_Break br = label_break_next(rest);
            a = std::max(a, std::ceil(cells(rest.substr(0, (size_t)br.token_end))));
            if (br.break_length == 0) break;
            rest = rest.substr((size_t)(br.token_end + br.break_length));
        }
        du = std::max(du, a);
    }
    const f32 w = std::max(96.0f, 16 * du + 16), p = w + 6;
    f32 h0 = 64 + 2 * g;
    for (const Bar_Tile& t : tiles)
        if (!label_wrap(t.label, (i64)du).rest.empty()) {
            // One label that needs a second line makes every tile taller, which keeps the rows
            // even.
            h0 += 18 + g;
            break;
        }
    // The 24 is the same margin bar_panel adds at the end, so the panel stops at or before
    // x_limit. With x_limit 700 and p = 102, 676 / 102 gives 6 columns. On a very narrow screen
    // one column is still laid out.
    const i64 c = std::max<i64>(1, (i64)((x_limit - 24) / p));
    // Division rounded up: 8 tiles in 6 columns need 13 / 6 = 2 rows.
    const i64 r = (n + c - 1) / c;
    const f32 top = (H - 16) - (f32)r * h0 - (f32)(r - 1) * 6;
    for (i64 i = 0; i < n; i++) {
        const Bar_Tile& t = tiles[(size_t)i];
        Bar_Button b;
        b.x0 = 16 + (f32)(i % c) * p;
        b.y0 = top + (f32)(i / c) * (h0 + 6);
        b.x1 = b.x0 + w;
        b.y1 = b.y0 + h0;
        b.hotkey = t.hotkey;
        b.label = t.label;
        b.stock_item = t.stock_item;
        b.stock_badge = t.stock_badge;
        b.count = t.count;
        b.count_badge = t.count_badge;
        b.action = t.action;
        b.tool = t.tool;
        b.argument = t.argument;
        b.enabled = t.enabled;
        b.lit = t.lit;
        b.ability_tile = true;
        push_button(b);
    }
    // Reaches to the screen's left and bottom edges, beyond the tiles; hint_box_place hides the
    // hint while the mouse is in it.
    bar_panel = {0, top, p * (f32)std::min(c, n) + 24, H};
}

// The order matters: the speed column fixes the restart button's place, and that button's left
// edge is the limit for the tiles.
Bar_Corner layout_battle_bar() {
    const V2 ui = ui_size();
    const f32 H = ui.y;
    // Room for the seven slots and the detonate tile.
    Bar_Tile tiles[8];
    i64 n = 0;
    const Tool armed = tool_state.armed, in_hand = tool_armed();
    for (i64 k = 0; k < 7; k++) {
        const Tool t = battle_slot_tool(k);
        if (t == Tool::None) continue;
        // The key follows the slot number k, not the tile's position, so an empty slot leaves the
        // other hotkeys unchanged. This needs the seven slot binds to be consecutive in Bind.
        tiles[n++] = bar_tile_make(bar_hotkey((Bind)((i64)Bind::Slot1 + k)), tool_btn_label(t), t, t == armed || t == in_hand);
    }
    if (units.n_c4 > 0 || armed == Tool::Detonate) {
        Bar_Tile d;
        d.hotkey = bar_hotkey(Bind::Detonate);
        d.label = lang_get("bar.btn.detonate");
        d.stock_item = Stock_Item::C4;
        d.stock_badge = true;
        d.count = units.n_c4;
        d.count_badge = true;
        d.action = Bar_Action::Tool;
        d.tool = Tool::Detonate;
        d.lit = armed == Tool::Detonate;
        // Planted charges, a battle running, and the C4 unlock time passed (or the timers off).
        d.enabled = game_status.game_state == Game_State::Playing && tool_stock_status(Tool::Detonate) == Stock_Status::Usable;
        tiles[n++] = d;
    }
    const Bar_Corner col = push_speed_column();
    Bar_Button r;
    r.x0 = col.x - 166;
    r.x1 = r.x0 + 160;
    r.y1 = H - 16;
    // As tall as the speed column, but at least 64.
    r.y0 = r.y1 - std::max(64.0f, r.y1 - col.y);
    r.label = lang_get(stage_start_state.hardcore ? "bar.btn.abandon_run" : "bar.btn.restart");
    r.action = Bar_Action::Retry;
    r.enabled = true;
    r.centered = true;
    push_button(r);
    push_ability_tiles(std::span<const Bar_Tile>(tiles, (size_t)n), r.x0);
    return {r.x0, r.y0};
}
