// The stage economy: the grant rule, the money planning starts with, and the
// money cap that holds planning money to what the stage can have granted.
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "state/sandbox.h"
#include "menus/loadout_picks.h"
#include "state/player_settings.h"
#include "core/game_status.h"
#include "devtools/console_commands.h"
#include "install/install.h"
#include "planning/stage_scale.h"
#include "state/flash.h"
#include "support/install_reset.h"

namespace {

struct Economy : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini());
        reset();
    }
    void TearDown() override {
        reset();
        config_defaults(config);
    }
    static void reset() {
        campaign_run = Campaign_Run{};
        stage_economy = Stage_Economy{};
        install_world_reset();
        game_status.game_state = Game_State::Planning;
        game_status.app_mode = App_Mode::Globe;
        stage_globals.money = stage_globals.start_money = 0;
        coop_state.phase = Coop_Phase::Off;
        coop_state.side = Side::Host;
        sandbox_state.sandbox_on = false;
        unlock_state = Unlock_State{};
        player_settings.roster_battle = {};
    }
    // Stage 3 of 3 on a map of 15000 potential civilians, the earlier crowds
    // 0 and 15000: grants of 1000 and 4000 before it, no cap, no bonus.
    void third_stage_of_three() {
        config.money_half_civilians = 15000;
        config.max_civilians = 0;
        config.max_civilians_per_land_km2 = 0;
        config.unspent_bonus_percent = 0;
        install_world.civilians_potential = 15000;
        campaign(3, 2, {0, 15000});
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

TEST_F(Economy, SkillPointsFromTheCrowd) {
    config.max_civilians = 0;
    config.max_civilians_per_land_km2 = 0;
    config.shift_start_civilians = 20000;
    struct Case {
        i64 crowd;
        i64 sp;
    } cases[] = {{10000, 2}, {90000, 17}, {0, 1}, {-100, 1}};
    for (const Case& c : cases) {
        install_world.civilians_potential = c.crowd;
        EXPECT_EQ(stage_skill_points(), c.sp) << c.crowd;
    }
    // Never below 1 before the console's extra, even with every SP setting off.
    config.sp_base = 0;
    config.sp_bonus_percent = -100;
    install_world.civilians_potential = 10000;
    EXPECT_EQ(stage_skill_points(), 1);
    stage_economy.extra_sp = 4;
    EXPECT_EQ(stage_skill_points(), 5);
    // Co-op: the host keeps the odd point; a guest on a 1-SP stage has none.
    coop_state.phase = Coop_Phase::Connected;
    EXPECT_EQ(stage_skill_points(), 3);
    coop_state.side = Side::Guest;
    EXPECT_EQ(stage_skill_points(), 2);
    stage_economy.extra_sp = 0;
    EXPECT_EQ(stage_skill_points(), 0);
    sandbox_state.sandbox_on = true;
    EXPECT_EQ(stage_skill_points(), 99999);
}

TEST_F(Economy, CoopHostKeepsHalfOfCarriedMoneyNotEarnedInCoop) {
    config.money_half_civilians = 15000;
    config.max_civilians = 0;
    config.max_civilians_per_land_km2 = 0;
    config.unspent_bonus_percent = 10;
    install_world.civilians_potential = 15000;
    campaign(2, 1, {0});
    stage_economy.carried = 1001;
    coop_state.phase = Coop_Phase::Connected;
    EXPECT_EQ(stage_start_money(), 2000 + 501 + 50);
    stage_economy.carried_in_coop = true;
    EXPECT_EQ(stage_start_money(), 2000 + 1001 + 100);
    stage_economy.carried_in_coop = false;
    coop_state.side = Side::Guest;
    EXPECT_EQ(stage_start_money(), 2000 + 1001 + 100);
}

TEST_F(Economy, ClampTrimsLockedCappedAndUnaffordableLevels) {
    config.max_civilians = 0;
    config.max_civilians_per_land_km2 = 0;
    config.sp_base = 10;
    config.sp_per_root_10k = 0;
    config.sp_per_root_10k_commander = 0;
    config.sp_bonus_percent = 0;
    ASSERT_EQ(stage_skill_points(), 10);
    for (i64 Config::*f : {&Config::loadout_bomber_cost, &Config::loadout_police_cost, &Config::loadout_tank_cost})
        config.*f = 2;
    config.loadout_police_max = 0;  // no cap
    config.loadout_tank_max = 2;
    Loadout_Counts& l = campaign_run.loadout;
    // 12 SP on a 10-SP stage: the highest ability gives way first.
    l[(size_t)Loadout_Item::Bomber] = 2;
    l[(size_t)Loadout_Item::Police] = 2;
    l[(size_t)Loadout_Item::Tank] = 2;
    loadout_clamp();
    EXPECT_EQ(l[(size_t)Loadout_Item::Tank], 1);
    EXPECT_EQ(l[(size_t)Loadout_Item::Police], 2);
    EXPECT_EQ(loadout_sp_spent(), 10);
    // Caps hold, negatives become 0, the bar follows.
    l[(size_t)Loadout_Item::Tank] = 5;
    l[(size_t)Loadout_Item::Police] = -3;
    l[(size_t)Loadout_Item::Bomber] = 0;
    loadout_clamp();
    EXPECT_EQ(l[(size_t)Loadout_Item::Tank], 2);
    EXPECT_EQ(l[(size_t)Loadout_Item::Police], 0);
    EXPECT_EQ(loadout_slot_tool(0), Tool::Tank);
    EXPECT_EQ(loadout_slot_tool(1), Tool::None);
    // A locked ability loses its levels even with SP to spare.
    unlock_state.active = true;
    unlock_state.unlockable_tools = ~0ull;
    unlock_state.unlocked_tools = 1ull << (u32)Tool::Bomber;
    l[(size_t)Loadout_Item::Bomber] = 1;
    loadout_clamp();
    EXPECT_EQ(l[(size_t)Loadout_Item::Tank], 0);
    EXPECT_EQ(l[(size_t)Loadout_Item::Bomber], 1);
}

TEST_F(Economy, RepricingLaysTheStageWithTheEarlierGrants) {
    third_stage_of_three();
    stage_economy.carried = 123;
    stage_economy.reprice = stage_economy.cumulative_grant = true;
    // The carried money becomes the earlier grants (1000 + 4000): nothing is laid yet.
    EXPECT_EQ(stage_money_apply(nullptr), 4000 + 5000);
    EXPECT_EQ(stage_economy.carried, 5000);
    EXPECT_EQ(stage_globals.money, 9000);
    EXPECT_EQ(stage_globals.start_money, 9000);
    EXPECT_FALSE(stage_economy.reprice);
    EXPECT_FALSE(stage_economy.cumulative_grant);
}

TEST_F(Economy, RepricedCoopResumeKeepsTheNewPricesAndHandsNothingOver) {
    third_stage_of_three();
    progress_current = Progress{};
    progress_current.key = "Testville";
    progress_current.resume_board = true;
    progress_current.coop_guest.on = true;
    progress_current.coop_guest.host_money = 77;
    progress_current.coop_guest.guest_money = 55;
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Host;
    coop_state.restored_gmoney_set = false;
    stage_economy.reprice = true;
    set_map_key();
    EXPECT_NE(stage_globals.money, 77.0f) << "the money saved under the old prices came back";
    EXPECT_EQ(stage_globals.money, stage_globals.start_money);
    EXPECT_FALSE(coop_state.restored_gmoney_set);

    // Without a reprice the host's saved money and the guest's come back.
    game_status.app_mode = App_Mode::Globe;
    set_map_key();
    EXPECT_EQ(stage_globals.money, 77.0f);
    EXPECT_TRUE(coop_state.restored_gmoney_set);
    EXPECT_EQ(coop_state.restored_gmoney, 55.0f);
    progress_current = Progress{};
    coop_state = Coop_State{};
}

}  // namespace
