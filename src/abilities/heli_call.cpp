/*
 * Turns a helicopter call into a vehicle on its way. A click that passes the placement check gets
 * an entry point from the screen edge, then takes one of three roads: queued for a wait, stamped
 * as an action in a live co-op battle, or spawned at once. The first two spawn nothing during the
 * click; heli_pending_apply and heli_action_apply do that from the packed points. The roads meet
 * in spawn, which also counts the use, so a call counts when its helicopter sets off.
 */
#include "abilities/heli_call.h"

#include <algorithm>
#include <cmath>

#include "abilities/actions.h"
#include "abilities/entry_dir.h"
#include "abilities/tick_extras.h"
#include "audio/sfx.h"
#include "campaign/replay.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "coop/lockstep.h"
#include "core/game_status.h"
#include "campaign/sesslog_records.h"
#include "state/tool_state.h"
#include "planning/place_checks.h"
#include "install/install.h"
#include "sim/heli.h"
#include "sim/params.h"
#include "sim/vehicles.h"
#include "planning/tool_release.h"

namespace {

// Bounds the scratch flight in heli_arrival_wait: 20 minutes at 30 ticks a second, so an approach
// that never reaches its target still ends the loop.
constexpr i64 FLYIN_TICKS_MAX = 36000;

bool playing() { return game_status.game_state == Game_State::Playing; }

// The lead-in from off the screen always takes [aircraft] flyin_seconds.
f32 flyin_speed_of(V2 target, V2 entry) {
    return std::sqrt(v2_len2(target - entry)) / std::max(config.aircraft_flyin_seconds, 0.01f);
}

void spawn(V2 target, V2 entry) {
    const f32 speed = heli_flyin_speed(target, entry);
    const Params p = params_from_config();
    vehicles_spawn_heli(entry, target, p, install_world.world_size, speed);
}

}  // namespace

// Takes its speed from flyin_speed_of, because heli_flyin_speed would count a use for a mere
// estimate.
i64 heli_arrival_wait(V2 target, V2 entry) {
    const Config& c = config;
    if (!(c.heli_arrival_seconds > 0)) return 0;
    const i64 total = (i64)std::floor(c.heli_arrival_seconds * 30.0f + 0.5f);
    // Fly a scratch helicopter in to see how long its own approach takes.
    const f32 speed = flyin_speed_of(target, entry);
    const V2 world = install_world.world_size;
    // The speed is 0 when entry and target coincide; the configured speed then stands in.
    const f32 cruise = speed > 0 ? speed : c.heli_speed;
    const V2 d = target - entry;
    const f32 l = std::sqrt(v2_len2(d));
    V2 pos = entry, dir = l > 1e-4f ? d * (1.0f / l) : V2{1, 0}, vel = dir * cruise;
    i64 ticks = 0;
    while (ticks < FLYIN_TICKS_MAX) {
        ticks++;
        if (vehicle_steer(&pos, &dir, &vel, target, cruise, c.heli_accel, c.heli_turn_rate, world, 4, true)) break;
    }
    // With 300 ticks asked for and a flight of 120, the wait is 180. A flight longer than the
    // total gives 0, which callers take as no wait.
    return std::max<i64>(total - ticks, 0);
}

f32 heli_flyin_speed(V2 target, V2 entry) {
    const f32 speed = flyin_speed_of(target, entry);
    // A gunship is not a medevac: its achievement waits for a medevac order.
    battle_extras.battle_ability_used = true;
    if (playing()) battle_extras.ability_use_counts[(size_t)Stock_Item::Heli]++;
    return speed;
}

void heli_call_click(V2 g) {
    if (!v2_finite(g) || !place_check(g, Stock_Item::Heli, 0)) return;
    const V2 entry = edge_entry_point(g);
    const i64 wait = heli_arrival_wait(g, entry);
    if (wait > 0) {
        // The entry is packed with the call, so moving the camera during the wait does not change
        // where it comes from.
        replay_enqueue_pending(Replay_Kind::Heli, replay_pack(g), replay_pack(entry), {}, 1, wait);
    } else if (coop_state.battle_live && !coop_state.applying && !applying_recorded()) {
        action_stamp((u8)Replay_Kind::Heli, replay_pack(g), replay_pack(entry), 1, {}, 0);
    } else {
        spawn(g, entry);
        if (playing() && !applying_recorded()) replay_add_heli(g, entry);
    }
    sesslog_unit(Tool::Heli, g, {0, 0});
    sfx_play(Sfx::Unit_Place);
    tool_state.order_marker = g;
    tool_state.order_marker_frames = 30;
    tool_disarm_all();
}

void heli_pending_apply(const Replay_Action& a) {
    const V2 target = replay_unpack(a.point_a), entry = replay_unpack(a.point_b);
    if (!v2_finite(target) || !v2_finite(entry)) return;
    spawn(target, entry);
}

void heli_action_apply(const Replay_Action& a) {
    const V2 target = replay_unpack(a.point_a);
    V2 entry = replay_unpack(a.point_b);
    if (!v2_finite(target) || !v2_finite(entry)) return;
    if (!place_check(target, Stock_Item::Heli, 0)) return;
    // An entry equal to the target counts as none given, unless extra is 1, which keeps the stored
    // point as it is.
    if (a.extra != 1 && entry == target) entry = edge_entry_point(target);
    spawn(target, entry);
}

void heli_call_free(V2 target) {
    if (v2_finite(target)) spawn(target, edge_entry_point(target));
}
