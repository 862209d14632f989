/*
 * Draws the loadout screen anew each frame from the campaign state and loadout_ui. loadout_frame
 * advances the clocks and runs the passes, and calls loadout_draw, which empties the shared queues
 * and refills them: ui_rects for the base boxes, lo_top for boxes above them and lo_texts for text
 * with a layer number. Nothing reaches the screen while the queues fill; loadout_frame then sends
 * them out from the bottom layer up, and that order decides what covers what. Text is measured in
 * cells, whose width in UI units is the text size, and most of the layout arithmetic here converts
 * between the two.
 */
#include "menus/loadout_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "campaign/campaign.h"
#include "campaign/stage_economy.h"
#include "config/config.h"
#include "config/keybinds.h"
#include "hud/statpanel_draw.h"
#include "core/loadout.h"
#include "lang/lang.h"
#include "devtools/readout.h"
#include "menus/battle_order.h"
#include "menus/confirm.h"
#include "menus/loadout_geom.h"
#include "menus/loadout_input.h"
#include "menus/loadout_picker.h"
#include "menus/loadout_picks.h"
#include "menus/loadout_text.h"
#include "menus/loadout_tooltip.h"
#include "state/player_settings.h"
#include "menus/widgets.h"
#include "planning/perks.h"
#include "planning/roster.h"
#include "planning/stock_count.h"
#include "platform/app.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "state/window_shell.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

// The frame's text queue: loadout_draw empties it, lo_print appends to it, and lo_text_draw goes
// through it once per layer.
std::vector<Lo_Text> lo_texts;

