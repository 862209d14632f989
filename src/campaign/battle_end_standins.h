// The battle end's steps whose owners come with the achievements: the run's
// tallies and the achievements. Each is called in its place and does nothing yet.
// Entry points: the procedures below.
#pragma once
#include "campaign/progress.h"

void run_tallies_stage_pending();          // the finished stage's friendly fire and abilities, for the next checkpoint
void achievements_grant(bool won);
void achievements_battle_over(bool won);   // the run's battle-begun mark cleared, and flawless on a loss
