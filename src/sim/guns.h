// Gun fire step: once a tick, in the resolve half-step after the officers,
// garrisons, Turrets (and the railgun), mines and snipers fire over the shooter
// list in that fixed pass order; lethal rounds queue deaths that land a few
// ticks later (credit_kill). Everything runs on the half-step's thread
// and draws from Units.rng in visit order, so the order is the battle's result.
//
// The shared cycle lives here (hold fire, effective stats, fire loop, one
// round) so that every pass, the officers and the mines use one copy.
// Entry points: guns_fire, credit_kill; for the other passes
// gun_in_gas, gun_stats, gun_fire_loop, gun_round.
#pragma once
#include <span>
#include "core/base.h"
#include "core/vec2.h"
#include "config/config.h"
#include "sim/units.h"

struct Params;

bool guns_fire(V2 world, const Params* params);
// Counts queued shot deaths down and lands the due ones; true when one died.
bool credit_kill(const Params* params);
// The mine pass (third of the four); owned by the mines.
bool mine_pass(V2 world, const Params* params);

// A gun kind's plain fields, before its level and the places round it.
struct Gun_Base {
    f32 range, cooldown, reload, damage, accuracy;
    i64 magazine;
    Level_Set level_up;
    const f32* level_cooldown;  // 3 entries: stack levels 2, 3, 4
    const f32* level_reload;
};
// What a gun fires with this tick.
struct Gun_Stats {
    f32 range, cooldown, reload, damage, accuracy;
    i64 magazine;
    f32 radio;  // the radio sites' reach factor already in `range`
};

// The gun stands in stun gas this tick.
bool gun_in_gas(V2 pos);
// Level, boost, rallies, command posts, supply sites, radio sites, in that order.
Gun_Stats gun_stats(i64 row, const Gun_Base& base, const Params* params);
// Resolves one round at a zombie row: one draw, damage, a queued death when
// lethal. True when it hit.
bool gun_round(i64 target, V2 from, f32 damage, f32 accuracy, f32 speed, Kill_Source killer, i64 shooter);
// Aims the listed snipers at a point: with swing_seconds above 0 each one
// swings there over that time (holding fire meanwhile, the `reaim_seconds`
// setting); otherwise it turns at once. Units standing within 0.01 m of the
// point, gone ids and other kinds are skipped.
void sniper_aim(std::span<const i64> ids, V2 point, f32 swing_seconds);
// Cosine of half a sniper cone of `degrees` (clamped to 0-180).
f32 sniper_cone_cos(f32 degrees);
// gun_run_dry with the tick's stats (placed_units.h).
bool gun_run_dry_tick(i64 row, const Gun_Stats& s);

// The fire loop of one gun: up to 64 rounds while its timer is at or below 0,
// re-asking `query()` when the target died; `fire(target)` resolves a round
// and fills its Fire record (all but `reload`). Ends with the timer clean-up.
// Returns the rounds fired.
template <typename Query, typename Round>
i64 gun_fire_loop(i64 row, i64 target, const Gun_Stats& s, Query query, Round fire) {
    Units& u = units;
    size_t r = (size_t)row;
    f32 cd = s.cooldown > 0 ? s.cooldown : 0.0f;
    i64 fired = 0;
    if (target >= 0 && u.timers[r] <= 0) {
        while (true) {
            if (u.contact[r] < 0) u.contact[r] = 0;
            if (fired > 0 && !(u.hp[(size_t)target] > 0)) {
                target = query();
                if (target < 0) break;
            }
            u.timers[r] += cd;
            Fire f = fire(target);
            f.reload = gun_run_dry_tick(row, s);
            u.fires.push_back(f);
            fired++;
            // A gun that just ran dry stops: its last magazine is spent.
            if (u.timers[r] > 0 || fired >= 64 || u.hp[r] < 0) break;
        }
    }
    if (u.timers[r] < 0) u.timers[r] = fired >= 64 ? cd : 0.0f;
    return fired;
}