namespace {

constexpr u8 PLANNING = (u8)Loadout_Row::Planning;
constexpr u8 BATTLE = (u8)Loadout_Row::Battle;
constexpr u8 PERKS = (u8)Loadout_Row::Perks;
// One beat of the hint pulse, in seconds (the same at any frame rate).
constexpr f64 HINT_PULSE_SECONDS = 1.5;

// Channels run from 0 to 1, whereas lo_print takes its colours as bytes from 0 to 255.
struct Rgba {
    f32 c[4];
};
constexpr Rgba PLAN_BORDER{{0.4f, 0.7f, 0.96f, 1}}, PLAN_FILL{{0.08f, 0.14f, 0.22f, 1}};
constexpr Rgba PLAN_EMPTY_BORDER{{0.2f, 0.33f, 0.46f, 1}};
constexpr Rgba BATTLE_BORDER{{0.9f, 0.38f, 0.36f, 1}}, BATTLE_FILL{{0.2f, 0.09f, 0.09f, 1}};
constexpr Rgba BATTLE_EMPTY_BORDER{{0.46f, 0.22f, 0.21f, 1}};
constexpr Rgba EMPTY_FILL{{0.06f, 0.07f, 0.09f, 1}};
constexpr Rgba HOVER_BORDER{{0.95f, 0.96f, 0.98f, 1}};

i64 font() { return text_frame.font_slot; }
// Gives a width in cells. Multiply by the text size for UI units: 10 cells at size 12 take 120.
f32 cells(std::string_view s) { return text_width(font(), s); }

void box(const Lo_Rect& r, const Rgba& border, const Rgba& fill) { ui_box_bordered(r.x0, r.y0, r.x1, r.y1, border.c, fill.c); }

void rect(f32 x0, f32 y0, f32 x1, f32 y1, const Rgba& c) {
    push_ui_rect(x0, y0, x1, y1, ui_pack_color(c.c[0], c.c[1], c.c[2], c.c[3]));
}

// Blends per channel: v = 0 gives a, v = 1 gives b.
Rgba mix(const Rgba& a, const Rgba& b, f32 v) {
    Rgba o;
    for (int i = 0; i < 4; i++) o.c[i] = (1 - v) * a.c[i] + v * b.c[i];
    return o;
}

// The short label of the Slot1..Slot7 binding (empty: no key), or its full
// label, which names an unbound key as such.
std::string_view slot_label(i64 slot, bool full) {
    // Labels are cached and formatted again here once they have been marked stale.
    if (!binds_state.labels_valid) binds_format_all();
    // The clamp keeps the index within Slot1 to Slot7 for any slot number.
    size_t b = (size_t)Bind::Slot1 + (size_t)std::clamp<i64>(slot, 0, 6);
    if (!full && binds_state.binds[b].key == 0) return {};
    const Bind_Label& l = full ? binds_state.labels[b] : binds_state.short_labels[b];
    // The view refers to the cached label, so use it before the labels are formatted again.
    return {l.text, l.len};
}

// Wraps `text` into at most `max` lines of `width` cells; a text that does not
// fit ends its last line with "..".
std::vector<std::string> wrap_cut(std::string_view text, i64 width, i64 max) {
    std::vector<std::string> out;
    // Zero or negative line counts are accepted, so callers can pass the result of a height
    // calculation unchecked.
    if (max <= 0 || text.empty()) return out;
    std::array<std::string_view, 24> buf;
    i64 n = 0;
    // The buffer holds 24 lines, which caps the result whatever max says.
    bool more = text_wrap_lines(text, width, std::span<std::string_view>(buf.data(), (size_t)std::min<i64>(max, 24)), &n);
    for (i64 i = 0; i < n; i++) out.emplace_back(buf[(size_t)i]);
    // Two cells are given up for the dots: at width 20 the last line is cut to 18 cells, so with
    // ".." it still fits.
    if (more && !out.empty()) out.back() = std::string(text_fit(out.back(), (f32)std::max<i64>(width - 2, 0))) + "..";
    return out;
}

struct Hover {
    u8 row = 0;
    i64 slot = -1;
};

// Decides which slot is lit. An open picker keeps its own slot lit, then keyboard focus counts,
// then the pointer. Slot -1 means none.
Hover hovered(V2 size) {
    const Loadout_Ui& u = loadout_ui;
    if (u.picker.open) return {u.picker.row, u.picker.slot};
    Hover h;
    if (u.keyboard) {
        h = {u.focus_row, u.focus_col};
    } else {
        Lo_Slot_Hit s = lo_slot_at(u.pointer, size);
        h = {s.row, s.slot};
    }
    // During a drag, slots of other rows stay unlit, because ghost_draw counts only the card's own
    // row as a drop target.
    if (u.drag.dragging && h.row != u.drag.roster) h.slot = -1;
    return h;
}

// The battle slot whose pulse hints at an ability to buy, or -1.
i64 hint_slot() {
    i64 c = battle_slots_filled();
    // Seven filled slots leave no room for a hint.
    if (c > 6) return -1;
    if (!battle_order.loaded) battle_order_load();
    for (Loadout_Item it : battle_order.items) {
        Tool t = loadout_item_tool(it);
        bool on_bar = false;
        for (i64 s = 0; s < ROSTER_SLOTS; s++) on_bar |= loadout_slot_tool(s) == t;
        if (tool_unlocked(t) && !on_bar && loadout_item_cost((u8)it) <= loadout_sp_left())
            return loadout_slot_tool(c) == Tool::None ? c : -1;
    }
    return -1;
}

void row_header(u8 row, V2 size, std::string_view title_key, i64 filled, i64 of, u8 r, u8 g, u8 b) {
    std::string text = std::string(lang_get(title_key)) + "   " + std::to_string(filled) + "/" + std::to_string(of);
    // The 48 is a margin of 24 on both sides.
    Lo_Fit f = lo_fit(text, size.x - 48);
    // Centres the text in a band of 18 units, so a smaller size stays in line: size 16 starts 5
    // units below the row top, size 8 starts 9 below.
    lo_print(24, lo_row_top(row, size) + (18 - f.size) / 2 + 4, f.size, r, g, b, f.text, 0);
}

// Fills a card from both ends: key, price and name from the top, stepper or map count from the
// bottom. The recharge lines and then the description share the lines left between them, so a long
// name shortens the description.
void slot_card(u8 row, i64 slot, V2 size, const Card_Sizes& cs, Hover hov, i64 hint) {
    const Loadout_Ui& u = loadout_ui;
    const Lo_Rect r = lo_slot_rect(row, slot, size);
    const bool battle = row == BATTLE;
    Tool t = battle ? loadout_slot_tool(slot) : roster_slot_tool(slot);
    // A card being dragged is drawn as an empty slot while ghost_draw shows it at the pointer. The
    // roster itself does not change until the drop.
    const bool dragged_out = u.drag.dragging && u.drag.roster == row && u.drag.slot == slot;
    const bool empty = t == Tool::None || dragged_out;
    const bool is_hovered = hov.row == row && hov.slot == slot;
    Rgba border = battle ? (empty ? BATTLE_EMPTY_BORDER : BATTLE_BORDER) : (empty ? PLAN_EMPTY_BORDER : PLAN_BORDER);
    Rgba fill = empty ? EMPTY_FILL : battle ? BATTLE_FILL : PLAN_FILL;
    if (battle && empty && slot == hint) {
        // Swings between 0 and 1 once per beat: at 0.375 s, a quarter of 1.5, the sine is 1 and v
        // is 1; at 1.125 s v is 0.
        f32 v = 0.5f + 0.5f * (f32)std::sin(2 * M_PI * std::fmod(u.pulse_clock, HINT_PULSE_SECONDS) / HINT_PULSE_SECONDS);
        border = mix({{0.55f, 0.45f, 0.18f, 1}}, {{1, 0.92f, 0.55f, 1}}, v);
        // Pushed before the card's box, which covers its middle and leaves a glowing rim of 3
        // units.
        rect(r.x0 - 3, r.y0 - 3, r.x1 + 3, r.y1 + 3, mix({{0.05f, 0.06f, 0.08f, 1}}, border, 0.6f * v));
    }
    // Comes after the hint, so hover wins over the pulse colour.
    if (is_hovered) border = HOVER_BORDER;
    box(r, border, fill);
    // Inner width in cells, with 8 units of padding on both sides: 132 units at size 12 give 11
    // cells. The minimum of 1 keeps the wrapping from getting a width of zero.
    const i64 title_cells = std::max<i64>(1, (i64)((lo_col_w(size.x) - 16) / cs.title));
    const i64 body_cells = std::max<i64>(1, (i64)((lo_col_w(size.x) - 16) / cs.body));
    const i64 small_cells = std::max<i64>(1, (i64)((lo_col_w(size.x) - 16) / cs.small));
    std::string_view key = slot_label(slot, false);
    if (!key.empty()) {
        if (battle) lo_print(r.x0 + 8, r.y0 + 8, cs.small, 255, 210, 205, key, 0);
        else lo_print(r.x0 + 8, r.y0 + 8, cs.small, 200, 228, 255, key, 0);
    }
    if (empty) {
        u8 c = is_hovered ? 230 : 120;
        u8 c2 = is_hovered ? 232 : 124, c3 = is_hovered ? 238 : 134;
        lo_print((r.x0 + r.x1 - 16) / 2, (r.y0 + r.y1) / 2 - 18, 16, c, c2, c3, "+", 0);
        Lo_Fit f = lo_fit(lang_get("loadout.card_choose"), r.x1 - r.x0 - 16);
        lo_print((r.x0 + r.x1 - f.size * cells(f.text)) / 2, (r.y0 + r.y1) / 2 + 4, f.size, c, c2, c3, f.text, 0);
        return;
    }
    // Empty for a tool that is no loadout item. The recharge lines and the stepper depend on it.
    std::optional<Loadout_Item> item = loadout_item_of(t);
    Loadout_Card_Text c = loadout_card_text(row, t, Perk::Extra_Zones);
    // a. Price, right-aligned on the top line beside the key label.
    f32 key_cells = key.empty() ? -1 : cells(key);
    i64 cost_cells = (i64)std::floor((r.x1 - r.x0 - 16 - cs.small * (key_cells + 1)) / cs.small);
    std::string_view cost = text_fit(c.cost, (f32)std::max<i64>(cost_cells, 0));
    f32 cx = r.x1 - 8 - cells(cost) * cs.small;
    if (battle) lo_print(cx, r.y0 + 8, cs.small, 255, 240, 150, cost, 0);
    else lo_print(cx, r.y0 + 8, cs.small, 150, 230, 200, cost, 0);
    // b. Name, up to two lines.
    f32 y = r.y0 + 8 + cs.small + 8;
    std::array<std::string_view, 2> name_lines;
    i64 nn = 0;
    text_wrap_lines(c.name, title_cells, std::span<std::string_view>(name_lines), &nn);
    for (i64 i = 0; i < nn; i++) {
        lo_print(r.x0 + 8, y, cs.title, 245, 248, 250, text_fit(name_lines[(size_t)i], (f32)title_cells), 0);
        y += cs.title + 4;
    }
    // Takes back the gap added after the last name line; with no lines there is none to take back.
    const f32 name_end = nn > 0 ? y - 4 : y;
    // c. The bottom block: the stepper (battle) or one small line (planning).
    const f32 bottom = r.y1 - 8;
    const f32 top = battle ? bottom - 26 : bottom - cs.small;
    // Counts the body lines that fit, keeping 4 units free below the name and 6 above the bottom
    // block. With name_end 100, top 200 and size 12 that is 90 / 16, so 5 lines. The cap of 24
    // equals the buffer in wrap_cut.
    i64 k = std::min<i64>(24, std::max<i64>(0, (i64)(((top - 6) - (name_end + 4)) / (cs.body + 4))));
    if (battle && item) {
        // d. Recharge lines, upwards from the stepper.
        std::vector<std::string> rl = wrap_cut(loadout_recharge_text((u8)*item), body_cells, std::min<i64>(k, 2));
        // Places the block so that its last line ends 6 units above the stepper. Two lines of size
        // 12 start at top - 34, and the second ends at top - 6.
        f32 ry = top - 6 - (f32)rl.size() * (cs.body + 4) + 4;
        for (const std::string& line : rl) {
            lo_print(r.x0 + 8, ry, cs.body, 255, 189, 180, line, 0);
            ry += cs.body + 4;
        }
        k -= (i64)rl.size();
    }
    // e. Description.
    std::string desc = battle && item ? loadout_desc_key((u8)*item) : c.desc;
    f32 dy = name_end + 4;
    for (const std::string& line : wrap_cut(desc, body_cells, k)) {
        lo_print(r.x0 + 8, dy, cs.body, 165, 175, 195, line, 0);
        dy += cs.body + 4;
    }
    if (battle && item) {
        // f. The level stepper.
        const u8 i = (u8)*item;
        // Uses the same lo_stepper rectangles as mouse_down, so the drawn buttons and the areas
        // that react agree.
        Lo_Stepper st = lo_stepper(slot, size);
        const Rgba knob{{0.1f, 0.11f, 0.13f, 1}}, off{{0.2f, 0.21f, 0.24f, 1}};
        // The minus button is dimmed at level 0, and the plus button when the card text says no
        // level can be added.
        box(st.lower, campaign_run.loadout[i] > 0 ? Rgba{{0.34f, 0.36f, 0.42f, 1}} : off, knob);
        box(st.raise, c.can_add ? Rgba{{0.3f, 0.62f, 0.42f, 1}} : off, knob);
        lo_print((st.lower.x0 + st.lower.x1 - 16) / 2, top + 5, 16, 230, 230, 236, "-", 0);
        lo_print((st.raise.x0 + st.raise.x1 - 16) / 2, top + 5, 16, 230, 230, 236, "+", 0);
        std::string lvl = loadout_card_level_text(i, true);
        Lo_Fit f = lo_fit(lvl, st.raise.x0 - st.lower.x1 - 4);
        lo_print((st.lower.x1 + st.raise.x0 - f.size * cells(f.text)) / 2, top + (26 - f.size) / 2, f.size, 240, 244,
                 250, f.text, 0);
    } else if (!battle) {
        // g. How many stand on the map.
        i64 n = stock_item_count(t);
        if (n >= 1) {
            std::string on = std::string(lang_fill("loadout.on_map", {{"n", std::to_string(n)}}));
            lo_print(r.x0 + 8, bottom - cs.small, cs.small, 150, 230, 200, text_fit(on, (f32)small_cells), 0);
        }
    }
}

void perk_row(V2 size, Hover hov) {
    i64 filled = 0;
    const Perk_Slots slots = perk_slots();
    const i64 home = perk_home_campaign_index();
    // Each filled slot adds one to the count in the header.
    for (const Perk_Slot& s : slots) filled += s.filled;
    row_header(PERKS, size, "perk.row", filled, 3, 120, 225, 140);
    for (i64 s = 0; s < 3; s++) {
        const Lo_Rect r = lo_slot_rect(PERKS, s, size);
        const f32 w = r.x1 - r.x0 - 16;
        const Perk_Slot v = slots[(size_t)s];
        const bool is_hovered = hov.row == PERKS && hov.slot == s;
        Rgba border = v.filled ? Rgba{{0.36f, 0.8f, 0.46f, 1}} : Rgba{{0.19f, 0.38f, 0.24f, 1}};
        Rgba fill = v.filled ? Rgba{{0.06f, 0.16f, 0.09f, 1}} : EMPTY_FILL;
        if (is_hovered) border = HOVER_BORDER;
        box(r, border, fill);
        if (!v.filled) {
            Lo_Fit f = lo_fit(lang_get("loadout.card_choose"), w);
            u8 c = is_hovered ? 230 : 120;
            lo_print((r.x0 + r.x1 - f.size * cells(f.text)) / 2, (r.y0 + r.y1 - f.size) / 2, f.size, c,
                     is_hovered ? 232 : 124, is_hovered ? 238 : 134, f.text, 0);
            continue;
        }
        std::string_view tag = v.locked ? lang_get("loadout.locked") : std::string_view{};
        // The campaign's own perk is marked as such in the first slot.
        if (s == 0 && home >= 0 && (i64)v.perk == home) tag = lang_get("perk.home.tag");
        const f32 tag_size = w / 12 >= 24 ? 12 : 8;
        std::string pname = perk_name_key(v.perk);
        // The name gives up the tag's width plus one cell: with w 300 and a tag of 6 cells at size
        // 12, 216 units remain.
        Lo_Fit nf = lo_fit(pname, tag.empty() ? w : w - tag_size * (cells(tag) + 1));
        lo_print(r.x0 + 8, r.y0 + 8, nf.size, 240, 248, 242, nf.text, 0);
        if (!tag.empty())
            lo_print(r.x1 - 8 - cells(tag) * tag_size, r.y0 + 8 + (nf.size - tag_size) / 2, tag_size, 120, 225, 140, tag,
                     0);
        const f32 t = w / 12 >= 30 ? 12 : 8;
        const f32 first = r.y0 + 8 + nf.size + 6;
        // The extra 4 is there because the last line needs no gap below it: 60 units at size 12
        // hold (60 + 4) / 16 = 4 lines. A card too low for text gives zero or less, which wrap_cut
        // turns into no lines.
        i64 lines = std::min<i64>(24, (i64)((r.y1 - 8 - first + 4) / (t + 4)));
        f32 y = first;
        for (const std::string& line : wrap_cut(perk_text(v.perk), std::max<i64>(1, (i64)(w / t)), lines)) {
            lo_print(r.x0 + 8, y, t, 175, 205, 185, line, 0);
            y += t + 4;
        }
    }
}

void picker_draw(V2 size) {
    const Loadout_Picker& p = loadout_ui.picker;
    Picker_List l = loadout_picker_build(size);
    // Darkens the whole screen behind the panel.
    lo_top_rect(0, 0, size.x, size.y, 0, 0, 0, 0.6f);
    const Lo_Rect& pn = l.panel;
    if (p.row == BATTLE) lo_top_rect(pn.x0, pn.y0, pn.x1, pn.y1, 0.9f, 0.38f, 0.36f, 1);
    else if (p.row == PLANNING) lo_top_rect(pn.x0, pn.y0, pn.x1, pn.y1, 0.4f, 0.7f, 0.96f, 1);
    else lo_top_rect(pn.x0, pn.y0, pn.x1, pn.y1, 0.36f, 0.8f, 0.46f, 1);
    // Covers all but 2 units of the coloured panel drawn before it, and that rim is the border.
    lo_top_rect(pn.x0 + 2, pn.y0 + 2, pn.x1 - 2, pn.y1 - 2, 0.08f, 0.09f, 0.11f, 1);
    std::string title;
    // Perk slots are titled by number, counted from 1; the other rows by the key bound to the
    // slot.
    if (p.row == PERKS) title = lang_fill("perk.pick.title", {{"n", std::to_string(p.slot + 1)}});
    else
        title = lang_fill(p.row == BATTLE ? "loadout.pick.title_battle" : "loadout.pick.title_planning",
                          {{"key", slot_label(p.slot, true)}});
    Lo_Fit tf = lo_fit(title, pn.x1 - pn.x0 - 28);
    const u8 tc[3][3] = {{130, 190, 245}, {240, 125, 115}, {120, 225, 140}};
    // Indexed by row value in the order planning, battle, perks; the minimum keeps the index
    // inside the table.
    const u8* c = tc[std::min<u8>(p.row, 2)];
    lo_print(pn.x0 + 14, pn.y0 + 14 + (16 - tf.size) / 2, tf.size, c[0], c[1], c[2], tf.text, 2);
    for (i64 i = 0; i < l.count; i++)
        if (l.entry_top[(size_t)i] >= 0)
            lo_pick_entry_draw(l, i, {pn.x0 + 10, l.entry_top[(size_t)i], pn.x1 - 10, l.entry_top[(size_t)i] + l.entry_height},
                               false);
    // The peek entry lies outside the normal entries and has its own top and bottom; the last
    // argument tells the drawing so.
    if (l.peek_index >= 0) lo_pick_entry_draw(l, l.peek_index, {pn.x0 + 10, l.peek_top, pn.x1 - 10, l.peek_bottom}, true);
    std::string scroll;
    if (l.scroll_limit >= 1) {
        // Indices count from 0 and the label from 1, so entries 0 to 4 of 9 give the values 1, 5
        // and 9.
        scroll = lang_fill("loadout.scroll", {{"a", std::to_string(l.first + 1)},
                                              {"b", std::to_string(l.last + 1)},
                                              {"n", std::to_string(l.count)}});
        lo_print(pn.x1 - 14 - cells(scroll) * 12, pn.y1 - 28 + 2, 12, 170, 174, 186, scroll, 2);
    }
    // The help line gets what the scroll label leaves, with a gap of two cells: 600 units and a
    // label of 10 cells at size 12 leave 456.
    const f32 avail = (pn.x1 - pn.x0 - 28) - (scroll.empty() ? 0 : (cells(scroll) + 2) * 12);
    // A running flash message takes the place of the help line.
    const bool flash = loadout_flash.seconds_left > 0;
    Lo_Fit hf = lo_fit(flash ? loadout_flash_view() : lang_get("loadout.pick.help"), avail, 12);
    if (flash) lo_print(pn.x0 + 14, pn.y1 - 28 + 2 + (12 - hf.size) / 2, hf.size, 255, 130, 110, hf.text, 2);
    else lo_print(pn.x0 + 14, pn.y1 - 28 + 2 + (12 - hf.size) / 2, hf.size, 150, 150, 156, hf.text, 2);
}

// Draws the card that follows the pointer and names what a release would do there.
void ghost_draw(V2 size) {
    const Loadout_Ui& u = loadout_ui;
    if (confirm_modal.open || !u.drag.dragging || u.drag.tool == Tool::None) return;
    Lo_Slot_Hit h = lo_slot_at(u.pointer, size);
    const i64 drop = h.row == u.drag.roster ? h.slot : -1;
    // Keeps the box of 192 by 44 on screen: at a width of 800 it stops at x 608. In a window
    // smaller than the box, the inner maximum pins it to the left or top edge.
    V2 p{std::min(std::max(u.pointer.x + 14, 0.0f), std::max(size.x - 192, 0.0f)),
         std::min(std::max(u.pointer.y + 14, 0.0f), std::max(size.y - 44, 0.0f))};
    Lo_Rect band = lo_row_band(u.drag.roster, size);
    // Outside the row's band the release is shown as a removal. Between two cards but still inside
    // the band it is not, and the text asks for a slot.
    const bool removal = drop < 0 && (u.pointer.x < band.x0 || u.pointer.x > band.x1 || u.pointer.y < band.y0 ||
                                      u.pointer.y > band.y1);
    const bool battle = u.drag.roster == BATTLE;
    Rgba border = battle ? BATTLE_BORDER : PLAN_BORDER, fill = battle ? BATTLE_FILL : PLAN_FILL;
    if (removal) border = {{0.86f, 0.3f, 0.26f, 1}}, fill = {{0.3f, 0.1f, 0.09f, 1}};
    lo_top_rect(p.x, p.y, p.x + 192, p.y + 44, border.c[0], border.c[1], border.c[2], 1);
    lo_top_rect(p.x + 2, p.y + 2, p.x + 190, p.y + 42, fill.c[0], fill.c[1], fill.c[2], 1);
    std::optional<Loadout_Item> it = battle ? loadout_item_of(u.drag.tool) : std::nullopt;
    // A battle tool that is no loadout item falls back to its unit name.
    std::string name = it ? loadout_item_name((u8)*it) : unit_name_key(u.drag.tool);
    // 22 cells of 8 units are 176, the box width less 8 units of padding on both sides.
    lo_print(p.x + 8, p.y + 8, 8, 240, 244, 250, text_fit(name, 22), 2);
    std::string action;
    if (drop >= 0) action = lang_fill("loadout.drag.on_key", {{"key", slot_label(drop, true)}});
    else if (removal) action = lang_get(battle ? "loadout.drag.refund" : "loadout.drag.unequip");
    else action = lang_get("loadout.drag.to_slot");
    if (removal) lo_print(p.x + 8, p.y + 26, 8, 255, 170, 160, text_fit(action, 22), 2);
    else lo_print(p.x + 8, p.y + 26, 8, 200, 205, 215, text_fit(action, 22), 2);
}

}  // namespace

