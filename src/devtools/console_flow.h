// Console rows that move a run along or reset it: win, lose, skip, step back
// or jump to a campaign stage, replay it fresh, restart, start the outbreak,
// pause and set the speed; refund levels and select placements; open, mark
// and close the session log; forget progress, badges or settings; the
// credits. Each takes the run's Admin_Args and reports in the flash line, or
// leaves the report to the operation it forwards to.
// Entry points: admin_win (a forced win when the share alive earns a badge)
// and the admin_row_* handlers below, named for their rows.
#pragma once
#include "state/admin_args.h"

void admin_win();

void admin_row_instant_win(const Admin_Args& a);
void admin_row_instant_lose(const Admin_Args& a);
void admin_row_win_now(const Admin_Args& a);
void admin_row_log_start(const Admin_Args& a);
void admin_row_log_stop(const Admin_Args& a);
void admin_row_log_mark(const Admin_Args& a);
void admin_row_reset_progress(const Admin_Args& a);
void admin_row_reset_all_progress(const Admin_Args& a);
void admin_row_unlock_hardcore(const Admin_Args& a);
void admin_row_clear_badges(const Admin_Args& a);
void admin_row_restore_default_settings(const Admin_Args& a);
void admin_row_ultra_locks(const Admin_Args& a);
void admin_row_next_scenario(const Admin_Args& a);
void admin_row_previous_scenario(const Admin_Args& a);
void admin_row_go_to_level(const Admin_Args& a);
void admin_row_reset_scenario(const Admin_Args& a);
void admin_row_refund_zone_level(const Admin_Args& a);
void admin_row_select_all_placements(const Admin_Args& a);
void admin_row_start_outbreak(const Admin_Args& a);
void admin_row_restart(const Admin_Args& a);
void admin_row_pause(const Admin_Args& a);
void admin_row_resume(const Admin_Args& a);
void admin_row_game_speed(const Admin_Args& a);
void admin_row_show_credits(const Admin_Args& a);
