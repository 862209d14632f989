/*
 * Works out a money ceiling from the crowd grants of the current and earlier stages, lowers the
 * planning money to it, and prints the figures behind it as flashes. The crowd numbers come from
 * install_world and pass through stage_capped_crowd before they are priced, so the limit counts
 * the capped crowd and not the natural one. The three console commands only read state and raise
 * one line each.
 */
#include "planning/stage_scale.h"

#include <algorithm>
#include <cstdio>

#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/sandbox.h"
#include "install/install.h"
#include "planning/outbreak.h"
#include "state/flash.h"

f64 stage_grant_limit() {
    const std::vector<i64>& earlier = install_world.earlier_crowds;
    f64 total = 0;
    i64 stages = 1;
    if (campaign_run.active && !earlier.empty()) {
        // The bonus multiplies the running total after each stage, so older grants compound. With
        // a bonus of 10 percent, earlier grants of 100 and 200 give (100 x 1.1 + 200) x 1.1 = 341.
        // The current stage's grant is added later without a bonus.
        for (i64 v : earlier) {
            total += crowd_grant(stage_capped_crowd(v));
            total *= 1 + std::max((f64)config.unspent_bonus_percent, 0.0) / 100;
        }
        stages = (i64)earlier.size() + 1;
    }
    return (f64)stages + total + crowd_grant(stage_capped_crowd(install_world.civilians_potential));
}

// Leaves the money alone in the sandbox, while an install job is set, and once money_console_set
// marks an amount set by the console.
void stage_grant_update() {
    if (!game_planning() || game_status.app_mode != App_Mode::Play || sandbox_state.sandbox_on || install_state.job ||
        stage_economy.money_console_set)
        return;
    f64 limit = stage_grant_limit();
    if ((f64)stage_globals.money > limit) stage_globals.money = (f32)limit;
}

void cmd_stage_size(const Admin_Args&) {
    char line[FLASH_BYTES];
    const Install_World& w = install_world;
    // Outside a campaign the carry prints as 0, whatever stage_economy still holds.
    std::snprintf(line, sizeof line, "land %.1f km2, paid %lld civs: grant $%.0f + carry $%.0f, outbreak %lldx%lld @ %.0fm",
                  (double)w.stage_land_km2, (long long)stage_capped_crowd(w.civilians_potential),
                  (double)stage_crowd_grant(), campaign_run.active ? (double)stage_economy.carried : 0.0,
                  (long long)outbreak_site_count(), (long long)outbreak_site_zombies(), (double)outbreak_site_radius());
    flash_raise(line, false);
}

void cmd_crowd_cap(const Admin_Args&) {
    char line[FLASH_BYTES];
    const Install_World& w = install_world;
    std::snprintf(line, sizeof line, "crowd cap %lld (last stage land %.1f km2); this stage %lld natural, %lld seeded",
                  (long long)stage_crowd_cap(), (double)(campaign_run.active ? campaign_run.campaign.land_km2 : 0),
                  (long long)w.civilians_potential, (long long)stage_capped_crowd(w.civilians_potential));
    flash_raise(line, false);
}

void cmd_shift(const Admin_Args&) {
    char line[FLASH_BYTES];
    i64 paid = stage_capped_crowd(install_world.civilians_potential);
    std::snprintf(line, sizeof line, "crowd %lld: %.0f%% commander, grant $%.0f, %lld SP", (long long)paid,
                  (double)stage_shift_share(paid) * 100, (double)stage_crowd_grant(),
                  (long long)stage_skill_points_shown(paid));
    flash_raise(line, false);
}
