// Badge lines, the badge a share earns, the ruby sub-ranks, and what a
// battle's end records. The lines come from the built-in config.ini's
// [badges] block (bronze 4, silver 8, gold 17, diamond 25, sapphire 30,
// emerald 35, ruby 40; per stage 1.3 / 2.7 / 4 / 4.8 / 5.6 / 6.4; sub-rank 5):
// the code's own defaults differ (bronze 10), so every test loads that block.
#include <gtest/gtest.h>

#include "abilities/tick_extras.h"
#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "config/config.h"
#include "core/game_status.h"
#include "hud/endscreen.h"
#include "install/install.h"
#include "campaign/stage_start.h"
#include "campaign/progress.h"
#include "campaign/stage_flow.h"
#include "coop/coop_play.h"
#include "state/coop_state.h"
#include "lang/lang.h"
#include "online/leaderboard.h"
#include "platform/clock.h"
#include "sim/units.h"

namespace {

struct BadgeTest : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini(), {}, "badges");
        campaign_run = Campaign_Run{};
        install_world.start_civilians[0] = install_world.start_civilians[1] = 1000;
    }
    void TearDown() override {
        config_defaults(config);
        campaign_run = Campaign_Run{};
        install_world.start_civilians[0] = install_world.start_civilians[1] = 0;
    }
    static void at_stage(i64 index) {
        campaign_run.active = true;
        campaign_run.campaign.stages.resize(8);
        campaign_run.stage = index;
    }
};

TEST_F(BadgeTest, BuiltInLinesLoaded) {
    // Guards the fixture: these are the built-in file's values, not the code's.
    EXPECT_EQ(config.bronze_percent, 4.0f);
    EXPECT_EQ(config.silver_percent, 8.0f);
    EXPECT_EQ(config.silver_percent_per_stage, 1.3f);
}

TEST_F(BadgeTest, SharesEarnTiersOnTheirLines) {
    const struct {
        f32 share;
        Badge badge;
    } cases[] = {
        {0, Badge::None},      {3.99f, Badge::None},     {4, Badge::Bronze},   {7.9f, Badge::Bronze},
        {8, Badge::Silver},    {17, Badge::Gold},        {24.9f, Badge::Gold}, {25, Badge::Diamond},
        {30, Badge::Sapphire}, {35, Badge::Emerald},     {40, Badge::Ruby},    {100, Badge::Ruby},
        {NAN, Badge::None},
    };
    for (const auto& c : cases) EXPECT_EQ(badge_for(c.share), c.badge) << c.share;
}

TEST_F(BadgeTest, LinesRiseWithTheStage) {
    // Stage index k: each line above bronze rises k steps and is rounded; the
    // first stage keeps the base lines, and far into a campaign the ceilings hold.
    const struct {
        i64 stage;
        f32 want[8];
    } cases[] = {
        {0, {0, 4, 8, 17, 25, 30, 35, 40}},
        {1, {0, 4, 9, 20, 29, 35, 41, 46}},
        {2, {0, 4, 11, 22, 33, 40, 46, 53}},
        {40, {0, 4, 15, 30, 45, 54, 63, 72}},
    };
    for (const auto& c : cases) {
        at_stage(c.stage);
        for (i32 t = 1; t <= 7; t++) EXPECT_EQ(badge_line(t), c.want[t]) << "stage " << c.stage << " tier " << t;
    }
    // Outside a campaign nothing rises; tiers out of range give 0.
    campaign_run.active = false;
    EXPECT_EQ(badge_line(3), 17.0f);
    EXPECT_EQ(badge_line(0), 0.0f);
    EXPECT_EQ(badge_line(8), 0.0f);
}

TEST_F(BadgeTest, NoRiseLeavesTheBaseUnrounded) {
    config.gold_percent = 17.4f;
    config.gold_percent_per_stage = 0;
    at_stage(3);
    EXPECT_EQ(badge_line(3), 17.4f);
    config.gold_percent_per_stage = 1;
    EXPECT_EQ(badge_line(3), 20.0f);  // 20.4 rounded
    config.bronze_percent = 140;
    EXPECT_EQ(badge_line(1), 100.0f);
}

