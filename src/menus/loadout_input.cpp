/*
 * Turns window events into changes of the one shared loadout_ui, which the drawing code reads.
 * Events enter through loadout_event_in and go to a handler by type; an open picker takes them
 * before the cards do, and presses, moves and the wheel stop there. A left press on a card merely
 * records a possible drag: movement then makes it a drag, and the release either drops the card or
 * counts as a click. Roster, perk and level changes are made by calls into other modules, and the
 * layout is worked out again from the window size for each event, so nothing about positions is
 * kept between events.
 */
#include "menus/loadout_input.h"
#include "campaign/plan.h"

#include <algorithm>

#include "audio/sfx.h"
#include "campaign/campaign.h"
#include "config/keybinds.h"
#include "core/game_status.h"
#include "core/loadout.h"
#include "menus/loadout_geom.h"
#include "menus/loadout_picker.h"
#include "menus/loadout_picks.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "menus/widgets.h"
#include "planning/perks.h"
#include "planning/roster.h"
#include "platform/app.h"

Loadout_Ui loadout_ui;

namespace {

constexpr u8 PLANNING = (u8)Loadout_Row::Planning;
constexpr u8 BATTLE = (u8)Loadout_Row::Battle;
// Down stops at PERKS and Up stops at 0, so this has to stay the highest row value.
constexpr u8 PERKS = (u8)Loadout_Row::Perks;
// A press that moves further than this (UI units) becomes a drag.
constexpr f32 DRAG_START = 6;

i64 row_slots(u8 row) { return row == PERKS ? 3 : ROSTER_SLOTS; }

// Goes from slot to tool to item. The result is empty when the slot's tool is no loadout item, so
// callers test it before they pick or unpick.
std::optional<u8> battle_item(i64 slot) {
    std::optional<Loadout_Item> it = loadout_item_of(loadout_slot_tool(slot));
    if (!it) return std::nullopt;
    return (u8)*it;
}

// A negative top marks an entry that is scrolled out of view. The inset of 10 matches the width
// picker_draw gives the entries.
bool in_entry(const Picker_List& l, V2 p, i64 i) {
    f32 top = l.entry_top[(size_t)i];
    return top >= 0 && p.x >= l.panel.x0 + 10 && p.x <= l.panel.x1 - 10 && p.y >= top && p.y <= top + l.entry_height;
}

i64 entry_at(const Picker_List& l, V2 p) {
    for (i64 i = 0; i < l.count; i++)
        if (in_entry(l, p, i)) return i;
    return -1;
}

void close_picker() { loadout_picker_close(); }

void apply_highlighted(V2 size) {
    Picker_List l = loadout_picker_build(size);
    // With no entries there is nothing the highlight could index.
    if (l.count == 0) return;
    loadout_picker_apply(l.entries[(size_t)loadout_ui.picker.highlighted]);
}

// Moves the highlight and scrolls until it shows.
void move_highlight(V2 size, i64 by) {
    Loadout_Picker& p = loadout_ui.picker;
    Picker_List l = loadout_picker_build(size);
    if (l.count == 0) return;
    // Stops at the ends and does not wrap: from entry 8 of 10, a page of 5 lands on 9.
    p.highlighted = std::clamp<i64>(p.highlighted + by, 0, l.count - 1);
    if (p.highlighted < p.first) p.first = p.highlighted;
    l = loadout_picker_build(size);
    // How many entries fit is known only from a layout, so the list moves down one entry at a time
    // and is laid out again. The scroll limit ends the loop even if the entry gets no place.
    while (l.entry_top[(size_t)p.highlighted] < 0 && p.first < l.scroll_limit) {
        p.first++;
        l = loadout_picker_build(size);
    }
    loadout_ui.keyboard = true;
}

void leave() { loadout_back(); }

void key_down(const App_Event& e, V2 size) {
    Loadout_Ui& u = loadout_ui;
    const i32 k = e.key_code;
    const Bind b = bind_of_event(k, e.modifiers);
    // Tested before the picker, so this key leaves the screen even from an open list. Repeats are
    // ignored, so holding the key is one press.
    if (b == Bind::Loadout && !e.key_repeat) return leave();
    if (u.picker.open) {
        Picker_List l = loadout_picker_build(size);
        // The last index is inclusive: with entries 0 to 4 shown, a page is 4. The minimum of 1
        // keeps the page keys moving when a single entry is shown.
        const i64 page = std::max<i64>(l.last - l.first, 1);
        switch (k) {
            case APP_KEY_SPACE:
            case APP_KEY_ENTER:
            case APP_KEY_KP_ENTER: return apply_highlighted(size);
            case APP_KEY_ESCAPE:
            case APP_KEY_TAB: return close_picker();
            case APP_KEY_DOWN: return move_highlight(size, 1);
            case APP_KEY_UP: return move_highlight(size, -1);
            case APP_KEY_PAGE_DOWN: return move_highlight(size, page);
            case APP_KEY_PAGE_UP: return move_highlight(size, -page);
            default: return;
        }
    }
    // Brings the column into the row's range before it serves as a slot index; column 6 on the
    // perk row becomes 2.
    u.focus_col = std::clamp<i64>(u.focus_col, 0, row_slots(u.focus_row) - 1);
    // Keys this screen uses itself keep their meaning here even if the player has bound them to a
    // slot.
    const bool slot_key = b >= Bind::Slot1 && b <= Bind::Slot7 && k != APP_KEY_MINUS && k != APP_KEY_EQUAL &&
                          k != APP_KEY_KP_SUBTRACT && k != APP_KEY_KP_ADD && k != APP_KEY_SPACE &&
                          k != APP_KEY_ESCAPE && k != APP_KEY_ENTER && k != APP_KEY_KP_ENTER && k != APP_KEY_LEFT &&
                          k != APP_KEY_RIGHT && k != APP_KEY_UP && k != APP_KEY_DOWN;
    if (slot_key) {
        if (u.focus_row == PERKS) return;
        Tool t = lo_slot_tool(u.focus_row, u.focus_col);
        if (t == Tool::None) return;
        // The bind's distance from Slot1 is the target slot, so Slot3 gives 2.
        roster_card_place(u.focus_row, t, (i64)b - (i64)Bind::Slot1);
        // Focus follows the card to wherever it now stands, so repeated slot keys keep moving the
        // same card.
        for (i64 s = 0; s < ROSTER_SLOTS; s++)
            if (lo_slot_tool(u.focus_row, s) == t) u.focus_col = s;
        u.keyboard = true;
        return;
    }
    switch (k) {
        case APP_KEY_SPACE: perk_slot_action(u.focus_row, u.focus_col); break;
        case APP_KEY_MINUS:
        case APP_KEY_KP_SUBTRACT:
            if (u.focus_row == BATTLE)
                if (std::optional<u8> it = battle_item(u.focus_col)) loadout_unpick(*it);
            break;
        case APP_KEY_EQUAL:
        case APP_KEY_KP_ADD:
            if (u.focus_row == BATTLE)
                if (std::optional<u8> it = battle_item(u.focus_col)) loadout_pick(*it);
            break;
        case APP_KEY_RIGHT: u.focus_col = std::min(u.focus_col + 1, row_slots(u.focus_row) - 1); break;
        case APP_KEY_LEFT: u.focus_col = std::max<i64>(u.focus_col - 1, 0); break;
        case APP_KEY_DOWN:
            u.focus_row = std::min<u8>(u.focus_row + 1, PERKS);
            // The perk row is shorter: going down from column 5 lands on 2, and going up again
            // stays on 2.
            u.focus_col = std::min(u.focus_col, row_slots(u.focus_row) - 1);
            break;
        case APP_KEY_UP:
            // The row is unsigned, so going below 0 would wrap round to 255.
            u.focus_row = u.focus_row > 0 ? u.focus_row - 1 : 0;
            u.focus_col = std::min(u.focus_col, row_slots(u.focus_row) - 1);
            break;
        case APP_KEY_ESCAPE:
        case APP_KEY_ENTER:
        case APP_KEY_KP_ENTER: return leave();
        // Unused keys return here and so do not switch keyboard focus on.
        default: return;
    }
    u.keyboard = true;
}

void mouse_down(const App_Event& e, V2 size) {
    Loadout_Ui& u = loadout_ui;
    const bool right = e.mouse_button == App_Mouse_Button::Right;
    if (!right && e.mouse_button != App_Mouse_Button::Left) return;
    const V2 p{e.mouse_x, e.mouse_y};
    if (u.picker.open) {
        Picker_List l = loadout_picker_build(size);
        const Lo_Rect& pn = l.panel;
        // The press that closes the picker is used up and does not reach the card beneath.
        if (right || p.x < pn.x0 || p.x > pn.x1 || p.y < pn.y0 || p.y > pn.y1) return close_picker();
        i64 i = entry_at(l, p);
        if (i >= 0) {
            u.picker.highlighted = i;
            loadout_picker_apply(l.entries[(size_t)i]);
            return;
        }
        // The peek strip scrolls the list by one entry and does not pick.
        if (l.peek_index >= 0 && p.x >= pn.x0 + 10 && p.x <= pn.x1 - 10 && p.y >= l.peek_top && p.y <= l.peek_bottom) {
            u.picker.first++;
            loadout_picker_build(size);
            sfx_click();
        }
        return;
    }
    Lo_Slot_Hit hit = lo_slot_at(p, size);
    if (hit.slot < 0) {
        if (right) return;
        lo_back_button(size);
        widget_click(p);
        return;
    }
    // Focus moves to the pressed card, so the next key starts from it.
    u.focus_row = hit.row;
    u.focus_col = hit.slot;
    if (hit.row == PERKS) {
        if (right) perk_slot_toggle(hit.slot);
        else u.drag = {true, false, p, hit.row, hit.slot, Tool::None};
        return;
    }
    const Tool t = lo_slot_tool(hit.row, hit.slot);
    if (t == Tool::None) {
        if (!right) u.drag = {true, false, p, hit.row, hit.slot, Tool::None};
        return;
    }
    if (hit.row == BATTLE) {
        // The stepper is tested before the button kind and before a drag starts. Either mouse
        // button therefore works on it, and the release does not also act on the card.
        Lo_Stepper st = lo_stepper(hit.slot, size);
        std::optional<u8> it = battle_item(hit.slot);
        auto inside = [&](const Lo_Rect& r) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; };
        if (it && inside(st.lower)) return loadout_unpick(*it);
        if (it && inside(st.raise)) {
            loadout_pick(*it);
            return;
        }
    }
    if (right) {
        if (hit.row == BATTLE) {
            if (std::optional<u8> it = battle_item(hit.slot)) loadout_unpick(*it);
        } else {
            roster_card_remove(PLANNING, t);
        }
        return;
    }
    u.drag = {true, false, p, hit.row, hit.slot, t};
}

