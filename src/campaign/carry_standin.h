// Stand-ins for the carried-over placement queries, until the carried plan is
// compared with the board: nothing is ever carried, so nothing is locked.
// Entry points: carry_unselect, carry_trap_at.
#pragma once
#include "core/base.h"
#include "sim/units.h"

// Drops the carried-over items from the selection; how many it dropped.
i64 carry_unselect();
// A carried trap run of this kind covers trap cell (x, y).
bool carry_trap_at(i32 x, i32 y, Trap_Area kind);
