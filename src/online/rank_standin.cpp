#include "online/rank_standin.h"

Run_Rank run_rank;

void usage_battle_end(bool, f32) {}
void battle_leaderboard(bool) {}
void lb_open_for_run() {}
