// Console rows that reach the game's edges: fire every achievement's unlock,
// play any sound effect at the cursor, and leave the run for the campaign
// globe.
// Entry points: the admin_row_* handlers below, named for their rows;
// admin_sound_pick (which sound a run of "play sound" plays).
#pragma once
#include "core/base.h"
#include "state/admin_args.h"

void admin_row_unlock_all_achievements(const Admin_Args& a);
void admin_row_reset_achievements(const Admin_Args& a);
void admin_row_play_sound(const Admin_Args& a);
void admin_row_world_map(const Admin_Args& a);

// The sound group (0 .. 30, in Sfx order) that "play sound" plays: typed
// number N gives N - 1 taken round the 31 groups, none the one after `last`
// (the 1-based number last played; 0 before any).
i64 admin_sound_pick(const Admin_Args& a, i64 last);
