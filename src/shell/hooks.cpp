// Fills the hooks through which the floors below reach the rules, the drawing and the screens.
#include "core/hooks.h"
#include "state/flash.h"
#include "globe/globe_screen.h"
#include "globe/globe_view.h"
#include "menus/after_reload.h"
#include "devtools/debug_dump.h"
#include "draw/world_meshes.h"
#include "campaign/stage_economy.h"
#include "campaign/stage_install.h"
#include "planning/bldg_table.h"
#include "planning/building_classes.h"
#include "zones/zoneland.h"
#include "shell/install_frame.h"
#include "menus/loadout_input.h"
#include "menus/menu_actions.h"
#include "menus/settings.h"
#include "coop/coop_lobby.h"
#include "online/leaderboard.h"

const Game_Hooks game_hooks = {
    .globe_dive_to_start = globe_dive_to_start,
    .home_enter = globe_home_enter,
    .debug_dump = debug_dump,
    .settings_save = settings_save,
    .refresh_scenario_list = refresh_scenario_list,
    .menu_progress_reload = menu_progress_reload,
    .menu_start_fresh_selected = menu_start_fresh_selected,
    .loadout_back = loadout_back,
    .stage_fit_install = stage_fit_install,
    .building_info_reset = building_info_reset,
    .bldg_table_build = bldg_table_build,
    .building_classes_fill = building_classes_fill,
    .stage_ground_blanked = stage_ground_blanked,
    .zone_land_stale = zone_land_stale,
    .stage_crowd_cap = stage_crowd_cap,
    .stage_measure_earlier_crowds = stage_measure_earlier_crowds,
    .stage_worldsnap_take = stage_worldsnap_take,
    .install_step = osm_install_step,
    .worldsnap_restored = worldsnap_restored,
    .world_meshes_city = world_meshes_city,
    .lb_on_call_result = lb_on_call_result,
    .lobby_on_callback = lobby_on_callback,
    .globe_focus_entry = globe_focus_entry,
    .config_after_reload = config_after_reload,
};
