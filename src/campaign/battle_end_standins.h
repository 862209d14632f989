// The battle end's steps and the end screen's buttons whose owners come with
// the run files and the stage flow: the progress file written, the next
// stage's history entry, the run's tallies and perks, the achievements, the
// hardcore loss, and the campaign's next stage. Each is called in its place
// and does nothing yet.
// Entry points: the procedures below.
#pragma once
#include "campaign/progress.h"

void progress_save(const Progress& p);     // the map's progress file
void history_next_stage_fill();            // the next stage's history entry (won, with a progress key, in a campaign)
void run_tallies_stage_pending();          // the finished stage's friendly fire and abilities, for the next checkpoint
void perks_on_campaign_won(bool won);
void achievements_grant(bool won);
void achievements_battle_over(bool won);   // the run's battle-begun mark cleared, and flawless on a loss
void hardcore_on_loss();                   // the lost hardcore run's progress, plan and flags forgotten
void campaign_continue();                  // the campaign's next stage applied and its map loaded
