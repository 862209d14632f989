#include "campaign/planning_reset.h"
#include "campaign/stage_economy.h"

#include "abilities/fuel_blast.h"
#include "abilities/tick_extras.h"
#include "abilities/para_drops.h"
#include "abilities/strikes.h"
#include "abilities/tracers.h"
#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/unit_colors.h"
#include "state/selection.h"
#include "planning/place_checks.h"
#include "install/install.h"
#include "install/procedural.h"
#include "planning/building_classes.h"
#include "render/dots.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "state/camera_motion.h"
#include "state/flash.h"
#include "state/tool_state.h"
#include "sim/spawn.h"
#include "sim/traps.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/buildings.h"
#include "world/evac_zones.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "zones/ammo.h"
#include "zones/zoneland.h"
#include "planning/tool_release.h"
#include "state/dev_state.h"

void planning_reset(Planning_Reset_Road road) {
    Install_World& w = install_world;
    bool install = road == Planning_Reset_Road::Install;
    unit_colors_refresh();
    unit_colors_dirty = true;
    if (gpu_valid()) scene_action_set(config.col_background);
    w.installed_map = true;
    vehicles_clear();
    clear_bomber();
    fuel_blasts_clear();
    clear_para_drops();
    evac_zones_clear(&buildings);
    tool_state_flags_clear();
    safezone_reset();
    // The install's job filled the classes; what planning keeps of them follows here.
    building_classes_finish();
    sel_clear();
    drags_cancel();
    bullets_clear();
    stage_globals.battle_time = 0;
    // A stage restored for repricing recomputes its money from the present
    // settings; any other stage starts with its money. A plan still to be
    // laid after the install (a continued or resumed stage) reprices there.
    bool plan_waits = stage_flow.carry_pending || stage_flow.relay_pending || campaign_run.resume_pending;
    if (stage_economy.reprice && !plan_waits) stage_money_apply(nullptr);
    else stage_globals.money = stage_globals.start_money = stage_start_money();
    // The restore brings back the snapshot's starting civilians itself.
    if (install) w.start_civilians[0] = w.start_civilians[1] = units.n_civilian;
    flash_stage_start();
    placement_errors_clear();
    ammo_labels_clear();
    enter_planning();
    camera_requests.push_back({.ask = Camera_Ask::Fit_Play_Area});
    if (install)
        camera_requests.push_back(
            {.ask = Camera_Ask::After_Install, .at = w.crop_offset, .keep_view = stage_flow.relay_pending});
}

void planning_after_restore() {
    // The drawing follows at the frame's next step; what the battle changed
    // is read here, while it still says so.
    install_state.restore_dead_ground_due = battle_extras.buildings_changed;
    battle_extras.buildings_changed = false;
    planning_reset(Planning_Reset_Road::Restore);
}

i64 planning_thin_crowd(i64 keep_permille) {
    i64 dropped = thin_crowd(keep_permille);
    if (dropped > 0) {
        unit_colors_dirty = true;
        install_world.start_civilians[0] = units.n_civilian;
    }
    return dropped;
}

void city_respawn() {
    // Called on a newly built generated city: the cell views build their cells anew.
    dev_state.debug_cells_rebuild = true;
    V2 size = install_world.world_size;
    i64 n = config.initial_civilians;
    if (config.max_civilians > 0 && config.max_civilians < n) n = config.max_civilians;
    sim_battle_reset();
    respawn(n, size);
    units_recount();
    install_world.civilians_potential = units.n_civilian;
    if (gpu_valid()) unit_buffers_reserve(std::max<i64>(units.count, 1));
    unit_colors_dirty = true;
}

void fresh_planning_reset() {
    campaign_clear();
    rebuild_city_rects();
    safezone_reset();
    building_classes_finish();
    city_respawn();
    stage_globals.money = stage_globals.start_money = stage_start_money();
    install_world.start_civilians[0] = install_world.start_civilians[1] = units.n_civilian;
    enter_planning();
    install_world.installed_map = false;
    game_status.app_mode = App_Mode::Play;
    camera_requests.push_back({.ask = Camera_Ask::Fit_Play_Area});
}
