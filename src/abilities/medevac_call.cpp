/*
 * Sends medevac runs in and orders them off. A call is checked, given an entry point and then
 * queued, stamped for co-op or spawned at once, with medevac_spawn as the one place that adds the
 * run and counts it. Orders to leave work on an index into vehicles.medevacs, and medevac_order_ok
 * decides whether that run can take one.
 */
#include "abilities/medevac_call.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "abilities/actions.h"
#include "abilities/entry_dir.h"
#include "abilities/tick_extras.h"
#include "campaign/replay.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "coop/lockstep.h"
#include "core/game_status.h"
#include "campaign/sesslog_records.h"
#include "state/tool_state.h"
#include "planning/place_checks.h"
#include "install/install.h"
#include "lang/lang.h"
#include "state/flash.h"
#include "sim/medevac.h"
#include "online/achievements.h"
#include "planning/tool_release.h"

// The direction points inward, along the flight, so the entry lies back from the spot against it.
V2 medevac_entry_point(V2 spot) {
    const V2 d = edge_entry_dir(spot);
    return spot - d * airdrop_entry_clamp(spot, d);
}

void medevac_spawn(V2 spot, V2 entry) {
    medevac_run_add(spot, entry, install_world.world_size);
    if (game_status.game_state == Game_State::Playing)
        battle_extras.ability_use_counts[(size_t)Stock_Item::Medevac]++;
    battle_extras.battle_ability_used = true;
    achievement_unlock("ACH_GET_TO_THE_CHOPPA");
}

bool medevac_call(V2 spot) {
    if (!v2_finite(spot) || !place_check(spot, Stock_Item::Medevac, 0)) return false;
    const Config& c = config;
    const V2 entry = medevac_entry_point(spot);
    const u64 a = replay_pack(spot), b = replay_pack(entry);
    // With an arrival time it waits off the map for whatever of that time
    // its own flight in would not take.
    i64 wait = 0;
    // An arrival time of 0 or less leaves the wait at 0 and skips the flight estimate.
    if (c.medevac_arrival_seconds > 0) {
        const i64 total = (i64)std::floor(c.medevac_arrival_seconds * 30.0f + 0.5f);
        // May go negative: 300 ticks asked for less a flight of 360 is -60, which fails the test
        // below and sends the run off without a wait.
        wait = total - medevac_flyin_ticks(entry, spot, c.medevac_speed, c.medevac_accel, c.medevac_turn_rate,
                                           install_world.world_size);
    }
    if (wait > 0) {
        replay_enqueue_pending(Replay_Kind::Medevac, a, b, {}, 1, wait);
    } else if (coop_state.battle_live && !coop_state.applying && !applying_recorded()) {
        action_stamp((u8)Replay_Kind::Medevac, a, b, 1, {}, 0);
    } else {
        medevac_spawn(spot, entry);
        if (!applying_recorded()) replay_add_kind12(spot, entry);
    }
    sesslog_unit(Tool::Medevac, spot, {0, 0});
    flash_raise(lang_get("hud.medevac_inbound"), false);
    tool_disarm_all();
    return true;
}

void medevac_action_apply(V2 a, V2 b, u64 c) {
    if (!v2_finite(a) || !v2_finite(b) || !place_check(a, Stock_Item::Medevac, 0)) return;
    // The edge is worked out afresh only when both points match and c is not 1; a call stamped
    // above carries 1 and keeps its own entry.
    const V2 entry = c != 1 && b == a ? medevac_entry_point(a) : b;
    medevac_spawn(a, entry);
}

bool medevac_order(i64 index) {
    // Must come before the indexing below, since a recorded order may name a run that is gone.
    if (!medevac_order_ok(index)) return false;
    vehicles.medevacs[(size_t)index].ordered = true;
    return true;
}

i64 admin_medevac_leave() {
    i64 n = 0;
    const std::vector<Medevac>& runs = vehicles.medevacs;
    for (size_t i = 0; i < runs.size(); i++) {
        if (!medevac_order_ok((i64)i)) continue;
        const u64 at = replay_pack(runs[i].pos);
        // Only queues the order, with no wait; the run's index travels in the extra value and its
        // position fills both points. The list is not changed while the loop walks it.
        replay_enqueue_pending(Replay_Kind::Medevac_Leave, at, at, {}, (u64)i, 0);
        n++;
    }
    return n;
}
