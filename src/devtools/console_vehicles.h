// Console rows for the called-in vehicles: ground vehicles put down at the
// cursor at once (APCs, Security Buses, tanks, a bulldozer) or parachuted
// onto it, free; the helicopters', APCs' and tanks' reloads; how far
// civilians walk to a bus.
// Entry points: the admin_row_* handlers below, named for their rows.
#pragma once
#include "state/admin_args.h"

void admin_row_spawn_apc(const Admin_Args& a);
void admin_row_spawn_bus(const Admin_Args& a);
void admin_row_spawn_tank(const Admin_Args& a);
void admin_row_spawn_bulldozer(const Admin_Args& a);
void admin_row_airdrop_apc(const Admin_Args& a);
void admin_row_airdrop_bus(const Admin_Args& a);
void admin_row_airdrop_bulldozer(const Admin_Args& a);
void admin_row_airdrop_tank(const Admin_Args& a);
void admin_row_vehicles_reload(const Admin_Args& a);
void admin_row_bus_lure(const Admin_Args& a);
