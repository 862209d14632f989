// The Steam layer: the dispatcher's routing, the local backend's boards and
// files, and the Off backend.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "support/steam_fake.h"
#include "steam/steam_local.h"
#include "support/temp_dir.h"

namespace {

// The routes are plain functions without captures, so the log of what they were offered and the
// calls they claim live at file level. SetUp resets both, or one test's entries would show up in
// the next.
std::vector<std::string> routed;
// 0 is what a refused call returns in place of a handle, so a claim of 0 matches no finished call.
Steam_Call ugc_claims = 0, lb_claims = 0;

// Returning true claims the call, and the dispatcher then offers it to nobody else; false passes
// it on. Every offer is logged, claimed or not, so the log also shows the order of asking.
bool ugc_route(Steam_Call c) {
    routed.push_back("ugc " + std::to_string(c));
    return c == ugc_claims;
}
bool lb_route(Steam_Call c) {
    routed.push_back("lb " + std::to_string(c));
    return c == lb_claims;
}
void ws_route(i32 id, const Steam_Callback& c) {
    routed.push_back("ws " + std::to_string(id) + " " + std::to_string(c.item) + " " + std::to_string(c.result));
}
const Steam_Routes routes{ugc_route, lb_route, ws_route};

struct Steam_Test : ::testing::Test {
    Steam_Fake fake;
    void SetUp() override {
        routed.clear();
        ugc_claims = lb_claims = 0;
        steam_fake_install(&fake);
    }
    void TearDown() override { steam_fake_remove(); }
};

TEST_F(Steam_Test, FinishedCallsGoToTheWorkshopThenTheLobbyThenTheBoardsAndAreAnnouncedNextFrame) {
    // This call carries a board result and still belongs to the Workshop once ugc_claims names it:
    // a finished call is routed by who claims its handle, not by the kind of its result.
    const Steam_Call ugc = fake.finish(STEAM_RESULT_BOARD_FOUND, Steam_Board_Found{});
    const Steam_Call lobby = fake.finish(STEAM_CB_LOBBY_CREATED, Steam_Lobby_Created{1, 77});
    const Steam_Call lb = fake.finish(STEAM_RESULT_BOARD_FOUND, Steam_Board_Found{5, true});
    const Steam_Call nobody = fake.finish(STEAM_RESULT_BOARD_FOUND, Steam_Board_Found{});
    ugc_claims = ugc;
    lb_claims = lb;
    // Setting the pending creation by hand stands for a lobby the game asked for. The dispatcher
    // matches the finished call against it, clears it to 0 and queues a Created event with lobby
    // 77 from the result, without asking the boards.
    steam_state.lobby_create = lobby;
    steam_dispatch_through(routes);
    const std::vector<std::string> want = {
        "ugc " + std::to_string(ugc),
        "ugc " + std::to_string(lobby),  // the Workshop is asked first; the lobby creation takes it
        "ugc " + std::to_string(lb),   "lb " + std::to_string(lb),
        "ugc " + std::to_string(nobody), "lb " + std::to_string(nobody),  // unclaimed: ignored
    };
    EXPECT_EQ(routed, want);
    EXPECT_EQ(steam_state.lobby_create, 0u);
    ASSERT_EQ(steam_state.lobby_events.size(), 1u);
    EXPECT_EQ(steam_state.lobby_events[0].kind, Lobby_Event_Kind::Created);
    EXPECT_EQ(steam_state.lobby_events[0].lobby, 77u);

    // A call made while dispatching (or after) is announced at the next dispatch only.
    routed.clear();
    const Steam_Call later = steam_board_find("x");
    ASSERT_NE(later, 0u);
    Steam_Board_Found found;
    bool failed = false;
    // The find has been started, but its result can be read only once a dispatch has announced it.
    EXPECT_FALSE(steam_call_result(later, &found, &failed));  // not finished yet
    steam_dispatch_through(routes);
    // Both claims still hold the earlier handles, so neither route takes the new call and both are
    // asked. The second dispatch adds nothing, which keeps the log at two lines.
    EXPECT_EQ(routed, (std::vector<std::string>{"ugc " + std::to_string(later), "lb " + std::to_string(later)}));
    steam_dispatch_through(routes);
    EXPECT_EQ(routed.size(), 2u);  // announced once
}

TEST_F(Steam_Test, CallbacksBecomeLobbyAndWorkshopEvents) {
    auto cb = [](i32 kind) {
        Steam_Callback c;
        c.kind = kind;
        return c;
    };
    // Nine callbacks go in and six have an effect: three lobby events and three Workshop
    // callbacks. Somebody entering, a creation callback outside a finished call, and an unknown
    // kind leave no trace in either list.
    Steam_Callback join = cb(STEAM_CB_JOIN_REQUESTED), enter_bad = cb(STEAM_CB_LOBBY_ENTER),
                   chat_stay = cb(STEAM_CB_LOBBY_CHAT_UPDATE), chat_left = cb(STEAM_CB_LOBBY_CHAT_UPDATE),
                   created_unasked = cb(STEAM_CB_LOBBY_CREATED), installed = cb(STEAM_CB_ITEM_INSTALLED),
                   other_app = cb(STEAM_CB_ITEM_DOWNLOADED), list = cb(STEAM_CB_SUBSCRIPTIONS_CHANGED), odd = cb(9999);
    join.lobby = 3, join.user = 4;
    enter_bad.lobby = 3, enter_bad.result = 2;
    chat_stay.state_change = 0x01;  // entered
    // A kick counts as leaving, just like going away by oneself would: the event is Member_Left
    // with the user who is gone.
    chat_left.lobby = 3, chat_left.user = 9, chat_left.state_change = STEAM_MEMBER_KICKED;
    installed.app = STEAM_APP_ID, installed.item = 42;
    other_app.app = STEAM_APP_ID + 1, other_app.item = 43;
    fake.callbacks = {join, enter_bad, chat_stay, chat_left, created_unasked, installed, other_app, list, odd};
    steam_dispatch_through(routes);
    using K = Lobby_Event_Kind;
    // Only kind and user are compared. The failed entry has user 0 because the callback never set
    // one.
    std::vector<std::pair<K, u64>> got;
    for (const Lobby_Event& e : steam_state.lobby_events) got.push_back({e.kind, e.user});
    EXPECT_EQ(got, (std::vector<std::pair<K, u64>>{{K::Join_Requested, 4}, {K::Enter_Failed, 0}, {K::Member_Left, 9}}));
    // The Workshop's three go to it whatever their application (it judges that).
    EXPECT_EQ(routed, (std::vector<std::string>{"ws 3405 42 0", "ws 3406 43 0", "ws 3418 0 0"}));
}

TEST_F(Steam_Test, ResultsOfTheWrongKindOrFailedCallsReadAsFailures) {
    const Steam_Call a = fake.finish(STEAM_RESULT_SCORE_UPLOADED, Steam_Score_Uploaded{true, 1, 5, true, 1, 0});
    // The last argument marks the call itself as failed, whatever result it carries.
    const Steam_Call b = fake.finish(STEAM_RESULT_BOARD_FOUND, Steam_Board_Found{}, true);
    struct Read {
        Steam_Call call;
        bool ok, failed;
    };
    std::vector<Read> reads;
    lb_claims = ~0ull;
    // A route is a function pointer, and only a lambda without captures converts to one. The
    // static pointer lets the lambda reach the local vector; it is set anew on each run because
    // the vector dies with the test.
    static std::vector<Read>* out;
    out = &reads;
    // Null routes are allowed: the dispatcher passes over the Workshop and goes straight to the
    // boards.
    const Steam_Routes r{nullptr, [](Steam_Call c) {
                             Steam_Board_Found f;
                             bool failed = false;
                             const bool ok = steam_call_result(c, &f, &failed);
                             out->push_back({c, ok, failed});
                             return true;
                         },
                         nullptr};
    steam_dispatch_through(r);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_FALSE(reads[0].ok);  // an upload's result read as a find
    // The return value and the failed flag answer different questions. True means an outcome of
    // the requested kind was read, and failed then tells that the call did not succeed, so a
    // caller has to check both before using the result.
    EXPECT_TRUE(reads[1].ok);
    EXPECT_TRUE(reads[1].failed);
    (void)a, (void)b;
}

TEST(Steam_Off, EveryCallRefusesAndDispatchDoesNothing) {
    steam_backend_set(steam_backend_off());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(steam_init());
    // The second refusal is there for the message: it must be printed for the first one only.
    EXPECT_FALSE(steam_init());
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.find("Steam: init failed (1): "), 0u);
    // The first message sits at position 0, so a search from position 1 finds only a repeat.
    EXPECT_EQ(said.find("Steam: init failed", 1), std::string::npos);  // told once
    // Starting at true shows that a refused query still writes false, so a caller who ignores the
    // return value does not see an unlocked achievement.
    bool unlocked = true;
    EXPECT_FALSE(steam_achievement_get("ACH_GOLDEN", &unlocked));
    EXPECT_FALSE(unlocked);
    EXPECT_EQ(steam_board_find_or_create("b", STEAM_SORT_DESCENDING, STEAM_DISPLAY_NUMERIC), 0u);
    EXPECT_FALSE(steam_open_url("https://example.org"));
    EXPECT_STREQ(steam_backend_name(), "off");
    // The backend choice is global, so it is undone here; a plain TEST has no TearDown to do it.
    steam_backend_set(nullptr);
}

