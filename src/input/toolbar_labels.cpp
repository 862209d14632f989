/*
 * Makes the toolbar's short texts and decides what the hint box at the mouse says and where it
 * stands. The badge functions format into a buffer owned by the caller and return a view into it,
 * so the text lives no longer than that buffer; delay and key texts for the hint are put in frame
 * text instead. label_break_next finds one break at a time, and label_wrap steps through them to
 * fill a first line. bar_hint_layout collects lines from the armed tool, the game state and the
 * selection, then hands them to hint_box_place for size and position.
 */
#include "input/toolbar_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "abilities/actions.h"
#include "abilities/spray.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "state/sandbox.h"
#include "hud/statpanel.h"
#include "input/hud_hit.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "lang/lang.h"
#include "state/menu_status.h"
#include "planning/garrison.h"
#include "planning/stock.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "sim/units.h"
#include "text/font_slots.h"
#include "text/text_measure.h"
#include "menus/widgets.h"
#include "zones/safezone.h"

namespace {



// printf into buf, cut on a whole UTF-8 character when it does not fit.
std::string_view buf_format(std::span<char> buf, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
std::string_view buf_format(std::span<char> buf, const char* fmt, ...) {
    if (buf.empty()) return {};
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf.data(), buf.size(), fmt, ap);
    va_end(ap);
    if (n < 0) return {};
    // vsnprintf returns the length the full text would have had, so it is limited to what was
    // stored: 20 bytes meant for a 16-byte buffer leave 15 and the terminator.
    size_t len = std::min((size_t)n, buf.size() - 1);
    return text_cut_bytes(std::string_view(buf.data(), len), len);
}

// Halves go away from zero, so 2.5 becomes 3, where "%.0f" in the default rounding mode prints 2.
// garrison_price_note therefore rounds before it formats.
f64 round_half_away(f64 v) { return std::round(v); }


struct Wait_Clock {
    i64 minutes = 0, seconds = 0;
};
Wait_Clock wait_clock(f32 wait) {
    // Rounding up keeps 0:01 on show until the wait is really over; 61.2 seconds become 62 and
    // read 1:02.
    i64 n = (i64)std::ceil(wait);
    return {n / 60, n % 60};
}

// The first group gets the drag tip whenever it is armed, the second only while the paint place
// mode is on.
bool drag_tip_tool(Tool t) {
    switch (t) {
        case Tool::Police: case Tool::Sniper: case Tool::Mine: case Tool::Bomber: case Tool::Firebomb:
        case Tool::Stungas: case Tool::Corridor: case Tool::Hold: case Tool::Paint: case Tool::Decoy:
        case Tool::CallArms: case Tool::Cluster: case Tool::AC130:
            return true;
        case Tool::Mortar: case Tool::Garrison: case Tool::Nest: case Tool::GasMortar: case Tool::FireMortar:
        case Tool::Howitzer: case Tool::MLRS: case Tool::Railgun:
            return tool_state.place_paint;
        default: return false;
    }
}

// The number text of a delay: whole numbers without decimals, others with one.
std::string_view delay_text(f32 d) {
    // This buffer ends with the call, so the text is pushed to frame text before it is returned.
    char buf[64];
    std::string_view s = d == std::floor(d) ? buf_format(buf, "%.0f", (double)d) : buf_format(buf, "%.1f", (double)d);
    return frame_text_push(s);
}

}  // namespace

std::string_view kind_btn_label(Kind k) {
    switch (k) {
        case Kind::Police: return lang_get("selpanel.officer");
        case Kind::Sniper: return lang_get("bar.btn.sniper");
        case Kind::Mortar: return lang_get("bar.btn.mortar");
        case Kind::Garrison: return lang_get("bar.btn.garrison");
        case Kind::Nest: return lang_get("bar.btn.turret");
        case Kind::Mine: return lang_get("bar.btn.mine");
        case Kind::C4: return lang_get("bar.btn.c4");
        case Kind::Battleship: return lang_get("bar.btn.battleship");
        default: return "?";
    }
}

std::string_view price_unit_label(Stock_Item s) {
    switch (s) {
        // Garrisons get a second price in place of a unit: after a price of 100 the badge can read
        // "$100-$250".
        case Stock_Item::Garrison: return garrison_price_note();
        case Stock_Item::Corridor: return lang_get("bar.price_unit.area");
        case Stock_Item::Hold: return lang_get("bar.price_unit.radius");
        case Stock_Item::Decoy: return lang_get("bar.price_unit.each");
        case Stock_Item::Wall: return lang_get("bar.price_unit.cell");
        default: return {};
    }
}

