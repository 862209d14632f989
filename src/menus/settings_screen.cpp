#include "menus/settings_screen.h"

Settings_Screen_State settings_screen;

void settings_click(V2) {}
void settings_slider_drag(f32) {}
