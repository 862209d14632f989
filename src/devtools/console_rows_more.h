// Console rows of the restart tips (list the tips the last run calls for,
// forget what they have shown, show the speed nudge now) and of the co-op
// session (host, join, leave, ping), and a free battleship and free decoys.
// Entry points: the admin_row_* handlers below, named for their rows.
#pragma once
#include "state/admin_args.h"

void admin_row_list_restart_tips(const Admin_Args& a);
void admin_row_reset_restart_tips(const Admin_Args& a);
void admin_row_speed_tip(const Admin_Args& a);
void admin_row_coop_host(const Admin_Args& a);
void admin_row_coop_invite(const Admin_Args& a);
void admin_row_coop_join(const Admin_Args& a);
void admin_row_coop_leave(const Admin_Args& a);
void admin_row_coop_ping(const Admin_Args& a);
void admin_row_spawn_battleship(const Admin_Args& a);
void admin_row_airdrop_decoys(const Admin_Args& a);
