// The stage economy: the grant rule, the money planning starts with, and the
// money cap that holds planning money to what the stage can have granted.
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "config/config.h"
#include "core/game_status.h"
#include "devtools/console_commands.h"
#include "install/install.h"
#include "planning/stage_scale.h"
#include "shell/flash.h"

namespace {

struct Economy : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini());
        reset();
    }
    void TearDown() override { reset(); }
    static void reset() {
        campaign_run = Campaign_Run{};
        stage_economy = Stage_Economy{};
        install_world = Install_World{};
        game_status.game_state = Game_State::Planning;
        game_status.app_mode = App_Mode::Globe;
        stage_globals.money = 0;
    }
    // A campaign of `stages` stages, playing stage `at`, with the earlier crowds given.
    void campaign(i64 stages, i64 at, std::vector<i64> earlier) {
        campaign_run.active = true;
        campaign_run.campaign.stages.resize((size_t)stages);
        campaign_run.stage = at;
        install_world.earlier_crowds = std::move(earlier);
    }
};

TEST_F(Economy, GrantFollowsTheCrowdAndLevelsOff) {
    config.money_base = 1000;
    config.money_grant_max = 6000;
    config.money_half_civilians = 15000;
    config.money_bonus_percent = 0;
    config.max_civilians = 0;
    struct Case {
        i64 crowd;
        f32 grant;
    } cases[] = {{0, 1000}, {15000, 4000}, {5000, 2500}, {100000000, 6999}, {-5, 1000}};
    for (const Case& c : cases) {
        install_world.civilians_potential = c.crowd;
        EXPECT_EQ(stage_crowd_grant(), c.grant) << c.crowd;
    }
    EXPECT_LT(crowd_grant(1000000), 7000.0);
    // The crowd cap holds the paid crowd.
    config.max_civilians = 15000;
    install_world.civilians_potential = 60000;
    EXPECT_EQ(stage_crowd_grant(), 4000);
    // No division by zero; no bonus leaves nothing.
    config.money_half_civilians = 0;
    install_world.civilians_potential = 0;
    EXPECT_EQ(stage_crowd_grant(), 1000);
    for (f32 bonus : {-100.0f, -150.0f}) {
        config.money_bonus_percent = bonus;
        EXPECT_EQ(stage_crowd_grant(), 0);
    }
}

TEST_F(Economy, StartMoneyAddsTheEarlierGrantsWhenEnteredDirectly) {
    config.money_half_civilians = 15000;
    config.max_civilians = 0;
    config.max_civilians_per_land_km2 = 0;
    install_world.civilians_potential = 15000;
    campaign(3, 2, {0, 15000});
    EXPECT_EQ(stage_start_money(), 4000);
    stage_economy.cumulative_grant = true;
    EXPECT_EQ(stage_start_money(), 4000 + 1000 + 4000);
    // Carried money and its savings bonus (30%, rounded).
    stage_economy.cumulative_grant = false;
    stage_economy.carried = 1001;
    config.unspent_bonus_percent = 30;
    EXPECT_EQ(stage_start_money(), 4000 + 1001 + 300);
    // What a reload compares: the same, less any share the host gives away.
    EXPECT_EQ(stage_money_grant(1, 1), 4000 + 300);
    EXPECT_EQ(stage_money_grant(0.5f, 0.5f), 2000 + 150 + 501 - 1001);
    campaign_run.active = false;
    EXPECT_EQ(stage_start_money(), 4000);
}

TEST_F(Economy, PlanningMoneyIsCutToWhatTheStageCanHaveGranted) {
    config.money_half_civilians = 15000;
    config.max_civilians = 0;
    config.max_civilians_per_land_km2 = 0;
    config.unspent_bonus_percent = 50;
    game_status.app_mode = App_Mode::Play;
    install_world.civilians_potential = 15000;
    // Alone: one unit of money plus the grant.
    stage_globals.money = 9000;
    stage_grant_update();
    EXPECT_EQ(stage_globals.money, 4001);
    stage_globals.money = 3000;  // money below the limit stays
    stage_grant_update();
    EXPECT_EQ(stage_globals.money, 3000);
    // Third stage: ((1000) x 1.5 + 4000) x 1.5 + 3 + 4000.
    campaign(3, 2, {0, 15000});
    EXPECT_DOUBLE_EQ(stage_grant_limit(), (1000 * 1.5 + 4000) * 1.5 + 3 + 4000);
    // No bonus: one unit of money per stage.
    config.money_bonus_percent = -100;
    stage_globals.money = 50;
    stage_grant_update();
    EXPECT_EQ(stage_globals.money, 3);
    // Not in battle, not after the console set the money.
    stage_globals.money = 50;
    game_status.game_state = Game_State::Playing;
    stage_grant_update();
    game_status.game_state = Game_State::Planning;
    stage_economy.money_console_set = true;
    stage_grant_update();
    EXPECT_EQ(stage_globals.money, 50);
}

TEST_F(Economy, ConsoleReadouts) {
    config.money_half_civilians = 15000;
    config.max_civilians = 0;
    config.max_civilians_per_land_km2 = 3150;
    config.shift_start_civilians = 20000;
    config.shift_end_civilians = 80000;
    install_world.civilians_potential = 15000;
    install_world.stage_land_km2 = 2.5f;
    campaign(2, 0, {});
    campaign_run.campaign.land_km2 = 4;
    ASSERT_TRUE(console_run("crowd cap"));
    EXPECT_EQ(flash_text(), "crowd cap 12600 (last stage land 4.0 km2); this stage 15000 natural, 12600 seeded");
    // 90000 paid: past the shift; 1 + sqrt 2 + 9 x (3 - sqrt 2) SP.
    config.max_civilians_per_land_km2 = 0;
    install_world.civilians_potential = 90000;
    console_run("shift");
    EXPECT_EQ(flash_text(), "crowd 90000: 100% commander, grant $6143, 17 SP");
    install_world.civilians_potential = 50000;
    console_run("shift");
    EXPECT_EQ(flash_text(), "crowd 50000: 50% commander, grant $5615, 10 SP");
    console_run("stage size");
    std::string line(flash_text());
    EXPECT_EQ(line.rfind("land 2.5 km2, paid 50000 civs: grant $5615 + carry $0, outbreak ", 0), 0u) << line;
}

}  // namespace
