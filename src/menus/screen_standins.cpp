#include "menus/screen_standins.h"

#include "menus/main_menu.h"

void frame_mods_screen() { menus_render(); }
void ws_frame() { menus_render(); }
