// Fills the hooks through which the floors below reach the screens and the drawing.
#include "state/hooks.h"
#include "state/flash.h"
#include "draw/bldg_tints.h"
#include "input/drags.h"
#include "input/tool_state.h"

const Game_Hooks game_hooks = {
    .drags_cancel = drags_cancel,
    .drags_any_active = drags_any_active,
    .tool_disarm = tool_disarm,
    .tool_disarm_all = tool_disarm_all,
    .bldg_tints_rebuild = bldg_tints_rebuild,
};
