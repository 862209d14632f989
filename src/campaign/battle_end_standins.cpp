#include "campaign/battle_end_standins.h"

void run_tallies_stage_pending() {}
void achievements_grant(bool) {}
void achievements_battle_over(bool) {}
