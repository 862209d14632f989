// Stage life cycle and the stage's globals: what the shell and co-op need of
// them so far. The battle stock of both players and the battle clock live here
// so that co-op can swap and hash them.
// Entry points: stage_checkpoint (saves the current stage so that it survives
// a forced close), stage_globals, stage_globals_swap.
#pragma once
#include <array>

#include "core/base.h"
#include "core/loadout.h"
#include "core/stock.h"

typedef std::array<f32, STOCK_ITEM_COUNT> Stock_Counts;

struct Stage_Globals {
    Stock_Counts stock = {};        // this player's battle stock
    Stock_Counts other_stock = {};  // co-op: the other player's
    std::array<i64, LOADOUT_ITEM_COUNT> other_loadout{};  // co-op: the other player's loadout picks
    Stock_Counts held = {};         // own amounts reserved by co-op commands in flight
    f32 battle_time = 0;            // seconds of battle
    f32 money = 0;
    f32 start_money = 0;            // the stage's money at start
    u32 outbreak_seed = 0;
};

extern Stage_Globals stage_globals;

// The stage checkpoint (stage_flow.cpp): the plan file, and in a campaign the
// resume point of a won stage's next stage or the board of a later stage.
void stage_checkpoint();
// Swaps this player's battle kit (stock, loadout picks, per-ability use
// counts) with the other player's copy, so that code that spends or recharges
// "the" stock works on the other player's at the other player's levels. The
// recharge counters are kept apart by ability_recharge_tick's partner flag.
void stage_globals_swap();