// Queues text with its top left corner in UI units. loadout_frame draws layers 0 and 2, so text
// queued with another layer number would not appear.
void lo_print(f32 x, f32 y, f32 size, u8 r, u8 g, u8 b, std::string_view text, i64 layer) {
    Lo_Text& t = lo_texts.emplace_back();
    t.x = x;
    t.y = y;
    t.size = size;
    t.r = r;
    t.g = g;
    t.b = b;
    t.text = text;
    t.layer = layer;
}

void lo_text_draw(V2 size, i64 layer) {
    for (const Lo_Text& t : lo_texts) {
        if (t.layer != layer || t.text.empty()) continue;
        // The canvas is scaled so that one cell of 8 canvas units covers t.size UI units, and
        // positions are given in cells. At size 12, a screen 1200 wide becomes a canvas of 800,
        // and x 24 becomes cell 2.
        text_canvas(size.x * 8 / t.size, size.y * 8 / t.size);
        text_origin(0, 0);
        text_pos(t.x / t.size, t.y / t.size);
        text_color(t.r, t.g, t.b);
        text_print(t.text);
    }
    // Leaves the canvas at the scale of size 16 for text printed afterwards, since the loop
    // changes it for each entry.
    text_canvas(size.x / 2, size.y / 2);
    text_origin(0, 0);
}

