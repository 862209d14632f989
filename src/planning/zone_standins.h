// Stand-ins for the planning economy the safe zones and the buildings call
// into, until the perks are built: no perk is slotted.
// Entry points: perk_slotted.
#pragma once
#include "core/base.h"
#include "core/perks.h"

// The perk sits active in one of the three perk slots.
bool perk_slotted(Perk p);
