// The console's zone and cinematic commands and their replies.
#include <gtest/gtest.h>

#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "devtools/console_commands.h"
#include "devtools/dev_state.h"
#include "shell/flash.h"
#include "world/buildings.h"
#include "zones/safezone.h"

TEST(Console_Zones, ClearSafeZonesRepliesWithTheCountOrRefuses) {
    config_defaults(config);
    game_status = Game_Status{};
    stage_globals = Stage_Globals{};
    buildings_setup_meta(&buildings, {});
    buildings_grid_alloc(&buildings, {200, 200});
    for (int i = 0; i < 3; ++i) {
        f32 x = 10 + 50 * (f32)i;
        std::vector<V2> ring = {{x, 10}, {x + 30, 10}, {x + 30, 40}, {x, 40}};
        safezone_add(ring, {}, true);
    }
    game_status.game_state = Game_State::Playing;
    ASSERT_TRUE(console_run("clear safe zones"));
    EXPECT_EQ(flash_text(), "safe zones can only be removed during planning");
    EXPECT_EQ(zone_state.zones.size(), 3u);
    game_status.game_state = Game_State::Planning;
    console_run("clear safe zones");
    EXPECT_EQ(flash_text(), "3 safe zone(s) removed (refunded)");
    EXPECT_EQ(hud_flash.jump_age, -1);
    EXPECT_TRUE(zone_state.zones.empty());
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
