#include "menus/screen_standins.h"

#include "menus/main_menu.h"

void ws_frame() { menus_render(); }
