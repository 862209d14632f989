#include "menus/frame_standins.h"

void low_fps_watchdog(f32) {}
void game_menu_layer() {}
