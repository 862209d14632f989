/*
 * These handlers set flags, seeds and counters that other code acts on later, and each one answers
 * with a flash line, also when it declines to act.
 */
#include "planning/outbreak_console.h"

#include <cstdio>

#include "config/config.h"
#include "core/game_status.h"
#include "planning/edgespawn.h"
#include "planning/garrison.h"
#include "planning/outbreak.h"
#include "state/flash.h"

void admin_row_new_outbreak(const Admin_Args&) {
    // As a won stage forgets its seed, so the next READY rolls afresh.
    outbreak_stage_won();
    // An armed repeat takes precedence over the stored seed, so clearing the stored seed alone
    // would still bring the old outbreak back.
    outbreak_state.repeat = false;
    flash_raise("the next READY rolls a new outbreak", false);
}

void admin_row_repeat_outbreak(const Admin_Args&) {
    if (outbreak_state.last_seed == 0) {
        flash_raise("no outbreak has been rolled yet", false);
        return;
    }
    outbreak_state.repeat = true;
    flash_raise("the next READY repeats the last outbreak", false);
}

void admin_row_edge_spawn(const Admin_Args&) {
    config.edge_spawn = !config.edge_spawn;
    char line[FLASH_BYTES];
    std::snprintf(line, sizeof line, "edge spawning %s (from the next READY)", config.edge_spawn ? "on" : "off");
    flash_raise(line, false);
}

void admin_row_edge_wave(const Admin_Args&) {
    if (game_status.game_state != Game_State::Playing || !edge_waves_pending()) {
        flash_raise("no edge-spawn wave is still to come", false);
        return;
    }
    // A full interval on the counter makes the pending wave due; nothing is laid here.
    edge_spawn.wave_ticks = edge_wave_interval();
    flash_raise("the next wave comes in", false);
}

void admin_row_building_units_zone_rule(const Admin_Args&) {
    bool& inside = config.safezone_building_units_inside_only;
    inside = !inside;
    // The rule decides which buildings may take units, so the garrison prices are marked stale
    // with each switch.
    garrison_state.prices_dirty = true;
    char line[FLASH_BYTES];
    std::snprintf(line, sizeof line, "building units: %s", inside ? "safe zones only" : "anywhere in the play area");
    flash_raise(line, false);
}
