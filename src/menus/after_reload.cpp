#include "menus/after_reload.h"
#include "campaign/stage_economy.h"

#include <vector>

#include "config/config.h"
#include "core/game_status.h"
#include "draw/dead_ground.h"
#include "draw/overlay.h"
#include "state/unit_colors.h"
#include "draw/world_meshes.h"
#include "draw/playarea_veil.h"
#include "install/install.h"
#include "install/water_level.h"
#include "mods/mods.h"
#include "planning/garrison_reach.h"
#include "draw/bldg_tints.h"
#include "render/gfx_objects.h"
#include "render/particles.h"
#include "render/scene.h"
#include "state/flash.h"
#include "world/buildings.h"
#include "zones/zoneland.h"

namespace {

// What the frame draws in [colors] and keeps packed is derived again: the
// building tints, every unit's colour and the scene's clear colour. While an
// install job runs, its worker owns the buildings and the units (and its
// steps colour them from the new record anyway).
void live_colors_refresh() {
    scene_action_set(config.col_background);
    if (install_state.job) return;
    bldg_tints_rebuild();
    unit_colors_refresh();
}

// An installed map: the dead ground is rebuilt by the next frame when its
// colour changed, the water level texture when its inputs did, and the map's
// layers take their new colours.
void installed_world_refresh() {
    if (pack_color(config.col_dead_ground) != dead_ground.built_color) dead_ground.rebuild_all = true;
    if (water_level_inputs_changed()) water_level_rebuild();
    const Install_World& w = install_world;
    std::vector<u32> bldg_colors(w.bldg_vert_index.size(), 0);
    for (size_t i = 0; i < bldg_colors.size(); ++i) {
        const i64 b = w.bldg_vert_index[i];
        if (b >= 0 && b < (i64)buildings.colors.size()) bldg_colors[i] = buildings.colors[(size_t)b];
    }
    world_meshes_recolor(w.world_size, w.road_mesh, w.building_tris, bldg_colors);
}

}  // namespace

void config_after_reload(f32 previous_grant, bool show_flash) {
    // The CRT switch is the player's; only a changed [crt] enabled moves it.
    crt_switch_follow(config.crt_enabled);
    // Likewise the glow's; the unit colours below are built with it.
    glow_switch_follow(config.glow_enabled);
    garrison_reprice_reaches();
    live_colors_refresh();
    stage_money_resync(previous_grant);
    if (game_status.game_state == Game_State::Planning &&
        (game_status.app_mode == App_Mode::Loadout || game_status.app_mode == App_Mode::Play) &&
        !install_state.job)
        safezone_reload_refresh();

    bool any_changed = false;
    for (const Mod& m : mods_state.mods) any_changed |= m.changed;
    if (any_changed) {
        mods_after_reload();
        if (mods_state.flash_pending) {
            flash_raise(mods_state.flash, false);
            hud_flash.time_left = 5.0f;
            mods_state.flash_pending = false;
        }
    } else if (show_flash && config.dev) {
        flash_raise("CONFIG RELOADED (config.ini + balance.ini)", false);
    }

    config_check_cooldowns();
    if (config_cooldown_warning_pending) {
        flash_raise(config_cooldown_warning, false);
        hud_flash.time_left = 5.0f;
        config_cooldown_warning_pending = false;
    }
    particle_atlas_sync();
    build_playarea_veil();
    if (install_world.installed_map && !install_state.job) installed_world_refresh();
}
