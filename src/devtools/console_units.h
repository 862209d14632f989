// Console rows for placed units, officers and traps: free paratroopers,
// mortars, Turrets, mines and C4 at the cursor; a tower stacked up for
// free; guns reloaded or run dry; mines tripped; officers spread along a
// line; friendly fire and the officers' fire lookahead switched; the guns'
// target order flipped; the charges selected together; kills credited to
// try the kills meter; APCs and tanks on their last magazine.
// Entry points: the admin_row_* handlers below, named for their rows.
#pragma once
#include "state/admin_args.h"

void admin_row_spawn_paratroopers(const Admin_Args& a);
void admin_row_spawn_mortar(const Admin_Args& a);
void admin_row_spawn_turret(const Admin_Args& a);
void admin_row_spawn_mine(const Admin_Args& a);
void admin_row_spawn_c4(const Admin_Args& a);
// The tower under the mouse (its drawn price tag, else the building's) up to
// N stack levels, free, stopping at the top; reports its level, gains and worth.
void admin_row_stack_up_here(const Admin_Args& a);
void admin_row_reload_guns(const Admin_Args& a);
void admin_row_trip_mines(const Admin_Args& a);
void admin_row_paint_officers_along_line(const Admin_Args& a);
void admin_row_guns_run_dry(const Admin_Args& a);
void admin_row_friendly_fire(const Admin_Args& a);
void admin_row_officer_fire_lookahead(const Admin_Args& a);
void admin_row_target_near_far(const Admin_Args& a);
void admin_row_select_all_c4(const Admin_Args& a);
void admin_row_credit_kills(const Admin_Args& a);
void admin_row_apc_run_dry(const Admin_Args& a);
void admin_row_tank_run_dry(const Admin_Args& a);
