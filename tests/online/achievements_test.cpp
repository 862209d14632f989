// Achievements against the fake Steam: which a won stage unlocks, the runs
// the gate refuses, and one that Steam already holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "abilities/heli_call.h"
#include "abilities/medevac_call.h"
#include "abilities/tick_extras.h"
#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/stage_start.h"
#include "config/stockfiles.h"
#include "core/game_status.h"
#include "online/achievements.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "state/daily_state.h"
#include "state/dev_state.h"
#include "state/sandbox.h"
#include "support/steam_fake.h"
#include "devtools/console_sound_globe.h"
#include "state/admin_args.h"
#include "state/flash.h"
#include "support/temp_dir.h"
#include "zones/safezone.h"

namespace {

// Puts the global battle, campaign and progress state into a plain won stage, lets the achievement
// code run, and reads what reached the fake Steam's call log. achievements_grant judges a whole
// stage end, while achievement_unlock handles one name, so the table test checks which names get
// set and the gate test checks the calls behind a single unlock. The state from SetUp earns
// nothing by itself, and each table case changes what it is about. Since this state is global,
// TearDown puts the switches back that would block or alter a later test.
struct Achievements_Test : ::testing::Test {
    Temp_Cwd cwd;  // no scenarios on disk: the completionist never counts
    Steam_Fake fake;
    void SetUp() override {
        progress_current = Progress{};
        progress_current.key = "town";
        battle_result = Battle_Result{};
        battle_result.previous.played = true;
        campaign_run = Campaign_Run{};
        stage_start_state = Stage_Start_State{};
        sandbox_state.sandbox_on = false;
        save_tree_fix = Save_Tree_Fix{};
        dev_state.perftest_phase = 0;
        daily_state.active = false;
        stock_files.changed = 0;
        // Walls present, no breach marks and an earlier battle played: the reverse of the case
        // that earns the first-battle names, so those stay out of the other cases.
        zone_state.wall_cells = {1, 2};
        zone_state.breach_marks.clear();
        units.player_civ_kills = 0;
        battle_extras.battle_ability_used = false;
        game_status.game_state = Game_State::Won;
        fake.unlocked.clear();
        fake.log.clear();
        steam_fake_install(&fake);
    }
    void TearDown() override {
        steam_fake_remove();
        progress_current = Progress{};
        campaign_run = Campaign_Run{};
        sandbox_state.sandbox_on = false;
        save_tree_fix = Save_Tree_Fix{};
        dev_state.perftest_phase = 0;
        daily_state.active = false;
        stock_files.changed = 0;
        zone_state.wall_cells.clear();
        game_status.game_state = Game_State::Planning;
    }
    // Keeps the set calls and drops the get and store ones: "set ACH_DARING" becomes "ACH_DARING".
    // Sorting makes the comparison independent of the order in which names are granted.
    std::vector<std::string> sets() const {
        std::vector<std::string> out;
        for (const std::string& l : fake.log)
            if (l.rfind("set ", 0) == 0) out.push_back(l.substr(4));
        std::sort(out.begin(), out.end());
        return out;
    }
    // A tracked campaign of `stages` stages, at stage index `at`, every stage badged `badge`.
    static void campaign(i64 stages, i64 at, Badge badge) {
        campaign_run.active = true;
        // The index counts from zero, so in a campaign of 5 the last stage is 4.
        campaign_run.stage = at;
        campaign_run.campaign.stages.resize((size_t)stages);
        // One stored result for each stage. These badges are apart from battle_result.badge, which
        // belongs to the battle just won.
        progress_current.stages.assign((size_t)stages, Stage_Result{(u8)badge, 90, true, true});
    }
};

TEST_F(Achievements_Test, AWonStageUnlocksWhatItEarned) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        // Needs no captures, as it edits globals and campaign() is static. It runs after SetUp,
        // which would otherwise undo it.
        std::function<void()> setup;
        V want;  // sorted
    };
    const Case cases[] = {
        {"gold: golden, not fresh cut", [] { battle_result.badge = Badge::Gold; }, V{"ACH_GOLDEN"}},
        {"ruby: both", [] { battle_result.badge = Badge::Ruby; }, V{"ACH_FRESH_CUT", "ACH_GOLDEN"}},
        {"first battle, no walls, a breach",
         [] {
             // Three conditions are changed at once and three names are expected together.
             battle_result.previous.played = false;
             zone_state.wall_cells.clear();
             zone_state.breach_tracking = true;
             zone_state.breach_marks.push_back({{1, 1}, 1});
         },
         V{"ACH_BEGINNERS_LUCK", "ACH_COMEBACK", "ACH_DARING"}},
        {"stage 3 of 5: no campaign ones",
         [] {
             // All stored badges are Ruby, so it is the position, the third stage of five, that
             // holds the campaign names back.
             campaign(5, 2, Badge::Ruby);
             battle_result.badge = Badge::Bronze;
         },
         V{}},
        {"last stage of a tracked clean run",
         [] {
             // Stored Diamonds earn both badge sets, ACH_GLITTERY and ACH_SPARKLY. Stored Golds,
             // in the untracked case below, earn ACH_GLITTERY alone, and Bronze earns neither.
             campaign(5, 4, Badge::Diamond);
             battle_result.badge = Badge::Silver;
         },
         V{"ACH_FLAWLESS", "ACH_GLITTERY", "ACH_MASTERFUL", "ACH_NO_FRIENDLY_FIRE", "ACH_SPARKLY"}},
        {"an airstrike in the run: no friendly fire still, never masterful",
         [] {
             campaign(2, 1, Badge::Bronze);
             // An ability used in an earlier stage costs ACH_MASTERFUL, though none was used in
             // this battle.
             campaign_run.tallies.abilities_earlier = true;
         },
         V{"ACH_FLAWLESS", "ACH_NO_FRIENDLY_FIRE"}},
        {"a lost battle in the run, friendly fire this battle",
         [] {
             campaign(2, 1, Badge::Bronze);
             // Reports a lost battle to the run. With the civilian kill below it takes away
             // ACH_FLAWLESS and ACH_NO_FRIENDLY_FIRE, while ACH_MASTERFUL is still earned.
             achievements_battle_over(false);
             units.player_civ_kills = 1;
         },
         V{"ACH_MASTERFUL"}},
        {"an untracked run (started mid-way): no whole-run ones",
         [] {
             campaign(2, 1, Badge::Gold);
             // Marks the run as untracked. ACH_GLITTERY still comes, because it is judged from the
             // stored stage results.
             stage_start_state.raw = true;
         },
         V{"ACH_GLITTERY"}},
        {"a stage beyond the stored results fails the badge sets",
         [] {
             campaign(3, 2, Badge::Ruby);
             // Two results remain for three stages. Both are Ruby, yet the badge sets fail, since
             // the third stage has none. The raw flag keeps the whole-run names out of the
             // picture.
             progress_current.stages.pop_back();
             stage_start_state.raw = true;
         },
         V{}},
        {"own map", [] { stage_start_state.custom_map = true, battle_result.badge = Badge::Ruby; }, V{}},
        {"daily", [] { daily_state.active = true, battle_result.badge = Badge::Ruby; }, V{}},
        {"no progress key", [] { progress_current.key.clear(), battle_result.badge = Badge::Ruby; }, V{}},
        {"sandbox", [] { sandbox_state.sandbox_on = true, battle_result.badge = Badge::Ruby; }, V{}},
        {"modded", [] { save_tree_fix = {true, true}, battle_result.badge = Badge::Ruby; }, V{}},
        {"performance test", [] { dev_state.perftest_phase = 1, battle_result.badge = Badge::Ruby; }, V{}},
        {"stock files changed", [] { stock_files.changed = 1, battle_result.badge = Badge::Ruby; }, V{}},
        {"save edited", [] { progress_current.edited = true, battle_result.badge = Badge::Ruby; }, V{}},
    };
    for (const Case& c : cases) {
        // The whole table runs inside one test, so the fixture's hooks are called by hand to keep
        // one case's state out of the next.
        TearDown();
        SetUp();
        c.setup();
        // The cases from "own map" on carry a Ruby badge, worth two names in the ruby case, so an
        // empty list there means that the gate refused the run.
        achievements_grant();
        EXPECT_EQ(sets(), c.want) << c.what;
    }
}

