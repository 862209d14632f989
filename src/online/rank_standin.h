// The run's leaderboard entry as the end screen reads it, and the online
// steps of a battle's end until the leaderboards and usage records are
// built: the usage record of the outcome, the score lookup (only ever made
// while Steam is connected) and the leaderboard screen, which do nothing yet.
// Entry points: run_rank, usage_battle_end, battle_leaderboard, lb_open_for_run.
#pragma once
#include "core/base.h"

enum : u8 { RANK_NONE = 0, RANK_FINDING = 1, RANK_FOUND = 2, RANK_NO_ENTRY = 3, RANK_FAILED = 4 };

struct Run_Rank {
    u8 state = RANK_NONE;   // RANK_*
    u32 request = 0;        // raised by every battle end: a late answer to an older request is dropped
    i32 rank = 0;           // global rank
    i32 entries = 0;        // entries on the board
    i32 best = 0;           // the player's best score (civilians saved)
    i32 previous_rank = 0;  // 0: no entry before
    bool improved = false;
};
extern Run_Rank run_rank;

void usage_battle_end(bool won, f32 share);
// The board of this run, its marks and the score upload (Steam connected only).
void battle_leaderboard(bool won);
// The leaderboard screen on this run's board.
void lb_open_for_run();
