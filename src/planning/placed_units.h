// Placed-unit lists: the indices of every placed gun, trap, charge and
// battleship (never officers), refreshed lazily when a user asks, so the
// per-frame passes need not walk the whole crowd; and the rebuild of every
// placed unit's boosts after the buildings' classes, the upgrades or the
// placements changed wholesale.
// Entry points: placed_units, sync_placed_units, unit_boosts_rebuild.
#pragma once
#include <vector>

#include "core/base.h"

extern std::vector<i64> placed_units;
// Makes the list valid (by the placed-unit counters and kinds); its length.
i64 sync_placed_units();
void unit_boosts_rebuild();
