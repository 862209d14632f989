// Stand-ins for the planning board that the stage economy lays and prices,
// until plans are built: laying a plan snapshot (with the map offset) lays
// nothing, the board holds no money, and clearing it does nothing.
// Entry points: plan_lay, board_value_total, undo_clear_board.
#pragma once
#include "core/base.h"

struct Plan_Snapshot;
void plan_lay(const Plan_Snapshot& plan);
// The money the laid plan holds.
f64 board_value_total();
void undo_clear_board();
