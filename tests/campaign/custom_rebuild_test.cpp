#include <gtest/gtest.h>

#include "campaign/custom_rebuild.h"
#include "lang/lang.h"
#include "map/geobuild.h"
#include "state/menu_status.h"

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
