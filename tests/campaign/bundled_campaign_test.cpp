// The campaign shipped for the bundled city: it reads as three stages on the
// bundled map, its outlines lie inside that map and grow stage by stage, and
// the campaign order lists it first.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "campaign/campaign.h"
#include "install/stage_outline.h"
#include "campaign/stage_start.h"
#include "config/stockfiles.h"
#include "mods/mods.h"
#include "map/osm.h"
#include "platform/files.h"
#include "support/test_paths.h"
#include "world/map_finish.h"

namespace {

std::string source_file(const char* rel) {
    std::string text;
    EXPECT_TRUE(file_read_all(std::string(test_source_dir) + "/" + rel, &text)) << rel;
    return text;
}

}  // namespace

TEST(BundledCampaign, ThreeStagesGrowingFromTheOldTownInsideTheMap) {
    Campaign c = campaign_parse(source_file("campaigns/neubrandenburg.cmp"));
    EXPECT_EQ(c.name, "Neubrandenburg");
    EXPECT_EQ(c.map, "neubrandenburg");
    ASSERT_EQ(c.stages.size(), 3u);
    EXPECT_TRUE(c.geo_valid);
    EXPECT_FALSE(c.welcome.empty());

    std::vector<std::vector<V2>> rings(3);
    for (size_t s = 0; s < 3; ++s) {
        EXPECT_GE(c.stages[s].outline.size(), 3u);
        EXPECT_TRUE(c.stages[s].spawns.empty());
        EXPECT_TRUE(c.stages[s].override.empty());
        spline_sample_closed(c.stages[s].outline, &rings[s]);
    }
    // The market square of the old town is inside the first stage.
    EXPECT_TRUE(point_in_ring(rings[0], V2{2509, 2482}));
    for (size_t s = 1; s < 3; ++s)
        for (V2 p : rings[s - 1]) EXPECT_TRUE(point_in_ring(rings[s], p)) << "stage " << s + 1;

    std::string map_path = std::string(test_binary_dir) + "/game/maps/neubrandenburg.map";
    if (!path_is_file(map_path)) GTEST_SKIP() << "the bundled city is not built";
    Osm_Map m;
    ASSERT_TRUE(cache_read(map_path, false, &m).ok);
    // The campaign's frame is the map's, so nothing is shifted when it is played.
    EXPECT_LT(std::fabs((c.origin_lon - m.origin_lon) * m.mx), 0.5);
    EXPECT_LT(std::fabs((c.origin_lat - m.origin_lat) * m.my), 0.5);
    EXPECT_NEAR(c.map_mx, m.mx, 0.01);
    EXPECT_NEAR(c.map_my, m.my, 0.01);
    for (const std::vector<V2>& ring : rings)
        for (V2 p : ring) {
            EXPECT_GT(p.x, 100.0f);
            EXPECT_GT(p.y, 100.0f);
            EXPECT_LT(p.x, m.size[0] - 100.0f);
            EXPECT_LT(p.y, m.size[1] - 100.0f);
        }
    osm_map_destroy(&m);
}

TEST(BundledCampaign, FirstInTheCampaignOrder) {
    std::string order = source_file("campaigns/order.txt");
    size_t at = 0;
    std::string first;
    while (at < order.size() && first.empty()) {
        size_t e = order.find('\n', at);
        if (e == std::string::npos) e = order.size();
        std::string line = order.substr(at, e - at);
        if (!line.empty() && line[0] != '#') first = line;
        at = e + 1;
    }
    EXPECT_EQ(first, "neubrandenburg");
}

// The bundled city is one of the program's stock maps: the file the build
// makes must be the one whose hash the program knows, or every run on it
// counts as one on a changed map (no rank, no achievements). A change to the
// map build that alters the file fails here with the hash to write in.
TEST(BundledCampaign, TheBuiltCityIsTheStockMapTheProgramKnows) {
    std::string map_path = std::string(test_binary_dir) + "/game/maps/neubrandenburg.map";
    if (!path_is_file(map_path)) GTEST_SKIP() << "the bundled city is not built";
    Osm_Map m;
    const Map_Read_Result r = cache_read(map_path, true, &m);
    osm_map_destroy(&m);
    ASSERT_TRUE(r.ok) << r.error;
    const Stock_Map* city = nullptr;
    for (const Stock_Map& s : stock_maps)
        if (std::string(s.stem) == "neubrandenburg") city = &s;
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->hash, r.hash) << std::hex << "the built map's hash is 0x" << r.hash;

    stock_files = Stock_Files_State{};
    stock_check_map(map_path, r.hash);
    EXPECT_EQ(stock_files.changed, 0);
    stock_check_map(map_path, r.hash ^ 1);  // a changed copy is marked
    EXPECT_NE(stock_files.changed, 0);
    stock_files = Stock_Files_State{};
}

// The shipped campaign is its own built-in copy: an unchanged file on disk is
// not marked, an edited one is.
TEST(BundledCampaign, TheShippedCampaignIsAStockFile) {
    const std::string text = source_file("campaigns/neubrandenburg.cmp");
    stock_files = Stock_Files_State{};
    stock_check_campaign("campaigns/neubrandenburg.cmp", text);
    EXPECT_EQ(stock_files.changed, 0);
    stock_check_campaign("campaigns/neubrandenburg.cmp", text + "# edited\n");
    EXPECT_EQ(stock_files.changed, stock_bit(Stock_File::Campaign));
    stock_files = Stock_Files_State{};
}
