/*
 * Turns an opened loadout slot into a list of choices and carries out the chosen one.
 * perk_slot_action fills loadout_ui.picker, the state the other functions share;
 * loadout_picker_build derives the list and its geometry from it and writes the clamped scroll
 * position and highlight back, and lo_pick_entry_draw paints from the finished list.
 * loadout_picker_apply hands the change to the roster and perk functions and closes the picker by
 * resetting that state. Entry labels depend on the picker's row, so an entry must be labelled
 * while the picker still holds the row it was built for.
 */
#include "menus/loadout_picker.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "audio/sfx.h"
#include "audio/sfx_bank.h"
#include "campaign/campaign.h"
#include "campaign/unlocks.h"
#include "config/keybinds.h"
#include "coop/coop_play.h"
#include "state/coop_state.h"
#include "state/sandbox.h"
#include "lang/lang.h"
#include "menus/battle_order.h"
#include "state/confirm_modal.h"
#include "menus/loadout_input.h"
#include "menus/loadout_page.h"
#include "menus/loadout_picks.h"
#include "state/player_settings.h"
#include "planning/perks.h"
#include "planning/roster.h"
#include "planning/stock_count.h"
#include "state/window_shell.h"
#include "text/text.h"
#include "text/text_measure.h"

namespace {

// The rows as u8, the form in which slot actions and roster calls take them.
constexpr u8 PLANNING = (u8)Loadout_Row::Planning;
constexpr u8 BATTLE = (u8)Loadout_Row::Battle;
constexpr u8 PERKS = (u8)Loadout_Row::Perks;

Tool slot_tool(u8 row, i64 slot) { return row == BATTLE ? loadout_slot_tool(slot) : roster_slot_tool(slot); }

void deny(std::string_view key) {
    loadout_flash_show(key);
    sfx_deny();
}

// The short label of the Slot1..Slot7 binding for slot k.
std::string_view slot_key_short(i64 k) {
    // The labels are a cache; when it is marked stale it is rebuilt before being read.
    if (!binds_state.labels_valid) binds_format_all();
    // The clamp keeps the index within the seven slot bindings. The result is a view into
    // binds_state, so a caller that keeps it has to copy it.
    const Bind_Label& l = binds_state.short_labels[(size_t)Bind::Slot1 + (size_t)std::clamp<i64>(k, 0, 6)];
    return {l.text, l.len};
}

// The description's lines at most `cells` wide, at most 4; true when text was left over.
bool desc_lines(std::string_view desc, i64 cells, std::array<std::string_view, 4>* lines, i64* n) {
    *n = 0;
    // An empty description counts as zero lines, so it adds nothing to the entry height.
    if (desc.empty()) return false;
    return text_wrap_lines(desc, cells, std::span<std::string_view>(*lines), n);
}

}  // namespace

void loadout_picker_close() {
    Loadout_Picker& p = loadout_ui.picker;
    p = Loadout_Picker{};
    sfx_click();
}

void perk_slot_action(u8 row, i64 slot) {
    if (row == PERKS && slot >= 0 && slot < 3) {
        const Perk_Slot v = perk_slots()[(size_t)slot];
        const i64 home = perk_home_campaign_index();
        // The home campaign's perk in slot 0 gets its own flash, so this test must come before the
        // general locked one.
        if (slot == 0 && home >= 0 && v.filled && (i64)v.perk == home) return perk_lock_flash();
        if (v.locked) return deny("perk.flash.locked");
    }
    // Reloads the order at each opening; loadout_picker_build loads it only when it is not loaded
    // yet.
    if (row == BATTLE) battle_order_load();
    Loadout_Picker& p = loadout_ui.picker;
    // Starting from a fresh state drops the scroll position left by an earlier opening.
    p = Loadout_Picker{};
    p.open = true;
    p.row = row;
    p.slot = slot;
    p.highlighted = 0;
    sfx_click();
}

