// The pause menu (Escape in play): RESUME, SETTINGS, REPORT BUG, MAIN MENU,
// and a second row with BACK TO EDITOR in an editor test play and CONTINUE TO
// the next stage when it was reached before.
// Entry points: pause_menu_widgets, game_menu_layer (the frame, while the
// menu is open), menu_click (a left click, UI units).
#pragma once
#include "core/vec2.h"

void pause_menu_widgets();
void game_menu_layer();
void menu_click(V2 pos);
