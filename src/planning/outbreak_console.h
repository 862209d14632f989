// The developer console's rows for the outbreak and the placement rule of
// the building units: roll a new outbreak or repeat the last one at the next
// READY, switch edge spawning, bring the next edge wave in, and switch
// whether garrisons and towers may only go into buildings inside a zone.
// Entry points: the admin_row_* handlers below (devtools/console_commands
// holds the table).
#pragma once
#include "state/admin_args.h"

void admin_row_new_outbreak(const Admin_Args& a);
void admin_row_repeat_outbreak(const Admin_Args& a);
void admin_row_edge_spawn(const Admin_Args& a);
void admin_row_edge_wave(const Admin_Args& a);
void admin_row_building_units_zone_rule(const Admin_Args& a);
