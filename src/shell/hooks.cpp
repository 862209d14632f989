// Fills the hooks through which the floors below reach the rules, the drawing and the screens.
#include "core/hooks.h"
#include "state/flash.h"
#include "globe/globe_screen.h"
#include "globe/globe_view.h"
#include "devtools/debug_dump.h"
#include "menus/loadout_input.h"
#include "menus/menu_actions.h"
#include "menus/settings.h"

const Game_Hooks game_hooks = {
    .globe_dive_to_start = globe_dive_to_start,
    .home_enter = globe_home_enter,
    .debug_dump = debug_dump,
    .settings_save = settings_save,
    .refresh_scenario_list = refresh_scenario_list,
    .menu_progress_reload = menu_progress_reload,
    .menu_start_fresh_selected = menu_start_fresh_selected,
    .loadout_back = loadout_back,
};