std::string_view garrison_price_note() {
    garrison_labels_refresh();
    f64 lo = round_half_away(garrison_state.bar_price_min), hi = round_half_away(garrison_state.bar_price_max);
    // Compares the rounded prices, so 100.2 and 100.4 count as equal and give no suffix. Written
    // as a negation, the test also returns empty when a price is NaN.
    if (!(hi > lo)) return {};
    return frame_text_format("-$%.0f", hi);
}

// Works by thresholds, so a speed between two steps takes the lower label: 3 reads as 2x and 5 as
// 4x, while 0 falls to 1x.
std::string_view speed_label(i64 m) {
    if (m >= 16) return lang_get("bar.speed.16x");
    if (m >= 8) return lang_get("bar.speed.8x");
    if (m >= 4) return lang_get("bar.speed.4x");
    if (m < 2) return lang_get("bar.speed.1x");
    return lang_get("bar.speed.2x");
}

std::string_view stock_count_label(std::span<char> buf, Stock_Item s) {
    if (sandbox_state.sandbox_on) {
        // Stock never runs out here: while a spray lays this item the badge counts its spots.
        if (tool_state.spray_active && spray_item() == s) return buf_format(buf, "x%lld", (long long)spray_state.laid);
        std::string_view u = lang_get("sandbox.stock_unlimited");
        return buf_format(buf, "%.*s", (int)u.size(), u.data());
    }
    const f32 left = stock_left(s);
    if (s == Stock_Item::Corridor || s == Stock_Item::Hold) return buf_format(buf, "%.0fm", (double)left);
    // Wall stock is doubled for display: 15 left reads "30m", where a corridor with 15 left reads
    // "15m".
    if (s == Stock_Item::Wall) return buf_format(buf, "%.0fm", 2.0 * left);
    return buf_format(buf, "x%.0f", (double)left);
}

// An item that has no loadout entry counts as 0 charges, which the badges show in the short tone.
f32 loadout_charges(Stock_Item s) {
    std::optional<Loadout_Item> l = stock_loadout_item(s);
    return l ? loadout_item_charges(*l) : 0;
}

std::string_view wait_clock_text(std::span<char> buf, f32 seconds) {
    Wait_Clock w = wait_clock(seconds);
    return buf_format(buf, "%lld:%02lld", (long long)w.minutes, (long long)w.seconds);
}

// The first case that applies decides the badge: a count, then the stock in battle, then a price,
// then the loadout's charges. A price is thus shown only in planning and hides the charges.
Bar_Badge bar_item_labels(std::span<char> buf, bool has_price, f32 price, std::string_view price_unit, bool stock_badge,
                      Stock_Item item, bool count_badge, i64 count) {
    const Game_State gs = game_status.game_state;
    const bool battle = gs != Game_State::Planning;
    // Stays 0 in planning and for tiles without a stock badge, so the wait > 0 tests below also
    // cover those cases.
    const f32 wait = battle && stock_badge ? stock_wait_left(item).left : 0;
    const Wait_Clock w = wait_clock(wait);
    if (count_badge) {
        if (gs == Game_State::Playing && stock_badge && wait > 0)
            return {buf_format(buf, "x%lld  %lld:%02lld", (long long)count, (long long)w.minutes, (long long)w.seconds),
                    2};
        return {buf_format(buf, "x%lld", (long long)count), (u8)(count < 1 ? 1 : 0)};
    }
    if (battle) {
        if (!stock_badge) return {};
        // The stock text needs its own buffer because it is then an argument to formatting into
        // buf; printing a buffer into itself is undefined.
        char sbuf[16];
        std::string_view s = stock_count_label(sbuf, item);
        if (wait > 0)
            return {buf_format(buf, "%.*s  %lld:%02lld", (int)s.size(), s.data(), (long long)w.minutes,
                               (long long)w.seconds),
                    2};
        // The small threshold makes a float remainder near zero count as empty.
        return {buf_format(buf, "%.*s", (int)s.size(), s.data()), (u8)(stock_left(item) > 0.0001f ? 0 : 1)};
    }
    if (has_price) {
        // Cents appear only below 10: 2.5 gives "$2.50", 40 gives "$40", and a price of zero stays
        // "$0".
        const bool cents = price != 0 && price < 10;
        std::string_view t = cents ? buf_format(buf, "$%.2f%.*s", (double)price, (int)price_unit.size(), price_unit.data())
                                   : buf_format(buf, "$%.0f%.*s", (double)price, (int)price_unit.size(), price_unit.data());
        // Both sides are rounded to whole amounts first, so a price of 100.4 is not marked short
        // when the money is 100.
        const bool short_of = round_half_away(price) > round_half_away(stage_globals.money);
        return {t, (u8)(short_of ? 1 : 0)};
    }
    if (!stock_badge) return {};
    const f32 c = loadout_charges(item);
    return {buf_format(buf, "x%.0f", (double)c), (u8)(c > 0.0001f ? 2 : 1)};
}