TEST_F(BadgeTest, SecretTiersNeedALargerCrowd) {
    config.secret_tier_civilians = 1000;  // the crowd is not above it
    EXPECT_EQ(badge_for(90), Badge::Diamond);
    EXPECT_FALSE(badge_secret_tiers());
    config.secret_tier_civilians = 999;
    EXPECT_EQ(badge_for(90), Badge::Ruby);
    EXPECT_EQ(badge_for(31), Badge::Sapphire);
}

TEST(RomanNumeral, Forms) {
    const struct {
        i64 n;
        const char* text;
    } cases[] = {{0, ""},     {-3, ""},          {1, "I"},       {2, "II"},     {4, "IV"},
                 {9, "IX"},   {14, "XIV"},       {40, "XL"},     {90, "XC"},    {400, "CD"},
                 {1994, "MCMXCIV"}, {3888, "MMMDCCCLXXXVIII"}, {20000, "MMMMMMMMMMMMMMMM"}};
    for (const auto& c : cases) EXPECT_EQ(roman_numeral(c.n), c.text) << c.n;
}

TEST_F(BadgeTest, RubySubRanks) {
    std::string ruby(lang_get("badge.ruby"));
    EXPECT_EQ(badge_label(Badge::Ruby, 40), ruby);
    EXPECT_EQ(badge_label(Badge::Ruby, 44.9f), ruby);
    EXPECT_EQ(badge_label(Badge::Ruby, 45), ruby + " II");
    EXPECT_EQ(badge_label(Badge::Ruby, 50), ruby + " III");
    EXPECT_EQ(badge_label(Badge::Ruby, 39), ruby);   // below the line
    EXPECT_EQ(badge_label(Badge::Gold, 90), std::string(lang_get("badge.gold")));
    EXPECT_EQ(badge_name((Badge)9), lang_get("badge.none"));
    config.ruby_substep_percent = 0;
    EXPECT_EQ(badge_label(Badge::Ruby, 90), ruby);
    // A step too small to count in whole ranks still gives a bounded numeral.
    config.ruby_substep_percent = 1e-30f;
    EXPECT_EQ(badge_label(Badge::Ruby, 90), ruby + " " + roman_numeral(1000000));
}

// ---- battle_end ----

struct BattleEndTest : BadgeTest {
    void SetUp() override {
        BadgeTest::SetUp();
        units_reset();
        battle_result = Battle_Result{};
        run_rank = Run_Rank{};
        endscreen_state = Endscreen_State{true, 7, true};
        progress_current = Progress{};
        progress_current.key = "Testville (default)";
        stage_start_state = Stage_Start_State{};
        game_status.game_state = Game_State::Playing;
        battle_extras.head_count = 1000;
    }
    void TearDown() override {
        BadgeTest::TearDown();
        battle_extras.head_count = 0;
        progress_current = Progress{};
        game_status.game_state = Game_State::Planning;
        units_reset();
    }
    static void saved(i64 alive) { units.n_civilian = alive; }
};

TEST_F(BattleEndTest, OnlyAPlayingBattleEnds) {
    game_status.game_state = Game_State::Planning;
    battle_end(true);
    EXPECT_EQ(game_status.game_state, Game_State::Planning);
    EXPECT_TRUE(endscreen_state.hidden);
    EXPECT_TRUE(progress_current.stages.empty());
}

