// The console's settings commands: scales and brightnesses, the colour-vision
// palette, the unit size, the graphics quality, two accessibility switches, the tip reset and a
// shortcut to the settings screen's CONTROLS tab. Each but "controls" saves
// at once and replies on the warning line. Their rows are in the console's
// table (devtools/console_commands).
#pragma once
#include "devtools/console_commands.h"

void cmd_ui_scale(const Admin_Args& a);
void cmd_font_size(const Admin_Args& a);
void cmd_flag_size(const Admin_Args& a);
void cmd_flag_brightness(const Admin_Args& a);
void cmd_glow_brightness(const Admin_Args& a);
void cmd_controls(const Admin_Args& a);
void cmd_colour_vision(const Admin_Args& a);
void cmd_unit_size(const Admin_Args& a);
void cmd_toggle_reduce_flashing(const Admin_Args& a);
void cmd_toggle_screen_shake(const Admin_Args& a);
void cmd_toggle_low_graphics(const Admin_Args& a);
void cmd_reset_mosh_tip(const Admin_Args& a);
