#include "coop/lobby_standin.h"

#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "core/game_status.h"
#include "install/install.h"
#include "campaign/stage_start.h"
#include "core/hooks.h"
#include "state/menu_status.h"

void coop_lobby_join(u64) {}
// Until co-op runs exist there is no peer to tell. A hardcore battle left
// while it runs counts as lost; the stage is saved (its plan, its board or
// the next stage's resume point) and the campaign ends, so whatever is played
// next starts from its own entry.
void coop_on_leave_battle() {
    if (stage_start_state.hardcore && game_status.game_state == Game_State::Playing) battle_end(false);
    if (game_status.app_mode == App_Mode::Play && !install_state.job) stage_checkpoint();
    campaign_clear();
}
// Leaving is the way back to the home screen, whose badges and saved runs are read again.
void coop_on_leave_run_impl() {
    coop_on_leave_battle();
    game_status.app_mode = App_Mode::Menu;
    ingame_menu_open = false;
    game_hooks.menu_progress_reload();
    game_hooks.home_enter();
}

void lobby_on_callback(const Lobby_Event&) {}