void mouse_up(const App_Event& e, V2 size) {
    Loadout_Ui& u = loadout_ui;
    if (e.mouse_button != App_Mouse_Button::Left || !u.drag.pressed) return;
    const Loadout_Drag d = u.drag;
    // Cleared before anything is acted on, so the calls below no longer find a held card.
    u.drag = Loadout_Drag{};
    const V2 p{e.mouse_x, e.mouse_y};
    if (d.dragging) return roster_card_drop(d.roster, d.slot, d.tool, p, size);
    Lo_Slot_Hit hit = lo_slot_at(p, size);
    // A press counts as a click only when released over the same slot. A miss gives slot -1, which
    // never equals a recorded one.
    if (hit.row == d.roster && hit.slot == d.slot) perk_slot_action(d.roster, d.slot);
}

void mouse_move(const App_Event& e, V2 size) {
    Loadout_Ui& u = loadout_ui;
    u.pointer = {e.mouse_x, e.mouse_y};
    u.keyboard = false;
    if (u.picker.open) {
        Picker_List l = loadout_picker_build(size);
        i64 i = entry_at(l, u.pointer);
        if (i >= 0) u.picker.highlighted = i;
        return;
    }
    Loadout_Drag& d = u.drag;
    if (d.pressed && d.tool != Tool::None && !d.dragging) {
        V2 m{u.pointer.x - d.start.x, u.pointer.y - d.start.y};
        // Compares squares: a move of (4, 4) gives 32 against 36 and stays a press, while (5, 4)
        // gives 41 and becomes a drag. Once set, the drag lasts until release, even if the pointer
        // comes back.
        if (m.x * m.x + m.y * m.y > DRAG_START * DRAG_START) d.dragging = true;
    }
}

}  // namespace

