// Console rows that measure and change nothing: how tightly the zombies
// round the cursor are packed, and the state of every Security Bus, every
// bulldozer, tank and medevac (one line each on the terminal, the summary in
// the flash line).
// Entry points: admin_row_crowd_stats, admin_row_bus_status, admin_row_vehicle_status.
#pragma once
#include "state/admin_args.h"

void admin_row_crowd_stats(const Admin_Args& a);
void admin_row_bus_status(const Admin_Args& a);
void admin_row_vehicle_status(const Admin_Args& a);