// ---- the local store ----

TEST(Steam_Local_Board, KeepsTheBestScoreAndRanksDescending) {
    // Entries are user, rank and score. The ranks begin at 0 and are filled in by the ranking
    // call: user 9 with 80 gets rank 1, user 7 with 50 rank 2.
    Steam_Local_Board b{"Town - Scenario 1", STEAM_SORT_DESCENDING, STEAM_DISPLAY_NUMERIC, {{7, 0, 50}, {9, 0, 80}}};
    steam_local_board_rank(&b);
    struct Step {
        // The last field is the score that stays on the board after the step, which differs from
        // the submitted one when a worse score is dropped. A previous rank of 0 means the user had
        // no entry.
        i32 method, score;
        bool changed;
        i32 previous, now, best;
    };
    const Step steps[] = {
        {STEAM_UPLOAD_KEEP_BEST, 60, true, 0, 2, 60},   // first entry
        {STEAM_UPLOAD_KEEP_BEST, 40, false, 2, 2, 60},  // worse: kept
        {STEAM_UPLOAD_KEEP_BEST, 90, true, 2, 1, 90},   // better: takes the lead
        {STEAM_UPLOAD_FORCE, 10, true, 1, 3, 10},       // forced down
    };
    // The steps build on each other for user 8, against 80 and 50: 60 lands between them at rank
    // 2, 40 changes nothing, 90 passes 80, and a forced 10 falls behind 50 to rank 3. The size
    // stays 3 because a user has one entry, replaced in place of being added again.
    for (const Step& s : steps) {
        const Steam_Score_Uploaded r = steam_local_board_upload(&b, 8, s.method, s.score);
        EXPECT_TRUE(r.success);
        EXPECT_EQ(r.changed, s.changed) << s.score;
        EXPECT_EQ(r.previous_rank, s.previous) << s.score;
        EXPECT_EQ(r.new_rank, s.now) << s.score;
        ASSERT_EQ(b.entries.size(), 3u);
        for (const Steam_Entry& e : b.entries)
            if (e.user == 8) {
                EXPECT_EQ(e.score, s.best);
            }
    }
}

