// Console rows that bend the planning economy (the money, the one-time hints,
// the battle stock, the ability charges, the skill points, the battle unlock
// timers) and that try what the battle shows (a camera jolt, worn and
// breached walls, panicking civilians, the zones' shelter count, the co-op
// session). Each takes the run's Admin_Args and reports in the flash line;
// none asks first.
// Entry points: the admin_row_* handlers below, named for their rows.
#pragma once
#include "state/admin_args.h"

void admin_row_give_budget(const Admin_Args& a);
void admin_row_set_budget(const Admin_Args& a);
void admin_row_go_into_debt(const Admin_Args& a);
void admin_row_reset_debt_hint(const Admin_Args& a);
void admin_row_reset_paint_tips(const Admin_Args& a);
void admin_row_max_budget(const Admin_Args& a);
void admin_row_savings_bonus(const Admin_Args& a);
void admin_row_balance(const Admin_Args& a);
void admin_row_give_stock(const Admin_Args& a);
void admin_row_recharge_abilities(const Admin_Args& a);
void admin_row_give_sp(const Admin_Args& a);
void admin_row_unlock_strikes(const Admin_Args& a);

void admin_row_shake_screen(const Admin_Args& a);
void admin_row_damage_wall(const Admin_Args& a);
void admin_row_breach_wall(const Admin_Args& a);
void admin_row_panic_civilians_here(const Admin_Args& a);
void admin_row_count_sheltered(const Admin_Args& a);
// One line of the co-op session: link, ticks, seals, round trip, board versions, the host's place.
void admin_row_coop_status(const Admin_Args& a);
// The share figure of a co-op planning phase, and its notice forced.
void admin_row_coop_share(const Admin_Args& a);
