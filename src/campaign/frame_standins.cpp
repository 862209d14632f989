#include "campaign/frame_standins.h"

#include "menus/confirm.h"

#include "campaign/campaign.h"
#include "config/config.h"
#include "text/ui_layers.h"
#include "campaign/progress.h"
#include "campaign/replay.h"
#include "campaign/scenario_list.h"

void unlock_notice_pop(f32) {}
void planning_idle_timer(f32) {}
void unlock_popup_draw() { modal_draw(); }
void reset_progress_start(bool) {}
void coop_hud_line() {}
void replay_queue_draw() {}

Stage_Money_Book stage_money_book;

void reset_progress_poll() {}
void reset_progress_abandon() {}

void campaign_data_free() {
    scenario_list = {};
    menu_selected = -1;
    campaign_run = Campaign_Run{};  // the campaign with its carried plan snapshot
    battle_replay = {};
    progress_current = Progress{};
    menu_progress = {};
}

void unlocks_breach_restart() {}
void capture_broken_wall_marks() {}
void plant_broken_wall_flags() {}
void stage_marks_clear() {}
void flags_load() {}
std::vector<V2> stage_flag_points() { return {}; }
void stage_flag_remove(i64) {}
void flags_save() {}
