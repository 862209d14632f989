#include "planning/ready_standin.h"

#include "core/game_status.h"
#include "draw/unit_colors.h"

void ready_press() {
    if (game_status.game_state != Game_State::Planning) return;
    game_status.game_state = Game_State::Playing;
    game_status.paused = false;
    unit_colors_refresh();
}
