/*
 * Both procedures have empty bodies: a call returns at once, changes no state and ignores the pick
 * it is given.
 */
#include "input/tool_standins.h"
#include "input/tool_state.h"
#include "input/world_press.h"
#include "input/selection.h"

#include "campaign/stage_flow.h"
#include "core/game_status.h"
#include "hud/battle_stats.h"
#include "input/toolbar_state.h"
#include "install/stage_start.h"
#include "shell/input_state.h"
#include "shell/view_tilted.h"

void battleship_cache_invalidate() {}
void demolition_click(V2) {}
