// Fills the hooks through which the floors below reach the screens.
#include "state/hooks.h"
#include "state/flash.h"
#include "draw/playarea_veil.h"
#include "globe/globe_view.h"
#include "input/drags.h"
#include "input/patch_select.h"
#include "input/tool_state.h"

const Game_Hooks game_hooks = {
    .drags_cancel = drags_cancel,
    .drags_any_active = drags_any_active,
    .tool_disarm = tool_disarm,
    .tool_disarm_all = tool_disarm_all,
    .tool_flags_clear = tool_state_flags_clear,
    .playarea_veil_build = build_playarea_veil,
    .globe_dive_to_start = globe_dive_to_start,
};
