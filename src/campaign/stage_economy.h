// The stage economy: a stage pays money for planning from the size of its
// crowd (a flat base plus a share that levels off), capped by the land the
// campaign allows; the money planning starts with adds the money carried from
// the stage before; the value a configuration reload compares before and
// after; the skill points (SP) the loadout spends, the trim of the loadout to
// what is unlocked and affordable, and the repricing of a restored stage.
// Entry points: stage_crowd_cap, stage_capped_crowd, crowd_grant,
// stage_crowd_grant, stage_start_money, stage_money_grant,
// player_money_grant, stage_shift_share, stage_skill_points_shown,
// stage_skill_points, loadout_clamp, stage_money_apply, stage_economy,
// coop_money_to_solo, coop_money_from_solo.
#pragma once
#include "core/base.h"

struct Plan_Snapshot;

struct Stage_Economy {
    f32 carried = 0;               // the READY money of the won stage before, carried in (campaigns only)
    bool carried_in_coop = false;  // that money was earned in a co-op stage: it is this player's own share
    f32 guest_carry = 0;           // host: the guest's carry for this stage, when guest_carry_set
    bool guest_carry_set = false;
    bool cumulative_grant = false; // entered directly: the grant includes every earlier stage's
    bool money_console_set = false;// the developer console gave or set the money: no cap until the campaign clears
    bool reprice = false;          // a restored stage's money is recomputed from the present settings
    i64 extra_sp = 0;              // SP the developer console granted
};
extern Stage_Economy stage_economy;

// The crowd cap (0 or less: none): [civilian] max_count, lowered in a
// campaign to max_per_land_km2 times the campaign's land (its land_km2, else
// the measured land of its last stage while that stage is played).
i64 stage_crowd_cap();
// A crowd held to the cap, never below 0.
i64 stage_capped_crowd(i64 crowd);
// The grant rule for a crowd: (money_base + money_grant_max x c / (money_half_civilians + c))
// x (1 + money_bonus_percent / 100), negatives as 0, in double precision, unrounded.
f64 crowd_grant(i64 crowd);
// This stage's grant, a whole number: the grant of its capped crowd, plus
// every earlier stage's when it was entered directly.
f32 stage_crowd_grant();
// The money planning starts with: the grant (half in co-op), the carried
// share and its savings bonus.
f32 stage_start_money();
// The savings bonus on this side's share of the carried money (0 outside a campaign).
f32 carry_money_bonus();
// The money value a configuration reload compares: factor 0.5 in co-op,
// keep 0.5 for a co-op host whose carried money was not earned in co-op.
f32 stage_money_grant(f32 factor, f32 keep);
// stage_money_grant under this player's present co-op factors.
f32 player_money_grant();
// 0..1: how far the paid crowd has shifted the stage to the commander's game.
f32 stage_shift_share(i64 paid_crowd);
// The skill points the paid crowd earns (at least 1), as the "shift" readout shows them.
i64 stage_skill_points_shown(i64 paid_crowd);
// The stage's SP: the shown SP of the capped crowd plus the console's extra;
// 99999 in sandbox play; halved in co-op (the host keeps the odd point).
i64 stage_skill_points();
// Locked abilities lose their levels, levels are held to their caps, and
// while the SP spent exceed the stage's the last ability with levels loses
// one; then the battle bar is synced.
void loadout_clamp();
// The repricing lay of a restored stage (board: the saved board, or none):
// the carried money is the earlier stages' grants less what the carried plan
// holds, the money is the start money less what the board holds beyond that
// plan. Clears the cumulative-grant and reprice flags; returns the start money.
f32 stage_money_apply(const Plan_Snapshot* board);

// A co-op stage's money as a solo player would hold it, and back: the board a
// checkpoint saves keeps solo money, so that the stage resumes alone or in co-op.
f32 coop_money_to_solo(f32 money);
f32 coop_money_from_solo(f32 money);

// This player's co-op money factors: share 0.5 while the co-op phase is
// Connected (else 1); scale 0.5 while connected as the host with the first
// co-op money flag clear (else 1).
void coop_money_factors(f32* share, f32* scale);
// Adds the change of the stage money grant since `old_grant` (under the
// present co-op factors) to the money and the stage's starting money; only
// in the loadout and play screens and while no map is being loaded or
// installed (its money is granted once it is in).
void stage_money_resync(f32 old_grant);
// Moves the money, the stage's starting money (not below 0), every undo
// board's money and, past READY, the READY money by d.
void stage_money_shift(f32 d);
