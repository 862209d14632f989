// Menu steps of the play frame that come with the menus: the low-frame-rate
// watchdog and the in-game menu's layer. Each is called in its place in the
// frame's order and does nothing until that work lands.
// Entry points: low_fps_watchdog, game_menu_layer.
#pragma once
#include "core/base.h"

void low_fps_watchdog(f32 dt);
void game_menu_layer();
