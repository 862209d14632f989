// Stand-in for the planning side's share of the work after a configuration
// reload, until the stage money exists.
// Entry point: player_money_grant.
#pragma once
#include "core/base.h"

// This player's current stage money grant (0 while no stage exists).
f32 player_money_grant();