void loadout_back() {
    // Clears the pointer, focus row and pulse clock too, which loadout_ui_reset keeps.
    loadout_ui = Loadout_Ui{};
    loadout_leave();
}

void loadout_ui_reset() {
    Loadout_Ui& u = loadout_ui;
    u.drag = Loadout_Drag{};
    u.picker = Loadout_Picker{};
    u.focus_col = 0;
}

void loadout_event(const App_Event& e) { loadout_event_in(e, lo_screen_size()); }

void loadout_event_in(const App_Event& e, V2 size) {
    switch (e.type) {
        case App_Event_Type::Key_Down: return key_down(e, size);
        case App_Event_Type::Mouse_Down:
            loadout_ui.pointer = {e.mouse_x, e.mouse_y};
            return mouse_down(e, size);
        case App_Event_Type::Mouse_Up: return mouse_up(e, size);
        case App_Event_Type::Mouse_Move: return mouse_move(e, size);
        case App_Event_Type::Mouse_Scroll:
            if (loadout_ui.picker.open && e.scroll_y != 0) {
                // Moves one entry per wheel event, however large the scroll value is.
                loadout_ui.picker.first = std::max<i64>(loadout_ui.picker.first + (e.scroll_y > 0 ? -1 : 1), 0);
                loadout_picker_build(size);
            }
            return;
        default: return;
    }
}

Tool lo_slot_tool(u8 row, i64 slot) {
    if (row == BATTLE) return loadout_slot_tool(slot);
    if (row == PLANNING) return roster_slot_tool(slot);
    return Tool::None;
}
