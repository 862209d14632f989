// Stand-ins for the planning board that the stage economy lays and prices,
// until plans are built: laying a plan snapshot (with the map offset) lays
// nothing, and clearing it does nothing.
// Entry points: plan_lay, undo_clear_board.
#pragma once
#include "core/base.h"

struct Plan_Snapshot;
void plan_lay(const Plan_Snapshot& plan);
void undo_clear_board();
