#include <gtest/gtest.h>
#include <unistd.h>
#include "core/game_status.h"
#include "campaign/stage_outline.h"
#include "install/map_load.h"
#include "install/stage_start.h"
#include "install_fixture.h"
#include "lang/lang.h"
#include "platform/threads.h"

namespace {

struct Stage_Start_Test : Install_Fixture {
    void SetUp() override {
        Install_Fixture::SetUp();
        lang_table.folder = std::string(BM_SOURCE_DIR) + "/lang";
        lang_discover();
        lang_select("en");
        lang_load();
        game_status.app_mode = App_Mode::Menu;
        install_state = Install_State{};
    }
    void TearDown() override {
        install_shutdown();
        lang_table.folder = "lang";
        Install_Fixture::TearDown();
    }
    Scenario_Entry entry(const std::string& map_path, const std::string& file = "") {
        Scenario_Entry e;
        e.display_name = "Town";
        e.key = "town";
        e.map_name = "town";
        e.map_path = map_path;
        e.file_path = file;
        e.map_exists = path_is_file(map_path);
        return e;
    }
};

}  // namespace

TEST_F(Stage_Start_Test, Refusals) {
    Scenario_Entry missing = entry("gone.map");
    EXPECT_EQ(play_scenario(missing, false, false, false, false, false), Play_Outcome::Refused);
    EXPECT_EQ(stage_start_state.status, "The map file of this entry is missing.");
    missing.from_place = true;
    EXPECT_EQ(play_scenario(missing, false, false, false, false, false), Play_Outcome::Rebuild);

    // A header that reads with a size past the rule: the area in km², rounded.
    std::string image = map_file_image(town_map());
    std::string big = image;
    f32 size[2] = {120000, 10};
    std::memcpy(big.data() + 8, size, 8);
    ASSERT_TRUE(file_write_all("big.map", big));
    EXPECT_EQ(play_scenario(entry("big.map"), false, false, false, false, false), Play_Outcome::Refused);
    EXPECT_NE(stage_start_state.status.find("town"), std::string::npos);
    EXPECT_NE(stage_start_state.status.find(" 1 square kilometres"), std::string::npos) << stage_start_state.status;
    EXPECT_NE(stage_start_state.status.find("2500"), std::string::npos);

    // A truncated file of normal size.
    ASSERT_TRUE(file_write_all("cut.map", image.substr(0, image.size() / 2)));
    EXPECT_EQ(play_scenario(entry("cut.map"), false, false, false, false, false), Play_Outcome::Refused);
    EXPECT_EQ(stage_start_state.status, "Can't open the map town: the file is damaged or not a map.");
    EXPECT_FALSE(campaign_run.active);
    EXPECT_FALSE(install_state.pending_present);
    EXPECT_EQ(game_status.app_mode, App_Mode::Menu);
}

TEST_F(Stage_Start_Test, StartLaysTheStageAndInstallsBehindTheLoadingScreen) {
    ASSERT_TRUE(file_write_all("town.cmp",
                               "name = Town\nmap = town\n[stage]\n[playarea]\n40 40\n260 40\n260 200\n40 200\n"
                               "[spawns]\n100 100 5\n[stage]\n"));
    EXPECT_EQ(play_scenario(entry(path, "town.cmp"), false, false, true, false, false), Play_Outcome::Started);
    EXPECT_TRUE(campaign_run.active);
    EXPECT_EQ(campaign_run.campaign.stages.size(), 2u);
    EXPECT_EQ(campaign_run.stem, "town");
    EXPECT_EQ(stage_start_state.progress_key, "town (hardcore)");
    EXPECT_TRUE(stage_start_state.hardcore);
    EXPECT_EQ(game_status.app_mode, App_Mode::Play);
    EXPECT_TRUE(install_state.pending_present);
    EXPECT_TRUE(install_state.loading_request);
    EXPECT_EQ(install_world.ring.size(), 4u * SPLINE_SAMPLES_PER_SEGMENT);  // the curve through the four corners
    EXPECT_EQ(install_world.spawns.size(), 1u);

    int frames = 0;
    while (install_frame_drive() != Install_Drive::Installed && frames++ < 100000) usleep(200);
    EXPECT_TRUE(install_world.installed_map);
    EXPECT_GT(units.n_civilian, 0);
    EXPECT_TRUE(world_snapshot.taken);
    EXPECT_TRUE(worldsnap_matches(path, 0, world_snapshot.ring_in_file));

    // Raw play keeps no progress and reads no campaign text.
    EXPECT_EQ(play_scenario(entry(path, "town.cmp"), true, false, true, false, false), Play_Outcome::Started);
    EXPECT_EQ(stage_start_state.progress_key, "town (raw)");
    EXPECT_FALSE(stage_start_state.hardcore);
    EXPECT_EQ(campaign_run.campaign.stages.size(), 1u);
}

// ---- map-load job ----

TEST_F(Stage_Start_Test, PlaceLoadFromTheCacheInstallsWithoutAPath) {
    dir_make("cache");
    ASSERT_TRUE(cache_write("cache/old_town.map", town_map()));
    campaign_run.active = true;
    start_osm_load("Old Town");
    EXPECT_FALSE(campaign_run.active);  // cleared before the fetch starts
    EXPECT_EQ(osm_load_message(), "Loading \"Old Town\"...");
    start_osm_load("Elsewhere");        // ignored while one runs
    EXPECT_EQ(osm_load_message(), "Loading \"Old Town\"...");
    int frames = 0;
    while (!osm_job_finish() && frames++ < 100000) usleep(200);
    EXPECT_FALSE(osm_load_running());
    EXPECT_EQ(osm_load_message(), "Loaded from cache");
    EXPECT_TRUE(install_world.installed_map);
    EXPECT_GT(units.n_civilian, 0);
    EXPECT_FALSE(world_snapshot.taken);
    EXPECT_TRUE(install_state.pending_path.empty());
    EXPECT_FALSE(path_exists("cache/grid"));
}

TEST_F(Stage_Start_Test, PlaceLoadThatCannotStartItsThreadEnds) {
    thread_start_refusals = 1;
    start_osm_load("Old Town");
    EXPECT_TRUE(osm_load_running());
    EXPECT_FALSE(osm_job_finish());  // an error installs nothing
    EXPECT_FALSE(osm_load_running());
    EXPECT_EQ(osm_load_message(), "Could not start the loading thread");
    thread_start_refusals = 0;
}

TEST(MapLoadBundled, NeubrandenburgComesFromThePlaceCache) {
    std::string cache = std::string(BM_BINARY_DIR) + "/game/cache";
    if (!path_is_file(cache + "/neubrandenburg.map")) GTEST_SKIP() << "the bundled city is not built";
    Osm_Load_Params p;
    p.place = "neubrandenburg";
    p.cache_dir = cache;
    p.overpass_endpoints = "";
    p.geocoder = "http://127.0.0.1:1";  // never asked: the cache answers
    Osm_Build_Result r = osm_load(p);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_GT(r.map.buildings.size(), 1000u);
}
