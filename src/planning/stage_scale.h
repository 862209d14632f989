// Stage scale: the planning money is held at or below the most this stage can
// have been granted (its own grant, the grants of the campaign's earlier
// stages with their savings bonus, and one unit of money per stage), so money
// raised by anything but the developer console drops back at once; and the
// console's readouts of the crowd cap and the shift to the commander's game.
// Entry points: stage_grant_limit, stage_grant_update, cmd_stage_size, cmd_crowd_cap,
// cmd_shift.
#pragma once
#include "core/base.h"

// The most money planning may hold on this stage.
f64 stage_grant_limit();
// Every frame of the play mode after the zone refresh, and once by READY:
// cuts the money down to the limit while planning (never raises it).
void stage_grant_update();
struct Admin_Args;
// "stage size", "crowd cap" and "shift": one console line each.
void cmd_stage_size(const Admin_Args& args);
void cmd_crowd_cap(const Admin_Args& args);
void cmd_shift(const Admin_Args& args);
