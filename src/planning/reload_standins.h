// Stand-ins for the planning side's share of the work after a configuration
// reload, until the garrisons and the stage money exist:
// each does nothing and says so by its name (but the camera zoom's hold).
// Entry points: garrison_reprice_reaches.
#pragma once
#include "core/base.h"

void garrison_reprice_reaches();
// This player's current stage money grant (0 while no stage exists).
f32 player_money_grant();