// Follows the same order as bar_item_labels for counts and stock. push_ability_tiles measures this
// text to find the tile width.
Bar_Badge bar_badge_text(std::span<char> buf, bool stock_badge, Stock_Item item, bool count_badge, i64 count) {
    if (count_badge) return {buf_format(buf, "x%lld", (long long)count), (u8)(count < 1 ? 1 : 0)};
    if (!stock_badge) return {};
    if (game_status.game_state != Game_State::Planning)
        return {stock_count_label(buf, item), (u8)(stock_left(item) > 0.0001f ? 0 : 1)};
    const f32 c = loadout_charges(item);
    return {buf_format(buf, "x%.0f", (double)c), (u8)(c > 0.0001f ? 2 : 1)};
}

// The numbers are the indices ability_arrival_seconds expects, so they must stay in step with it;
// 6 and 16 have no tool here. Unlisted tools return early with no delay, and so does an arrival
// time of zero in effect, since has_delay stays false.
Delay ability_delay(Tool t) {
    i64 kind = -1;
    switch (t) {
        case Tool::Police: kind = 0; break;
        case Tool::Bomber: kind = 1; break;
        case Tool::Firebomb: kind = 2; break;
        case Tool::Stungas: kind = 3; break;
        case Tool::Heli: kind = 4; break;
        case Tool::CallArms: kind = 5; break;
        case Tool::Decoy: kind = 7; break;
        case Tool::APC: kind = 8; break;
        case Tool::Rally: kind = 9; break;
        case Tool::Bus: kind = 10; break;
        case Tool::Missile: kind = 11; break;
        case Tool::Medevac: kind = 12; break;
        case Tool::Dozer: kind = 13; break;
        case Tool::Tank: kind = 14; break;
        case Tool::Cure: kind = 15; break;
        case Tool::Nuke: kind = 17; break;
        case Tool::Demolition: kind = 18; break;
        case Tool::SeekDestroy: kind = 19; break;
        case Tool::Cluster: kind = 20; break;
        case Tool::AC130: kind = 21; break;
        default: return {};
    }
    f32 s = ability_arrival_seconds(kind);
    return {s, s > 0};
}

// Both results count bytes, and a break_length of 0 means the text ended without a break. "Call
// arms" gives {4, 1}: the next token starts at byte 5.
Label_Break label_break_next(std::string_view text) {
    static constexpr std::string_view ZWSP = "\xE2\x80\x8B";
    const size_t sp = text.find(' ');
    const size_t zw = text.find(ZWSP);
    if (sp == std::string_view::npos && zw == std::string_view::npos) return {(i64)text.size(), 0};
    // When both kinds of break occur, the earlier one wins.
    if (zw != std::string_view::npos && (sp == std::string_view::npos || zw < sp)) return {(i64)zw, 3};
    return {(i64)sp, 1};
}

// Fills the first line with as many words as fit and leaves the break itself out of both parts. At
// one cell per letter, "Fire mortar strike" in 11 cells gives "Fire mortar" and "strike". It
// breaks once only, so the rest may itself be wider than the width.
Label_Lines label_wrap(std::string_view text, i64 width) {
    const i64 slot = font_current_slot();
    if (text.empty() || text_width(slot, text) <= (f32)width) return {text, {}};
    i64 pos = 0, best_end = -1, best_next = -1;
    while (pos < (i64)text.size()) {
        Label_Break b = label_break_next(text.substr((size_t)pos));
        if (b.break_length == 0) break;  // the last token, with no break after it
        const i64 end = pos + b.token_end;
        // Measures from the start of the label, not just the new word, so earlier words and spaces
        // count too.
        if (text_width(slot, text.substr(0, (size_t)end)) > (f32)width) break;
        best_end = end;
        best_next = end + b.break_length;
        pos = best_next;
    }
    // Not even the first word fits, or there is no break: the whole label stays on one line, and
    // the empty rest tells callers it did not wrap.
    if (best_end < 0) return {text, {}};
    return {text.substr(0, (size_t)best_end), text.substr((size_t)best_next)};
}

bool selection_has_kind(Kind k) {
    for (i64 id : selection.units) {
        const i64 i = unit_index(id);
        if (i >= 0 && units.kinds[(size_t)i] == k) return true;
    }
    return false;
}

Sel_Order_Kinds sel_order_kinds() {
    return {!selection.helis.empty() || selection_has_kind(Kind::Police), selection_has_kind(Kind::Sniper)};
}