// Takes the largest of 16, 12 and 8 at which the text fits, and cuts the text only when 8 is still
// too wide. 30 cells in 400 units need 480 at size 16 but 360 at size 12, so 12 is used. The cap
// can lower the size further, and a negative width gives an empty text.
Lo_Fit lo_fit(std::string_view text, f32 avail, f32 cap) {
    const f32 n = cells(text);
    f32 size = n * 16 <= avail ? 16 : n * 12 <= avail ? 12 : 8;
    size = std::min(size, cap);
    return {size, text_fit(text, std::floor(std::max(avail, 0.0f) / size))};
}

bool card_title_fits(std::string_view text, i64 width) {
    std::string_view rest = text;
    // A word wider than the line would be split by the wrapping, so one such word is enough to
    // refuse the size.
    while (!rest.empty()) {
        size_t sp = rest.find(' ');
        std::string_view word = rest.substr(0, sp);
        if (cells(word) > (f32)width) return false;
        rest = sp == std::string_view::npos ? std::string_view{} : rest.substr(sp + 1);
    }
    std::array<std::string_view, 2> lines;
    i64 n = 0;
    // The wrap call returns true when text is left over after the two lines.
    return !text_wrap_lines(text, width, std::span<std::string_view>(lines), &n);
}

// Picks one set of sizes for the whole screen from the inner card width, so a single long name
// makes the titles of all cards smaller.
Card_Sizes cards_flow_layout(f32 w) {
    // Tests the names of all planning units and all loadout items, not just those now on a card,
    // so the size does not jump when cards are swapped.
    auto all_fit = [](i64 cells_wide) {
        for (Tool t : PLANNING_UNITS)
            if (!card_title_fits(unit_name_key(t), cells_wide)) return false;
        for (u8 i = 0; i < LOADOUT_ITEM_COUNT; i++)
            if (!card_title_fits(loadout_item_name(i), cells_wide)) return false;
        return true;
    };
    Card_Sizes s;
    // 144 units are 12 cells at size 12, and the 132 below are 11.
    s.small = w >= 144 ? 12 : 8;
    s.body = w >= 132 ? 12 : 8;
    // Size 8 is the last resort and is not tested; slot_card cuts name lines that are still too
    // wide.
    s.title = all_fit((i64)(w / 16)) ? 16 : all_fit((i64)(w / 12)) ? 12 : 8;
    return s;
}

