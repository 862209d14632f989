// Console rows that edit the building under the cursor (its height, its
// place type, its special ability), light a park, and sink, hit or select a
// bridge span; and admin_reprice_classes, which settles the board's price
// after a building's type changed.
// Entry points: admin_reprice_classes and the admin_row_* handlers below,
// named for their rows.
#pragma once
#include "state/admin_args.h"

// The building classes assigned again and the tints redrawn; while planning
// the money pays (or gets back) what the placed units' value changed by.
void admin_reprice_classes();

void admin_row_set_building_height(const Admin_Args& a);
void admin_row_cycle_building_type(const Admin_Args& a);
void admin_row_building_ability(const Admin_Args& a);
void admin_row_burn_greenspace_here(const Admin_Args& a);
void admin_row_sink_bridge_here(const Admin_Args& a);
void admin_row_hit_bridge_here(const Admin_Args& a);
void admin_row_select_bridge_here(const Admin_Args& a);