TEST(Steam_Local_Board, DownloadsTopAroundAndFriends) {
    Steam_Local_Board b;
    for (u64 u = 1; u <= 25; u++) b.entries.push_back({u, 0, (i32)(100 - u)});  // user u has rank u
    steam_local_board_rank(&b);
    // For Global, s and e are ranks counted from 1, both included. For Global_Around_User they are
    // offsets from the user's own rank.
    auto ranks = [&](Steam_Id user, Steam_Board_Request r, i32 s, i32 e) {
        std::vector<i32> out;
        for (const Steam_Entry& x : steam_local_board_download(b, user, r, s, e)) out.push_back(x.rank);
        return out;
    };
    using R = Steam_Board_Request;
    EXPECT_EQ(ranks(1, R::Global, 1, 3), (std::vector<i32>{1, 2, 3}));
    EXPECT_EQ(ranks(1, R::Global, 24, 30), (std::vector<i32>{24, 25}));
    EXPECT_EQ(ranks(12, R::Global_Around_User, 0, 0), (std::vector<i32>{12}));
    // Ranks 12 - 4 to 12 + 5, that is 8 to 17, make ten entries. Near an end the window keeps its
    // length and slides: user 2 would get -2 to 7 and gets 1 to 10, user 25 would get 21 to 30 and
    // gets 16 to 25.
    EXPECT_EQ(ranks(12, R::Global_Around_User, -4, 5).size(), 10u);
    EXPECT_EQ(ranks(2, R::Global_Around_User, -4, 5).front(), 1);  // slid in at the top
    EXPECT_EQ(ranks(25, R::Global_Around_User, -4, 5).back(), 25);
    EXPECT_EQ(ranks(25, R::Global_Around_User, -4, 5).size(), 10u);
    EXPECT_TRUE(ranks(99, R::Global_Around_User, 0, 0).empty());  // no entry of the user's
    // The asking user is the only one returned, and with the rank on the whole board, 7, not
    // renumbered to 1 among friends.
    EXPECT_EQ(ranks(7, R::Friends, 1, 10), (std::vector<i32>{7}));
}