TEST_F(BattleEndTest, WinRecordsResultAndNeverLowersTheBadge) {
    Stage_Result before;
    before.played = true;
    before.won = true;
    before.badge = (u8)Badge::Diamond;
    before.percent = 30;
    progress_current.stages = {before};
    saved(100);  // 10 %: silver
    units.specials.bused = 20;  // riders count as saved: 12 %
    i64 t0 = clock_steady_ns();
    i32 generation = run_rank.generation;
    battle_end(true);
    EXPECT_EQ(game_status.game_state, Game_State::Won);
    EXPECT_FLOAT_EQ(battle_result.share, 12.0f);
    EXPECT_EQ(battle_result.badge, Badge::Silver);
    // The result as it was, then the stored one: best kept, badge kept.
    EXPECT_EQ(battle_result.previous.badge, (u8)Badge::Diamond);
    EXPECT_EQ(battle_result.previous.percent, 30.0f);
    const Stage_Result& now = progress_current.stages[0];
    EXPECT_EQ(now.badge, (u8)Badge::Diamond);
    EXPECT_EQ(now.percent, 30.0f);
    EXPECT_TRUE(now.played && now.won);
    // The end screen starts shown, unscrolled; without Steam no rank is sought.
    EXPECT_FALSE(endscreen_state.hidden);
    EXPECT_EQ(endscreen_state.scroll, 0);
    EXPECT_FALSE(endscreen_state.continue_requested);
    EXPECT_EQ(run_rank.state, RANK_NONE);
    EXPECT_EQ(run_rank.generation, generation + 1);
    EXPECT_GE((i64)battle_result.end_ns, t0);
    EXPECT_LE((i64)battle_result.end_ns, clock_steady_ns());
    // A second call is ignored.
    saved(900);
    battle_end(true);
    EXPECT_FLOAT_EQ(battle_result.share, 12.0f);
}

TEST_F(BattleEndTest, WinRaisesTheBadgeAndBest) {
    at_stage(2);  // silver 11, gold 22 on this stage
    saved(150);
    battle_end(true);
    ASSERT_EQ(progress_current.stages.size(), 3u);  // zeroed results up to the stage
    EXPECT_FALSE(progress_current.stages[0].played);
    const Stage_Result& s = progress_current.stages[2];
    EXPECT_EQ(s.badge, (u8)Badge::Silver);
    EXPECT_EQ(s.percent, 15.0f);
    EXPECT_EQ(battle_result.previous.played, false);
}

TEST_F(BattleEndTest, WinInACampaignRecordsTheNextStage) {
    at_stage(1);
    stage_flow.ready_money = 120;
    stage_flow.ready_plan.gates = {V2{3, 4}};
    campaign_run.loadout[0] = 2;
    saved(100);
    battle_end(true);
    ASSERT_EQ(progress_current.history.size(), 3u);  // zeroed entries up to the next stage
    EXPECT_FALSE(progress_current.history[0].present);
    const History_Entry& e = progress_current.history[2];
    EXPECT_TRUE(e.present);
    EXPECT_EQ(e.money, 120.0f);
    EXPECT_FALSE(e.reprice);
    EXPECT_EQ(e.loadout[0], 2);
    EXPECT_EQ(e.plan.gates.size(), 1u);

    // A co-op guest on the host's campaign only marks the stage reached.
    progress_current.history.clear();
    game_status.game_state = Game_State::Playing;
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Guest;
    coop_run.coop_run = true;
    battle_end(true);
    coop_state = Coop_State{};
    coop_run = Coop_Run{};
    stage_flow = Stage_Flow{};
    ASSERT_EQ(progress_current.history.size(), 3u);
    EXPECT_TRUE(progress_current.history[2].present);
    EXPECT_EQ(progress_current.history[2].money, 0.0f);
    EXPECT_TRUE(progress_current.history[2].plan.gates.empty());
}

TEST_F(BattleEndTest, LossKeepsBadgeAndMarksPlayed) {
    Stage_Result before;
    before.badge = (u8)Badge::Gold;
    before.percent = 20;
    before.played = true;
    progress_current.stages = {before};
    saved(300);  // 30 % but lost
    battle_end(false);
    EXPECT_EQ(game_status.game_state, Game_State::Lost);
    EXPECT_EQ(battle_result.badge, Badge::None);
    const Stage_Result& s = progress_current.stages[0];
    EXPECT_EQ(s.badge, (u8)Badge::Gold);
    EXPECT_FALSE(s.won);
    EXPECT_EQ(s.percent, 30.0f);
}

TEST_F(BattleEndTest, NoProgressKeyWritesNoResult) {
    progress_current.key.clear();
    saved(500);
    battle_end(true);
    EXPECT_TRUE(progress_current.stages.empty());
    EXPECT_EQ(battle_result.badge, Badge::Ruby);
    EXPECT_FALSE(battle_result.previous.played);
}

}  // namespace
