// The planning roster: the player's seven slots of planning units the
// toolbar offers while planning, and the seven battle abilities of the
// battle bar; the rule that puts a unit into a slot, the unequip of a unit
// with placements (asked first, then refunded), the cleanup of slots whose
// unit is no longer unlocked, and the console commands.
// Entry points: roster_slot_tool (the slot keys), roster_slot_check,
// roster_kind_available, roster_slot_click, plan_unit_refund, roster_slots_sync,
// roster_default_slots, tut_new_card_reset, roster_plan_allows, roster_battle_allows,
// roster_plan_default, tool_unlocked, roster_slot_key, battle_slot_marker,
// scenario_featured_unit, and the console's roster commands.
#pragma once
#include <array>
#include <string>

#include "core/base.h"
#include "core/tools.h"
#include "state/player_settings.h"
#include "campaign/unlocks.h"

struct Roster_State {
    std::array<i64, 42> last_slot{};  // per Tool: the slot 1..7 it had when last unequipped, 0 none
    // The unequip waiting for the confirm dialog's answer.
    Tool pending_unit = Tool::None;
    Tool pending_replacement = Tool::None;
    i64 pending_slot = 0;
};
extern Roster_State roster_state;

// The planning units in the order of the loadout's PLANNING card (1-16 for the console).
constexpr Tool PLANNING_UNITS[16] = {Tool::Garrison,   Tool::Sniper,   Tool::Mortar, Tool::Nest,
                                     Tool::Mine,       Tool::C4,       Tool::Battleship, Tool::GasMortar,
                                     Tool::FireMortar, Tool::Railgun,  Tool::Howitzer, Tool::MLRS,
                                     Tool::ChemMine,   Tool::Spikes,   Tool::Oil,    Tool::Napalm};

// tool_unlocked: the unlock order's test (campaign/unlocks.h).
// The tools each roster may hold (the settings file's rosters are read
// through them) and the built-in planning roster: Garrison, Sniper, Mortar,
// Nest, Mine, C4, Battleship.
bool roster_plan_allows(Tool t);
bool roster_battle_allows(Tool t);
Roster roster_plan_default();

// The planning roster's tool in slot 0..6 (the daily's units while a daily is played).
Tool roster_slot_tool(i64 slot);
// One of the planning roster's slots holds t (in a daily, the day's slots).
bool roster_holds(Tool t);
// Puts t into slot 0..6 of the battle or planning list; 0 (None), or the tool
// that could not be moved aside (then nothing changed).
Tool roster_slot_check(bool battle, Tool t, i64 slot);
// The placed unit belongs to the planning unit t.
bool roster_kind_available(i64 unit, Tool t);
// The request to unequip planning unit t from slot (0..6), with a replacement (None for none).
void roster_slot_click(Tool t, Tool replacement, i64 slot);
void plan_unit_refund();
void roster_default_slots();
// The tutorial's new-unit card starts over for the head of the new-units
// list: its three steps undone and the head's placed count the baseline.
void tut_new_card_reset();
// Puts the tools with pieces on the board that no planning slot holds back on
// the roster (their last slot, else the first free one), saving the settings
// when one moved; during a daily, onto the day's slots. After a board was
// laid again (an undo, a restored stage).
void roster_slots_sync();

// The label of the key bound to the slot holding t in the battle or planning
// roster; empty when t is in none of the seven slots.
std::string roster_slot_key(bool battle, Tool t);
// The key label of the battle-roster slot holding the ability's tool (a
// Loadout_Item value), or "?" when it is on no slot or is no ability.
std::string battle_slot_marker(u8 item);
// The display name of the head of the new-units list (a planning unit's
// name, else its battle ability's); empty when the list is empty.
std::string scenario_featured_unit();

// Console: "roster default", "roster equip [n]" (1-16 of PLANNING_UNITS),
// "roster unequip [slot]" (1-7, default 7).
struct Admin_Args;
void cmd_roster_default(const Admin_Args& args);
void cmd_roster_equip(const Admin_Args& args);
void cmd_roster_unequip(const Admin_Args& args);
