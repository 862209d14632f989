// The developer console's zone commands: "zone limits", "zone price",
// "fortify zone here", "wall length", "wall here", "gate here" and "clear
// gates". Each answers with one reply line in the flash; the ones that
// change the board do it for free, and only while planning (in a battle they
// would lay walls again at full health behind the breach tracking's back).
//
// Entry points: cmd_zone_limits, cmd_zone_price, cmd_fortify_zone_here,
// cmd_wall_length, cmd_wall_here, cmd_gate_here, cmd_clear_gates,
// cmd_move_zone_corner_here, cmd_add_zone_corner_here, cmd_delete_zone_corner.
#pragma once

struct Admin_Args;

void cmd_zone_limits(const Admin_Args& args);
void cmd_zone_price(const Admin_Args& args);
void cmd_fortify_zone_here(const Admin_Args& args);
void cmd_wall_length(const Admin_Args& args);
void cmd_wall_here(const Admin_Args& args);
void cmd_gate_here(const Admin_Args& args);
void cmd_clear_gates(const Admin_Args& args);
void cmd_move_zone_corner_here(const Admin_Args& args);
void cmd_add_zone_corner_here(const Admin_Args& args);
void cmd_delete_zone_corner(const Admin_Args& args);
