/*
 * Holds the records of the screens that stand over play and works out afresh, on each call,
 * whether the end screen is up and whether a menu takes the input.
 */
#include "state/screens_open.h"

#include "core/game_status.h"
#include "state/camera_motion.h"
#include "state/confirm_modal.h"
#include "state/dev_state.h"
#include "state/menu_status.h"

Endscreen_State endscreen_state;
Settings_Screen_State settings_screen;
Ups_Page ups_page;

bool endscreen_up() {
    Game_State gs = game_status.game_state;
    return (gs == Game_State::Won || gs == Game_State::Lost) && !camera_intro.running && !dev_state.cinematic;
}

// The unit id is left as it was, so a reader has to test open before using it.
void stat_panel_close() { ups_page.open = false; }

bool menu_captures_input() {
    return ingame_menu_open || confirm_modal.open || settings_screen.open || (endscreen_up() && !endscreen_state.hidden);
}
