// Stand-in for the planning extras the loadout reads, until its owner is
// built: whether a tower belongs to the co-op guest (no owned spots are kept
// yet).
// Entry points: coop_guest_owns_tower.
#pragma once
#include "core/base.h"

// The tower (a unit row) stands on one of the co-op guest's owned unit spots.
bool coop_guest_owns_tower(i64 unit);
