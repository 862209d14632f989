// The debug dump: refused outside a stage, both files written in play, the
// file stem, and the near-cursor table's order and cap.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/config.h"
#include "core/game_status.h"
#include "devtools/console_commands.h"
#include "devtools/debug_dump.h"
#include "platform/files.h"
#include "state/flash.h"
#include "sim/statedump.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "support/temp_dir.h"
#include "world/buildings.h"

namespace {

// Runs the debug dump, once through the console command and otherwise straight into a temporary
// folder, then checks the flash text, the file names and the report's lines. The fixture sets up
// the global config, game status, units and buildings before each test, and the tests that dump
// set app_mode and map_key themselves. The last two tests write no files: they check the stem
// builder and the near-cursor table as strings.
i64 count_of(const std::string& s, const std::string& what) {
    i64 n = 0;
    // The search resumes one character after a hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

struct Dump_Fixture : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        game_status = Game_Status{};
        units_reset();
        buildings_setup_meta(&buildings, {});
        buildings_grid_alloc(&buildings, {200, 200});
    }
    void TearDown() override {
        units_reset();
        buildings_free(&buildings);
        buildings = Buildings{};
        game_status = Game_Status{};
    }
};

}  // namespace

TEST_F(Dump_Fixture, OutsideAStageOnlyTheFlash) {
    // The console command takes no folder, so the relative "debug_dumps" is looked up in a
    // temporary working directory.
    Temp_Cwd cwd;
    game_status.app_mode = App_Mode::Menu;
    ASSERT_TRUE(console_run("debug dump"));
    EXPECT_EQ(flash_text(), "debug dump: start a map first");
    EXPECT_FALSE(path_exists("debug_dumps"));
}

TEST_F(Dump_Fixture, WritesTheStateAndTheReport) {
    Temp_Dir dir;
    game_status.app_mode = App_Mode::Play;
    // The space and the comma each become an underscore in the file name, which gives the double
    // one in "New_York__NY".
    std::snprintf(game_status.map_key, sizeof game_status.map_key, "%s", "New York, NY");
    append_unit({50, 50}, Kind::Zombie, 1);
    // Two live APCs, a live bus and a wrecked APC: the count is the live APCs'.
    vehicles = Vehicles{};
    for (Apc_Kind k : {Apc_Kind::APC, Apc_Kind::APC, Apc_Kind::Bus, Apc_Kind::APC}) {
        Apc a;
        a.kind = k;
        // The size is read before the push: rows 0 to 2 are alive and row 3, the last APC, is not.
        a.alive = vehicles.apcs.size() < 3;
        vehicles.apcs.push_back(a);
    }
    std::string folder = dir.path + "/debug_dumps";
    ASSERT_TRUE(debug_dump_to(folder));
    // The fixture does not reset vehicles, so the test does it once the dump is written.
    vehicles = Vehicles{};
    EXPECT_EQ(flash_text().substr(0, 19), "DEBUG DUMP SAVED: /");

    std::vector<Dir_Entry> files;
    ASSERT_TRUE(dir_list(folder, &files));
    ASSERT_EQ(files.size(), 2u);
    std::string state, report;
    for (const Dir_Entry& f : files) {
        EXPECT_NE(f.name.find("-New_York__NY"), std::string::npos) << f.name;
        std::string* into = f.name.ends_with(".state") ? &state : &report;
        ASSERT_TRUE(file_read_all(folder + "/" + f.name, into));
    }
    std::string why;
    EXPECT_TRUE(state_dump_read_header((const u8*)state.data(), (i64)state.size(), &why)) << why;
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(report.rfind("# Brindlemark debug dump\n", 0), 0u);
    for (const char* line : {"app_mode = play\n", "phase = planning\n", "mode = Command\n", "count = 1\n",
                             "zombies = 1\n", "apcs = 2\n", "kills Call_To_Arms = 0\n", "\n[params] (sim.Params for the next tick)\n",
                             "economy.money_base = 1000\n"})
        EXPECT_NE(report.find(line), std::string::npos) << line;
    // Every kill source is printed, zeros included; a loadout of zeros prints none.
    EXPECT_EQ(count_of(report, "\nkills "), 32);
    EXPECT_EQ(count_of(report, "\nloadout "), 0);
}

