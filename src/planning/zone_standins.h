// Stand-ins for the planning economy the safe zones and the buildings call
// into, until the unit prices, garrison labels, unit boosts and perks are
// built. Each gives the neutral answer: every unit worth nothing, no perk
// slotted, nothing to recompute.
// Entry points: unit_value, garrison_labels_stale, unit_boosts_rebuild,
// perk_slotted.
#pragma once
#include "core/base.h"
#include "core/perks.h"

f32 unit_value(i64 unit);
// The garrison price and reach labels are recomputed on their next use.
void garrison_labels_stale();
// Every placed unit's boosts (its building's Range and Speed picks) recomputed.
void unit_boosts_rebuild();
// The perk sits active in one of the three perk slots.
bool perk_slotted(Perk p);
