// The planning roster.
#include "planning/roster.h"

#include <algorithm>
#include <string>

#include "audio/sfx.h"
#include "campaign/plan.h"
#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "campaign/unlocks.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "config/keybinds.h"
#include "core/loadout.h"
#include "core/game_status.h"
#include "state/admin_args.h"
#include "state/sandbox.h"
#include "planning/trap_cells.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "state/daily_state.h"
#include "planning/loadout_names.h"
#include "state/player_settings.h"
#include "state/screen_requests.h"
#include "sim/placed_units.h"
#include "planning/stock.h"
#include "planning/unit_price.h"
#include "state/flash.h"
#include "state/loadout_flash.h"
#include "state/tutorial_state.h"
#include "planning/stock_count.h"
#include "sim/units.h"

Roster_State roster_state;

namespace {

// Hands out a reference to live storage, so a write through it changes the day's roster or the
// player's settings directly. The default is filled in on first use outside a daily; from then on
// roster_set keeps a roster the player emptied from being refilled.
Roster& plan_roster() {
    // A daily is planned with the day's units, never the player's own.
    if (daily_state.active) return daily_state.roster;
    Player_Settings& p = player_settings;
    if (!p.roster_set) {
        p.roster_plan = roster_plan_default();
        p.roster_set = true;
    }
    return p.roster_plan;
}

// Gives the first slot holding t, or -1. Asked for Tool::None it finds the first empty slot, which
// cmd_roster_equip relies on; callers that mean a real unit must rule out None themselves.
i64 slot_of(const Roster& r, Tool t) {
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i] == t) return (i64)i;
    return -1;
}

// A refusal on the loadout screen's own flash line, with the deny sound.
void loadout_deny(std::string_view key) {
    loadout_flash_show(key);
    sfx_deny();
}

// Spikes and oil are painted as cells and counted in units.trap_paint_n, not as rows of the unit
// table, so code that counts, prices or refunds a planning tool branches on this first.
bool trap_tool(Tool t) { return t == Tool::Spikes || t == Tool::Oil; }

// Call only where trap_tool(t) holds: any tool other than Spikes comes out as Oil, here and in
// trap_cost.
Trap_Area trap_area_of(Tool t) { return t == Tool::Spikes ? Trap_Area::Spikes : Trap_Area::Oil; }

f32 trap_cost(Tool t) { return t == Tool::Spikes ? config.cost_spike : config.cost_oil; }

// Some of t's placements were carried over and stay locked by an Ultra run.
bool ultra_held(Tool t) {
    // Without carry locks nothing is held, whatever was carried over. With them, one carried cell
    // run or one carried unit of the tool is enough to block its unequip.
    if (!carry_locks_in_force()) return false;
    if (trap_tool(t)) {
        for (const Plan_Trap_Run& r : campaign_run.carried.trap_runs)
            if (r.kind == trap_area_of(t) && r.count > 0) return true;
        return false;
    }
    // Carry is recorded per unit row, so each row of this tool is looked up on its own.
    for (i64 i = 0; i < units.count; ++i)
        if (roster_kind_available(i, t) && carry_find(i).carried) return true;
    return false;
}

}  // namespace

// A list of what is allowed: a tool not named here is refused, None included. A new planning unit
// also needs its place in PLANNING_UNITS, in the order table of roster_slots_sync and, unless it
// is a trap, a case in roster_kind_available; otherwise its pieces are never counted.
bool roster_plan_allows(Tool t) {
    switch (t) {
        case Tool::Sniper: case Tool::Mortar: case Tool::Garrison: case Tool::Nest: case Tool::Mine:
        case Tool::C4: case Tool::Battleship: case Tool::GasMortar: case Tool::FireMortar: case Tool::Howitzer:
        case Tool::MLRS: case Tool::Railgun: case Tool::ChemMine: case Tool::Spikes: case Tool::Oil:
        case Tool::Napalm: return true;
        default: return false;
    }
}

// Shares no tool with roster_plan_allows, so a tool belongs to one of the two rosters at most.
bool roster_battle_allows(Tool t) {
    switch (t) {
        case Tool::Bomber: case Tool::Police: case Tool::Heli: case Tool::Stungas: case Tool::Firebomb:
        case Tool::CallArms: case Tool::APC: case Tool::Rally: case Tool::Bus: case Tool::Missile:
        case Tool::Medevac: case Tool::Dozer: case Tool::Tank: case Tool::Cure: case Tool::Nuke:
        case Tool::Demolition: case Tool::SeekDestroy: case Tool::Cluster: case Tool::AC130: return true;
        default: return false;
    }
}