TEST_F(Dump_Fixture, DumpsInOneSecondGetTheirOwnStemsAndDescribeThisSystem) {
    Temp_Dir dir;
    game_status.app_mode = App_Mode::Play;
    std::snprintf(game_status.map_key, sizeof game_status.map_key, "%s", "oslo");
    std::string folder = dir.path + "/debug_dumps";
    ASSERT_TRUE(debug_dump_to(folder));
    // A copy, because each later dump overwrites the global record.
    const Debug_Dump_Last first = debug_dump_last;
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(debug_dump_to(folder));
    // The last dump's pair is remembered (for the screenshot tool's report).
    EXPECT_NE(debug_dump_last.report_path, first.report_path);
    // Cutting ".state" (6 characters) and ".txt" (4) must leave the same stem.
    EXPECT_EQ(debug_dump_last.state_path.substr(0, debug_dump_last.state_path.size() - 6),
              debug_dump_last.report_path.substr(0, debug_dump_last.report_path.size() - 4));
    EXPECT_TRUE(path_is_file(debug_dump_last.state_path) && path_is_file(debug_dump_last.report_path));
    std::vector<Dir_Entry> files;
    ASSERT_TRUE(dir_list(folder, &files));
    ASSERT_EQ(files.size(), 6u);  // nothing replaced, no temporary file left
    std::set<std::string> names;
    for (const Dir_Entry& f : files) names.insert(f.name);
    for (const std::string& n : names) {
        // Each stem has both files; "-N" follows only a stem that was taken in that second.
        std::string stem = n.substr(0, n.rfind('.'));
        EXPECT_TRUE(names.count(stem + ".state") && names.count(stem + ".txt")) << n;
        size_t dash = stem.rfind('-');
        std::string tail = stem.substr(dash + 1);
        if (tail == "oslo") continue;
        int k = std::stoi(tail);
        // A "-3" stem needs its "-2" and a "-2" needs the bare stem. Following that chain, instead
        // of expecting fixed names, keeps the check valid when the three dumps fall in different
        // seconds.
        std::string before = stem.substr(0, dash) + (k == 2 ? "" : "-" + std::to_string(k - 1));
        EXPECT_TRUE(names.count(before + ".state")) << n;
    }
    std::string report;
    // The last name in the set is a report: both files of a stem exist, and ".txt" sorts after
    // ".state".
    ASSERT_TRUE(file_read_all(folder + "/" + *names.rbegin(), &report));
    for (const char* line : {"os = Linux\n", "graphics = OpenGL\n", "\nbuild = ", "\noptimization = -O", "\ncpu = ",
                             "\ncores = ", "\nthreads = "})
        EXPECT_NE(report.find(line), std::string::npos) << line;
    EXPECT_EQ(report.find("tools/"), std::string::npos);  // names no tool the game lacks
}

TEST_F(Dump_Fixture, StemOfAnEmptyKeyAndTheDate) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so month 11 prints as 12.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    EXPECT_EQ(debug_dump_stem("debug_dumps", t, ""), "debug_dumps/20261205-070809-map");
    EXPECT_EQ(debug_dump_stem("debug_dumps", t, "oslo"), "debug_dumps/20261205-070809-oslo");
}

TEST_F(Dump_Fixture, NearTableSortsTiesByRowAndCapsAt400) {
    std::string empty;
    dd_write_near(&empty, {100, 100});
    EXPECT_EQ(empty, "\n[near_cursor] 0 units within 40 m of the cursor (live frame)\n"
                     "# index id kind x y dir_x dir_y dist hp timer contact converting cell obstacle level\n");

    // Two at one distance: the lower row first; then 448 more inside 40 m.
    append_unit({110, 100}, Kind::Civilian, 1);
    append_unit({90, 100}, Kind::Zombie, 1);
    // These stand at x 100 to 122.35 and y 120, so 20 to about 30 m away: inside the reach, but
    // behind the two units at 10 m.
    for (int i = 0; i < 448; ++i) append_unit({100 + 0.05f * (f32)i, 120}, Kind::Civilian, 1);
    append_unit({300, 300}, Kind::Civilian, 1);  // out of reach (and off the grid)
    std::string t;
    dd_write_near(&t, {100, 100});
    // 2 + 448 units are counted in full; the cap of 400 shortens only the printed rows, which
    // leaves the "50 more" below.
    EXPECT_NE(t.find("[near_cursor] 450 units"), std::string::npos);
    EXPECT_EQ(count_of(t, "\n") - 3, 401);  // the heading's three line ends, 400 unit lines, "more"
    EXPECT_NE(t.find("# ... 50 more\n"), std::string::npos);
    // The leading line end ties each match to the start of a row, and the offsets then give the
    // printed order.
    size_t first = t.find("\n0 0 Civilian"), second = t.find("\n1 1 Zombie");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
}