bool hint_box_place(const Hint_Lines& h, V2 m, f32 W, f32 H, const Bar_Rect& bar, Bar_Rect* box) {
    // The edges count as inside, but a rectangle without width contains nothing, so a default one
    // does not block the hint.
    auto inside = [&](const Bar_Rect& r) { return r.x0 < r.x1 && r.x0 <= m.x && m.x <= r.x1 && r.y0 <= m.y && m.y <= r.y1; };
    if (inside(bar) || inside(bar_panel) || hud_panels_hit(m)) return false;
    size_t longest = 0;
    for (i64 i = 0; i < h.line_count; i++) longest = std::max(longest, h.lines[(size_t)i].size());
    // Sized at 16 units per byte of the longest line: 20 bytes give 336 wide, and two lines give a
    // height of 32 + 4 + 8 = 44.
    const f32 F = 16.0f * (f32)longest + 16;
    const f32 G = 16.0f * (f32)h.line_count + 4.0f * (f32)(h.line_count - 1) + 8;
    f32 x = m.x + 18;
    // The box stands right of the mouse and flips to its left when it would pass the right margin.
    if (m.x + 18 + F > W - 16) x = m.x - 18 - F;
    x = std::max(x, 16.0f);
    // The inner max keeps this bound at 16 or more, so a box wider than the screen still starts at
    // the left margin.
    x = std::min(x, std::max(W - 16 - F, 16.0f));
    // The box flips above the mouse when it would reach into the bar, not just when it would leave
    // the screen.
    const f32 ylim = std::min(H, bar.y0);
    f32 y = m.y + 16;
    if (m.y + 16 + G > ylim) y = m.y - 16 - G;
    y = std::max(y, 0.0f);
    y = std::min(y, std::max(H - G, 0.0f));
    // Takes x and y by pointer and may move them, so the box is written only afterwards; on a
    // false return *box is left untouched.
    if (!tip_clear_of_panels(&x, &y, F, G)) return false;
    *box = {x, y, x + F, y + G};
    return true;
}

Hint_Layout bar_hint_layout(const Bar_Rect& bar) {
    Hint_Layout out;
    const App_Mode am = game_status.app_mode;
    const bool tilt_held = input.tilt_hold_down && max_tilt() > 0 && am != App_Mode::Menu && am != App_Mode::Editor;
    // No hint while the in-game menu is open or the camera is being tilted or gliding.
    if (ingame_menu_open || input.tilt_drag || camera.glide_on || tilt_held) return out;
    const Game_State gs = game_status.game_state;
    const bool cine = dev_state.cinematic;
    const Tool armed = tool_armed();
    Hint_Lines& h = out.lines;
    // There is no bounds check, and the array holds four lines. At most three can meet as the
    // cases stand: drag tip, arrival and cancel. A new line has to respect that limit.
    auto add = [&](std::string_view s) { h.lines[(size_t)h.line_count++] = s; };
    if (!cine && drag_tip_tool(armed)) add(lang_get("bar.drag_tip"));
    if (gs == Game_State::Playing && !cine) {
        Delay d = ability_delay(armed);
        if (d.has_delay) {
            // Taken before add, while line_count is still the index the arrival line will get.
            h.arrival_line = h.line_count;
            add(lang_fill("bar.arrives_in", {{"s", delay_text(d.seconds)}}));
        }
    }
    if (gs == Game_State::Planning || gs == Game_State::Playing) {
        const Tool_State& ts = tool_state;
        const bool drawing = ts.zone_draw == Play_Mode::Build;
        if (drawing || armed != Tool::None || ts.upgrade_tool || ts.gate_tool || ts.wall_tool) {
            std::string_view key = bar_hotkey(Bind::Cancel);
            // With no key bound to Cancel the line is dropped, and the selection hints below are
            // not tried in its place.
            if (!key.empty()) {
                std::string_view k = frame_text_push(text_cut_bytes(key, 64));
                // Once the drawn zone has a corner, the hint speaks of undoing that corner; before
                // that, of cancelling. Unlike the other tips, the lines of this block also show in
                // cinematic mode.
                const bool corner = drawing && !zone_state.draft.empty();
                add(lang_fill(corner ? "bar.rmb.undo_corner" : "bar.rmb.cancel", {{"key", k}}));
            }
        } else if (gs == Game_State::Planning) {
            Sel_Order_Kinds k = sel_order_kinds();
            // In a mixed selection police and helicopters take precedence, so the sniper hint
            // appears only without them.
            if (k.police_or_helis) add(lang_get("bar.rmb.reposition_here"));
            else if (k.sniper) add(lang_get("bar.rmb.reaim_sniper"));
        }
    }
    if (armed == Tool::Oil && gs == Game_State::Planning && !camera.glide_on && !cine) add(lang_get("bar.oil_erase_tip"));
    if (h.line_count == 0) return out;
    const V2 ui = ui_size();
    // The lines stay filled in even when no place is found, so shown has to be checked before box
    // is used.
    out.shown = hint_box_place(h, input.mouse_pos, ui.x, ui.y, bar, &out.box);
    return out;
}