Picker_List loadout_picker_build(V2 size) {
    Picker_List l;
    f32 w = std::min(size.x - 48, 820.0f);
    f32 x0 = std::floor((size.x - w) / 2);
    l.panel = {x0, 40, x0 + w, size.y - 40};
    l.list_top = 84;
    l.list_bottom = size.y - 80;
    // Descriptions use 12-unit cells with 20 units kept free on each side: a window 800 wide gives
    // w = 752 and 712 / 12 = 59 cells.
    l.wrap_cells = std::max<i64>(1, (i64)((w - 40) / 12));
    Loadout_Picker& p = loadout_ui.picker;
    if (!p.open) return l;
    // Entries beyond PICKER_MAX are dropped silently, which keeps the fixed arrays in bounds.
    auto add = [&](Pick_Entry e) {
        if (l.count < PICKER_MAX) l.entries[(size_t)l.count++] = e;
    };
    if (p.row == BATTLE) {
        Tool cur = loadout_slot_tool(p.slot);
        // The slot's present card is not offered again; the clear entry stands in for it.
        if (cur != Tool::None) add(0);
        if (!battle_order.loaded) battle_order_load();
        // Two passes over the same order put the unlocked abilities first and the locked ones
        // after them, each group keeping its order.
        for (bool unlocked : {true, false})
            for (Loadout_Item it : battle_order.items) {
                Tool t = loadout_item_tool(it);
                if (t != cur && tool_unlocked(t) == unlocked) add(pick_of_item(it));
            }
    } else if (p.row == PLANNING) {
        Tool cur = roster_slot_tool(p.slot);
        if (cur != Tool::None) add(0);
        for (bool unlocked : {true, false})
            for (Tool t : PLANNING_UNITS)
                if (t != cur && tool_unlocked(t) == unlocked) add(pick_of_tool(t));
    } else {
        if (p.slot >= 0 && p.slot < 3 && perk_slots()[(size_t)p.slot].filled) add(0);
        for (bool available : {true, false})
            for (u8 k = 0; k < PERK_COUNT; k++)
                if (perk_slot_of((Perk)k) < 0 && perk_available((Perk)k) == available) add(pick_of_perk((Perk)k));
    }
    // Every entry as high as the one with the most description lines.
    i64 m = 0;
    for (i64 i = 0; i < l.count; i++) {
        std::array<std::string_view, 4> lines;
        i64 n = 0;
        Loadout_Card_Text c = loadout_pick_label(l.entries[(size_t)i]);
        desc_lines(c.desc, l.wrap_cells, &lines, &n);
        m = std::max(m, n);
    }
    // 34 units down to the first description line, 17 for each line and 6 more below: two lines
    // give 74.
    const f32 h = 17 * (f32)m + 40;
    l.entry_height = h;
    const f32 band = l.list_bottom - l.list_top;
    f32 sum = 0;
    // Adds heights from the last entry upwards until they overflow; the entry after the
    // overflowing one is the furthest useful scroll start. With a window 720 high the band is 556;
    // at h = 74 seven entries take 554 and an eighth does not fit, so ten entries give a limit of
    // 3. If all fit, the limit stays 0.
    for (i64 i = l.count - 1; i >= 0; i--) {
        sum += h + 6;
        if (sum - 6 > band) {
            l.scroll_limit = i + 1;
            break;
        }
    }
    // Must follow the limit above, since a list that became shorter can leave the old position
    // past its end.
    p.first = std::clamp<i64>(p.first, 0, l.scroll_limit);
    p.highlighted = l.count > 0 ? std::clamp<i64>(p.highlighted, 0, l.count - 1) : 0;
    l.first = p.first;
    l.entry_top.fill(-1);
    f32 y = l.list_top;
    l.last = l.first - 1;
    for (i64 i = l.first; i < l.count && y + h <= l.list_bottom; i++) {
        l.entry_top[(size_t)i] = y;
        l.last = i;
        y += h + 6;
    }
    if (l.last + 1 < l.count) {
        // Without at least 34 units left for a peek, the last whole entry is given up for it,
        // unless it is the only one shown. In the example above y is 644 and the bottom 640, so
        // entry 6 becomes the peek at 564, ending at 564 + 44.4 = 608.4.
        if (l.list_bottom < y + 34 && l.last - l.first + 1 > 1) {
            l.entry_top[(size_t)l.last] = -1;
            l.last--;
            y -= h + 6;
        }
        l.peek_index = l.last + 1;
        l.peek_top = y;
        l.peek_bottom = std::min(l.list_bottom, y + std::max(34.0f, 0.6f * h));
    }
    return l;
}

