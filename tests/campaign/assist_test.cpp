// The adaptive assist: the top level, the crowd share each level keeps, how
// wins and losses move the level and its streaks, the runs it never touches,
// a co-op guest's host level, and the developer notice of a change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "campaign/assist.h"
#include "config/config.h"
#include "core/game_status.h"
#include "menus/settings.h"
#include "platform/files.h"
#include "state/coop_state.h"
#include "state/daily_state.h"
#include "state/dev_state.h"
#include "state/player_settings.h"
#include "state/sandbox.h"
#include "state/screen_requests.h"
#include "support/temp_dir.h"

namespace {

// The assist reads and writes global state, so each test here starts from the default
// configuration and blank game, co-op, daily, sandbox and developer states. The temporary
// directory also gives the save test a place that holds no settings file yet.
struct Assist : ::testing::Test {
    Temp_Cwd cwd;  // every change saves the settings
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Adaptive is set after the player settings are blanked, since the assist is off under Unset
    // and Challenging. The loop over runs without assist calls this between its cases too, so that
    // one case's switch does not stay on for the next.
    static void reset() {
        config_defaults(config);
        game_status = Game_Status{};
        player_settings = Player_Settings{};
        player_settings.difficulty = Difficulty::Adaptive;
        coop_state = Coop_State{};
        daily_state = Daily_State{};
        sandbox_state = Sandbox_State{};
        dev_state = Dev_State{};
        assist_notice = Assist_Notice{};
        screen_requests = Screen_Requests{};
    }
};

// The top is the first level whose crowd share is down at the floor, held to 1..100. With 25 %
// steps and a 20 % floor the crowd must shrink to a fifth: (100 / 20 - 1) * 100 / 25 = 16. A 100 %
// floor would need no level at all and still gives 1; 50 % steps towards a 1 % floor would need
// 198 and give 100.
TEST_F(Assist, TopLevelFromStepAndFloor) {
    struct Case {
        f32 step, floor;
        i64 top;
    } cases[] = {
        {25, 20, 16}, {25, 25, 12}, {25, 100, 1}, {0.2f, 20, 100},  // a step below 1 counts as 1
        {50, 1, 100}, {100, 50, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(assist_top_of(c.step, c.floor), c.top) << c.step << " " << c.floor;
}

// The share is in thousandths: 1000 / (1 + level * step / 100), rounded to nearest, so level 2
// keeps 1000 / 1.5 = 667. Levels of 0 and below keep the whole crowd, and levels past the top keep
// what the top keeps.
TEST_F(Assist, CrowdKeptByLevel) {
    const i64 top = assist_top_level();
    // The table below is worked out for the default step and floor. If those defaults change, the
    // test stops here instead of failing row by row.
    ASSERT_EQ(top, 16);
    const std::pair<i64, i64> cases[] = {{-3, 1000}, {0, 1000}, {1, 800}, {2, 667}, {3, 571}, {4, 500},
                                         {5, 444},   {6, 400},  {16, 200}, {100, 200}};
    for (auto [level, keep] : cases) EXPECT_EQ(assist_keep_of(level, top, 25, 20), keep) << level;
    // A higher floor holds the share up before the top level.
    EXPECT_EQ(assist_keep_of(12, 12, 25, 25), 250);
    EXPECT_EQ(assist_keep_of(16, 12, 25, 25), 250);
    // Where the steps do not land on the floor, the top level still keeps
    // the floor: 15 % steps, 35 % floor, top 13 would keep 339.
    ASSERT_EQ(assist_top_of(15, 35), 13);
    // The formula alone gives 1000 / 2.95 = 339 here, under the 350 floor, while level 12 gives
    // 1000 / 2.8 = 357 and needs no correction.
    EXPECT_EQ(assist_keep_of(13, 13, 15, 35), 350);
    EXPECT_EQ(assist_keep_of(12, 13, 15, 35), 357);
}

// Each track is level, losses, wins. From level 0 up, the second loss in a row raises the level;
// below 0 a single loss does. Above 0 one win with at least 15 % saved eases it by a level. At 0
// it takes two wins in a row of at least 20 % to go harder, and a win at 19 % sets that count back
// to 0. A streak that would push the level past either end is still spent: at 16 the second loss
// leaves the level at 16 with no losses counted.
TEST_F(Assist, ResultsMoveTheLevelAndStreaks) {
    struct Step {
        bool won;
        f32 share;
    };
    struct Case {
        const char* name;
        Assist_Track start;
        std::vector<Step> battles;
        Assist_Track end;
    } cases[] = {
        {"two losses raise", {0, 0, 0}, {{false, 5}, {false, 5}}, {1, 0, 0}},
        {"one loss waits", {0, 0, 0}, {{false, 5}}, {0, 1, 0}},
        {"below 0 one loss raises", {-2, 0, 0}, {{false, 5}}, {-1, 0, 0}},
        {"14 % keeps level 3", {3, 1, 0}, {{true, 14}}, {3, 0, 0}},
        {"15 % eases level 3", {3, 0, 0}, {{true, 15}}, {2, 0, 0}},
        {"two good wins harden", {0, 0, 0}, {{true, 20}, {true, 25}}, {-1, 0, 0}},
        {"a weak win restarts the count", {0, 0, 0}, {{true, 20}, {true, 19}, {true, 20}}, {0, 0, 1}},
        {"never below -3", {-3, 0, 1}, {{true, 90}}, {-3, 0, 0}},
        {"a win clears the losses", {0, 1, 0}, {{true, 5}}, {0, 0, 0}},
        {"a loss clears the wins", {0, 0, 1}, {{false, 50}}, {0, 1, 0}},
        {"never above the top", {16, 1, 0}, {{false, 0}}, {16, 0, 0}},
        {"no number is below the line", {3, 0, 0}, {{true, NAN}}, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        Assist_Track t = c.start;
        // The track is passed in and handed back, so a case with several battles feeds each result
        // into the next. The top is given as 16 and does not come from the configuration.
        for (const Step& s : c.battles) t = assist_move(t, s.won, s.share, 16);
        EXPECT_EQ(t.level, c.end.level) << c.name;
        EXPECT_EQ(t.losses, c.end.losses) << c.name;
        EXPECT_EQ(t.wins, c.end.wins) << c.name;
    }
}

// Two losses lift the default level 0 to 1, which keeps 1000 / 1.25 = 800 thousandths of the
// crowd.
TEST_F(Assist, AfterBattleSavesAndTheNextBoardThins) {
    assist_after_battle(false, 10);
    assist_after_battle(false, 10);
    EXPECT_EQ(player_settings.assist_level, 1);
    EXPECT_EQ(assist_crowd_keep_permille(), 800);
    // The save is asked for, and written by the settings' owner at its step.
    EXPECT_TRUE(screen_requests.settings_save);
    EXPECT_FALSE(path_exists(SETTINGS_PATH));
    // This call takes the request, clears it and writes the file. The file must be absent before
    // it, or the check would not show which step did the writing.
    ASSERT_TRUE(settings_save_pending());
    EXPECT_FALSE(screen_requests.settings_save);
    std::string saved;
    ASSERT_TRUE(file_read_all(SETTINGS_PATH, &saved));
    EXPECT_NE(saved.find("assist_level = 1\n"), std::string::npos);
    // Harder levels grow the outbreak instead.
    player_settings.assist_level = -1;
    EXPECT_EQ(assist_crowd_keep_permille(), 1000);
    EXPECT_EQ(assist_outbreak_percent(), 130);
    player_settings.assist_level = -3;
    EXPECT_EQ(assist_outbreak_percent(), 200);
}

// A 25 % floor lowers the top to (100 / 25 - 1) * 100 / 25 = 12 while 16 is still stored. Reading
// the share already treats the level as 12; the stored number itself changes at the next battle's
// end.
TEST_F(Assist, StoredLevelAboveANewTopIsHeldToIt) {
    config.adaptive_crowd_floor = 25;
    player_settings.assist_level = 16;
    EXPECT_EQ(assist_crowd_keep_permille(), 250);
    assist_after_battle(false, 0);
    EXPECT_EQ(player_settings.assist_level, 12);
    assist_set_level(40);
    EXPECT_EQ(player_settings.assist_level, 12);
    assist_set_level(-9);
    EXPECT_EQ(player_settings.assist_level, -3);
}

TEST_F(Assist, RunsWithoutAssistNeitherThinNorMove) {
    // Each setter changes one thing on top of a fresh Adaptive state, so a failure names the one
    // condition that did not switch the assist off.
    struct Case {
        const char* name;
        void (*set)();
    } cases[] = {
        {"challenging", [] { player_settings.difficulty = Difficulty::Challenging; }},
        {"unset", [] { player_settings.difficulty = Difficulty::Unset; }},
        {"hardcore", [] { game_status.run_mode = Run_Mode::Hardcore; }},
        {"daily", [] { daily_state.active = true; }},
        {"sandbox", [] { sandbox_state.sandbox_on = true; }},
        {"performance test", [] { dev_state.perftest_phase = 1; }},
    };
    for (const Case& c : cases) {
        reset();
        player_settings.assist_level = 2;
        // With one loss already counted, the loss below would take level 2 to 3 and clear the
        // count if it were let through, so both numbers would show it.
        player_settings.assist_losses = 1;
        c.set();
        EXPECT_EQ(assist_level_now(), ASSIST_LEVEL_NONE) << c.name;
        EXPECT_EQ(assist_crowd_keep_permille(), 1000) << c.name;
        assist_after_battle(false, 0);
        EXPECT_EQ(player_settings.assist_level, 2) << c.name;
        EXPECT_EQ(player_settings.assist_losses, 1) << c.name;
        // A negative level would raise the outbreak above 100 % if it were in force.
        player_settings.assist_level = -2;
        EXPECT_EQ(assist_outbreak_percent(), 100) << c.name;
    }
    // Back on Adaptive the stored level is in force again.
    reset();
    player_settings.assist_level = 2;
    EXPECT_EQ(assist_crowd_keep_permille(), 667);
}

TEST_F(Assist, GuestTakesTheHostsLevelHeldToRange) {
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Guest;
    coop_state.where_have = true;
    // The guest's own level differs from the levels sent, so a result taken from its own settings
    // would stand out: level 3 would keep 571 thousandths, not 1000.
    player_settings.assist_level = 3;
    const std::pair<i32, i64> cases[] = {{WHERE_ASSIST_NONE, ASSIST_LEVEL_NONE}, {2, 2}, {-7, -3},
                                         {2147483647, 16}, {-2147483647, -3}};
    for (auto [sent, level] : cases) {
        coop_state.where_got.assist = sent;
        EXPECT_EQ(assist_level_now(), level) << sent;
    }
    coop_state.where_got.assist = WHERE_ASSIST_NONE;
    EXPECT_EQ(assist_crowd_keep_permille(), 1000);
    // Its own settings neither apply nor move.
    assist_after_battle(false, 0);
    // Two losses, because a single one would not move level 3 even if the guest's own track were
    // in use.
    assist_after_battle(false, 0);
    EXPECT_EQ(player_settings.assist_level, 3);
}

// The first loss only starts the streak, so no notice is due. The second moves 0 to 1 and raises
// one. The 50 % win then eases 1 back to 0, which equals the level the notice started from, so it
// is withdrawn.
TEST_F(Assist, DeveloperNoticeKeepsTheFirstLevelAndDropsAReturn) {
    config.dev = true;
    assist_after_battle(false, 0);
    EXPECT_FALSE(assist_notice.pending) << "the level did not move";
    assist_after_battle(false, 0);
    ASSERT_TRUE(assist_notice.pending);
    EXPECT_EQ(assist_notice.before, 0);
    EXPECT_EQ(assist_notice.after, 1);
    assist_after_battle(true, 50);
    EXPECT_FALSE(assist_notice.pending) << "back where it started";
    config.dev = false;
    assist_after_battle(false, 0);
    // This second loss does move the level to 1 again; with the developer setting off it must pass
    // without a notice.
    assist_after_battle(false, 0);
    EXPECT_FALSE(assist_notice.pending);
}

}  // namespace
