/*
 * Turns accepted drags and clicks into delayed battle actions, and carries those actions out when
 * they fall due. A player's gesture passes the checks, spends one charge and queues its points;
 * call_to_arms_at and rally_add later act on the points without checking or spending. The recorded
 * routes, call_to_arms_apply and rally_action_apply, run checks, charge and effect in one go. The
 * queued action holds positions only, so each radius is worked out again from the config when it
 * is needed.
 */
#include "abilities/call_arms.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "abilities/tick_extras.h"
#include "audio/sfx.h"
#include "campaign/replay.h"
#include "config/config.h"
#include "core/game_status.h"
#include "campaign/sesslog_records.h"
#include "state/tool_state.h"
#include "planning/place_checks.h"
#include "lang/lang.h"
#include "planning/stock.h"
#include "state/flash.h"
#include "sim/rally.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "world/kill_source.h"
#include "planning/tool_release.h"

namespace {

// Only a decided battle counts as over; every other state goes on to the stock check.
bool battle_over() {
    const Game_State g = game_status.game_state;
    return g == Game_State::Won || g == Game_State::Lost;
}

void refuse(std::string_view key) {
    flash_raise(lang_get(key), true);
    sfx_deny();
}

void refuse_at(V2 p, std::string_view key) {
    const std::string_view text = lang_get(key);
    place_error(p, text);
    flash_raise(text, true);
}

bool usable(Tool t) {
    const Stock_Status s = tool_stock_status(t);
    if (s == Stock_Status::Usable) return true;
    stock_use_check(t, s);
    return false;
}

// Ticks from now until an ability with this arrival time takes hold (at least one).
i64 delay_ticks(f32 arrival_seconds) { return std::max<i64>((i64)std::floor(arrival_seconds * 30.0f + 0.5f), 1); }

// The drag's checks before anything is counted or spent.
bool call_checks(V2 centre, V2 edge) {
    if (battle_over() || !v2_finite(centre) || !v2_finite(edge)) return false;
    // Written as "not at least 1" so that a NaN radius would be refused too.
    if (!(call_to_arms_radius(centre, edge) >= 1)) {
        refuse("hud.callarms_too_small");
        return false;
    }
    if (!in_play_area(centre)) {
        refuse_at(centre, "hud.outside_play_area");
        return false;
    }
    return usable(Tool::CallArms);
}

void spend(Stock_Item item) {
    stock_spend(item, 1, 0, 0);
    battle_extras.battle_ability_used = true;
}

}  // namespace

f32 call_to_arms_radius(V2 centre, V2 edge) {
    // With a cap of 30, a 50 m drag gives 30. The cap itself never drops below 1, so a setting of
    // 0 still lets a drag meet the 1 m minimum in call_checks.
    return std::min(std::sqrt(v2_len2(edge - centre)), std::max(config.callarms_radius_max, 1.0f));
}

bool call_to_arms_drag(V2 centre, V2 edge) {
    if (!call_checks(centre, edge)) return false;
    const f32 fraction = config.callarms_fraction;
    if (fraction > 0) {
        // Only a gate: who enlists is counted again when the call takes hold.
        const Units& u = units;
        const f32 r = call_to_arms_radius(centre, edge), r2 = r * r;
        i64 n = 0;
        for (i64 i = 0; i < u.count; i++)
            if (u.kinds[(size_t)i] == Kind::Civilian && v2_len2(u.positions[(size_t)i] - centre) <= r2) n++;
        // Rounds half up: 0.25 of 10 civilians is 2.5 and gives 3, while 0.25 of 1 gives 0 and the
        // call is refused with no charge spent.
        const i64 k = (i64)std::floor(std::clamp(fraction, 0.0f, 1.0f) * (f32)n + 0.5f);
        if (n >= 1 && k >= 1) {
            spend(Stock_Item::CallArms);
            // The delay runs at 30 ticks a second: 1.5 s is 45 ticks, and 0 s still waits one
            // tick.
            replay_enqueue_pending(Replay_Kind::Callarms, replay_pack(centre), replay_pack(edge), {}, 0,
                                   delay_ticks(config.callarms_arrival_seconds));
            return true;
        }
    }
    refuse("hud.callarms_no_civ");
    return false;
}

i64 call_to_arms_at(V2 centre, V2 edge) {
    const f32 r = call_to_arms_radius(centre, edge);
    const i64 n = call_to_arms(centre, r, config.callarms_fraction, Kill_Source::Call_To_Arms);
    // Civilians may have died or left the circle since the call was accepted; then nothing is
    // logged or shown, and the charge stays spent.
    if (n <= 0) return 0;
    // The use count grows by the number enlisted, not by one for the call.
    if (game_status.game_state == Game_State::Playing)
        battle_extras.ability_use_counts[(size_t)Stock_Item::CallArms] += n;
    sesslog_deploy_circle("call_to_arms", r, "enlisted", n, centre);
    sfx_play(Sfx::Unit_Place);
    units_recount();
    battle_extras.unit_colors_dirty = true;
    flash_raise(lang_fill("hud.callarms_enlisted", {{"n", std::to_string(n)}}), false);
    return n;
}

bool call_to_arms_apply(V2 centre, V2 edge) {
    if (!call_checks(centre, edge)) return false;
    spend(Stock_Item::CallArms);
    call_to_arms_at(centre, edge);
    return true;
}

bool rally_place_check(V2 point) {
    if (battle_over() || !v2_finite(point)) return false;
    if (!in_play_area(point)) {
        refuse_at(point, "hud.outside_play_area");
        return false;
    }
    if (!usable(Tool::Rally)) return false;
    // Uses the same 1 m floor as rally_add, so the circle tested here is the circle laid later.
    if (rally_guns_near(point, std::max(config.rally_radius, 1.0f)) >= 1) return true;
    refuse_at(point, "bar.err.rally_no_guns");
    return false;
}

bool rally_click(V2 point) {
    if (!rally_place_check(point)) return false;
    spend(Stock_Item::Rally);
    sfx_play(Sfx::Unit_Place);
    replay_enqueue_pending(Replay_Kind::Rally, replay_pack(point), replay_pack(point), {}, 0,
                           delay_ticks(config.rally_arrival_seconds));
    tool_disarm_all();
    return true;
}

i64 rally_lay(V2 point, f32 radius) {
    const Config& c = config;
    Units& u = units;
    const i64 guns = rally_guns_near(point, radius);
    // The stored factor shrinks as the speed-up grows: 25 percent gives 100 / 125 = 0.8, and 100
    // percent gives 0.5. The last two values are the start and end on the rally clock.
    if (radius > 0 && c.rally_duration > 0 && c.rally_attack_speed_percent > 0)
        u.rallies.push_back(Rally{point, radius, 100.0f / (c.rally_attack_speed_percent + 100.0f), u.rally_time,
                                  u.rally_time + c.rally_duration});
    return guns;
}

void rally_add(V2 point) {
    const f32 a = std::max(config.rally_radius, 1.0f);
    const i64 guns = rally_lay(point, a);
    sesslog_deploy_circle("rally", a, "guns", guns, point);
    // Guns can be lost between the click and the arrival, so the count may be 0 here; that takes
    // the "many" text.
    flash_raise(lang_fill(guns == 1 ? "hud.rally_called_one" : "hud.rally_called_many",
                          {{"n", std::to_string(guns)}}),
                false);
}

void rally_action_apply(V2 point) {
    if (!rally_place_check(point)) return;
    spend(Stock_Item::Rally);
    rally_add(point);
}
