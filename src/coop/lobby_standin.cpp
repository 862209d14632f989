#include "coop/lobby_standin.h"

#include "campaign/stage.h"
#include "core/game_status.h"
#include "install/install.h"
#include "menus/menu_actions.h"
#include "menus/menu_status.h"

void coop_lobby_join(u64) {}
void coop_on_leave_battle() {}
// Until co-op runs exist there is no peer to tell: leaving is the way back to
// the menu, whose badges and saved runs are read again. The stage is saved
// first (its plan, its board or the next stage's resume point).
void coop_on_leave_run_impl() {
    if (game_status.app_mode == App_Mode::Play && !install_state.job) stage_checkpoint();
    game_status.app_mode = App_Mode::Menu;
    ingame_menu_open = false;
    menu_progress_reload();
}

void coop_continue() {}
