/*
 * Prices the battle abilities' levels and tower upgrades in skill points, and keeps the battle bar
 * matched to the levels. The levels themselves live in campaign_run.loadout and the bar in the
 * player settings' battle roster. Spent SP is summed anew from those levels and the units'
 * upgrades at each call, so no running total has to be kept in step. Call battle_bar_sync after
 * changing levels: it rewrites the bar and may set a level back to 0, which also lowers the spent
 * SP.
 */
#include "planning/loadout_levels.h"

#include <algorithm>

#include "campaign/campaign.h"
#include "campaign/stage_economy.h"
#include "config/config.h"
#include "coop/coop_owned.h"
#include "planning/tower_ups.h"
#include "sim/units.h"
#include "state/coop_state.h"
#include "state/player_settings.h"

namespace {

constexpr i64 NO_CAP = 1LL << 30;

// The SP price and level cap settings, by Loadout_Item.
constexpr i64 Config::*COST_FIELDS[LOADOUT_ITEM_COUNT] = {
    &Config::loadout_bomber_cost,     &Config::loadout_police_cost,   &Config::loadout_heli_cost,
    &Config::loadout_stungas_cost,    &Config::loadout_firebomb_cost, &Config::loadout_callarms_cost,
    &Config::loadout_apc_cost,        &Config::loadout_rally_cost,    &Config::loadout_bus_cost,
    &Config::loadout_missile_cost,    &Config::loadout_medevac_cost,  &Config::loadout_dozer_cost,
    &Config::loadout_tank_cost,       &Config::loadout_cure_cost,     &Config::loadout_nuke_cost,
    &Config::loadout_demolition_cost, &Config::loadout_seek_destroy_cost, &Config::loadout_cluster_cost,
    &Config::loadout_ac130_cost,
};
// Indexed like COST_FIELDS, so both tables must keep the order of Loadout_Item. The member
// pointers are read through config at each call, so a changed setting counts at once.
constexpr i64 Config::*CAP_FIELDS[LOADOUT_ITEM_COUNT] = {
    &Config::loadout_bomber_max,     &Config::loadout_police_max,   &Config::loadout_heli_max,
    &Config::loadout_stungas_max,    &Config::loadout_firebomb_max, &Config::loadout_callarms_max,
    &Config::loadout_apc_max,        &Config::loadout_rally_max,    &Config::loadout_bus_max,
    &Config::loadout_missile_max,    &Config::loadout_medevac_max,  &Config::loadout_dozer_max,
    &Config::loadout_tank_max,       &Config::loadout_cure_max,     &Config::loadout_nuke_max,
    &Config::loadout_demolition_max, &Config::loadout_seek_destroy_max, &Config::loadout_cluster_max,
    &Config::loadout_ac130_max,
};

// Checks no range: the item must be below LOADOUT_ITEM_COUNT.
i64& level_of(u8 item) { return campaign_run.loadout[item]; }

Roster& battle_roster() { return player_settings.roster_battle; }

}  // namespace

i64 loadout_item_cost(u8 item) {
    if (item >= LOADOUT_ITEM_COUNT) return 1;
    // Without the floor of 1, a setting of 0 or less would make levels free or even lower the sum
    // in loadout_sp_spent.
    return std::max<i64>(config.*COST_FIELDS[item], 1);
}

bool loadout_item_capped(u8 item) { return item < LOADOUT_ITEM_COUNT && config.*CAP_FIELDS[item] >= 1; }

i64 loadout_item_cap(u8 item) { return loadout_item_capped(item) ? config.*CAP_FIELDS[item] : NO_CAP; }

i64 loadout_sp_spent() {
    i64 sum = 0;
    for (u8 i = 0; i < LOADOUT_ITEM_COUNT; i++) sum += level_of(i) * loadout_item_cost(i);
    if (config.hide_unit_upgrades) return sum;
    const bool coop = coop_state.phase == Coop_Phase::Connected;
    for (const auto& [id, ups] : units.tower_ups) {
        i64 row = unit_index(id);
        // Upgrades can be listed for an id that has no unit row; they cost nothing.
        if (row < 0) continue;
        if (coop && !coop_spot_mine(units.positions[(size_t)row], Coop_Spot_Kind::Unit)) continue;
        sum += tower_ups_sp(units.kinds[(size_t)row], ups);
    }
    return sum;
}

// The plan can cost more than the stage grants, since prices come from the settings: 12 SP spent
// out of 10 reads as 0 left, not -2.
i64 loadout_sp_left() { return std::max<i64>(0, stage_skill_points() - loadout_sp_spent()); }

i64 battle_slots_filled() {
    i64 n = 0;
    for (Tool t : battle_roster()) n += t != Tool::None;
    return n;
}

Tool loadout_slot_tool(i64 slot) {
    if (slot < 0 || slot >= ROSTER_SLOTS) return Tool::None;
    return battle_roster()[(size_t)slot];
}

void battle_bar_sync() {
    Roster& bar = battle_roster();
    Roster kept{};
    size_t k = 0;
    for (Tool t : bar) {
        std::optional<Loadout_Item> it = loadout_item_of(t);
        // k moves on only for a tool that stays, which closes the gaps: A, None, B becomes A, B,
        // None when A and B have levels.
        if (it && level_of((u8)*it) > 0) kept[k++] = t;
    }
    bar = kept;
    for (u8 i = 0; i < LOADOUT_ITEM_COUNT; i++) {
        if (level_of(i) <= 0) continue;
        Tool t = loadout_item_tool((Loadout_Item)i);
        if (std::find(bar.begin(), bar.end(), t) != bar.end()) continue;
        auto empty = std::find(bar.begin(), bar.end(), Tool::None);
        // Tools already on the bar keep their places, then lower item numbers are seated first, so
        // the highest unseated items lose out. Zeroing the level also takes its price out of the
        // spent SP.
        if (empty == bar.end()) level_of(i) = 0;  // an eighth ability keeps no levels
        else *empty = t;
    }
}