Roster roster_plan_default() {
    return {Tool::Garrison, Tool::Sniper, Tool::Mortar, Tool::Nest, Tool::Mine, Tool::C4, Tool::Battleship};
}

Tool roster_slot_tool(i64 slot) {
    // The range is tested before the cast to size_t, which would turn -1 into a huge index. An
    // out-of-range slot reads the same as an empty one.
    if (slot < 0 || slot >= ROSTER_SLOTS) return Tool::None;
    return plan_roster()[(size_t)slot];
}

std::string roster_slot_key(bool battle, Tool t) {
    // None has to leave early: slot_of would match it to the first empty slot and return that
    // slot's key.
    if (t == Tool::None) return {};
    const Roster& r = battle ? player_settings.roster_battle : plan_roster();
    i64 k = slot_of(r, t);
    if (k < 0) return {};
    // The label texts are a cache; they are formatted again here if they have been marked stale.
    if (!binds_state.labels_valid) binds_format_all();
    // Relies on the slot binds following Slot1 without a gap: slot index 2 reads the label two
    // places after Slot1.
    const Bind_Label& l = binds_state.labels[(size_t)Bind::Slot1 + (size_t)k];
    return std::string(l.text, l.len);
}

std::string battle_slot_marker(u8 item) {
    // The byte is checked against the item count before it is cast to the enum and turned into a
    // tool.
    if (item >= LOADOUT_ITEM_COUNT) return "?";
    std::string key = roster_slot_key(true, loadout_item_tool((Loadout_Item)item));
    return key.empty() ? "?" : key;
}

std::string scenario_featured_unit() {
    const Player_Settings& p = player_settings;
    if (p.tutorial_new_count <= 0) return {};
    Tool t = p.tutorial_new[0];
    std::optional<Loadout_Item> item = loadout_item_of(t);
    // The ability name is used only for a tool that is no planning unit and has a loadout item;
    // the rest fall through to the unit name.
    if (!roster_plan_allows(t) && item) return loadout_item_name((u8)*item);
    return unit_name_key(t);
}

// Keeps a tool in one slot at most. If t already sits elsewhere, the two slots swap; if it is new,
// the occupant moves to the first empty slot. With A in slot 0, B in slot 1 and slot 2 empty,
// putting B into 0 gives B, A, empty, while putting a new C into 0 gives C, B, A.
Tool roster_slot_check(bool battle, Tool t, i64 s) {
    // A refused input returns None as well, so None alone doesn't prove that t was placed.
    if (t == Tool::None || s < 0 || s >= ROSTER_SLOTS) return Tool::None;
    Roster& r = battle ? player_settings.roster_battle : plan_roster();
    size_t slot = (size_t)s;
    if (r[slot] == t) return Tool::None;
    i64 d = slot_of(r, t);
    if (d >= 0) {
        r[(size_t)d] = r[slot];
        r[slot] = t;
        return Tool::None;
    }
    Tool u = r[slot];
    if (u != Tool::None) {
        i64 empty = -1;
        for (i64 k = 0; k < ROSTER_SLOTS && empty < 0; ++k)
            if (k != s && r[(size_t)k] == Tool::None) empty = k;
        // The roster is full and t is not on it: the occupant is returned before anything is
        // written, so the caller can have it unequipped first.
        if (empty < 0) return u;
        r[(size_t)empty] = u;
    }
    r[slot] = t;
    return Tool::None;
}

