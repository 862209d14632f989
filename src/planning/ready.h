// READY: the checks that decide whether the plan may go to battle (with the
// dialog or flash that says why not), the one-time debt hint and outside-zone
// tip, and the battle start: co-op readiness, walls at full strength, plan
// and seed saved before the outbreak is rolled, the outbreak laid, the zones'
// battle bookkeeping set up, the battle stock from the loadout, the game
// playing, the guns armed with staggered first shots, and the spending
// records the end screen reads.
//
// Entry points: ready_press, planning_can_finish, ready_start,
// ready_debt_confirm, debt_hint_confirm, outside_zone_confirm,
// coop_leave_and_ready, ready_tools_down, walls_full_strength,
// battle_stock_from_loadout, battle_arm, first_shot_waits, ready_records_write,
// ready_records, battle_stock_deployed, ready_progress_marks.
#pragma once
#include <array>

#include "core/base.h"
#include "core/loadout.h"
#include "core/stock.h"

enum class Ready_Block : u8 {
    None = 0,
    Lasso_Open = 1,     // a safe-zone lasso holds at least one point
    Zone_Limit = 2,     // more zone groups than the zone limit
    Land_Cap = 3,       // the zones cover more land than the cap
    Debt = 4,           // money below -0.5 (not an untouched carried plan)
    Picks_Pending = 5,  // a special building inside a safe area waits for its pick
    Shelter_Short = 6,  // the zones shelter less than the bronze share
};

// What one battle start recorded for the end screen and the achievements.
struct Ready_Records {
    f32 money_at_start = 0;
    i64 wall_cells_at_start = 0;
    std::array<f32, STOCK_ITEM_COUNT> spend{};   // money the board represents, per item
    std::array<i64, STOCK_ITEM_COUNT> skill{};   // skill points per battle ability
    std::array<i64, STOCK_ITEM_COUNT> placed{};  // placements standing at READY
    bool edge_spawn = false;                     // this battle spawns from the edges
};
extern Ready_Records ready_records;
// The battle's deployed count of an item: what stood at READY plus each
// charge of its battle ability used since.
i64 battle_stock_deployed(Stock_Item item);
// Set by the co-op battle start around its own call of ready_start.
extern bool coop_start_requested;

void ready_press();
Ready_Block planning_can_finish();
void ready_start();
void ready_debt_confirm();
void debt_hint_confirm();
void outside_zone_confirm(i64 building);
void coop_leave_and_ready();

// The arming steps of the battle start.
// The planning tools go down: every tool disarmed, its drags and the spray
// ended, the selection (and selected building) emptied, the safe-zone tool
// put away and the pointer shown.
void ready_tools_down();
void walls_full_strength();
void battle_stock_from_loadout();
// The battle stock a player with these loadout levels starts with.
std::array<f32, STOCK_ITEM_COUNT> battle_stock_of(const std::array<i64, LOADOUT_ITEM_COUNT>& levels);
void first_shot_waits(u32 seed);
void battle_arm(u32 seed);
void ready_records_write();
// The progress marks of a battle begun, each saved: a hardcore run's battle
// (leaving it loses the run) and the flawless campaign's battle under way.
void ready_progress_marks();
