#include "campaign/battle_end_standins.h"

void progress_save(const Progress&) {}
void persist_prep() {}
void history_next_stage_fill() {}
void outbreak_seed_forget() {}
void run_tallies_stage_pending() {}
void perks_on_campaign_won(bool) {}
void achievements_grant(bool) {}
void achievements_battle_over(bool) {}
void hardcore_on_loss() {}
void campaign_continue() {}
