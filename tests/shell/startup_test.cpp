/*
 * Runs the start-up routines on small folders and texts that the tests build themselves, then
 * checks what is left on disk, printed or stored. The file tests work in a fresh current folder
 * held by Temp_Cwd, so relative paths such as "logs" and "steam_cloud" resolve inside it. The
 * parser tests walk tables of input and expected result, one row per rule or edge case. The
 * settings and config tests write to process-wide records (startup, config, config_files), which
 * have to be reset between uses or one case would show through in the next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "config/config.h"
#include "coop/link.h"
#include "core/numparse.h"
#include "menus/settings.h"
#include "shell/startup.h"
#include "support/temp_dir.h"

namespace {

// Folder listings come in no promised order, so the names are sorted bytewise before a test
// compares them with a literal list. Subfolders are listed too: "keep" appears among the expected
// names below.
std::vector<std::string> list_sorted(const std::string& dir) {
    std::vector<Dir_Entry> entries;
    dir_list(dir, &entries);
    std::vector<std::string> names;
    for (auto& e : entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Startup, LogFileStamp) {
    struct Case {
        const char* name;
        const char* prefix;
        bool ok;
        // What remains once the prefix and the four-character ending are cut off: "crash-x.txt"
        // has 11 characters, minus 6 and 4 leaves "x". "crash-.txt" leaves nothing between the two
        // and is refused.
        const char* stamp;
    } cases[] = {
        {"crash-2026-01-01-101010.txt", "crash-", true, "2026-01-01-101010"},
        {"crash-2026-01-01-101010.dmp", "crash-", true, "2026-01-01-101010"},
        {"crash-.txt", "crash-", false, ""},          // rest too short
        {"crash-x.txt", "crash-", true, "x"},          // five characters: a stamp of one
        {"crash-2026.TXT", "crash-", false, ""},       // endings are case-sensitive
        {"gpu-lost-2026-02-01-090000.txt", "crash-", false, ""},
        {"gpu-lost-2026-02-01-090000.txt", "gpu-lost-", true, "2026-02-01-090000"},
        {"session.jsonl", "crash-", false, ""},
    };
    for (const Case& c : cases) {
        std::string_view stamp;
        EXPECT_EQ(log_file_stamp(c.name, c.prefix, &stamp), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(stamp, c.stamp) << c.name;
        }
    }
}

// No running marker lies in logs, which is what makes the last end count as normal. The newest
// report is judged per prefix: the February crash pair outlives the January one, and the gpu-lost
// report stays although it is older than both. A stamp keeps its .txt and its .dmp together, while
// "crash-.txt" has no stamp and goes.
TEST(Startup, HousekeepingAfterNormalEndKeepsOnlyNewestReports) {
    Temp_Cwd t;
    put_file("logs/crash-2026-01-01-101010.txt", "a");
    put_file("logs/crash-2026-01-01-101010.dmp", "a");
    put_file("logs/crash-2026-02-01-090000.txt", "b");
    put_file("logs/crash-2026-02-01-090000.dmp", "b");
    put_file("logs/gpu-lost-2025-05-05-050505.txt", "c");
    put_file("logs/crash-.txt", "too short");
    put_file("logs/git:0123abcd-nyc-1.jsonl", "s");
    put_file("logs/coop-20260304-050607.txt", "c");
    put_file("logs/perftest-2026-03-04-050607.txt", "p");
    put_file("logs/keep/inner.txt", "folders are never touched");
    // Files the game never writes stay, and so do links and FIFOs of its names.
    put_file("logs/notes.txt", "the player's own");
    put_file("elsewhere/crash-2099-01-01-000000.txt", "not ours");
    // The link's target is resolved from the folder the link stands in, hence the "../". Its stamp
    // is later than the others, so if the link counted as a report it would become the newest and
    // the February pair would be deleted.
    ASSERT_EQ(symlink("../elsewhere/crash-2099-01-01-000000.txt", "logs/crash-2099-01-01-000000.txt"), 0);
    // The name fits the coop logs that are deleted, so only the file's kind can spare it. Opening
    // a FIFO to read it would also block until a writer came.
    ASSERT_EQ(mkfifo("logs/coop-fifo.txt", 0644), 0);
    logs_housekeeping();
    EXPECT_EQ(list_sorted("logs"),
              (std::vector<std::string>{"coop-fifo.txt", "crash-2026-02-01-090000.dmp", "crash-2026-02-01-090000.txt",
                                        "crash-2099-01-01-000000.txt", "gpu-lost-2025-05-05-050505.txt", "keep",
                                        "notes.txt"}));
    EXPECT_TRUE(path_exists("logs/keep/inner.txt"));
    EXPECT_TRUE(path_is_file("elsewhere/crash-2099-01-01-000000.txt"));
}

TEST(Startup, LogNamesOfTheGame) {
    // Owning a name asks less than having a stamp: "crash-.dmp" is accepted here although nothing
    // stands between its prefix and its ending.
    for (const char* name : {"game-running.txt", "crash-x.txt", "crash-.dmp", "gpu-lost-2026-02-01-090000.dmp",
                             "coop-20260304-050607.txt", "perftest-2026-03-04-050607.txt", "git:0123abcd-c-1.jsonl"})
        EXPECT_TRUE(log_name_is_ours(name)) << name;
    // Endings belong to their prefix and are matched exactly: "coop-.dmp" is refused where
    // "crash-.dmp" passes, and so are an upper-case ending, a missing one and an empty name.
    for (const char* name : {"notes.txt", "crash-x.TXT", "crash-x.log", "session.jsonl", "coop-.dmp", "game-running",
                             "photo.jpg", ""})
        EXPECT_FALSE(log_name_is_ours(name)) << name;
}

TEST(Startup, HousekeepingAndMigrationFollowNoLinks) {
    Temp_Cwd t;
    // logs/ is a link to another folder: nothing there is deleted.
    put_file("other/crash-2026-01-01-000000.txt", "a");
    put_file("other/crash-2026-02-01-000000.txt", "b");
    put_file("other/coop-1.txt", "c");
    ASSERT_EQ(symlink("other", "logs"), 0);
    logs_housekeeping();
    // Had the link been followed, the rules of a normal end would have left only the February
    // report, so a count of 3 shows that nothing was removed.
    EXPECT_EQ(list_sorted("other").size(), 3u);
    // Nor does the running marker go there, nor is one there deleted.
    put_file("other/game-running.txt", "theirs");
    running_marker_write();
    running_marker_delete();
    std::string theirs;
    EXPECT_TRUE(file_read_all("other/game-running.txt", &theirs));
    // The unchanged text shows that the write did not reach through the link; that the file can
    // still be read shows the same of the delete.
    EXPECT_EQ(theirs, "theirs");
    // plans and a save inside progress are links: neither they nor what they
    // point at are moved.
    put_file("theirs/a.prep", "a");
    ASSERT_EQ(symlink("theirs", "plans"), 0);
    put_file("progress/real.sav", "mine");
    put_file("theirs2/b.sav", "b");
    ASSERT_EQ(symlink("../theirs2/b.sav", "progress/linked.sav"), 0);
    save_migration();
    EXPECT_TRUE(path_is_file("theirs/a.prep"));
    EXPECT_TRUE(path_is_link("plans"));
    EXPECT_FALSE(path_exists("steam_cloud/plans"));
    // A link beside it does not hold up the rest of the folder: the ordinary save still moves.
    EXPECT_TRUE(path_is_file("steam_cloud/progress/real.sav"));
    EXPECT_TRUE(path_is_link("progress/linked.sav"));
    EXPECT_FALSE(path_exists("steam_cloud/progress/linked.sav"));
    EXPECT_TRUE(path_is_file("theirs2/b.sav"));
    // The running marker replaces a link planted under its name.
    Temp_Cwd u;
    put_file("target.txt", "kept");
    // This time logs is a real folder and only the marker's own name is a link, so the write must
    // go ahead, but into a new file and not into target.txt.
    dir_make("logs");
    ASSERT_EQ(symlink("../target.txt", RUNNING_MARKER_PATH), 0);
    running_marker_write();
    std::string text;
    ASSERT_TRUE(file_read_all("target.txt", &text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(path_is_link(RUNNING_MARKER_PATH));
    ASSERT_TRUE(file_read_all(RUNNING_MARKER_PATH, &text));
    EXPECT_EQ(text.size(), 170u);
}

TEST(Startup, MissingConfigGivesOneTrueLine) {
    Temp_Cwd t;
    testing::internal::CaptureStdout();
    startup_config_load();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("using the built-in config.ini in its place"), std::string::npos) << out;
    put_file("config.ini", "x = 1\n");
    put_file("balance.ini", "y = 2\n");
    // Reading the captured text ended the first capture, so the second load needs one of its own.
    testing::internal::CaptureStdout();
    startup_config_load();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "balance.ini found: its keys override config.ini's\n");
    // Both loads leave their result in process-wide records, which are put back here for the tests
    // that run after this one.
    config_files = Config_Files{};
    config_defaults(config);
}

TEST(Startup, HousekeepingAfterAbnormalEndKeepsWhatTheRunWrote) {
    Temp_Cwd t;
    const long ten = 1767261600;  // some day, 10:00
    // A marker still present means the last run did not end normally, and its file time divides
    // that run's files from earlier ones. The log written 300 s after it stays and the one from
    // 3600 s before it goes. The crash report is older still, but it is the newest of its kind and
    // is kept.
    put_file("logs/game-running.txt", RUNNING_MARKER_TEXT, ten);
    put_file("logs/git:0123abcd-c-2.jsonl", "x", ten + 300);
    put_file("logs/git:0123abcd-c-1.jsonl", "x", ten - 3600);
    put_file("logs/crash-2026-01-01-000000.txt", "x", ten - 7200);
    logs_housekeeping();
    // The old marker is missing from the list as well: housekeeping removes it once it has been
    // used, and the new run writes its own below.
    EXPECT_EQ(list_sorted("logs"), (std::vector<std::string>{"crash-2026-01-01-000000.txt", "git:0123abcd-c-2.jsonl"}));
    running_marker_write();
    std::string marker;
    ASSERT_TRUE(file_read_all(RUNNING_MARKER_PATH, &marker));
    EXPECT_EQ(marker.size(), 170u);
}

TEST(Startup, HousekeepingWithoutLogsFolderAndMarkerWhenLogsIsAFile) {
    Temp_Cwd t;
    logs_housekeeping();  // nothing to list: nothing happens
    EXPECT_FALSE(path_exists("logs"));
    // Housekeeping made no folder, so writing the marker has to create logs itself.
    running_marker_write();
    EXPECT_TRUE(path_is_file(RUNNING_MARKER_PATH));

    Temp_Cwd u;
    put_file("logs", "a file where the folder should be");
    logs_housekeeping();
    running_marker_write();  // fails quietly
    std::string text;
    ASSERT_TRUE(file_read_all("logs", &text));
    EXPECT_EQ(text, "a file where the folder should be");
}

TEST(Startup, SaveMigration) {
    Temp_Cwd t;
    put_file("plans/a.prep", "old a");
    put_file("plans/b.prep", "old b");
    // Only a.prep exists on both sides. The copy in steam_cloud wins and the old one stays where
    // it was, while b.prep has no rival and moves.
    put_file("steam_cloud/plans/a.prep", "new a");
    put_file("progress/x/deep.txt", "deep");
    put_file("settings.ini", "volume = 3");
    save_migration();
    std::string text;
    ASSERT_TRUE(file_read_all("steam_cloud/plans/a.prep", &text));
    EXPECT_EQ(text, "new a");  // never overwritten
    EXPECT_TRUE(path_exists("plans/a.prep"));
    EXPECT_FALSE(path_exists("plans/b.prep"));
    EXPECT_TRUE(path_exists("steam_cloud/plans/b.prep"));
    EXPECT_TRUE(path_exists("steam_cloud/progress/x/deep.txt"));
    // Everything in progress could move, nested folder included, so the old folder itself is gone
    // too.
    EXPECT_FALSE(path_exists("progress"));
    EXPECT_TRUE(path_exists("steam_cloud/settings.ini"));
    EXPECT_FALSE(path_exists("settings.ini"));
}

TEST(Startup, EarlySettingsKeys) {
    struct Case {
        const char* text;
        bool fullscreen;
        // Tells a written choice from the default: an empty text and "window_mode = fullscreen"
        // both give fullscreen, but only the second sets this. The key "fullscreen" has no effect
        // on either.
        bool chosen;
        u8 vision;
        // "low" gives 1. "ultra" gives 0, the same as no key at all.
        i64 graphics;
    } cases[] = {
        {"", true, false, 0, 0},
        {"fullscreen = false", true, false, 0, 0},
        {"window_mode = windowed", false, true, 0, 0},
        {"window_mode = fullscreen", true, true, 0, 0},
        {"fullscreen = yes\nwindow_mode = windowed", false, true, 0, 0},
        {"color_vision = deuteranopia\ngraphics = ultra", true, false, 2, 0},
        {"  graphics=low  \r\ncolor_vision = purple", true, false, 0, 1},
        {"# window_mode = windowed\n; graphics = low", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The callbacks change only what their keys name, so without a fresh record a row would
        // inherit the values of the row before.
        startup = Startup_State{};
        // The same text is parsed twice, since the window mode and the display keys have separate
        // callbacks that fill the one startup record.
        settings_parse_text(c.text, early_key_window_mode, nullptr);
        settings_parse_text(c.text, early_key_display, nullptr);
        EXPECT_EQ(startup.fullscreen, c.fullscreen) << c.text;
        EXPECT_EQ(startup.window_mode_chosen, c.chosen) << c.text;
        EXPECT_EQ(startup.color_vision, c.vision) << c.text;
        EXPECT_EQ(startup.graphics_level, c.graphics) << c.text;
    }
    EXPECT_STREQ(overlay_vision_block(2), "color_vision_deuteranopia");
    EXPECT_STREQ(overlay_vision_block(0), "");
    EXPECT_STREQ(overlay_graphics_block(1), "graphics_low");
}

TEST(Startup, UnreadableSettingsFileCallsNothing) {
    Temp_Cwd t;
    dir_make_all("steam_cloud/settings.ini");  // a folder where the file should be
    // One counter serves both halves and is never reset, so the last check covers the folder in
    // the file's place as well as the long line.
    int calls = 0;
    settings_read([](std::string_view, std::string_view, void* n) { ++*(int*)n; }, &calls);
    EXPECT_EQ(calls, 0);
    put_file("other/settings.ini", std::string(10 << 20, 'x'));  // one 10 MB line with no "="
    std::string big;
    ASSERT_TRUE(file_read_all("other/settings.ini", &big));
    settings_parse_text(big, [](std::string_view, std::string_view, void* n) { ++*(int*)n; }, &calls);
    EXPECT_EQ(calls, 0);
}

TEST(Startup, CommandLine) {
    struct Case {
        std::vector<std::string_view> args;
        u64 lobby;
        bool host;
        // A host without a readable port gets 27015. The parser takes the number forms tested
        // below, so "0x6978" is 27000. Rows that do not host keep the 0 set in the loop.
        i64 port;
        bool join;
        const char* addr;
    } cases[] = {
        {{"--coop-host"}, 0, true, 27015, false, ""},
        {{"--coop-host", "27020"}, 0, true, 27020, false, ""},
        {{"--coop-host", "lots"}, 0, true, 27015, false, ""},
        {{"--coop-host", "0x6978"}, 0, true, 27000, false, ""},
        {{"--coop-join"}, 0, false, 0, false, ""},
        {{"--coop-join", "10.0.0.2:27015"}, 0, false, 0, true, "10.0.0.2:27015"},
        {{"+connect_lobby", "123", "+connect_lobby", "456"}, 456, false, 0, false, ""},
        {{"+connect_lobby", "12x"}, 0, false, 0, false, ""},
        {{"+connect_lobby", "+1_000"}, 1000, false, 0, false, ""},
        {{"+connect_lobby"}, 0, false, 0, false, ""},
        // an argument after a flag is looked at as a flag too
        {{"--coop-join", "--coop-host"}, 0, true, 27015, true, "--coop-host"},
    };
    for (const Case& c : cases) {
        Command_Line cl = command_line_parse(c.args);
        EXPECT_EQ(cl.lobby, c.lobby);
        bool host = false, join = false;
        i64 port = 0;
        std::string addr;
        // Flattens the list of launches for the comparison: of several hosts or several joins the
        // last would count. Their order is checked separately below.
        for (const Coop_Launch& l : cl.coop) {
            if (l.host) host = true, port = l.port;
            if (!l.host) join = true, addr = l.address;
        }
        EXPECT_EQ(host, c.host);
        if (c.host) {
            EXPECT_EQ(port, c.port);
        }
        EXPECT_EQ(join, c.join);
        EXPECT_EQ(addr, c.addr);
    }
    // Both acted on, in the order given; the code is read wherever it stands.
    Command_Line both = command_line_parse({"--coop-join", "127.0.0.1:1", "--coop-host", "5", "--coop-code", "AB"});
    ASSERT_EQ(both.coop.size(), 2u);
    EXPECT_FALSE(both.coop[0].host);
    EXPECT_TRUE(both.coop[1].host);
    EXPECT_EQ(both.coop_code, "AB");
    // The start-up place: the last one given; a flag with nothing after it names none.
    EXPECT_EQ(command_line_parse({"--region", "a", "--region", "Neu Brandenburg"}).region, "Neu Brandenburg");
    EXPECT_EQ(command_line_parse({"--region"}).region, "");
}

TEST(NumParse, WholeNumbers) {
    struct Case {
        const char* text;
        bool ok;
        // Prefixes set the base: "0z10" is base 12, so 1 * 12 + 0 = 12, and "0b102" fails because
        // 2 is no binary digit. A number one past INT64_MAX is refused, not clamped, while
        // INT64_MIN still parses.
        i64 value;
    } cases[] = {
        {"42", true, 42},      {"+42", true, 42},       {"-42", true, -42},        {"0x1F", true, 31},
        {"0b101", true, 5},    {"0o17", true, 15},      {"0d19", true, 19},        {"0z10", true, 12},
        {"1_000_000", true, 1000000}, {"", false, 0},   {"-", false, 0},           {"0x", false, 0},
        {"12.5", false, 0},    {"0b102", false, 0},     {"9223372036854775807", true, INT64_MAX},
        {"9223372036854775808", false, 0}, {"-9223372036854775808", true, INT64_MIN}, {" 1", false, 0},
    };
    for (const Case& c : cases) {
        i64 v = 0;
        EXPECT_EQ(parse_i64_whole(c.text, &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    u64 u;
    EXPECT_TRUE(parse_u64_whole("18446744073709551615", &u));
    EXPECT_EQ(u, UINT64_MAX);
    // A negative number is refused, not wrapped round to UINT64_MAX.
    EXPECT_FALSE(parse_u64_whole("-1", &u));
}

}  // namespace
