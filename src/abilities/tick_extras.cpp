/*
 * Moves the battle on by a thirtieth of a second after the crowd tick. tick_extras runs the steps
 * in a fixed order, and they report back through return values and the flags and counters in
 * battle_extras. A step that changes units raises units_recount_due; the recount waits until the
 * clean-up has run, so battle_end_check reads counts that include the deaths flagged this tick.
 * battle_extras_ready has to run before a battle's first tick, because the clean-up watch works by
 * comparing running totals with the ones it last saw.
 */
#include "abilities/tick_extras.h"

#include <algorithm>
#include <cmath>

#include "abilities/blasts.h"
#include "abilities/bridge_blast.h"
#include "abilities/perftest_schedule.h"
#include "abilities/fuel_blast.h"
#include "abilities/mosh_toast.h"
#include "abilities/topple.h"
#include "abilities/nuke.h"
#include "abilities/para_drops.h"
#include "abilities/strikes.h"
#include "abilities/tracers.h"
#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/scenario_list.h"
#include "campaign/stage.h"
#include "campaign/replay.h"
#include "text/ui_layers.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "coop/lockstep.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "state/sandbox.h"
#include "lang/lang.h"
#include "planning/edgespawn.h"
#include "planning/stock.h"
#include "state/flash.h"
#include "state/battle_marks.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "zones/battle_hints.h"
#include "world/buildings.h"
#include "zones/ammo.h"
#include "zones/safezone.h"

Battle_Extras battle_extras;

namespace {

constexpr f32 TICK = 1.0f / 30.0f;

// The watched gun's kills of this tick start markers, spread evenly over the
// victims, within the markers a tick may start and the ring may hold.
void kill_markers_step() {
    const i64 n = std::min<i64>(units.watch_n, 256);
    units.watch_n = 0;
    units.watch_total = 0;
    if (n <= 0) return;
    // Ten victims and four markers pick entries 0, 2, 5 and 7 (k * n / m). When either setting is
    // 0 or less, m is 0 and the loop with its division is not entered.
    const i64 m = std::min({std::max<i64>(config.kill_marks_max, 0), std::max<i64>(config.kill_marks_per_tick, 0), n,
                            KILL_MARKS});
    const i64 limit = std::clamp<i64>(config.kill_marks_max, 1, KILL_MARKS);
    for (i64 k = 0; k < m; k++) kill_marks_push(units.watch_kills[(size_t)(k * n / m)], limit);
}

}  // namespace

i64 ability_recharge_ticks(Loadout_Item item, i64 level) {
    const f32 cooldown = config.ability_cooldown[(int)item];
    if (!(cooldown > 0)) return 0;
    f64 speed = 1;
    // The paratroopers keep their own cooldown whatever their level.
    if (item != Loadout_Item::Police)
        speed = 1.0 + std::max((f64)config.ability_level_recharge_percent, 0.0) / 100.0 * (f64)(level - 1);
    // A 20 s cooldown at level 3 with 25 percent a level gives speed 1.5 and 400 ticks. The 0.001
    // absorbs rounding: a product a hair above 400 would otherwise round up to 401.
    return std::max<i64>(1, (i64)std::ceil((f64)cooldown / speed * 30.0 - 0.001));
}

void ability_recharge_tick(bool partner) {
    if (game_status.game_state != Game_State::Playing || sandbox_state.sandbox_on) return;
    const bool locks = !campaign_locks_off;
    // This player's counters are the ones the bar reads for the time left.
    auto& counters = partner ? battle_extras.other_recharge : stock_state.recharge_ticks;
    for (int li = 0; li < LOADOUT_ITEM_COUNT; li++) {
        const Loadout_Item item = (Loadout_Item)li;
        const Stock_Item s = loadout_stock_item(item);
        const i64 level = campaign_run.loadout[(size_t)li];
        // One charge in units of stock. For Police it is the squad size times the level: a squad
        // of 4 at level 2 with 3 charges makes one 8 and cap 24.
        f32 one = 1;
        if (item == Loadout_Item::Police)
            one = (f32)(std::max<i64>(1, config.police_squad_size) * std::max<i64>(1, level));
        const f32 cap = (f32)std::max<i64>(1, config.ability_charges[li]) * one;
        f32& stock = stage_globals.stock[(size_t)s];
        i64& counter = counters[(size_t)li];
        // Holding the counter at 0 while the stock is full or the item still locked means time
        // spent waiting earns nothing: the first charge after a use takes the whole recharge time.
        if (level < 1 || !(config.ability_cooldown[li] > 0) || stock >= cap - 0.0001f ||
            (locks && stock_unlock_seconds(s) - stage_globals.battle_time > 0)) {
            counter = 0;
            continue;
        }
        counter++;
        if (counter >= ability_recharge_ticks(item, level)) {
            counter = 0;
            // A part-used charge is topped up only to the cap: 20 of 24 with charges of 8 becomes
            // 24, not 28.
            stock = std::min(stock + one, cap);
        }
    }
}

