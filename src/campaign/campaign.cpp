#include "campaign/campaign.h"
#include "campaign/stage_economy.h"
#include "campaign/marker_flags.h"
#include "campaign/progress.h"
#include "campaign/replay.h"
#include "campaign/scenario_list.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "campaign/daily_run.h"
#include "install/worldsnap.h"
#include "state/tip_card.h"
#include "state/welcome.h"
#include <cmath>

Campaign_Run campaign_run;

void stage_layer_clear() {
    config_files.stage_text.clear();
    config_files.ground_style = config_files.building_style = 0;
    install_world.ring.clear();
    install_world.spawns.clear();
    install_world.no_civ.clear();
}

void campaign_clear() {
    campaign_run = Campaign_Run{};
    // The stage's settings layer, play area, spawns and circles go with it;
    // the configuration is rebuilt by whatever starts next.
    stage_layer_clear();
    // So do the plan READY took and the battles' actions.
    stage_flow.ready_plan = Plan_Snapshot{};
    // No plan waits for the next install any more.
    stage_flow.relay_pending = stage_flow.carry_pending = false;
    // Nor does a debrief card, nor a map welcome.
    tip_card_clear();
    welcome_state.map_welcome_pending = false;
    replay_list_clear(&replay_battle);
    replay_list_clear(&replay_stage);
    replay_cursor = -1;
    // The snapshot and the measured crowds belong to the campaign that ends.
    worldsnap_clear();
    install_world.stage_crowds.clear();
    stage_economy = Stage_Economy{};
    // The campaign's progress record goes too: a save made after this (a perk
    // picked on a procedural city) must not write into that campaign's file.
    progress_reset(&progress_current);
    stage_marks_clear();
    // A daily run ends with it (mods it held off come back).
    daily_leave();
}

void campaign_data_free() {
    scenario_list = {};
    menu_selected = -1;
    campaign_run = Campaign_Run{};  // the campaign with its carried plan snapshot
    plan_snapshot_free(&stage_flow.ready_plan);
    replay_list_free(&replay_battle);
    replay_list_free(&replay_stage);
    progress_free(&progress_current);
    progress_lists_free();
    std::vector<Progress>().swap(menu_progress);
    std::vector<Progress>().swap(menu_progress_hardcore);
    std::vector<Progress>().swap(menu_progress_ultra);
}

void campaign_shift(Campaign* c, f64 origin_lon, f64 origin_lat, f64 mx, f64 my) {
    if (!c->geo_valid) return;
    f32 dx = (f32)((c->origin_lon - origin_lon) * mx);
    f32 dy = (f32)((c->origin_lat - origin_lat) * my);
    if (std::fabs(dx) <= 0.5f && std::fabs(dy) <= 0.5f) return;
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::fabs(dx) > MAP_COORD_LIMIT || std::fabs(dy) > MAP_COORD_LIMIT) return;
    for (Campaign_Stage& s : c->stages) {
        for (Stage_Spawn& sp : s.spawns) {
            sp.pos.x += dx;
            sp.pos.y += dy;
        }
        for (V2& p : s.outline) {
            p.x += dx;
            p.y += dy;
        }
    }
}