TEST(Steam_Local_Files, ReadersTakeWholeFilesOnly) {
    std::vector<std::string> names;
    std::string why;
    EXPECT_TRUE(steam_local_achievements_parse(steam_local_achievements_text({"ACH_GOLDEN", "ACH_DARING"}), &names, &why));
    EXPECT_EQ(names, (std::vector<std::string>{"ACH_GOLDEN", "ACH_DARING"}));
    // Each text breaks one rule. The count must match the lines that follow exactly, the last line
    // must end in a newline, names may not repeat, a count too large for 64 bits is an error and
    // not a wrapped number, and the number in the heading must be 1.
    const char* bad_ach[] = {
        "brindlemark achievements 1\ncount 2\nACH_A\n",           // fewer lines than counted
        "brindlemark achievements 1\ncount 1\nACH_A\nACH_B\n",    // more
        "brindlemark achievements 1\ncount 1\nACH_A",             // cut short
        "brindlemark achievements 1\ncount 1\nACH A\n",           // not a name
        "brindlemark achievements 1\ncount 2\nACH_A\nACH_A\n",    // twice
        "brindlemark achievements 1\ncount 99999999999999999999\n",
        "brindlemark achievements 2\ncount 0\n",
    };
    for (const char* t : bad_ach) EXPECT_FALSE(steam_local_achievements_parse(t, &names, &why)) << t;

    Steam_Local_Board b{"A - Scenario 1", STEAM_SORT_DESCENDING, STEAM_DISPLAY_NUMERIC, {{5, 0, 10}, {6, 0, 20}}};
    steam_local_board_rank(&b);
    Steam_Local_Board back;
    // An entry line holds just user and score, so the ranks are worked out again on reading: user
    // 6 with 20 comes first with rank 1.
    ASSERT_TRUE(steam_local_board_parse(steam_local_board_text(b), &back, &why)) << why;
    EXPECT_EQ(back.name, b.name);
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[0].user, 6u);
    EXPECT_EQ(back.entries[0].rank, 1);
    const std::string head = "brindlemark board 1\nname B\nsort 2\ndisplay 1\n";
    // Beyond the cases marked below, an entry without a score, a sort value that is not a known
    // order and a name of 129 characters are refused.
    const std::string bad_board[] = {
        head + "count 2\n5 10\n",          // fewer entries than counted
        head + "count 1\n0 10\n",          // no user
        head + "count 1\n5 3000000000\n",  // past 32 bits
        head + "count 2\n5 1\n5 2\n",      // a user twice
        head + "count 1\n5\n",
        "brindlemark board 1\nname B\nsort 7\ndisplay 1\ncount 0\n",
        "brindlemark board 1\nname " + std::string(129, 'n') + "\nsort 2\ndisplay 1\ncount 0\n",
    };
    for (const std::string& t : bad_board) EXPECT_FALSE(steam_local_board_parse(t, &back, &why)) << t;
}

