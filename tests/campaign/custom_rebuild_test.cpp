#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "campaign/custom_rebuild.h"
#include "config/config.h"
#include "lang/lang.h"
#include "map/geobuild.h"
#include "state/menu_status.h"
#include "support/temp_dir.h"

TEST(CustomRebuild, MetaKeys) {
    struct Case {
        const char* text;
        bool ok;
        f64 lat, lon;
        f32 radius;
        const char* country;
    } cases[] = {
        {"custom_center_lat = 53.5\r\ncustom_center_lon=13.25\ncustom_radius = 1500.0\ncustom_country = DE\n", true, 53.5,
         13.25, 1500, "DE"},
        {"custom_center_lat = 1\ncustom_center_lon = 2\ncustom_radius = 0\n", false, 1, 2, 0, ""},
        {"custom_center_lat = 1\ncustom_center_lon = 2\ncustom_radius = -5\n", false, 1, 2, -5, ""},
        // A key seen again replaces the earlier value.
        {"custom_center_lat = 1\ncustom_center_lat = 3\ncustom_center_lon = 2\ncustom_radius = 10\n", true, 3, 2, 10, ""},
        // A value that does not parse whole does not count.
        {"custom_center_lat = 1x\ncustom_center_lon = 2\ncustom_radius = 10\n", false, 0, 2, 10, ""},
        {"custom_center_lon = 2\ncustom_radius = 10\nno equals sign\n", false, 0, 2, 10, ""},
        // A radius no float holds does not count either (the earlier one stays).
        {"custom_center_lat = 1\ncustom_center_lon = 2\ncustom_radius = 10\ncustom_radius = 1e39\n", true, 1, 2, 10, ""},
        {"custom_center_lat = 1\ncustom_center_lon = 2\ncustom_radius = -1e300\n", false, 1, 2, 0, ""},
    };
    for (const Case& c : cases) {
        Custom_Meta m = custom_meta_parse(c.text);
        EXPECT_EQ(m.ok, c.ok) << c.text;
        EXPECT_DOUBLE_EQ(m.centre_lat, c.lat) << c.text;
        EXPECT_DOUBLE_EQ(m.centre_lon, c.lon) << c.text;
        EXPECT_FLOAT_EQ(m.radius, c.radius) << c.text;
        EXPECT_EQ(m.country, c.country) << c.text;
    }
}

TEST(CustomRebuild, RefusalsStartNothing) {
    Scenario_Entry e;
    e.name = e.map = "gone";
    e.file_path = "/nonexistent/gone.cmp";
    custom_rebuild(e);
    EXPECT_EQ(menu_status, lang_get("custom.damaged"));
    EXPECT_EQ(custom_slot.job, nullptr);

    // A job in the slot: a second rebuild is refused before anything is read.
    custom_slot.job = std::make_unique<Custom_Job>();
    custom_rebuild(e);
    EXPECT_EQ(menu_status, lang_get("custom.busy"));
    custom_slot.job.reset();
}

TEST(CustomRebuild, OwnMapIsRebuiltWhereItsEntryReadsIt) {
    Temp_Cwd cwd;
    put_file("steam_cloud/mymaps/town.cmp",
             "custom_center_lat = 53.5\ncustom_center_lon = 13.25\ncustom_radius = 1500\ncustom_country = DE\n");
    const std::string saved_url = config.custom_data_url;
    config.custom_data_url = "no_such_data";
    Scenario_Entry e;
    e.name = e.map = "town";
    e.user = true;
    e.file_path = "steam_cloud/mymaps/town.cmp";
    custom_rebuild(e);
    ASSERT_NE(custom_slot.job, nullptr);
    Custom_Job& job = *custom_slot.job;
    EXPECT_EQ(job.maps_dir, "steam_cloud/mymaps");
    EXPECT_EQ(job.out_stem, "town");
    EXPECT_TRUE(job.keep_campaign);
    // The worker owns the job until it is done; it fails on the missing data.
    for (int i = 0; i < 1000 && job.done.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(job.done.load(), 1u);
    custom_slot.job.reset();
    config.custom_data_url = saved_url;
}