i64 battle_saved_count() { return civilians_saved(units); }

i64 civilians_in_play() {
    i64 n = units.n_civilian;
    // Riders still on their way to safety: a bus driving them to a zone, a
    // medevac that has not set off for good.
    for (const Apc& a : vehicles.apcs)
        if (a.alive && a.kind == Apc_Kind::Bus && a.returning) n += a.carried;
    for (const Medevac& m : vehicles.medevacs)
        if (m.alive && m.phase != Medevac_Phase::Leaving) n += m.carried;
    return n;
}

f32 battle_saved_percent() {
    const i64 head = battle_extras.head_count;
    if (head < 1) return 100;
    return (f32)((f64)battle_saved_count() / (f64)head * 100.0);
}

void battle_extras_ready() {
    Battle_Extras& e = battle_extras;
    e.battle_ticks = 0;
    // buildings_changed stays: only the snapshot restore reads and clears it.
    e.units_recount_due = e.unit_colors_dirty = e.bridge_gaps_dirty = false;
    e.levelled_seen = buildings.levelled;
    e.ability_use_counts.fill(0);
    e.other_use_counts.fill(0);
    e.battle_ability_used = false;
    stock_state.recharge_ticks.fill(0);
    e.other_recharge.fill(0);
    e.cleanup_peak = 0;
    e.cleanup_armed = false;
    e.cleanup_left = e.cleanup_idle = 0;
    // The unit totals are not zeroed here, so the watch starts from their present values. Starting
    // from 0 could read old infections or deaths as progress on the first clean-up step.
    e.seen_infections = units.total_infections;
    e.seen_chews = units.total_wall_chews;
    e.seen_reachable_deaths = units.reachable_zombie_deaths;
    stage_globals.battle_time = 0;
}

// Works in two stages: quiet ticks add up in cleanup_idle until they reach cleanup_quiet_seconds,
// then cleanup_left counts down cleanup_seconds, and at its end the remaining horde dies. Progress
// in either stage starts the whole wait again.
void battle_cleanup_step() {
    Battle_Extras& e = battle_extras;
    const i64 alive = units.n_zombie + units.n_converting;
    e.cleanup_peak = std::max(e.cleanup_peak, alive);
    const f32 stray = config.stray_horde_percent;
    bool progress = units.total_infections != e.seen_infections;
    // Chewing on walls counts as progress only while the horde is above the stray share of its
    // peak. With 5 percent and a peak of 400, 21 chewing zombies hold the clean-up off but 20 do
    // not.
    if (units.total_wall_chews != e.seen_chews &&
        (stray <= 0 || e.cleanup_peak == 0 || (f64)alive * 100.0 > (f64)stray * (f64)e.cleanup_peak))
        progress = true;
    if (units.reachable_zombie_deaths != e.seen_reachable_deaths) progress = true;
    if (edge_spawn.wave_now) progress = true;
    e.seen_infections = units.total_infections;
    e.seen_chews = units.total_wall_chews;
    e.seen_reachable_deaths = units.reachable_zombie_deaths;
    const f32 quiet = config.cleanup_quiet_seconds;
    if (quiet <= 0 || progress) {
        e.cleanup_armed = false;
        e.cleanup_idle = 0;
    } else if (e.cleanup_armed) {
        e.cleanup_left -= TICK;
        if (e.cleanup_left <= 0) {
            e.cleanup_armed = false;
            e.cleanup_left = e.cleanup_idle = 0;
            // Every remaining zombie and every turning civilian dies out.
            for (i64 i = 0; i < units.count; i++) {
                Kind k = units.kinds[(size_t)i];
                bool turning = k == Kind::Civilian && units.converting[(size_t)i];
                if (k != Kind::Zombie && !turning) continue;
                unit_become(i, Kind::Corpse, config.corpse_fade_seconds);
            }
            // The counts still include the horde just killed. tick_extras recounts right after
            // this step, so the end check can close the battle in the same tick.
            e.units_recount_due = true;
            e.unit_colors_dirty = true;
            flash_raise(lang_get("hud.zombies_died_out"), false);
        }
    } else {
        e.cleanup_idle += TICK;
        if (e.cleanup_idle >= quiet) {
            e.cleanup_armed = true;
            e.cleanup_left = config.cleanup_seconds;
        }
    }
}

