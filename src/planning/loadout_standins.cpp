/*
 * Tells each caller that no tower is the guest's.
 */
#include "planning/loadout_standins.h"

bool coop_guest_owns_tower(i64) { return false; }
