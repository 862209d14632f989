// The console's zone, cinematic and badge commands and their replies.
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "devtools/console_commands.h"
#include "state/dev_state.h"
#include "install/install.h"
#include "state/flash.h"
#include "world/buildings.h"
#include "zones/safezone.h"

// Runs console lines against real zones and the badge settings, then checks the reply and the
// state left behind. Removing zones depends on the game state: it is refused in battle and refunds
// money in planning. The badge replies combine the config, the campaign stage and the starting
// civilians. These tests have no fixture, so each sets up and resets its own globals.
TEST(Console_Zones, ClearSafeZonesRepliesWithTheCountOrRefuses) {
    config_defaults(config);
    game_status = Game_Status{};
    stage_globals = Stage_Globals{};
    safezone_free();  // another test's zones may still be listed
    buildings_setup_meta(&buildings, {});
    buildings_grid_alloc(&buildings, {200, 200});
    for (int i = 0; i < 3; ++i) {
        f32 x = 10 + 50 * (f32)i;
        // Squares of 30 m starting at x = 10, 60 and 110, which leaves 20 m between them, all
        // within the 200 m grid.
        std::vector<V2> ring = {{x, 10}, {x + 30, 10}, {x + 30, 40}, {x, 40}};
        safezone_add(ring, {}, true);
    }
    game_status.game_state = Game_State::Playing;
    // The refused line still returns true.
    ASSERT_TRUE(console_run("clear safe zones"));
    EXPECT_EQ(flash_text(), "safe zones can only be removed during planning");
    EXPECT_EQ(zone_state.zones.size(), 3u);
    game_status.game_state = Game_State::Planning;
    console_run("clear safe zones");
    EXPECT_EQ(flash_text(), "3 safe zone(s) removed (refunded)");
    EXPECT_EQ(hud_flash.jump_age, -1);
    EXPECT_TRUE(zone_state.zones.empty());
    // Money started at 0, so any amount above it is the refund.
    EXPECT_GT(stage_globals.money, 0);

    dev_state = Dev_State{};
    console_run("cinematic mode");
    EXPECT_EQ(flash_text(), "cinematic mode on");
    console_run("cinematic mode");
    EXPECT_EQ(flash_text(), "cinematic mode off");
    safezone_free();
    buildings_free(&buildings);
    buildings = Buildings{};
    stage_globals = Stage_Globals{};
}

TEST(Console_Badges, LinesAndTopTier) {
    // The built-in config.ini's badge lines (the code's own defaults differ).
    config_defaults(config);
    config_parse(config_builtin_ini(), {}, "badges");
    campaign_run = Campaign_Run{};
    install_world.start_civilians[1] = 1200;
    console_run("badge lines");
    EXPECT_EQ(flash_text(), "stage 1: 4 / 8 / 17 / 25 / 30 / 35 / 40% (bronze .. ruby)");
    campaign_run.active = true;
    campaign_run.campaign.stages.resize(3);
    // Index 2 prints as stage 3, and the lines above the lowest are higher than on stage 1.
    campaign_run.stage = 2;
    console_run("badge lines");
    EXPECT_EQ(flash_text(), "stage 3: 4 / 11 / 22 / 33 / 40 / 46 / 53% (bronze .. ruby)");
    console_run("badge top");
    EXPECT_EQ(flash_text(), "1200 civs, secret tiers past 0: top tier ruby");
    // The limit includes its own value: exactly 1200 civilians open the tier above ruby, while a
    // limit of 0 left ruby on top.
    config.secret_tier_civilians = 1200;
    console_run("badge top");
    EXPECT_EQ(flash_text(), "1200 civs, secret tiers past 1200: top tier diamond");
    campaign_run = Campaign_Run{};
    install_world.start_civilians[1] = 0;
    config_defaults(config);
}