// The local backend end to end: a folder of its own, boards kept across
// starts, a broken file set aside and replaced.
struct Steam_Local_Backend : ::testing::Test {
    Temp_Dir tmp;
    std::string dir;
    void SetUp() override {
        dir = tmp.path + "/steam";
        setenv("BRINDLEMARK_STEAM_DIR", dir.c_str(), 1);
        steam_backend_set(steam_backend_local());
        ASSERT_TRUE(steam_init());
    }
    void TearDown() override {
        steam_backend_set(nullptr);
        unsetenv("BRINDLEMARK_STEAM_DIR");
    }
    // One dispatch, handing each finished call to fn.
    template <typename F>
    void dispatch(F fn) {
        // The route must be a function without captures, so the callable is reached through a
        // static pointer. Each lambda type gets its own copy of this function and pointer, and the
        // pointer is set again on every call, since fn lives only until the dispatch returns.
        static F* f;
        f = &fn;
        steam_dispatch_through(Steam_Routes{nullptr, [](Steam_Call c) { return (*f)(c), true; }, nullptr});
    }
    // Runs a whole find in one go: start the call, dispatch once, read the result while it is
    // announced. Any failure on the way leaves the handle at 0.
    Steam_Board find(const char* name) {
        const Steam_Call c = steam_board_find_or_create(name, STEAM_SORT_DESCENDING, STEAM_DISPLAY_NUMERIC);
        Steam_Board board = 0;
        dispatch([&](Steam_Call got) {
            Steam_Board_Found r;
            bool failed = true;
            if (got == c && steam_call_result(got, &r, &failed) && !failed && r.found) board = r.board;
        });
        return board;
    }
    Steam_Score_Uploaded upload(Steam_Board board, i32 score) {
        const Steam_Call c = steam_board_upload(board, STEAM_UPLOAD_KEEP_BEST, score);
        Steam_Score_Uploaded r;
        dispatch([&](Steam_Call got) {
            bool failed = true;
            // The read result is left unchecked, so a call that never came back leaves the default
            // upload result for the caller to judge.
            if (got == c) steam_call_result(got, &r, &failed);
        });
        return r;
    }
};

TEST_F(Steam_Local_Backend, BoardsAndAchievementsLastAcrossStartsInAPrivateFolder) {
    const Steam_Board board = find("Town - Scenario 1");
    ASSERT_NE(board, 0u);
    EXPECT_TRUE(upload(board, 30).changed);
    EXPECT_FALSE(upload(board, 20).changed);
    EXPECT_TRUE(steam_achievement_set("ACH_GOLDEN"));
    EXPECT_TRUE(steam_stats_store());
    struct stat st{};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Shutting down and starting again stands for a new run of the game. The board is looked up
    // again rather than using the old handle.
    steam_shutdown();
    ASSERT_TRUE(steam_init());
    const Steam_Board again = find("Town - Scenario 1");
    EXPECT_EQ(steam_board_entry_count(again), 1);
    // Offsets 0 and 0 ask for the user's own entry alone, so index 0 is the one to read.
    const Steam_Call own = steam_board_download(again, Steam_Board_Request::Global_Around_User, 0, 0);
    Steam_Entry e;
    dispatch([&](Steam_Call got) {
        Steam_Entries_Downloaded d;
        bool failed = true;
        if (got == own && steam_call_result(got, &d, &failed) && !failed) steam_board_entry(d.entries, 0, &e);
    });
    EXPECT_EQ(e.user, steam_user_id());
    EXPECT_EQ(e.rank, 1);
    EXPECT_EQ(e.score, 30);
    EXPECT_EQ(steam_persona_name(steam_user_id()), steam_local_user_name());
    bool unlocked = false;
    EXPECT_TRUE(steam_achievement_get("ACH_GOLDEN", &unlocked));
    EXPECT_TRUE(unlocked);
    EXPECT_FALSE(steam_open_url("https://example.org"));  // no overlay
    EXPECT_EQ(find("Nowhere"), find("Nowhere"));  // one handle per board
}