Loadout_Card_Text loadout_pick_label(Pick_Entry e) {
    const Loadout_Picker& p = loadout_ui.picker;
    Loadout_Card_Text c;
    if (p.row == PERKS) {
        if (!pick_is_perk(e)) {
            c.name = lang_get("perk.pick.clear");
            c.desc = lang_get("perk.pick.clear_desc");
            c.can_add = true;
            return c;
        }
        c = loadout_card_text(2, Tool::None, pick_perk(e));
        // A perk on offer shows no status; a locked one keeps the text that loadout_card_text gave
        // it.
        if (!c.locked) c.status.clear();
        return c;
    }
    if (e == 0) {
        c.name = lang_get("loadout.pick.clear");
        c.desc = lang_get(p.row == BATTLE ? "loadout.pick.clear_battle" : "loadout.pick.clear_planning");
        c.can_add = true;
        return c;
    }
    c = loadout_card_text(p.row, pick_tool(e), Perk::Extra_Zones);
    if (c.locked) return c;
    // The key text is set only for a card that already sits in a slot; the branches below treat an
    // empty one as "not placed".
    std::string key = c.slot >= 0 ? std::string(lang_fill("loadout.pick.on_key", {{"key", slot_key_short(c.slot)}})) : "";
    if (p.row == BATTLE) {
        u8 item = (u8)pick_item(e);
        if (campaign_run.loadout[item] > 0) {
            std::string lvl = loadout_card_level_text(item, false);
            // Level and key are joined by two spaces only when both exist, so no stray gap
            // appears.
            c.status = key.empty() ? lvl : lvl.empty() ? key : lvl + "  " + key;
        } else {
            c.status.clear();
        }
    } else if (c.slot >= 0) {
        c.status = key;
    } else {
        // A unit without a slot may still stand on the map, so its count is shown there, and
        // nothing at zero.
        i64 n = stock_item_count(pick_tool(e));
        c.status = n > 0 ? std::string(lang_fill("loadout.on_map", {{"n", std::to_string(n)}})) : "";
    }
    return c;
}

void loadout_picker_apply(Pick_Entry e) {
    Loadout_Picker& p = loadout_ui.picker;
    // Copied by value because p is reset below while row and slot are still needed.
    const u8 row = p.row;
    const i64 slot = p.slot;
    if (row == PERKS) {
        if (!pick_is_perk(e)) {
            // A failed perk change leaves the picker open and the focus where it was.
            if (perk_slot_toggle(slot)) {
                p = Loadout_Picker{};
                loadout_ui.focus_row = row;
                loadout_ui.focus_col = slot;
            }
            return;
        }
        if (perk_slot_pick(slot, pick_perk(e))) {
            p = Loadout_Picker{};
            loadout_ui.focus_row = row;
            loadout_ui.focus_col = slot;
        }
        return;
    }
    const Tool cur = slot_tool(row, slot);
    if (e == 0) {
        // Closes before removing; cur was read first, and an empty slot makes roster_card_remove
        // return at once.
        p = Loadout_Picker{};
        roster_card_remove(row, cur);
        return;
    }
    const Tool t = pick_tool(e);
    if (row == PLANNING || cur == Tool::None) {
        roster_card_place(row, t, slot);
    } else {
        const u8 item = (u8)pick_item(e);
        std::optional<Loadout_Item> held = loadout_item_of(cur);
        // Only a new ability on a full bar needs the swap. One that already has levels takes no
        // further slot and goes through the plain placement.
        if (campaign_run.loadout[item] == 0 && battle_slots_filled() >= ROSTER_SLOTS && held) {
            // Replacing a card on a full bar: the old card's SP may pay for the new one.
            const u8 old = (u8)*held;
            if (!tool_unlocked(t)) {
                // Tested before the refund, so a refused choice does not cost the player the old
                // card.
                deny("loadout.flash.locked");
            } else if (campaign_run.loadout[old] * loadout_item_cost(old) + loadout_sp_left() >= loadout_item_cost(item)) {
                // The refund has to come first, because roster_card_place goes through
                // loadout_pick, which checks both the free points and the filled slots.
                loadout_refund_item(old);
                roster_card_place(BATTLE, t, slot);
            } else {
                deny("loadout.flash.not_enough_sp");
            }
        } else {
            roster_card_place(BATTLE, t, slot);
        }
    }
    // The placement calls return nothing, so success is read from the row itself: the card may
    // have landed in a slot, or a confirm modal may be waiting. Otherwise the picker stays open
    // for another choice.
    i64 at = -1;
    for (i64 s = 0; s < ROSTER_SLOTS && at < 0; s++)
        if (slot_tool(row, s) == t) at = s;
    if (at >= 0 || confirm_modal.open) p = Loadout_Picker{};
    if (at >= 0) {
        loadout_ui.focus_row = row;
        loadout_ui.focus_col = at;
    }
}

