#include <gtest/gtest.h>

#include <cmath>

#include "campaign/campaign.h"
#include "campaign/marker_flags.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/sandbox.h"
#include "install/install.h"
#include "platform/files.h"
#include "state/flash.h"
#include "support/temp_dir.h"
#include "world/buildings.h"
#include "zones/safezone.h"

namespace {

void set_key(const char* key) { snprintf(game_status.map_key, sizeof game_status.map_key, "%s", key); }

struct Flags_Fixture : testing::Test {
    Temp_Cwd cwd;
    void SetUp() override {
        sandbox_state = Sandbox_State{};  // the file names read the sandbox flag
        campaign_run = Campaign_Run{};
        marker_flags.clear();
        broken_wall_marks.clear();
        zone_state.zones.clear();
        install_world.crop_offset = V2{1000, 2000};
        set_key("town");
        config.barricade_flag_merge_radius = 40;
        config.barricade_flag_fade_seconds = 90;
        config.barricade_flag_min_alpha = 0.25f;
        // One wall line along row 10 of a 400-column grid, x from 0 to 800 m.
        buildings.cols = 400;
        buildings.rows = 400;
        buildings.cell_size = 2;
        buildings.barricades.assign(1, Barricade{});
        for (i64 c = 0; c < 400; c++) buildings.barricades[0].cells.push_back(10 * 400 + c);
        Safe_Zone z;
        z.corners = {{0, 21}, {800, 21}};
        zone_state.zones.push_back(z);
    }
    void TearDown() override {
        marker_flags.clear();
        broken_wall_marks.clear();
        zone_state.zones.clear();
        buildings.barricades.clear();
        buildings.cols = buildings.rows = 0;
        install_world.crop_offset = V2{0, 0};
        sandbox_state = Sandbox_State{};
        campaign_run = Campaign_Run{};
        set_key("");
    }
};

Broken_Cell mark(i64 column, i64 tick) { return Broken_Cell{10 * 400 + column, tick}; }

TEST_F(Flags_Fixture, PlantMergesAndFades) {
    // An old flag (map frame) by column 300 blocks the breach there.
    marker_flags.push_back(Marker_Flag{{1000 + 601, 2000 + 21}, 1});
    broken_wall_marks = {
        mark(100, 30 * 45 + 100),  // 45 s after the first
        mark(5, 100),              // the first breach
        mark(10, 100),             // 10 m from it: merged away
        mark(300, 120),            // by the old flag
        mark(200, 100 + 30 * 200), // 200 s after
        Broken_Cell{50 * 400 + 5, 90},  // no wall there any more
    };
    plant_broken_wall_flags();
    EXPECT_TRUE(broken_wall_marks.empty());
    ASSERT_EQ(marker_flags.size(), 4u);
    EXPECT_EQ(marker_flags[1].pos.x, 1000 + 11.0f);
    EXPECT_EQ(marker_flags[1].pos.y, 2000 + 21.0f);
    EXPECT_EQ(marker_flags[1].alpha, 1.0f);
    EXPECT_FLOAT_EQ(marker_flags[2].alpha, 0.625f);
    EXPECT_FLOAT_EQ(marker_flags[3].alpha, 0.25f);
    // Saved: the file reads back the same flags.
    std::string path = flags_stage_path("town", 0);
    ASSERT_TRUE(path_is_file(path));
    std::vector<Marker_Flag> saved = marker_flags;
    flags_load();
    ASSERT_EQ(marker_flags.size(), saved.size());
    EXPECT_FLOAT_EQ(marker_flags[2].alpha, 0.625f);
    // Emptied: the file goes.
    stage_marks_clear();
    flags_save();
    EXPECT_FALSE(path_exists(path));
}

TEST_F(Flags_Fixture, ReadingKeepsFlagsByAWall) {
    const V2 o = install_world.crop_offset;
    char text[512];
    snprintf(text, sizeof text,
             "%.3f %.3f 0.5 extra words\n"  // on the wall: kept
             "%.3f %.3f 2\r\n"              // 3.0 m off: kept, alpha clamped
             "%.3f %.3f 0.5\n"              // 3.5 m off: dropped
             "%.3f %.3f\n"                  // two numbers: skipped
             "x %.3f 0.5\n"                 // not a number: skipped
             "nan 1 1\n",
             o.x + 50, o.y + 21, o.x + 60, o.y + 24, o.x + 70, o.y + 24.5, o.x + 80, o.y + 21, o.y + 21);
    flags_parse(text, o);
    ASSERT_EQ(marker_flags.size(), 2u);
    EXPECT_EQ(marker_flags[0].alpha, 0.5f);
    EXPECT_EQ(marker_flags[1].alpha, 1.0f);
    // The world-frame view and the zone deletion's removal.
    std::vector<V2> w = stage_flag_points();
    EXPECT_EQ(w[1].x, 60.0f);
    stage_flag_remove(0);
    stage_flag_remove(5);
    EXPECT_EQ(marker_flags.size(), 1u);
}

TEST_F(Flags_Fixture, FileNamesAndConsole) {
    campaign_run.active = true;
    campaign_run.stage = 2;
    set_key("new york");
    std::string path = flags_stage_path("new york", 2);
    EXPECT_EQ(path.rfind("steam_cloud/flags/new_york", 0), 0u) << path;
    EXPECT_TRUE(path.ends_with("-2.flags")) << path;
    EXPECT_EQ(flags_stage_path("", 2), "");
    sandbox_state.sandbox_on = true;
    EXPECT_EQ(flags_stage_path("a", 0), "steam_cloud/sandbox/flags/a-0.flags");
    sandbox_state.sandbox_on = false;

    console_clear_flags();
    EXPECT_EQ(flash_text(), "0 flags pulled");
    EXPECT_FALSE(path_exists("steam_cloud"));
    console_plant_flag(V2{5, 21});
    EXPECT_EQ(flash_text(), "flag planted (1 on the map)");
    EXPECT_TRUE(path_is_file(path));
    EXPECT_EQ(marker_flags[0].pos.x, 1005.0f);
    marker_flags.clear();
    flags_load();
    EXPECT_EQ(marker_flags.size(), 1u);
    console_clear_flags();
    EXPECT_EQ(flash_text(), "1 flags pulled");
    EXPECT_FALSE(path_exists(path));
    campaign_run.active = false;
    campaign_run.stage = 0;
}

}  // namespace

TEST(FlagsRenumber, FilesFollowTheirStagesToTheNewOrder) {
    Temp_Cwd cwd;
    // Three stages; the editor swaps the first two and adds a new third before the old third.
    for (i64 s = 0; s < 3; ++s) {
        std::string p = flags_stage_path("town", s);
        ASSERT_TRUE(dir_make_all(p.substr(0, p.rfind('/'))));
        ASSERT_TRUE(file_write_all(p, "0 " + std::to_string(s) + " 1\n"));  // a flag telling its stage
    }
    const i64 old_of_new[] = {1, 0, -1, 2};
    flags_renumber("town", old_of_new, 3);
    std::string text;
    auto read = [&](i64 s) {
        text.clear();
        return file_read_all(flags_stage_path("town", s), &text) ? text : std::string("(none)");
    };
    EXPECT_EQ(read(0), "0 1 1\n");
    EXPECT_EQ(read(1), "0 0 1\n");
    EXPECT_EQ(read(2), "(none)");  // a new stage starts without flags
    EXPECT_EQ(read(3), "0 2 1\n");
    flags_renumber("", old_of_new, 3);  // no key: nothing
}
