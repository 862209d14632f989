// Leaderboards: board names, days, a battle end's upload and rank over the
// fake Steam, the screen's fetches and debounce, and its picker rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "campaign/stage_start.h"
#include "config/stockfiles.h"
#include "online/leaderboard.h"
#include "sim/units.h"
#include "state/daily_state.h"
#include "support/steam_fake.h"

namespace {

// Runs the leaderboard code against a fake Steam that holds call results back until the test
// dispatches them. A lookup or a screen fetch sends the first request, and each dispatched result
// reaches lb_on_call_result, which sends the next one, so a test can stop between two steps and
// look at run_rank, lb_screen and the fake's log. A won battle goes through find, upload and
// download, while the screen goes through find and download. The two empty functions fill the
// other routes: nobody claims no call, and no_ws ignores what it is given. The state is global, so
// the fixture resets it before and after each test.
bool nobody(Steam_Call) { return false; }
void no_ws(i32, const Steam_Callback&) {}
const Steam_Routes routes{nobody, lb_on_call_result, no_ws};

// One frame delivers the results of calls already made. A call sent while a result is handled is
// answered in the next frame, so a full find, upload and download takes three.
void dispatch(int frames = 1) {
    for (int i = 0; i < frames; i++) steam_dispatch_through(routes);
}

// Counts the lines that start with the prefix. The space at the end of a prefix matters: "find "
// does not count a "find_or_create" line.
i64 count_of(const std::vector<std::string>& log, std::string_view prefix) {
    return std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

struct Leaderboard : ::testing::Test {
    Steam_Fake fake;
    void SetUp() override {
        steam_fake_install(&fake);
        // Has to come before the values below, because reset() would wipe them.
        reset();
        campaign_run.active = true;
        campaign_run.campaign.name = "Amsterdam, Netherlands";
        // Stages count from zero here and from one in board names, so this is Scenario 3.
        campaign_run.stage = 2;
        progress_current.key = "amsterdam";
        // The number of civilians is the score that gets uploaded.
        units.n_civilian = 50;
    }
    void TearDown() override {
        steam_fake_remove();
        reset();
    }
    static void reset() {
        run_rank = Run_Rank{};
        lb_pending.clear();
        lb_screen = Lb_State{};
        battle_result = Battle_Result{};
        campaign_run = Campaign_Run{};
        progress_current = Progress{};
        stage_start_state = Stage_Start_State{};
        save_tree_fix = Save_Tree_Fix{};
        stock_files.changed = 0;
        daily_state = Daily_State{};
        scenario_list.clear();
        units_reset();
    }
};

}  // namespace

// Normal adds no mode part to the name. A mode outside the known ones gives an empty name rather
// than a board that other runs could land on.
TEST(Leaderboard_Names, ModesLongNamesAndDailyBoards) {
    struct Case {
        std::string base;
        i64 stage;
        Run_Mode mode;
        std::string want;
    } cases[] = {
        {"Amsterdam, Netherlands", 3, Run_Mode::Hardcore, "Amsterdam, Netherlands - Hardcore - Scenario 3"},
        {"Road", 1, Run_Mode::Normal, "Road - Scenario 1"},
        {"Road", 12, Run_Mode::Ultra, "Road - Ultra Hardcore - Scenario 12"},
        {"Road", 1, (Run_Mode)7, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(lb_board_name(c.base, c.stage, c.mode), c.want) << c.want;

    // Cut to 128 bytes: two long names that share their first 128 bytes share a board.
    std::string a(200, 'a'), b = std::string(200, 'a') + "b";
    // The base name alone passes the limit, so the mode and stage parts are cut off with the rest.
    // That is why stage 1 on Normal and stage 2 on Ultra end up with the same name below.
    EXPECT_EQ(lb_board_name(a, 1, Run_Mode::Normal).size(), LB_NAME_MAX);
    EXPECT_EQ(lb_board_name(a, 1, Run_Mode::Normal), lb_board_name(b, 2, Run_Mode::Ultra));
    // A two-byte character across the cut is dropped whole.
    std::string split = std::string(127, 'x') + "\xc3\xa9" + "yyy";
    // The character starts at byte 128, so just its first half would fit. The name ends at 127
    // bytes instead of holding broken UTF-8.
    EXPECT_EQ(lb_board_name(split, 1, Run_Mode::Normal), std::string(127, 'x'));

    // A day is one number, year, month and day in a row, so 20240229 is split into 2024, 02 and
    // 29.
    EXPECT_EQ(daily_run_name(20240229), "Daily Challenge 2024-02-29");
}

TEST(Leaderboard_Days, CalendarDaysOverLeapDays) {
    const i64 feb28_2024 = 1709078400;  // 2024-02-28 00:00 UTC
    const i64 feb28_2023 = 1677542400;
    // Here at is in seconds since 1970 and want is a day number. Adding 86399 stays in the same
    // day, so one day on is still 20240229. 2000 is a leap year, as it divides by 400. The last
    // row steps back over the start of 1970, where the seconds turn negative.
    struct Case {
        i64 at, days, want;
    } cases[] = {
        {feb28_2024, 0, 20240228},          {feb28_2024, 1, 20240229},
        {feb28_2024, 2, 20240301},          {feb28_2024 + 86399, 1, 20240229},
        {feb28_2023, 1, 20230301},          {feb28_2024 + 2 * 86400, -1, 20240229},
        {951782400, 0, 20000229},           {-2208988800 + 58 * 86400, 1, 19000301},  // 1900 is no leap year
        {0, -1, 19691231},
    };
    for (const Case& c : cases) EXPECT_EQ(lb_day_at(c.at, c.days), c.want) << c.at << " + " << c.days;
    // lb_day counts days back while lb_day_at counts them forward, hence 1 against -1.
    EXPECT_EQ(lb_day(1), lb_day_at(time(nullptr), -1));
    // The daily challenge's day shift moves the days with it.
    const i64 kept = daily_state.day_offset;
    daily_state.day_offset = 3;
    // Three days forward and one back make two.
    EXPECT_EQ(lb_day(1), lb_day_at(time(nullptr), 2));
    // This test has no fixture to reset the shift, so it is put back by hand.
    daily_state.day_offset = kept;
}

TEST_F(Leaderboard, AWonStageUploadsThenFetchesItsRankAndASecondRunKeepsTheBest) {
    // The mode flag is part of the board's name, so a hardcore run is ranked apart from a normal
    // one.
    stage_start_state.hardcore = true;
    leaderboard_lookup(true);
    EXPECT_EQ(battle_result.board_known, 1);
    EXPECT_EQ(run_rank.state, RANK_FINDING);
    EXPECT_EQ(fake.log.back(), "find_or_create Amsterdam, Netherlands - Hardcore - Scenario 3");
    dispatch();  // 1104: found, the upload goes
    EXPECT_EQ(fake.log.back(), "upload 1 1 50");
    dispatch();  // 1106: uploaded, the player's entry is downloaded
    EXPECT_EQ(fake.log.back(), "download 1 1 0 0");
    // Whether the score is a new best is known from the upload's answer. The rank needs the
    // download too, so the state stays at finding for one more frame.
    EXPECT_TRUE(run_rank.improved);
    EXPECT_EQ(run_rank.state, RANK_FINDING);
    dispatch();  // 1105
    EXPECT_EQ(run_rank.state, RANK_FOUND);
    EXPECT_EQ(run_rank.rank, 1);
    EXPECT_EQ(run_rank.entries, 1);
    EXPECT_EQ(run_rank.score, 50);
    EXPECT_TRUE(lb_pending.empty());

    units.n_civilian = 30;
    leaderboard_lookup(true);
    dispatch(3);
    EXPECT_EQ(run_rank.state, RANK_FOUND);
    // The board keeps the better 50, and that is what is shown, not the 30 of this run.
    EXPECT_EQ(run_rank.score, 50);
    EXPECT_FALSE(run_rank.improved);
}

TEST_F(Leaderboard, AnOlderBattlesResultsFinishTheirUploadButChangeNothingShown) {
    leaderboard_lookup(true);
    dispatch();  // the first battle's upload is in flight
    // The generation rises with each lookup. It lets a late answer be told apart from one that
    // belongs to the battle now on screen.
    const i32 first = run_rank.generation;
    units.n_civilian = 70;
    leaderboard_lookup(true);
    EXPECT_GT(run_rank.generation, first);
    dispatch();  // the first upload finishes (not current: no download); the second board is found
    // One upload for each battle: the older score is still posted, though its answer no longer
    // leads to a download.
    EXPECT_EQ(count_of(fake.log, "upload "), 2);
    EXPECT_EQ(count_of(fake.log, "download "), 0);
    EXPECT_EQ(run_rank.state, RANK_FINDING);
    EXPECT_FALSE(run_rank.improved);
    // Two steps are left for the second battle, its upload and its download.
    dispatch(2);
    EXPECT_EQ(run_rank.state, RANK_FOUND);
    EXPECT_EQ(run_rank.score, 70);
    EXPECT_TRUE(lb_pending.empty());
}

TEST_F(Leaderboard, MarksOfRunsThatPostNothing) {
    // The last four columns are compared with board_known, modded, refused and run_rank.state.
    // With stock files changed the reason is 1 without a progress key and 2 with one. An edited
    // save gives 2 as well, or 3 when the run is a daily. A modded run sets its own mark and
    // leaves the reason at 0.
    struct Case {
        const char* what;
        bool won, modded, daily, stock, edited, keyless;
        u8 board, modded_block, reason, state;
    } cases[] = {
        {"a lost battle", false, false, false, false, false, false, 1, 0, 0, RANK_NONE},
        {"modded, won or not", true, true, false, false, false, false, 1, 1, 0, RANK_NONE},
        {"stock files changed, no key", true, false, false, true, false, true, 1, 0, 1, RANK_NONE},
        {"stock files changed", true, false, false, true, false, false, 1, 0, 2, RANK_NONE},
        {"save edited", true, false, false, false, true, false, 1, 0, 2, RANK_NONE},
        {"save edited on a daily", true, false, true, false, true, false, 1, 0, 3, RANK_NONE},
        {"a refused find", true, false, false, false, false, false, 1, 0, 0, RANK_FAILED},
    };
    for (const Case& c : cases) {
        save_tree_fix = {c.modded, c.modded};
        daily_state.active = c.daily;
        daily_state.current.day = 20240229;
        stock_files.changed = c.stock ? stock_bit(Stock_File::Config) : 0;
        progress_current.edited = c.edited;
        progress_current.key = c.keyless ? "" : "amsterdam";
        if (c.keyless) campaign_run.campaign.name = "Amsterdam, Netherlands";
        // A fake that refuses calls makes the find fail at once, so the failed state is there
        // without a dispatch.
        fake.refuse = c.state == RANK_FAILED;
        fake.log.clear();
        // battle_result is not reset between rows, so a 0 after a row that expected more shows
        // that the lookup writes modded and refused anew.
        leaderboard_lookup(c.won);
        EXPECT_EQ(battle_result.board_known, c.board) << c.what;
        EXPECT_EQ(battle_result.modded, c.modded_block) << c.what;
        EXPECT_EQ(battle_result.refused, c.reason) << c.what;
        EXPECT_EQ(run_rank.state, c.state) << c.what;
        // The refused find is left out, since that run is meant to get as far as Steam.
        if (c.state == RANK_NONE) {
            EXPECT_TRUE(fake.log.empty()) << c.what;
        }
    }
    // Without Steam nothing is looked up at all.
    steam_fake_remove();
    // The other gates are opened again, so that the missing Steam is the one reason left for the
    // lookup to do nothing.
    save_tree_fix = {};
    stock_files.changed = 0;
    progress_current.edited = false;
    leaderboard_lookup(true);
    EXPECT_EQ(battle_result.board_known, 0);
    EXPECT_EQ(run_rank.state, RANK_NONE);
    EXPECT_EQ(lb_body_key(), "leaderboard.no_steam");
}

TEST_F(Leaderboard, ScreenFetchesOnceForChangesWithinAQuarterSecond) {
    Scenario_Entry e;
    e.name = "Amsterdam, Netherlands";
    e.file_path = "campaigns/amsterdam.cmp";
    e.stages = 5;
    scenario_list = {e};
    lb_screen.stage = 2;
    // Times are in nanoseconds, so 250'000'000 is the quarter second.
    const i64 t0 = 1'000'000'000;
    lb_refresh(t0);  // scope: around
    lb_screen.scope = 1;
    lb_frame_fetch_at(t0 + 100'000'000);
    lb_refresh(t0 + 200'000'000);  // scope: friends
    lb_screen.scope = 2;
    // The second refresh started the wait again: this is 300 ms after the first one but just 100
    // ms after the second. The call at 460 ms comes 260 ms after it and fetches.
    lb_frame_fetch_at(t0 + 300'000'000);
    EXPECT_EQ(count_of(fake.log, "find "), 0);
    lb_frame_fetch_at(t0 + 460'000'000);
    ASSERT_EQ(count_of(fake.log, "find "), 1);
    // The screen uses a plain find, so looking at a board that does not exist does not create it,
    // unlike the lookup after a won battle.
    EXPECT_EQ(fake.log.back(), "find Amsterdam, Netherlands - Scenario 3");
    // The key joins the board's name and a mark for the scope. It is built at fetch time, so the
    // scope set after the last refresh is the one that counts.
    EXPECT_EQ(lb_screen.last_key, "Amsterdam, Netherlands - Scenario 3|f");
    // The same board and scope again fetches nothing.
    lb_refresh(0);
    lb_frame_fetch_at(t0 + 900'000'000);
    EXPECT_EQ(count_of(fake.log, "find "), 1);
    dispatch();  // no board of that name
    EXPECT_EQ(lb_screen.list_state, RANK_NO_ENTRY);
    EXPECT_EQ(lb_body_key(), "leaderboard.empty");
}

TEST_F(Leaderboard, AroundWhileUnrankedAndTheOwnPlaceOnceRanked) {
    Steam_Local_Board b{"Daily Challenge 2024-02-29", STEAM_SORT_DESCENDING, STEAM_DISPLAY_NUMERIC, {}};
    // User 99 is somebody other than the fake's own player, who has no entry yet.
    steam_local_board_upload(&b, 99, STEAM_UPLOAD_KEEP_BEST, 400);
    fake.boards = {b};
    auto fetch = [&](u8 tab, u8 scope) {
        lb_screen.tab = tab;
        lb_screen.scope = scope;
        // Without this, a fetch with the same board and scope as the last one would be skipped.
        lb_screen.last_key.clear();
        lb_refresh(0);
        lb_frame_fetch_at(1);
        // One frame finds the board and the next brings its entries.
        dispatch(2);
    };
    // The board is named by today's date; point the fake's board at it.
    fake.boards[0].name = daily_run_name(lb_day(0));
    fetch(1, 1);
    // The fetch itself succeeded. The list is empty because there is no own place to show the
    // neighbours of, and the message says so instead of calling the board empty.
    EXPECT_EQ(lb_screen.list_state, RANK_FOUND);
    EXPECT_TRUE(lb_screen.rows.empty());
    EXPECT_EQ(lb_screen.me_state, RANK_NO_ENTRY);
    EXPECT_EQ(lb_body_key(), "leaderboard.not_ranked_daily");
    fetch(1, 0);
    ASSERT_EQ(lb_screen.rows.size(), 1u);
    EXPECT_EQ(lb_screen.rows[0].user, 99u);
    EXPECT_EQ(lb_body_key(), "");
    // Two fetches have run by now, but the details of user 99 were asked for once.
    EXPECT_EQ(count_of(fake.log, "user_info 99"), 1);

    steam_local_board_upload(&fake.boards[0], fake.user, STEAM_UPLOAD_KEEP_BEST, 500);
    fetch(1, 1);
    EXPECT_EQ(lb_screen.me_state, RANK_FOUND);
    // 500 beats the 400 of user 99, which makes it first of two.
    EXPECT_EQ(lb_screen.me_rank, 1);
    EXPECT_EQ(lb_screen.me_score, 500);
    EXPECT_EQ(lb_screen.entry_count, 2);
}

TEST_F(Leaderboard, OpeningForARunPicksItsBoard) {
    Scenario_Entry other, own, road;
    other.name = "Berlin";
    other.file_path = "campaigns/berlin.cmp";
    other.stages = 3;
    own = other;
    own.name = "Amsterdam, Netherlands";
    own.user = true;  // a player's own map has no board
    road = other;
    road.name = "Amsterdam, Netherlands";
    road.stages = 5;
    // The player's own map has the same name and stands before the listed one, so a match by name
    // alone would stop at index 1 instead of 2.
    scenario_list = {other, own, road};
    stage_start_state.ultra_hardcore = true;
    lb_open_for_run();
    EXPECT_TRUE(lb_screen.open);
    EXPECT_EQ(lb_screen.tab, 0);
    EXPECT_EQ(lb_screen.scenario, 2);
    EXPECT_EQ(lb_screen.stage, 2);
    EXPECT_EQ(lb_screen.mode, Run_Mode::Ultra);
    EXPECT_EQ(lb_screen_board(), "Amsterdam, Netherlands - Ultra Hardcore - Scenario 3");

    // A daily run: yesterday's day opens yesterday, today's today.
    daily_state.active = true;
    // day_offset counts back from today, as lb_day does, so the same number serves for both.
    for (i64 back : {1, 0}) {
        daily_state.current.day = lb_day(back);
        lb_open_for_run();
        EXPECT_EQ(lb_screen.tab, 1);
        EXPECT_EQ(lb_screen.day_offset, back);
    }
}

TEST_F(Leaderboard, PickerRowsFilterListedScenariosAndScroll) {
    auto entry = [](const char* name, i64 stages) {
        Scenario_Entry e;
        e.name = name;
        e.file_path = std::string("campaigns/") + name + ".cmp";
        e.stages = stages;
        return e;
    };
    Scenario_Entry plain = entry("(default)", 1), mine = entry("Mine", 2), empty = entry("Empty", 0);
    mine.workshop_id = 7;
    scenario_list = {entry("Amsterdam", 5), plain, entry("Berlin", 3), mine, empty, entry("Bergen", 2)};
    // The rows are indexes into scenario_list. Index 1, the "(default)" entry, 3, the Workshop
    // item, and 4, which has no stages, are left out.
    EXPECT_EQ(lb_maps(), (std::vector<i64>{0, 2, 5}));
    struct Case {
        const char* search;
        std::vector<i64> want;
    } cases[] = {{"", {0, 2, 5}}, {"BER", {2, 5}}, {"gen", {5}}, {"zzz", {}}};
    // The search ignores case and matches anywhere in a name: "BER" finds Berlin and Bergen, while
    // "gen" finds Bergen alone.
    for (const Case& c : cases) {
        lb_screen.search = c.search;
        EXPECT_EQ(lb_drop_rows(), c.want) << c.search;
    }
    // No match: nothing highlighted; Backspace back to a match highlights the first row.
    lb_screen.search = "zzz";
    lb_reset_selection(3);
    EXPECT_EQ(lb_screen.picker_sel, -1);
    lb_screen.search = "be";
    lb_reset_selection(3);
    EXPECT_EQ(lb_screen.picker_sel, 0);

    // Two rows shown of three: the highlight pulls the scroll along.
    lb_screen.search.clear();
    lb_screen.picker_sel = 2;
    lb_scroll_clamp(2);
    // With two rows in view, a scroll of 1 shows rows 1 and 2, the least that brings the highlight
    // into sight. Going back to row 0 pulls the scroll to 0.
    EXPECT_EQ(lb_screen.picker_scroll, 1);
    lb_screen.picker_sel = 0;
    lb_scroll_clamp(2);
    EXPECT_EQ(lb_screen.picker_scroll, 0);
    Lb_Geometry g = lb_geometry(1280, 720);
    EXPECT_EQ(g.x0, 260);
    EXPECT_EQ(g.rows, 13);
    // Rows start at y 242 and are 28 high, so 271 falls in row 1. The next check lands where row 3
    // would be, but three rows end at row 2. An x of 100 is left of the panel's edge at 260.
    EXPECT_EQ(lb_row_at(g, 300, 242 + 28 + 1), 1);
    EXPECT_EQ(lb_row_at(g, 300, 242 + 28 * 3 + 1), -1);  // past the last row
    EXPECT_EQ(lb_row_at(g, 100, 250), -1);

    // The scenario arrows go round the listed ones; the stage is held to the new scenario.
    lb_screen.scenario = 5;
    lb_screen.stage = 4;
    lb_scenario_step(1);
    EXPECT_EQ(lb_screen.scenario, 0);
    lb_scenario_step(-1);
    EXPECT_EQ(lb_screen.scenario, 5);
    // Bergen has 2 stages, so stage index 4 is pulled down to its last one, 1.
    EXPECT_EQ(lb_screen.stage, 1);
}