Battle_Verdict battle_end_check() {
    if (game_status.game_state != Game_State::Playing) return Battle_Verdict::Goes_On;
    const i64 saved = battle_saved_count();
    const f32 percent = battle_saved_percent();
    // With no civilians to save at all the battle is not lost for saving none.
    if (saved == 0 && battle_extras.head_count >= 1) {
        battle_end(false);
        return Battle_Verdict::Lost;
    }
    const bool waves = edge_waves_pending();
    // Both sides must still be present for the battle to go on. It ends once no zombie, turning
    // civilian or pending wave is left, or once no civilian is in play, and the saved share then
    // decides the badge.
    if ((units.n_zombie + units.n_converting > 0 || waves) && civilians_in_play() > 0) return Battle_Verdict::Goes_On;
    const bool won = badge_for(percent) != Badge::None;
    battle_end(won);
    return won ? Battle_Verdict::Won : Battle_Verdict::Lost;
}

bool tick_extras(f32 dt) {
    Battle_Extras& e = battle_extras;
    const bool playing = game_status.game_state == Game_State::Playing;
    bool changed = false;
    kill_markers_step();
    // The steps are joined with |= and not ||, which would skip later steps once one had reported
    // a change.
    changed |= update_bomber();
    changed |= update_bomb_falls();
    changed |= nuke_update();
    if (playing && edge_spawn.active) {
        if (edge_spawn_tick()) {
            e.unit_colors_dirty = e.units_recount_due = true;
            changed = true;
        }
    } else {
        // battle_cleanup_step takes wave_now as progress, so a flag left raised after the waves
        // stop would keep the clean-up from ever arming.
        edge_spawn.wave_now = false;
    }
    ability_recharge_tick(false);
    changed |= perks_tick();
    ammo_drain();
    changed |= fuel_update();
    fallen_topple_try();
    changed |= topple_update();
    if (units.hazards.fire_active > 0) e.units_recount_due = true;
    changed |= bridge_ripple_step();
    if (buildings.levelled != e.levelled_seen) {
        // This picks up levelling by any step above, the topple landings included. Buildings
        // levelled further down are noticed at the next call.
        e.levelled_seen = buildings.levelled;
        e.buildings_changed = e.units_recount_due = true;
    }
    changed |= blast_lists_step();
    shell_trail_record();
    changed |= zombie_blasts_step();
    mosh_toast_and_tips();
    changed |= mine_blasts_step();
    changed |= update_parachutes();
    if (!game_planning() && zone_state.breach_tracking) {
        safezone_breach_through();
        safezone_wall_cells_check();
    }
    if (playing) {
        stray_horde_check();
        battle_hints_step();
    }
    shots_step(dt);
    // The clock advances by the fixed tick, not by dt, which only shots_step receives. Replayed
    // and co-op commands below run with the clock already moved on.
    stage_globals.battle_time += TICK;
    e.battle_ticks++;
    if (playing) replay_fire_due();
    // Co-op commands due on this tick fire here, on both machines alike.
    if (coop_state.battle_live) coop_tick_impl();
    const bool perftest = dev_state.perftest_phase != 0;
    if (perftest && game_status.game_state == Game_State::Playing) perftest_actions_step();
    // The performance test skips both the clean-up and the end check, so neither can stop it; it
    // still needs the recount.
    if (!perftest) {
        battle_cleanup_step();
        if (e.units_recount_due) {
            units_recount();
            e.units_recount_due = false;
        }
        battle_end_check();
    } else if (e.units_recount_due) {
        units_recount();
        e.units_recount_due = false;
    }
    if (e.unit_colors_dirty) {
        e.unit_colors_dirty = false;
        changed = true;
    }
    return changed;
}