TEST_F(Achievements_Test, TheGateAsksSteamFirstAndStoresOnlyANewUnlock) {
    fake.unlocked = {"ACH_GOLDEN"};
    EXPECT_FALSE(achievement_unlock("ACH_GOLDEN"));
    // A name already held costs one question to Steam, with no set and no store. The false result
    // means nothing new was unlocked.
    EXPECT_EQ(fake.log, (std::vector<std::string>{"get ACH_GOLDEN"}));
    fake.log.clear();
    EXPECT_TRUE(achievement_unlock("ACH_DARING"));
    EXPECT_EQ(fake.log, (std::vector<std::string>{"get ACH_DARING", "set ACH_DARING", "store"}));
    EXPECT_EQ(achievements_unlocked().back(), "ACH_DARING");
    fake.log.clear();
    fake.get_fails = true;  // Steam cannot say: nothing is set, the next event tries again
    EXPECT_FALSE(achievement_unlock("ACH_COMEBACK"));
    EXPECT_EQ(fake.log, (std::vector<std::string>{"get ACH_COMEBACK"}));
    fake.log.clear();
    EXPECT_FALSE(achievement_unlock(""));
    steam_fake_remove();  // Steam down
    EXPECT_FALSE(achievement_unlock("ACH_COMEBACK"));
    // The log was emptied before the empty name was tried, so this covers that call as well as the
    // one with Steam down.
    EXPECT_TRUE(fake.log.empty());
}