// Matches a unit row to a planning tool by kind plus payload or charge. A row fits one tool at
// most: a Nest with a Gas payload counts as GasMortar and no longer as Nest. Spikes and Oil fall
// to the default, since their cells are no rows.
bool roster_kind_available(i64 unit, Tool t) {
    if (unit < 0 || unit >= units.count) return false;
    Kind k = units.kinds[(size_t)unit];
    Payload p = unit_payload(unit);
    Charge c = unit_charge(unit);
    switch (t) {
        case Tool::Sniper: return k == Kind::Sniper;
        case Tool::Garrison: return k == Kind::Garrison;
        case Tool::Battleship: return k == Kind::Battleship;
        case Tool::Mortar: return k == Kind::Mortar && p == Payload::Blast;
        case Tool::Nest: return k == Kind::Nest && p == Payload::Blast;
        case Tool::GasMortar: return (k == Kind::Mortar || k == Kind::Nest) && p == Payload::Gas;
        case Tool::FireMortar: return (k == Kind::Mortar || k == Kind::Nest) && p == Payload::Fire;
        case Tool::Howitzer: return (k == Kind::Mortar || k == Kind::Nest) && p == Payload::Howitzer;
        case Tool::MLRS: return (k == Kind::Mortar || k == Kind::Nest) && p == Payload::MLRS;
        case Tool::Railgun: return k == Kind::Nest && p == Payload::Railgun;
        case Tool::Mine: return k == Kind::Mine && c == Charge::Plain;
        case Tool::ChemMine: return k == Kind::Mine && c == Charge::Chemical;
        case Tool::C4: return k == Kind::C4 && c == Charge::Plain;
        case Tool::Napalm: return k == Kind::C4 && c == Charge::Napalm;
        default: return false;
    }
}

// Starts an unequip that plan_unit_refund finishes, either at once or as the dialog's callback.
// The callback takes no arguments, so the request travels in roster_state.pending_*. Both refusals
// come before those fields are written and leave an earlier request as it was.
void roster_slot_click(Tool t, Tool replacement, i64 slot) {
    if (slot_of(plan_roster(), t) < 0) {
        loadout_deny("loadout.flash.not_equipped");
        return;
    }
    if (ultra_held(t)) {
        loadout_deny("loadout.flash.ultra_locked");
        return;
    }
    roster_state.pending_unit = t;
    roster_state.pending_replacement = replacement;
    roster_state.pending_slot = slot;
    i64 n = 0;
    f64 value = 0;
    if (trap_tool(t)) {
        n = units.trap_paint_n[(size_t)trap_area_of(t)];
        // Traps are priced by cell: 12 painted cells at a cost of 5 show as 60.
        value = (f64)n * trap_cost(t);
    } else {
        for (i64 i = 0; i < units.count; ++i)
            if (roster_kind_available(i, t)) {
                n++;
                value += unit_value(i);
            }
    }
    // With nothing placed there is nothing to confirm, so the slot is freed straight away.
    if (n == 0) {
        plan_unit_refund();
        return;
    }
    std::string name = unit_name_key(t);
    std::string title(lang_fill("confirm.unequip.title", {{"unit", name}}));
    char money[32];
    snprintf(money, sizeof money, "%.0f", value);
    std::string body(lang_fill("confirm.unequip.body", {{"n", std::to_string(n)}, {"money", money}}));
    confirm_open(title, body, plan_unit_refund, Bind::None);
}

void plan_unit_refund() {
    Roster_State& rs = roster_state;
    Tool t = rs.pending_unit;
    Tool replacement = rs.pending_replacement;
    i64 slot = rs.pending_slot;
    // The request is taken out of the shared state before it is acted on, so calling this again
    // without a new click finds None and does nothing.
    rs.pending_unit = rs.pending_replacement = Tool::None;
    rs.pending_slot = 0;
    Roster& r = plan_roster();
    i64 at = slot_of(r, t);
    // The roster may have changed while the dialog was open, so the slot is looked up again. The
    // test for None is needed because slot_of would otherwise match an empty slot.
    if (t == Tool::None || at < 0) return;
    f64 back = 0;
    if (trap_tool(t)) {
        // Cells carried over from the last stage stay; the refund pays for the rest.
        back = (f64)trap_paint_refund(trap_area_of(t)) * trap_cost(t);
    } else {
        // One step: every unit of it goes, each returning its value and the
        // board's drop in rising-price surcharge.
        std::optional<Stock_Item> item = tool_stock_item(t);
        // The surcharge is read before the first removal and again after the counts are updated; a
        // fall from 300 to 120 adds 180 to the refund. A tool without a stock item reads 0 both
        // times and returns unit values only.
        f64 paid_before = item ? stock_increase_paid()[(size_t)*item] : 0;
        // Rows are walked from the last down, so closing the gap left by a removal can't move a
        // row that is still to be tested.
        for (i64 i = units.count - 1; i >= 0; --i)
            if (roster_kind_available(i, t)) {
                back += unit_value(i);
                unit_remove(i);
            }
        // Both count updates have to come before the second surcharge reading, which is meant to
        // reflect the board without these units.
        units_recount();
        stock_counts_drop();
        f64 paid_after = item ? stock_increase_paid()[(size_t)*item] : 0;
        back += paid_before - paid_after;
        stage_globals.money += (f32)back;
    }
    // Stored one higher than the index so that 0 can mean no slot remembered; roster_slots_sync
    // takes the 1 off again.
    rs.last_slot[(size_t)t] = at + 1;
    for (Tool& s : r)
        if (s == t) s = Tool::None;
    // Runs after t has left its slot. That leaves at least one empty slot, so an occupant of the
    // target slot can be moved aside and the returned tool needs no check.
    if (replacement != Tool::None) roster_slot_check(false, replacement, slot);
    sfx_play(Sfx::Unit_Refund);
    screen_requests.settings_save = true;
    // The plan is captured and the message shown only when money came back; freeing the slot of an
    // unplaced unit just asks for the settings to be saved.
    if (back > 0) {
        plan_capture_persist();
        char money[32];
        snprintf(money, sizeof money, "%.0f", back);
        loadout_flash_text(lang_fill("loadout.flash.refunded", {{"n", money}, {"unit", unit_name_key(t)}}));
    }
}

