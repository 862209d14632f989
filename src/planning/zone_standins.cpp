/*
 * Answers false for every perk, so callers take their no-perk path.
 */
#include "planning/zone_standins.h"

bool perk_slotted(Perk) { return false; }
