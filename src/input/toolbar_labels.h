// The toolbar's words and the hint line (each tool's button label and its
// display name are tool_btn_label and tool_name, planning/loadout_names.h),
// a placed kind's
// label, the suffixes after planning prices, the speed labels, a tile's
// badge (price, stock, count, the charges the loadout brings, a wait
// timer) with the tone it is drawn in, the breaking of an ability tile's
// label over two lines, and the small box of up to four
// lines that follows the cursor to say what a drag does, when the ability
// arrives, what the right button does and how oil is erased. Nothing is kept
// between calls.
// Entry points: kind_btn_label, price_unit_label,
// garrison_price_note, speed_label, stock_count_label, loadout_charges,
// bar_item_labels, bar_badge_text, ability_delay, label_break_next,
// label_wrap, sel_order_kinds, bar_hint_layout.
#pragma once
#include <array>
#include <span>
#include <string_view>

#include "core/base.h"
#include "core/stock.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "input/toolbar.h"
#include "planning/loadout_names.h"  // tool_name, tool_btn_label

enum class Kind : u8;

std::string_view kind_btn_label(Kind k);
std::string_view price_unit_label(Stock_Item s);
// "-$N" with the dearest garrison when it is above the cheapest, else empty.
std::string_view garrison_price_note();
std::string_view speed_label(i64 multiplier);
// The stock part of a battle badge, written into buf (cut at its end).
std::string_view stock_count_label(std::span<char> buf, Stock_Item s);
// The charges the item's loadout level sends into the battle.
f32 loadout_charges(Stock_Item s);

// A badge's tone: 0 plain, 1 short, 2 informational.
struct Bar_Badge {
    std::string_view text;
    u8 tone = 0;
};
// The badge of a planning or battle tile, wait timers included, written into buf.
Bar_Badge bar_item_labels(std::span<char> buf, bool has_price, f32 price, std::string_view price_unit, bool stock_badge,
                      Stock_Item stock_item, bool count_badge, i64 count);
// The badge of a battle-bar ability tile, without price or timer.
Bar_Badge bar_badge_text(std::span<char> buf, bool stock_badge, Stock_Item stock_item, bool count_badge, i64 count);
// "%d:%02d" of the whole seconds (rounded up) into buf.
std::string_view wait_clock_text(std::span<char> buf, f32 seconds);
struct Delay {
    f32 seconds = 0;
    bool has_delay = false;
};
Delay ability_delay(Tool t);

// The next break of a label: a space (1 byte) or a zero-width space (3 bytes).
struct Label_Break {
    i64 token_end = 0;
    i64 break_length = 0;
};
Label_Break label_break_next(std::string_view text);
struct Label_Lines {
    std::string_view first;
    std::string_view rest;
};
// Breaks a label for lines of `width` cells; a word is never split.
Label_Lines label_wrap(std::string_view text, i64 width);

struct Sel_Order_Kinds {
    bool police_or_helis = false;
    bool sniper = false;
};
Sel_Order_Kinds sel_order_kinds();
// A selected unit id still resolves to a unit of that kind.
bool selection_has_kind(Kind k);

struct Hint_Lines {
    std::array<std::string_view, 4> lines{};
    i64 line_count = 0;
    i64 arrival_line = -1;  // the line that gives the arrival time, -1 none
};
struct Hint_Layout {
    bool shown = false;
    Hint_Lines lines;
    Bar_Rect box;
};
// The hint line for the toolbar's rectangle (from layout_toolbar).
Hint_Layout bar_hint_layout(const Bar_Rect& bar);
// The box's place for the lines at the mouse, kept clear of the stat panel
// and the other side panels; false when it cannot show.
bool hint_box_place(const Hint_Lines& h, V2 mouse, f32 W, f32 H, const Bar_Rect& bar, Bar_Rect* box);
