// Fills the hooks through which the floors below reach the screens.
#include "state/hooks.h"
#include "state/flash.h"
#include "input/drags.h"
#include "input/tool_state.h"
#include "menus/loadout_input.h"
#include "menus/menu_actions.h"
#include "menus/settings.h"

const Game_Hooks game_hooks = {
    .drags_cancel = drags_cancel,
    .drags_any_active = drags_any_active,
    .tool_disarm = tool_disarm,
    .tool_disarm_all = tool_disarm_all,
    .settings_save = settings_save,
    .refresh_scenario_list = refresh_scenario_list,
    .menu_progress_reload = menu_progress_reload,
    .menu_start_fresh_selected = menu_start_fresh_selected,
    .loadout_back = loadout_back,
};
