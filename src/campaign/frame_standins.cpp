/*
 * Puts the campaign globals back to their empty state at close, among them the menu selection,
 * both replays and the progress lists.
 */
#include "campaign/frame_standins.h"
#include "state/confirm_modal.h"

#include "campaign/campaign.h"
#include "config/config.h"
#include "text/ui_layers.h"
#include "campaign/progress.h"
#include "campaign/replay.h"
#include "campaign/scenario_list.h"

void coop_hud_line() {}


void campaign_data_free() {
    scenario_list = {};
    menu_selected = -1;
    campaign_run = Campaign_Run{};  // the campaign with its carried plan snapshot
    replay_list_free(&replay_battle);
    replay_list_free(&replay_stage);
    progress_free(&progress_current);
    progress_lists_free();
    // Swapping with an empty temporary gives up the list's memory, which clear() would keep.
    std::vector<Progress>().swap(menu_progress);
    std::vector<Progress>().swap(menu_progress_hardcore);
    std::vector<Progress>().swap(menu_progress_ultra);
}