void loadout_draw(V2 size) {
    Loadout_Ui& u = loadout_ui;
    // The queues only grow during a frame, so last frame's shapes would stay without this.
    // loadout_frame also reads an empty lo_top as no overlay.
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    lo_texts.clear();
    lo_top.rects.clear();
    lo_top.colors.clear();
    lo_back_button(size);
    // Pushed ahead of the cards so that they are painted over it.
    push_ui_rect(0, 0, size.x, size.y, ui_pack_color(13 / 255.0f, 15 / 255.0f, 20 / 255.0f, 1));
    lo_print(24, 28, 16, 120, 230, 140, lang_fill("loadout.header", {{"game", lang_get("game.title")}}), 0);
    Lo_Fit sub = lo_fit(lang_get("loadout.subtitle_cards"), size.x - 48);
    lo_print(24, 56 + (16 - sub.size) / 2, sub.size, 200, 200, 200, sub.text, 0);
    // Never shown below zero: 12 points spent out of 10 reads as 0 unspent.
    const i64 total = stage_skill_points(), spent = loadout_sp_spent(), unspent = std::max<i64>(0, total - spent);
    std::string summary(lang_fill("loadout.sp_summary", {{"unspent", std::to_string(unspent)},
                                                         {"total", std::to_string(total)},
                                                         {"spent", std::to_string(spent)}}));
    const f32 sy = lo_card_h(size.y) + 134;
    if (unspent > 0) lo_print(24, sy, 16, 255, 240, 150, summary, 0);
    else lo_print(24, sy, 16, 150, 200, 170, summary, 0);
    // With the picker open the message appears in the picker's bottom line, so it is not shown
    // twice.
    if (loadout_flash.seconds_left > 0 && !u.picker.open) {
        // Starts four cells after the summary: 20 cells give 24 * 16 + 24 = 408.
        f32 x = (cells(summary) + 4) * 16 + 24;
        Lo_Fit f = lo_fit(loadout_flash_view(), size.x - 24 - x);
        lo_print(x, sy + (16 - f.size) / 2, f.size, 255, 130, 110, f.text, 0);
    }
    // Hover, hint and sizes are worked out once and shared, so the cards of one frame agree with
    // each other.
    const Hover hov = hovered(size);
    const i64 hint = hint_slot();
    const Card_Sizes cs = cards_flow_layout(lo_col_w(size.x) - 16);
    i64 plan_filled = 0, battle_filled = battle_slots_filled();
    for (i64 s = 0; s < ROSTER_SLOTS; s++) plan_filled += roster_slot_tool(s) != Tool::None;
    row_header(PLANNING, size, "loadout.row.planning", plan_filled, 7, 130, 190, 245);
    // The hint is passed along here too, but slot_card applies it to battle cards only.
    for (i64 s = 0; s < ROSTER_SLOTS; s++) slot_card(PLANNING, s, size, cs, hov, hint);
    row_header(BATTLE, size, "loadout.row.battle", battle_filled, 7, 240, 125, 115);
    for (i64 s = 0; s < ROSTER_SLOTS; s++) slot_card(BATTLE, s, size, cs, hov, hint);
    perk_row(size, hov);
    widgets_draw_backs();
    Lo_Fit help = lo_fit(lang_get("loadout.help_cards"), size.x - 48);
    lo_print(24, size.y - 30 + (16 - help.size) / 2, help.size, 150, 151, 156, help.text, 0);
    if (u.picker.open) picker_draw(size);
    // Follows the picker, and the hover panel comes last of all.
    ghost_draw(size);
    loadout_hover_panel(size);
}

