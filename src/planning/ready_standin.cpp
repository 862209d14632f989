/*
 * Switches the game from planning to playing in one call, doing the rebuilds and the money update
 * while the state still reads Planning.
 */
#include "planning/ready_standin.h"

#include "campaign/stage.h"
#include "campaign/stage_flow.h"
#include "core/game_status.h"
#include "draw/unit_colors.h"
#include "planning/frame_standins.h"
#include "planning/stage_scale.h"
#include "planning/special_reach.h"
#include "planning/zone_standins.h"
#include "zones/safezone.h"

void ready_press() {
    // A second press does nothing, so ready_money is not overwritten during battle.
    if (game_status.game_state != Game_State::Planning) return;
    unit_boosts_rebuild();
    safezone_refresh();
    building_classes_battle_begin();
    // Runs before ready_money is stored, so the saved amount already includes this update.
    stage_grant_update();
    // RETRY gives the planning money back as READY found it.
    stage_flow.ready_money = stage_globals.money;
    game_status.game_state = Game_State::Playing;
    game_status.paused = false;
    unit_colors_refresh();
}
