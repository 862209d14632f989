// Fills the hooks through which the floors below reach the rules, the drawing and the screens.
#include "core/hooks.h"
#include "state/flash.h"
#include "draw/playarea_veil.h"
#include "globe/globe_screen.h"
#include "globe/globe_view.h"
#include "devtools/debug_dump.h"
#include "draw/bldg_tints.h"
#include "draw/collapse.h"
#include "draw/mushroom.h"
#include "draw/world_fx.h"
#include "input/brushes.h"
#include "input/drags.h"
#include "input/hover.h"
#include "input/hud_hit.h"
#include "input/selection.h"
#include "input/tool_state.h"
#include "input/toolbar.h"
#include "menus/loadout_input.h"
#include "menus/menu_actions.h"
#include "menus/settings.h"

const Game_Hooks game_hooks = {
    .drags_cancel = drags_cancel,
    .drags_any_active = drags_any_active,
    .tool_disarm = tool_disarm,
    .tool_disarm_all = tool_disarm_all,
    .toolbar_slots_sync = toolbar_slots_sync,
    .mouse_over_hud = mouse_over_hud,
    .hud_panels_hit = hud_panels_hit,
    .hover_blocked = hover_blocked,
    .hover_zone = hover_zone,
    .range_alt_units = range_alt_units,
    .upgrade_hover_tower = upgrade_hover_tower,
    .sel_click = sel_click,
    .tool_flags_clear = tool_state_flags_clear,
    .playarea_veil_build = build_playarea_veil,
    .globe_dive_to_start = globe_dive_to_start,
    .home_enter = globe_home_enter,
    .debug_dump = debug_dump,
    .settings_save = settings_save,
    .refresh_scenario_list = refresh_scenario_list,
    .menu_progress_reload = menu_progress_reload,
    .menu_start_fresh_selected = menu_start_fresh_selected,
    .loadout_back = loadout_back,
    .bldg_tints_rebuild = bldg_tints_rebuild,
    .battle_fx_clear = battle_fx_clear,
    .mushroom_spawn = mushroom_spawn,
    .collapse_topple_start = collapse_topple_start,
};