void lo_pick_entry_draw(const Picker_List& list, i64 i, Lo_Rect b, bool compact) {
    if (i < 0 || i >= list.count) return;
    const Pick_Entry e = list.entries[(size_t)i];
    const i64 t = std::max<i64>((i64)std::floor((b.x1 - b.x0 - 40) / 16), 1);
    Loadout_Card_Text c = loadout_pick_label(e);
    const bool available = !c.locked && !c.dim;
    const bool highlighted = i == loadout_ui.picker.highlighted;
    if (highlighted && !compact) lo_top_rect(b.x0, b.y0, b.x1, b.y1, 0.95f, 0.96f, 0.98f, 1);
    else if (available) lo_top_rect(b.x0, b.y0, b.x1, b.y1, 0.30f, 0.32f, 0.38f, 1);
    else lo_top_rect(b.x0, b.y0, b.x1, b.y1, 0.18f, 0.19f, 0.22f, 1);
    // A peek entry gets no bottom border, so it looks cut off by the list's edge.
    const f32 inner_bottom = compact ? b.y1 : b.y1 - 2;
    if (available) lo_top_rect(b.x0 + 2, b.y0 + 2, b.x1 - 2, inner_bottom, 0.12f, 0.13f, 0.16f, 1);
    else lo_top_rect(b.x0 + 2, b.y0 + 2, b.x1 - 2, inner_bottom, 0.07f, 0.08f, 0.09f, 1);
    // Tag: the price and the status.
    std::string tag = !c.cost.empty() && !c.status.empty() ? c.cost + "   " + c.status
                      : !c.cost.empty()                    ? c.cost
                                                           : c.status;
    const i64 slot_font = text_frame.font_slot;
    const f32 name_cells = std::ceil(text_width(slot_font, c.name));
    // The name has priority; the tag gets the cells left after it and a 3-cell gap. With 46 cells
    // and a 12-cell name, 31 remain.
    std::string_view tag_cut = text_fit(tag, std::max((f32)t - name_cells - 3, 0.0f));
    // The name starts 10 units down and is 16 high, so a lower box shows just its frame.
    if (b.y1 - b.y0 < 26) return;
    std::string_view name = text_fit(c.name, (f32)t);
    const u8 dim[3] = {118, 122, 132};
    if (available) lo_print(b.x0 + 10, b.y0 + 10, 16, 245, 247, 250, name, 2);
    else lo_print(b.x0 + 10, b.y0 + 10, 16, dim[0], dim[1], dim[2], name, 2);
    // Right-aligned by the width of the cut tag, which is measured in cells and scaled by 16.
    const f32 tx = b.x1 - 10 - text_width(slot_font, tag_cut) * 16;
    if (c.in_slot) lo_print(tx, b.y0 + 10, 16, 214, 132, 104, tag_cut, 2);
    else if (!available) lo_print(tx, b.y0 + 10, 16, dim[0], dim[1], dim[2], tag_cut, 2);
    else if (loadout_ui.picker.row == BATTLE) lo_print(tx, b.y0 + 10, 16, 255, 240, 150, tag_cut, 2);
    else lo_print(tx, b.y0 + 10, 16, 150, 230, 200, tag_cut, 2);
    std::array<std::string_view, 4> lines;
    i64 n = 0;
    bool more = desc_lines(c.desc, list.wrap_cells, &lines, &n);
    for (i64 k = 0; k < n; k++) {
        f32 y = b.y0 + 34 + 17 * (f32)k;
        // Stops at the first line that would cross the box's bottom; a peek 44.4 high shows no
        // description, as the first line ends at 46.
        if (y + 12 > b.y1) break;
        std::string line(lines[(size_t)k]);
        // Two cells are freed for the dots, so the marked line still fits wrap_cells.
        if (more && k == n - 1) line = std::string(text_fit(line, (f32)std::max<i64>(list.wrap_cells - 2, 0))) + "..";
        if (available) lo_print(b.x0 + 10, y, 12, 165, 175, 195, line, 2);
        else lo_print(b.x0 + 10, y, 12, 100, 106, 118, line, 2);
    }
}
