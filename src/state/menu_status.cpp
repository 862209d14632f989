#include "state/menu_status.h"
#include "state/coop_state.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "state/confirm_modal.h"

std::string menu_status;
bool ingame_menu_open = false;

void set_menu_status(std::string_view text) { menu_status.assign(text); }

bool play_running() {
    if (game_status.game_state != Game_State::Playing || dev_state.perftest_finished) return false;
    const Coop_State& c = coop_state;
    // In a lockstep battle the menu and the dialog stamp a hold instead
    // (coop_hold_frame): it stops both machines on the same tick, so this
    // clock runs on until the hold fires; stopping it at once would leave the
    // partner waiting on a tick this machine never reaches.
    if (c.battle_live) return !c.desync_handled && !c.session_paused && !c.held[0] && !c.held[1];
    return !ingame_menu_open && !confirm_modal.open;
}
