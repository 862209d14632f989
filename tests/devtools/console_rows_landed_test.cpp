// Console rows that call other subsystems' procedures: the lost-device test
// request, the key bindings' reset, the changed-files prompt and the test
// kill markers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "config/config.h"
#include "config/keybinds.h"
#include "config/stockfiles.h"
#include "devtools/console_commands.h"
#include "install/install.h"
#include "planning/outbreak.h"
#include "sim/units.h"
#include "state/battle_marks.h"
#include "state/camera_view.h"
#include "state/dev_state.h"
#include "state/flash.h"

namespace {


// Copies exactly len characters, so the result is empty when nothing has been flashed.
std::string flash_text() { return std::string(hud_flash.buffer, hud_flash.len); }

// The rows act on global state, so it is reset both before and after each test. The key bindings
// are restored only afterwards, and TearDown does that even when a failed ASSERT ends a test
// early.
struct Landed_Rows : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        dev_state = Dev_State{};
        kill_marks = Kill_Marks{};
        stock_files = Stock_Files_State{};
        camera = Camera{};
        hud_flash = Hud_Flash{};
        binds_requests = Binds_Requests{};
    }
    void TearDown() override {
        binds_requests = Binds_Requests{};
        binds_reset_defaults();
        dev_state = Dev_State{};
        kill_marks = Kill_Marks{};
        stock_files = Stock_Files_State{};
        camera = Camera{};
        config_defaults(config);
    }
};

TEST_F(Landed_Rows, CrashAndGpuLostTestOnlyRequestTheLoss) {
    for (const char* row : {"crash test", "gpu lost test"}) {
        // Cleared on each pass, so the second row has to raise the request itself.
        dev_state.gpu_lost_test = false;
        ASSERT_TRUE(console_run(row, {0, 0})) << row;
        EXPECT_TRUE(dev_state.gpu_lost_test) << row;
    }
}

TEST_F(Landed_Rows, ResetControlsRestoresDefaultsAndSaves) {
    binds_state.binds[1] = Key_Bind{};  // the first action unbound
    // Guards the test itself: if the first action had no default key, unbinding it would change
    // nothing and the reset would prove nothing.
    ASSERT_NE(binds_state.binds, bind_defaults());
    ASSERT_TRUE(console_run("reset controls", {0, 0}));
    EXPECT_EQ(binds_state.binds, bind_defaults());
    EXPECT_EQ(binds_requests.saves, 1);
    EXPECT_EQ(flash_text(), "controls reset to their default keys");
}

TEST_F(Landed_Rows, GameFilesClosesConsoleAndOpensPromptForConfig) {
    dev_state.console_open = true;
    // Marks the config file as changed after a run. The row must carry that into the changed set
    // and open the prompt at once, not leave it pending.
    stock_files.after_run = stock_bit(Stock_File::Config);
    ASSERT_TRUE(console_run("game files", {0, 0}));
    EXPECT_FALSE(dev_state.console_open);
    EXPECT_TRUE(stock_files.prompt_open);
    EXPECT_FALSE(stock_files.prompt_pending);
    EXPECT_TRUE(stock_files.changed & stock_bit(Stock_File::Config));
    EXPECT_NE(std::string(stock_files.prompt_files).find("config.ini"), std::string::npos);
}

