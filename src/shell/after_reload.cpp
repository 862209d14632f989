/*
 * Brings state derived from the config in line after a load: reaches, stage money, mods, warnings,
 * the veil and the map's colours. previous_grant must be taken before the load, since afterwards
 * the old grant can no longer be worked out from the config.
 */
#include "shell/after_reload.h"

#include "config/config.h"
#include "core/game_status.h"
#include "draw/world_reload_standins.h"
#include "mods/mods.h"
#include "planning/reload_standins.h"
#include "shell/flash.h"
#include "install/install.h"

void config_after_reload(f32 previous_grant, bool show_flash) {
    garrison_reprice_reaches();
    stage_money_resync(previous_grant);
    if (game_status.game_state == Game_State::Planning &&
        (game_status.app_mode == App_Mode::Loadout || game_status.app_mode == App_Mode::Play) &&
        !install_state.job)
        safezone_reload_refresh();

    bool any_changed = false;
    for (const Mod& m : mods_state.mods) any_changed |= m.changed;
    // A changed mod suppresses the plain reload message even when no mod flash is pending;
    // show_flash governs only that plain message.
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
    build_playarea_veil();
    if (install_world.installed_map) world_colors_reload();
}
