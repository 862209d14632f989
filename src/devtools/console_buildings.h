// Console rows for buildings and hazards: the roof shape and use of the
// building under the cursor stepped, it lit or levelled, a mortar shell's damage or an
// outright collapse at the cursor, fire and stun gas laid free, every hazard
// cleared, and the empty safe zones shut to the horde.
// Entry points: the admin_row_* handlers below, named for their rows, and
// for the other building rows admin_building_under and admin_radius_or.
#pragma once
#include "state/admin_args.h"

// The building the rows edit: a building cell of the grid under p and the
// building there or nearest; else -1, with the refusal flashed.
i64 admin_building_under(V2 p, const char* refusal);
// The building stands (not destroyed).
bool admin_building_standing(i64 b);
// Levels a building from a point: its cells cleared, the units on it fall
// with it, and the frame rebuilds what hangs on the grid.
void admin_level_building(i64 b, V2 at);
// The typed radius in metres, bounded to 0 .. 100 km (wider than any map), or
// the fallback when none was typed.
f32 admin_radius_or(const Admin_Args& a, f32 fallback);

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
