// Console rows for buildings and hazards: the roof shape and use of the
// building under the cursor stepped, it lit or levelled, a mortar shell's damage or an
// outright collapse at the cursor, fire and stun gas laid free, every hazard
// cleared, and the empty safe zones shut to the horde.
// Entry points: the admin_row_* handlers below, named for their rows.
#pragma once
#include "state/admin_args.h"

void admin_row_shell_hit_here(const Admin_Args& a);
void admin_row_collapse_building_here(const Admin_Args& a);
void admin_row_fire_bomb_here(const Admin_Args& a);
void admin_row_stun_gas_here(const Admin_Args& a);
void admin_row_clear_hazards(const Admin_Args& a);
void admin_row_shut_empty_zones(const Admin_Args& a);
void admin_row_cycle_building_roof(const Admin_Args& a);
void admin_row_cycle_building_use(const Admin_Args& a);
void admin_row_ignite_building(const Admin_Args& a);
void admin_row_demolish_building(const Admin_Args& a);