TEST_F(Landed_Rows, KillMarksSpiralRoundCursorWithinRingLimit) {
    camera.zoom = 2;  // 40 px = 20 m
    struct Case {
        const char* line;
        i64 cap, want_count;
        const char* reply;
    };
    // The count kept is the smallest of the number typed, the configured cap and the ring's size.
    // The reply ignores the configured cap, so 50 is reported although 20 remain, while 3000 is
    // already cut to the ring's 1024.
    const Case cases[] = {
        {"test kill marks", 128, 12, "kill marks: 12"},
        {"test kill marks 5", 128, 5, "kill marks: 5"},
        {"test kill marks 50", 20, 20, "kill marks: 50"},    // the ring keeps its newest 20
        {"test kill marks 3000", 5000, KILL_MARKS, "kill marks: 1024"},
    };
    for (const Case& c : cases) {
        kill_marks = Kill_Marks{};
        config.kill_marks_max = c.cap;
        ASSERT_TRUE(console_run(c.line, {100, 50})) << c.line;
        EXPECT_EQ(kill_marks.count, c.want_count) << c.line;
        EXPECT_EQ(flash_text(), c.reply) << c.line;
        f32 far = 0;
        for (i64 i = 0; i < kill_marks.count; i++) {
            // The oldest mark sits at head, and the modulo wraps the index past the end of the
            // array.
            const Kill_Mark& m = kill_marks.marks[(kill_marks.head + i) % KILL_MARKS];
            EXPECT_EQ(m.age, 0);
            far = std::max(far, std::hypot(m.x - 100, m.y - 50));
        }
        // The slack of 0.001 allows for float rounding at 20 m.
        EXPECT_LE(far, 20.001f) << c.line;
    }
    // The last of N sits on the full 40 px circle.
    kill_marks = Kill_Marks{};
    // The loop above left the cap at 5000; 128 is ample for four marks, so the last one is at head
    // + 3.
    config.kill_marks_max = 128;
    console_run("test kill marks 4", {0, 0});
    const Kill_Mark& last = kill_marks.marks[(kill_marks.head + 3) % KILL_MARKS];
    EXPECT_NEAR(std::hypot(last.x, last.y), 20, 1e-3);
}

TEST_F(Landed_Rows, RemoveSpawnPointTakesNearestSiteAndStackedOnesWithTheirZombies) {
    units_reset();
    outbreak_state = Outbreak_State{};
    install_world.spawns.clear();
    // Three sites: two stacked at (100, 0) and one at (500, 0), each laying
    // two zombies; one zombie of the first was cured into a civilian since.
    auto lay = [](V2 p) {
        const i64 first = units.count;
        append_unit(p, Kind::Zombie, 1);
        append_unit(p, Kind::Zombie, 1);
        // The last two values are a half-open id range: the first zombie's id and one past the
        // second's. This relies on the two units getting consecutive ids.
        outbreak_state.erupted.push_back({p, 10, 0, units.ids[(size_t)first], units.ids[(size_t)first + 1] + 1});
    };
    lay({100, 0});
    lay({100, 0});
    lay({500, 0});
    append_unit({0, 0}, Kind::Civilian, 1);
    // Unit 0 keeps its id inside the first site's range, so it must be spared because of its kind.
    units.kinds[0] = Kind::Civilian;
    // The kind was overwritten directly, so the totals per kind have to be counted again.
    units_recount();

    // The typed 50 limits the reach, and the nearest site is 200 m away.
    ASSERT_TRUE(console_run("remove spawn point 50", {300, 0}));
    EXPECT_EQ(flash_text(), "no outbreak site near the cursor");
    EXPECT_EQ(outbreak_state.erupted.size(), 3u);

    // Both stacked sites go together. Their ranges hold four units, one of them cured, so 3 of the
    // 7 units are removed and 4 remain.
    ASSERT_TRUE(console_run("remove spawn point", {300, 0}));  // 200 m from both: the first found wins
    EXPECT_EQ(flash_text(), "2 outbreak sites stacked on that point removed for this battle -- 3 zombie(s) gone, "
                            "1 site(s) left");
    ASSERT_EQ(outbreak_state.erupted.size(), 1u);
    EXPECT_EQ(units.count, 4);  // the cured one, the last site's two and the civilian

    // The cursor is about 11 m from the last site. Its two zombies go, which leaves the cured unit
    // and the civilian that belonged to no site.
    ASSERT_TRUE(console_run("remove spawn point", {490, 5}));
    EXPECT_EQ(flash_text(), "outbreak site removed for this battle -- 2 zombie(s) gone, 0 site(s) left");
    EXPECT_EQ(units.count, 2);
    units_reset();
    outbreak_state = Outbreak_State{};
}

}  // namespace
