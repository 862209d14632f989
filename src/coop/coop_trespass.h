// What a player may not do to the other player's share of a shared co-op
// board, checked on the board texts alone: a change that removes or rewrites
// a line of the other player's, or a gate added on the other player's walls
// with none of its own player's walls in reach.
// Entry points: coop_plan_trespass, coop_gates_trespass, coop_gate_reach.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/base.h"

// 0 no trespass, 1 a removed line is the other player's, 2 an added gate
// sits only on the other player's walls. Checks this machine's side.
i64 coop_plan_trespass(std::string_view old_blob, std::string_view new_blob);
// Some "+ p gate " line of text sits within the gate reach of a wall of the
// other side's zones among zone_lines and of none of the checked side's
// (a zone is the guest's when owned finds it).
bool coop_gates_trespass(std::string_view text, std::span<const std::string_view> zone_lines,
                         std::span<const std::string> owned, bool checked_is_guest);
// How far from a wall's line a gate counts as sitting on it, metres.
f32 coop_gate_reach();