TEST_F(Achievements_Test, OnlyAMedevacOrderUnlocksTheMedevacAchievement) {
    auto held = [&] {
        return std::find(fake.unlocked.begin(), fake.unlocked.end(), "ACH_GET_TO_THE_CHOPPA") != fake.unlocked.end();
    };
    heli_flyin_speed({100, 100}, {0, 0});  // a gunship, called or free
    EXPECT_FALSE(held());
    medevac_spawn({100, 100}, {0, 0});
    EXPECT_TRUE(held());
    // The fixture does not reset vehicles, so the test puts this global back itself.
    vehicles = Vehicles{};
}

TEST_F(Achievements_Test, TheConsoleRowsSayWhatSteamDid) {
    auto flash = [] { return std::string(hud_flash.buffer, hud_flash.len); };
    fake.unlocked = {"ACH_GOLDEN"};
    admin_row_unlock_all_achievements(Admin_Args{});
    // One of the 14 was held beforehand, which leaves 13 newly set.
    EXPECT_EQ(flash(), "unlocked 13 of 14 achievements on Steam (1 held already or barred for this run)");
    admin_row_reset_achievements(Admin_Args{});
    // The reset has to end in a store call, as a single unlock does.
    EXPECT_EQ(fake.log.back(), "store");
    EXPECT_TRUE(fake.unlocked.empty());
    EXPECT_EQ(flash(), "Steam achievements + stats reset");
    fake.log.clear();
    steam_fake_remove();  // Steam down: nothing is done and the rows say so
    admin_row_reset_achievements(Admin_Args{});
    EXPECT_EQ(flash(), "Steam is not running: nothing reset");
    admin_row_unlock_all_achievements(Admin_Args{});
    EXPECT_EQ(flash(), "Steam is not running: no achievement unlocked");
    EXPECT_TRUE(fake.log.empty());
}

}  // namespace
