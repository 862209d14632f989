// Console rows that put ground vehicles down at the cursor at once, free and
// with no plane: APCs, Security Buses, tanks and a bulldozer.
// Entry points: the admin_row_* handlers below, named for their rows.
#pragma once
#include "state/admin_args.h"

void admin_row_spawn_apc(const Admin_Args& a);
void admin_row_spawn_bus(const Admin_Args& a);
void admin_row_spawn_tank(const Admin_Args& a);
void admin_row_spawn_bulldozer(const Admin_Args& a);
