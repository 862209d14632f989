// The daily challenge as the globe and the menus offer it: whether it may be
// opened yet. The daily record is state/daily_state.h's and the daily run's
// campaign steps are campaign/daily_run.h's; both come with this header.
// Entry point: daily_unlocked.
#pragma once
#include "campaign/daily_run.h"
#include "state/daily_state.h"

// The daily challenge may be opened: always while no unlock order is in force,
// else once one of the game's own campaigns has every stage won or badged.
bool daily_unlocked();