void tut_new_card_reset() {
    Player_Settings& p = player_settings;
    for (Tut_Step s : {Tut_Step::New_Place, Tut_Step::New_Buy, Tut_Step::New_Use}) {
        // Clears this step's bit alone in the 64-bit mask and leaves the other tutorial steps
        // done.
        p.tutorial_done &= ~(1ull << (u32)s);
        tutorial_state.done_time[(size_t)s] = 0;
    }
    const Tool head = p.tutorial_new_count > 0 ? p.tutorial_new[0] : Tool::None;
    // A battle ability has no placed count, so its baseline is 0.
    tutorial_state.new_baseline = head != Tool::None && roster_plan_allows(head) ? stock_item_count(head) : 0;
}

// Call after the set of unlocked tools may have changed. It empties planning slots, clamps the
// loadout and shortens the new-units list, in that order, and asks for a save only if a slot or
// the list changed.
void roster_default_slots() {
    Roster& r = plan_roster();
    bool changed = false;
    for (Tool& s : r)
        if (s != Tool::None && !tool_unlocked(s)) {
            s = Tool::None;
            changed = true;
        }
    // The loadout keeps what is unlocked and what the stage's skill points pay
    // for; an empty one has nothing to trim, and its refit would empty the
    // player's battle bar (as at start-up, before any plan is read).
    bool levels = false;
    for (i64 v : campaign_run.loadout) levels |= v != 0;
    if (levels) loadout_clamp();
    // The new units still to introduce: only those the unlock order has given.
    Player_Settings& p = player_settings;
    if (unlock_state.active) {
        // The head is remembered before the list is packed, because the card restarts only if a
        // different unit ends up first.
        const Tool head = p.tutorial_new_count > 0 ? p.tutorial_new[0] : Tool::None;
        i64 kept = 0;
        // Packs the list in place: kept never passes i, so no entry is overwritten before it is
        // read. Mine, Nest, Oil with Nest locked becomes Mine, Oil; the head is still Mine and the
        // card keeps its progress.
        for (i64 i = 0; i < p.tutorial_new_count && i < TUTORIAL_NEW_MAX; ++i)
            if (tool_unlocked(p.tutorial_new[(size_t)i])) p.tutorial_new[(size_t)kept++] = p.tutorial_new[(size_t)i];
        if (kept != p.tutorial_new_count) {
            // Clears the leftover copies behind the kept entries.
            for (i64 i = kept; i < TUTORIAL_NEW_MAX; ++i) p.tutorial_new[(size_t)i] = Tool::None;
            p.tutorial_new_count = kept;
            changed = true;
            if ((kept > 0 ? p.tutorial_new[0] : Tool::None) != head) tut_new_card_reset();
        }
    }
    if (changed) screen_requests.settings_save = true;
}

// ---- console ----

namespace {

void roster_reply(const std::string& line) { flash_raise(line, false); }

}  // namespace

