#include "campaign/battle_end_standins.h"

void progress_save(const Progress&) {}
void history_next_stage_fill() {}
void run_tallies_stage_pending() {}
void perks_on_campaign_won(bool) {}
void achievements_grant(bool) {}
void achievements_battle_over(bool) {}
void hardcore_on_loss() {}
void campaign_continue() {}
