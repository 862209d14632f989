// The battle's per-tick extras, run on the frame thread after every completed
// tick: everything that is not crowd simulation, in a fixed order (kill
// markers, strikes, bombs, the nuke, edge-spawn waves, the abilities'
// recharge, exploding officers, the out-of-ammo drain, fuel, topple, the
// bridge ripple, the blast lists, drops, breaches, the stray-horde walls, the
// battle hints, shots, the battle clock and actions due, co-op commands, the
// performance test's actions, the stalled-horde clean-up and the battle-end
// check).
// Entry points: tick_extras, ability_recharge_tick,
// ability_recharge_ticks, battle_extras (the flags and counters the frame and
// READY read), battle_cleanup_step, battle_end_check, battle_extras_ready.
#pragma once
#include <array>

#include "core/base.h"
#include "core/loadout.h"
#include "core/stock.h"
#include "core/vec2.h"

struct Params;

struct Battle_Extras {
    i64 battle_ticks = 0;             // ticks of this battle
    bool units_recount_due = false;   // a step killed, spawned or converted units
    bool unit_colors_dirty = false;   // unit colours changed outside the crowd tick
    bool buildings_changed = false;   // a building was levelled or worn
    bool bridge_gaps_dirty = false;   // bridge deck cells sank
    i64 levelled_seen = 0;            // Buildings.levelled at the last call
    i64 head_count = 0;               // the civilians the share saved is measured against
    std::array<i64, STOCK_ITEM_COUNT> ability_use_counts{};
    std::array<i64, STOCK_ITEM_COUNT> other_use_counts{};  // the co-op partner's
    bool battle_ability_used = false;
    std::array<i64, LOADOUT_ITEM_COUNT> other_recharge{}; // the co-op partner's recharge counters (ticks); this player's are stock_state.recharge_ticks
    // The stalled-horde clean-up.
    i64 cleanup_peak = 0;
    bool cleanup_armed = false;
    f32 cleanup_left = 0;             // seconds of the countdown left
    f32 cleanup_idle = 0;             // quiet seconds so far
    i64 seen_infections = 0, seen_chews = 0, seen_reachable_deaths = 0;
};
extern Battle_Extras battle_extras;

// True when the tick's extras changed units in a way drawing must pick up.
bool tick_extras(f32 dt);
// One tick of recharge of the battle abilities on the stock in
// stage_globals.stock; partner: the co-op partner's counters (its stock
// swapped in by the caller).
void ability_recharge_tick(bool partner);
// Ticks one charge of an ability takes to come back at a loadout level (0 = never).
i64 ability_recharge_ticks(Loadout_Item item, i64 level);
// Steps 28 and 29: the stalled-horde clean-up and the battle-end check.
void battle_cleanup_step();
enum class Battle_Verdict : u8 { Goes_On, Won, Lost };
Battle_Verdict battle_end_check();
// READY: the battle clock, counters, clean-up watch and head count start afresh.
void battle_extras_ready();
// The civilians saved so far: alive, evacuated, bused, aboard or flown out by medevac.
i64 battle_saved_count();
// The civilians still in play: those walking, the riders of every bus driving
// back to a zone and of every medevac not yet leaving for good.
i64 civilians_in_play();
// The share saved in percent (100 with no head count).
f32 battle_saved_percent();