void cmd_roster_default(const Admin_Args&) {
    player_settings.roster_plan = roster_plan_default();
    player_settings.roster_set = true;
    roster_default_slots();
    // Asked for outright, since roster_default_slots requests a save only when it changed
    // something itself.
    screen_requests.settings_save = true;
    roster_reply("planning roster reset");
}

void cmd_roster_equip(const Admin_Args& a) {
    i64 n = a.has_number ? (i64)a.number : 1;
    // Checked before it becomes an index into PLANNING_UNITS: 4 picks entry 3, the Nest.
    if (n < 1 || n > 16) {
        char line[64];
        snprintf(line, sizeof line, "no planning unit %lld (1-%d)", (long long)n, 16);
        roster_reply(line);
        return;
    }
    Tool t = PLANNING_UNITS[(size_t)(n - 1)];
    Roster& r = plan_roster();
    i64 at = slot_of(r, t);
    // A unit already on the roster skips the unlock test, the sound and the save, and the reply
    // just names its slot.
    if (at < 0) {
        if (!tool_unlocked(t)) {
            loadout_deny("loadout.flash.locked");
            return;
        }
        at = slot_of(r, Tool::None);
        if (at < 0) {
            loadout_deny("loadout.flash.roster_full");
            roster_reply("roster full");
            return;
        }
        r[(size_t)at] = t;
        sfx_play(Sfx::Unit_Place);
        screen_requests.settings_save = true;
    }
    char line[64];
    snprintf(line, sizeof line, "equipped %s (slot %lld)", TOOL_NAMES[(size_t)t], (long long)(at + 1));
    roster_reply(line);
}

void cmd_roster_unequip(const Admin_Args& a) {
    // Out-of-range numbers are pulled to the nearest slot: 0 means slot 1 and 12 means slot 7.
    i64 slot = std::clamp<i64>(a.has_number ? (i64)a.number : 7, 1, ROSTER_SLOTS);
    Tool t = plan_roster()[(size_t)(slot - 1)];
    if (t == Tool::None) {
        roster_reply("that slot is empty");
        return;
    }
    roster_reply(std::string("unequipping ") + TOOL_NAMES[(size_t)t]);
    // Takes the same route as a click, so the lock refusals and the confirm dialog apply to the
    // console too.
    roster_slot_click(t, Tool::None, slot - 1);
}

// Asked for None, this tells whether a slot is empty.
bool roster_holds(Tool t) {
    for (i64 k = 0; k < ROSTER_SLOTS; k++)
        if (roster_slot_tool(k) == t) return true;
    return false;
}

void roster_slots_sync() {
    static constexpr Tool order[16] = {Tool::Garrison, Tool::Sniper,     Tool::Mortar,   Tool::Nest,
                                       Tool::Mine,     Tool::C4,         Tool::Battleship, Tool::GasMortar,
                                       Tool::FireMortar, Tool::Railgun,  Tool::Howitzer, Tool::MLRS,
                                       Tool::ChemMine, Tool::Spikes,     Tool::Oil,      Tool::Napalm};
    // During a daily the day's slots are the planning slots: a day's unit
    // brought back onto the board goes back onto them.
    bool changed = false;
    // The order matters when slots run short: earlier tools take the free ones first.
    for (Tool t : order) {
        if (roster_holds(t) || !tool_unlocked(t)) continue;
        i64 n = 0;
        if (t == Tool::Spikes) n = units.trap_paint_n[(size_t)Trap_Area::Spikes];
        else if (t == Tool::Oil) n = units.trap_paint_n[(size_t)Trap_Area::Oil];
        else
            for (i64 i = 0; i < units.count; i++) n += roster_kind_available(i, t) ? 1 : 0;
        if (n == 0) continue;
        Roster& r = plan_roster();
        // A remembered 3 becomes index 2; a remembered 0 becomes -1 and leads to the search for a
        // free slot, as does a slot taken in the meantime.
        i64 slot = roster_state.last_slot[(size_t)t] - 1;
        if (slot < 0 || slot >= ROSTER_SLOTS || r[(size_t)slot] != Tool::None) {
            slot = -1;
            for (i64 k = 0; k < ROSTER_SLOTS && slot < 0; k++)
                if (r[(size_t)k] == Tool::None) slot = k;
        }
        // With no free slot the tool stays off the roster and its pieces remain on the board.
        if (slot < 0) continue;
        r[(size_t)slot] = t;
        changed = true;
    }
    if (changed) screen_requests.settings_save = true;
}
