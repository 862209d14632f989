// Console rows that change how the game is shown, never the battle: the
// command bar, the smooth dots, the walkable-ground and hunt-field overlays,
// the CRT and glow effects, the dead-ground tint and green fill, the building
// views, the battle-stats panel, the text font, the camera's tilt, heading,
// intro, fit and glide, the shadows and the sun.
// Entry points: the admin_row_* handlers below, named for their rows.
#pragma once
#include "state/admin_args.h"

void admin_row_toggle_battle_stats(const Admin_Args& a);
void admin_row_toggle_kills_meter_total(const Admin_Args& a);
void admin_row_toggle_command_bar(const Admin_Args& a);
void admin_row_toggle_smooth_motion(const Admin_Args& a);
void admin_row_toggle_diagnostics(const Admin_Args& a);
void admin_row_cycle_font(const Admin_Args& a);
void admin_row_field_view(const Admin_Args& a);
void admin_row_toggle_walkable_cells(const Admin_Args& a);
void admin_row_low_fps_prompt(const Admin_Args& a);
void admin_row_toggle_crt(const Admin_Args& a);
void admin_row_toggle_glow(const Admin_Args& a);
void admin_row_toggle_dead_ground(const Admin_Args& a);
void admin_row_class_view(const Admin_Args& a);
void admin_row_height_view(const Admin_Args& a);
void admin_row_ownership_view(const Admin_Args& a);
void admin_row_tilt_camera(const Admin_Args& a);
void admin_row_turn_camera(const Admin_Args& a);
void admin_row_toggle_shadows(const Admin_Args& a);
void admin_row_sun_from(const Admin_Args& a);
void admin_row_flat_camera(const Admin_Args& a);
void admin_row_play_intro(const Admin_Args& a);
void admin_row_toggle_green(const Admin_Args& a);
void admin_row_reset_camera(const Admin_Args& a);
void admin_row_glide_camera_here(const Admin_Args& a);
