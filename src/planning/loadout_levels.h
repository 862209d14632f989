// The battle abilities' levels bought with skill points (SP): each level's
// SP price and the level cap (both from the configuration), the SP the plan
// spends and what is left, and the battle bar kept in step with the levels.
// The loadout screen (menus/loadout_picks.h) buys and sells the levels.
// Entry points: loadout_item_cost, loadout_item_cap, loadout_item_capped,
// loadout_sp_spent, loadout_sp_left, battle_bar_sync, battle_slots_filled,
// loadout_slot_tool.
#pragma once
#include "campaign/plan.h"
#include "core/base.h"
#include "core/loadout.h"
#include "core/tools.h"

// SP for one level: the ability's sp_cost, at least 1 (1 for a value out of range).
i64 loadout_item_cost(u8 item);
// The most levels: the ability's max, 2^30 when below 1 (no cap).
i64 loadout_item_cap(u8 item);
// The max setting is at least 1.
bool loadout_item_capped(u8 item);
// SP the plan spends: ability levels, plus tower upgrades unless they are hidden.
i64 loadout_sp_spent();
// max(0, the stage's SP - the SP spent).
i64 loadout_sp_left();

// The battle bar follows the levels: Tools without levels leave (the bar
// closes up), abilities with levels that are not on it take the first empty
// slots; one that finds no slot loses its levels.
void battle_bar_sync();
// The battle bar's tool in slot 0..6 (None: empty).
Tool loadout_slot_tool(i64 slot);
// Filled slots of the battle bar.
i64 battle_slots_filled();
