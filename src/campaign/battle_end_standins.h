// The battle end's steps and the end screen's buttons whose owners come with
// the stage flow and the achievements: the run's tallies, the achievements,
// and the campaign's next stage. Each is called in its place
// and does nothing yet.
// Entry points: the procedures below.
#pragma once
#include "campaign/progress.h"

void run_tallies_stage_pending();          // the finished stage's friendly fire and abilities, for the next checkpoint
void achievements_grant(bool won);
void achievements_battle_over(bool won);   // the run's battle-begun mark cleared, and flawless on a loss
void campaign_continue();                  // the campaign's next stage applied and its map loaded