void loadout_frame() {
    pointer_show();
    // The cap keeps one long frame, such as after a stall, from using up a flash message or
    // jumping the pulse by more than a quarter second.
    const f32 dt = std::min((f32)app_frame_duration(), 0.25f);
    loadout_flash_advance(dt);
    loadout_ui.pulse_clock += dt;
    // Checked after the clocks, so they keep running while nothing can be drawn, and before the
    // pass begins, so no pass is left open.
    if (!gpu_valid()) return;
    Crt_Params crt = screen_pass_begin();
    Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    const V2 size = lo_screen_size();
    menu_text_begin();
    loadout_draw(size);
    ui_rects_flush(canvas);
    lo_text_draw(size, 0);
    widgets_draw_labels();
    // Has to be read after loadout_draw, which fills lo_top.
    const bool top = !lo_top.rects.empty();
    if (top) {
        rect_batch_upload(&ui_layers.loadout, lo_top);
        // Text printed from here belongs to layer 2 and is shown when that layer is flushed below.
        // The layer is set back to 0 afterwards so that later text does not end up in the overlay.
        text_layer(2);
        lo_text_draw(size, 2);
        text_layer(0);
    }
    // The hover panel over everything but the confirm dialog.
    if (lo_panel.shown) {
        // ui_rects can be reused for the panel because the base boxes were already sent out by
        // ui_rects_flush.
        ui_rects.rects.clear();
        ui_rects.colors.clear();
        statp_draw_boxes(lo_panel.panel, &ui_rects);
        rect_batch_upload(&ui_layers.loadout_panel, ui_rects);
        text_layer(13);
        menu_text_begin();
        statp_draw_text(lo_panel.panel);
        text_layer(0);
    }
    if (confirm_modal.open) modal_draw();
    font_banner_draw();
    text_draw();
    // Overlays are flushed after the base text and in rising order: picker and dragged card, hover
    // panel, confirm dialog. Swapping these lines would change which one covers the others.
    if (top) ui_layer_flush(ui_layers.loadout, 2, canvas);
    if (lo_panel.shown) ui_layer_flush(ui_layers.loadout_panel, 13, canvas);
    if (confirm_modal.open) ui_layer1_flush(canvas);
    crt_pass_end(crt);
    commit();
}
