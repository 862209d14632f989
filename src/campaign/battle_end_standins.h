// The battle end's step whose owner comes with the leaderboards: the run's
// tallies. It is called in its place and does nothing yet.
// Entry point: run_tallies_stage_pending.
#pragma once
#include "campaign/progress.h"

void run_tallies_stage_pending();          // the finished stage's friendly fire and abilities, for the next checkpoint
