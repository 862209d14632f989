// The shared board as text: the plan blob this machine writes of its own
// board, the board text the host sends (the blob plus the money-share lines),
// the start block that rides the Start message (the board text plus the
// guest's loadout and money), and the reader that turns any of them back into
// a plan snapshot and its values. Lines are "key = fields"; plan lines are
// the plan file's text lines behind "p " (or "g " for the guest's own).
// Money is written as the decimal of its f32 bit pattern, so both machines
// read back the very same float.
// Entry points: coop_money_bits, coop_money_of, coop_plan_blob,
// coop_board_text, coop_start_block, coop_plan_read.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/loadout.h"

struct Plan_Snapshot;

// What a board text holds besides its plan lines. The money values are bit
// patterns as written; each flag says its field parsed whole.
struct Coop_Plan_Values {
    u32 money = 0;
    bool money_set = false;
    std::array<i64, LOADOUT_ITEM_COUNT> items{};   // "item" lines: the writer's loadout
    std::array<i64, LOADOUT_ITEM_COUNT> gitems{};  // "gitem" lines: the guest's loadout
    bool gitems_set = false;                        // at least one gitem line had a valid index
    u32 gmoney = 0;
    bool gmoney_set = false;
    u32 gift = 0;
    bool gift_set = false;
    u32 gtook = 0;
    bool gtook_set = false;
};

u32 coop_money_bits(f32 money);
// The amount a money pattern stands for; false for a pattern that is no
// finite amount within a trillion (a peer's text, never trusted).
bool coop_money_of(u32 bits, f32* out);

// This machine's board: its money, its 19 loadout counts and its plan lines.
std::string coop_plan_blob();
// The host's board text of a blob: the blob, then the restored guest money
// and this machine's gift and gtook totals when it has them.
std::string coop_board_text(std::string_view blob);
// The Start message's block: the host's board text, the guest's 19 loadout
// counts, and the guest's money when the host knows it.
std::string coop_start_block();
// Reads a board text into the snapshot (plan lines of both players) and the
// values; true when it holds a money line that parsed whole.
bool coop_plan_read(std::string_view text, Plan_Snapshot* snapshot, Coop_Plan_Values* values);
