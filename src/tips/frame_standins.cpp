#include "tips/frame_standins.h"
#include "core/game_status.h"
#include "core/loadout.h"
#include "globe/globe_screen.h"
#include "lang/lang.h"
#include "menus/main_menu.h"

void assist_change_notice() {}
void map_welcome_check() {}
void mosh_hint_draw() {}

Welcome_Panel welcome_panel;

// Until the welcome panel and the difficulty picker are drawn, the home screen under them shows.
static void home_screen_draw() {
    if (game_status.app_mode == App_Mode::Globe) globe_frame();
    else menus_render();
}
void welcome_panel_draw() { home_screen_draw(); }
void difficulty_panel_draw() { home_screen_draw(); }
bool difficulty_unset() { return false; }
