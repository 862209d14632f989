#include "mods/frame_standins.h"

#include "menus/main_menu.h"

void tweak_panel() {}

Mod_Screens mod_screens;

void workshop_poll() {}
void publish_poll() {}
void frame_mods_screen() { menus_render(); }
void ws_frame() { menus_render(); }
bool ws_unsubscribe(u64) { return false; }
