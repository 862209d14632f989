// Fills the hooks through which the floors below reach the screens and the drawing.
#include "state/hooks.h"
#include "state/flash.h"
#include "draw/bldg_tints.h"
#include "draw/collapse.h"
#include "draw/mushroom.h"
#include "draw/world_fx.h"
#include "input/drags.h"
#include "input/tool_state.h"

const Game_Hooks game_hooks = {
    .drags_cancel = drags_cancel,
    .drags_any_active = drags_any_active,
    .tool_disarm = tool_disarm,
    .tool_disarm_all = tool_disarm_all,
    .bldg_tints_rebuild = bldg_tints_rebuild,
    .battle_fx_clear = battle_fx_clear,
    .mushroom_spawn = mushroom_spawn,
    .collapse_topple_start = collapse_topple_start,
};