TEST_F(Steam_Local_Backend, ABrokenFileIsSetAsideAndReplaced) {
    // The achievement is truly stored first. That it reads as locked after the restart then shows
    // that the broken file was given up, not that nothing had been saved.
    ASSERT_TRUE(steam_achievement_set("ACH_DARING") && steam_stats_store());
    const Steam_Board board = find("Town - Scenario 2");
    ASSERT_TRUE(upload(board, 5).changed);
    std::vector<Dir_Entry> boards;
    ASSERT_TRUE(dir_list(dir + "/boards", &boards));
    ASSERT_EQ(boards.size(), 1u);
    // The file name is taken from the folder listing, so the test does not rely on how a board's
    // name is turned into a file name.
    const std::string board_file = dir + "/boards/" + boards[0].name;
    // The heading is sound, but three entries are promised and one follows, which the reader
    // refuses as a whole.
    ASSERT_TRUE(file_write_all(board_file, "brindlemark board 1\nname Town - Scenario 2\nsort 2\ndisplay 1\ncount 3\n1 1\n"));
    ASSERT_TRUE(file_write_all(dir + "/achievements.txt", "garbage"));
    const std::string subs = dir + "/workshop/subscriptions.txt";
    const std::string bad_id = "brindlemark workshop subscriptions 1\ncount 1\nnot-an-id\n";
    ASSERT_TRUE(dir_make_all(dir + "/workshop") && file_write_all(subs, bad_id));

    steam_shutdown();
    // Clears the global news before the restart, so that only what this start sets aside is
    // compared below.
    steam_local_news = Steam_Local_News{};
    testing::internal::CaptureStdout();
    ASSERT_TRUE(steam_init());
    bool unlocked = true;
    EXPECT_TRUE(steam_achievement_get("ACH_DARING", &unlocked));
    EXPECT_FALSE(unlocked);
    const Steam_Board again = find("Town - Scenario 2");
    ASSERT_NE(again, 0u);
    // The board is found but empty: not even the one readable entry is salvaged, and the next
    // upload takes rank 1.
    EXPECT_EQ(steam_board_entry_count(again), 0);
    const Steam_Score_Uploaded r = upload(again, 4);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("achievements.txt is broken"), std::string::npos) << said;
    EXPECT_NE(said.find(boards[0].name + " is broken"), std::string::npos) << said;
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.new_rank, 1);
    std::vector<Dir_Entry> after;
    ASSERT_TRUE(dir_list(dir + "/boards", &after));
    EXPECT_EQ(after.size(), 2u);  // the new board and the broken one, set aside
    // Each is news for the game's save notices, the subscriptions kept whole.
    std::vector<std::string> paths;
    for (const Steam_Local_Aside& a : steam_local_news.set_aside) {
        paths.push_back(a.path);
        EXPECT_TRUE(path_is_file(a.aside)) << a.aside;
        std::string kept;
        if (a.path == subs) {
            ASSERT_TRUE(file_read_all(a.aside, &kept));
            EXPECT_EQ(kept, bad_id);
        }
    }
    // The order is checked too: achievements, subscriptions, then the board, which is looked up
    // only after the start.
    EXPECT_EQ(paths, (std::vector<std::string>{dir + "/achievements.txt", subs, board_file}));
    steam_local_news = Steam_Local_News{};
}

// A write of the folder that does not reach the disk is news too.
TEST_F(Steam_Local_Backend, AFailedWriteIsNews) {
    steam_local_news = Steam_Local_News{};
    // Writing the file fails here even for a user whom permission bits would not stop.
    ASSERT_TRUE(dir_make_all(dir + "/achievements.txt"));  // a folder where the file goes
    // Setting an achievement succeeds because nothing is written yet; the write, and with it the
    // failure, comes with steam_stats_store.
    ASSERT_TRUE(steam_achievement_set("ACH_DARING"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(steam_stats_store());
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("could not write " + dir + "/achievements.txt"), std::string::npos) << said;
    EXPECT_EQ(steam_local_news.failed, std::vector<std::string>{dir + "/achievements.txt"});
    steam_local_news = Steam_Local_News{};
}

}  // namespace
