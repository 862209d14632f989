// The campaigns the game ships, each on a stock map the build makes from an
// extract in maps/src/: they read as their stages on their map, the stages'
// outlines lie inside it and grow stage by stage, each campaign's civilians
// list is what its stages seed when the game plays them on the built map, the daily challenge finds
// a stage of them to roll, the campaign order and the campaign files are
// built-in texts, and every built map is the stock map the program knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "campaign/campaign.h"
#include "campaign/scenario_list.h"
#include "install/stage_outline.h"
#include "campaign/stage_start.h"
#include "config/config.h"
#include "config/stockfiles.h"
#include "globe/daily.h"
#include "globe/globe_pins.h"
#include "install/install.h"
#include "map/osm.h"
#include "mods/mods.h"
#include "platform/files.h"
#include "core/game_status.h"
#include "shell/install_frame.h"
#include "sim/sim_driver.h"
#include "state/camera_motion.h"
#include "sim/worker_pool.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "world/map_finish.h"

namespace {

struct Shipped {
    const char* file;      // in campaigns/
    const char* name;
    const char* map;       // stem in the game folder's maps/
    size_t stages;
    V2 first_inside;       // a point of the first stage (the town's centre), map metres
};

const Shipped SHIPPED[] = {
    {"neubrandenburg.cmp", "Neubrandenburg", "neubrandenburg", 3, {2509, 2482}},
    {"neubrandenburg_region.cmp", "Neubrandenburg and the Tollensesee", "neubrandenburg_region", 5, {10005, 13195}},
    {"liechtenstein.cmp", "Liechtenstein", "liechtenstein", 4, {3923, 10191}},
};

std::string source_file(const std::string& rel) {
    std::string text;
    EXPECT_TRUE(file_read_all(std::string(test_source_dir) + "/" + rel, &text)) << rel;
    return text;
}

std::string built_map(const char* stem) {
    return std::string(test_binary_dir) + "/game/maps/" + stem + ".map";
}

std::vector<std::vector<V2>> stage_rings(const Campaign& c) {
    std::vector<std::vector<V2>> rings(c.stages.size());
    for (size_t s = 0; s < c.stages.size(); ++s) spline_sample_closed(c.stages[s].outline, &rings[s]);
    return rings;
}

// What each stage seeds when the game plays it: the campaign started and
// continued stage by stage, each stage installed on the frames' road, in a
// scratch folder holding copies of the built map and the campaign file.
std::vector<i64> seeded_per_stage(const Shipped& s, const std::string& map_path) {
    std::string map, cmp;
    if (!file_read_all(map_path, &map, (size_t)1 << 30)) return {};
    cmp = source_file(std::string("campaigns/") + s.file);
    Temp_Cwd dir;
    put_file(std::string("maps/") + s.map + ".map", map);
    put_file(std::string("campaigns/") + s.file, cmp);
    config_defaults(config);
    config.osm_cache_dir = "cache";
    sim_pool_init_with(3, false);
    Scenario_Entry e;
    e.name = e.key = s.name;
    e.map = s.map;
    e.map_path = std::string("maps/") + s.map + ".map";
    e.file_path = std::string("campaigns/") + s.file;
    e.map_present = true;
    game_status.app_mode = App_Mode::Menu;
    std::vector<i64> out = campaign_stage_civilians(e, (i64)s.stages);
    install_shutdown();
    install_state = Install_State{};
    campaign_clear();
    sim_thread_stop();
    sim_pool_destroy();
    game_status = Game_Status{};
    camera_intro = Camera_Intro{};  // the installs start the opening flight
    return out;
}

}  // namespace

TEST(StockCampaigns, EachGrowsStageByStageInsideItsMap) {
    for (const Shipped& s : SHIPPED) {
        SCOPED_TRACE(s.file);
        const Campaign c = campaign_parse(source_file(std::string("campaigns/") + s.file));
        EXPECT_EQ(c.name, s.name);
        EXPECT_EQ(c.map, s.map);
        ASSERT_EQ(c.stages.size(), s.stages);
        EXPECT_TRUE(c.geo_valid);
        EXPECT_FALSE(c.welcome.empty());
        EXPECT_FALSE(c.subtitle.empty());
        for (const Campaign_Stage& st : c.stages) {
            EXPECT_GE(st.outline.size(), 3u);
            EXPECT_TRUE(st.spawns.empty());
            EXPECT_TRUE(st.override.empty());
        }
        const std::vector<std::vector<V2>> rings = stage_rings(c);
        EXPECT_TRUE(point_in_ring(rings[0], s.first_inside));
        for (size_t k = 1; k < rings.size(); ++k)
            for (V2 p : rings[k - 1]) EXPECT_TRUE(point_in_ring(rings[k], p)) << "stage " << k + 1;

        const std::string map_path = built_map(s.map);
        if (!path_is_file(map_path)) continue;  // the data targets were not built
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
        // The list the menus and the daily challenge read is what the stages seed.
        if (!c.civilians.empty()) {
            const std::vector<i64> seeded = seeded_per_stage(s, map_path);
            EXPECT_EQ(c.civilians, seeded);
            for (size_t k = 1; k < seeded.size(); ++k) EXPECT_GT(seeded[k], seeded[k - 1]);
        }
        osm_map_destroy(&m);
    }
}

// The daily challenge picks among the stages whose civilians lie in the
// [daily] bounds: on the shipped campaigns alone it rolls, always a stage of
// the campaign over the whole Neubrandenburg extract.
TEST(StockCampaigns, TheDailyChallengeRollsOnTheShippedCampaigns) {
    const Campaign region = campaign_parse(source_file("campaigns/neubrandenburg_region.cmp"));
    ASSERT_EQ(region.civilians.size(), region.stages.size());
    std::unordered_set<i64> daily_stages;
    for (size_t k = 0; k < region.civilians.size(); ++k)
        if (region.civilians[k] >= config.daily_min_civilians && region.civilians[k] <= config.daily_max_civilians)
            daily_stages.insert((i64)k);
    EXPECT_FALSE(daily_stages.empty());

    std::vector<Scenario_Entry> list;
    std::unordered_set<std::string> seen;
    scenario_scan(&list, {}, &seen, std::string(test_source_dir) + "/campaigns", ".cmp", true, nullptr);
    ASSERT_EQ(list.size(), std::size(SHIPPED));
    const std::vector<Scenario_Entry> kept = scenario_list;
    scenario_list = list;
    for (i64 day : {20261219, 20270101, 20270704}) {
        const Daily_Roll r = daily_roll(day);
        ASSERT_TRUE(r.ok) << day;
        EXPECT_EQ(r.campaign, "neubrandenburg_region");
        EXPECT_TRUE(daily_stages.count(r.stage)) << r.stage;
        EXPECT_GE(daily_campaign_entry(r), 0);
    }
    scenario_list = kept;
    scenario_entries_free(&list);
}

// Each campaign has a pin of its own on the globe: the two Neubrandenburg
// ones in northern Germany, Liechtenstein's by the Rhine, far from both.
TEST(StockCampaigns, EachHasItsOwnGlobePin) {
    std::vector<Globe_Pin> pins;
    for (const Shipped& s : SHIPPED) {
        Scenario_Entry e;
        e.map_path = built_map(s.map);
        e.file_path = std::string(test_source_dir) + "/campaigns/" + s.file;
        if (!path_is_file(e.map_path)) GTEST_SKIP() << "the stock maps are not built";
        Globe_Pin pin;
        ASSERT_TRUE(globe_entry_place(e, &pin)) << s.file;
        pins.push_back(pin);
    }
    auto km = [](const Globe_Pin& a, const Globe_Pin& b) {  // haversine, kilometres
        const f64 d = M_PI / 180, h = std::pow(std::sin((b.lat - a.lat) * d / 2), 2) +
                                          std::cos(a.lat * d) * std::cos(b.lat * d) * std::pow(std::sin((b.lon - a.lon) * d / 2), 2);
        return 2 * 6371.0 * std::asin(std::sqrt(h));
    };
    EXPECT_NEAR(pins[0].lat, 53.56, 0.05);
    EXPECT_NEAR(pins[0].lon, 13.26, 0.05);
    EXPECT_NEAR(pins[2].lat, 47.14, 0.05);
    EXPECT_NEAR(pins[2].lon, 9.52, 0.05);
    EXPECT_LT(km(pins[0], pins[1]), 5.0);
    EXPECT_GT(km(pins[0], pins[1]), 0.3);  // two pins, not one on the other
    EXPECT_GT(km(pins[0], pins[2]), 500.0);
    EXPECT_GT(km(pins[1], pins[2]), 500.0);
}

TEST(StockCampaigns, TheBundledCityIsFirstInTheCampaignOrder) {
    std::vector<std::string> paths;
    for (const Shipped& s : SHIPPED) paths.push_back(std::string("campaigns/") + s.file);
    std::sort(paths.begin(), paths.end());
    campaign_order_apply(&paths, source_file("campaigns/order.txt"), ".cmp");
    ASSERT_EQ(paths.size(), std::size(SHIPPED));
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(paths[i], std::string("campaigns/") + SHIPPED[i].file);
}

// Every stock map the build makes must be the one whose hash the program
// knows, or every run on it counts as one on a changed map (no rank, no
// achievements). A change to the map build that alters a file fails here
// with the hash to write in.
TEST(StockCampaigns, EveryBuiltMapIsTheStockMapTheProgramKnows) {
    for (const Shipped& s : SHIPPED) {
        SCOPED_TRACE(s.map);
        const std::string map_path = built_map(s.map);
        if (!path_is_file(map_path)) continue;
        Osm_Map m;
        const Map_Read_Result r = cache_read(map_path, true, &m);
        osm_map_destroy(&m);
        ASSERT_TRUE(r.ok) << r.error;
        const Stock_Map* known = nullptr;
        for (const Stock_Map& k : stock_maps)
            if (std::string(k.stem) == s.map) known = &k;
        ASSERT_NE(known, nullptr);
        EXPECT_EQ(known->hash, r.hash) << std::hex << "the built map's hash is 0x" << r.hash;

        stock_files = Stock_Files_State{};
        stock_check_map(map_path, r.hash);
        EXPECT_EQ(stock_files.changed, 0);
        stock_check_map(map_path, r.hash ^ 1);  // a changed copy is marked
        EXPECT_EQ(stock_files.changed, stock_bit(Stock_File::Map));
        stock_files = Stock_Files_State{};
    }
}

// Every file of the campaigns folder, the order file too, is its own
// built-in copy (so a write-back puts the order back with the campaigns): an
// unchanged campaign is not marked, an edited one is.
TEST(StockCampaigns, TheCampaignsFolderIsBuiltInWithItsOrder) {
    std::vector<Dir_Entry> entries;
    ASSERT_TRUE(dir_list(std::string(test_source_dir) + "/campaigns", &entries));
    std::vector<std::string> on_disk, built_in;
    for (const Dir_Entry& e : entries) on_disk.push_back(e.name);
    for (const Stock_Text& t : stock_builtin_campaigns()) {
        built_in.push_back(t.name);
        EXPECT_EQ(t.text, source_file(std::string("campaigns/") + t.name)) << t.name;
    }
    std::sort(on_disk.begin(), on_disk.end());
    EXPECT_EQ(built_in, on_disk);
    EXPECT_NE(std::find(built_in.begin(), built_in.end(), "order.txt"), built_in.end());

    for (const Shipped& s : SHIPPED) {
        const std::string text = source_file(std::string("campaigns/") + s.file);
        stock_files = Stock_Files_State{};
        stock_check_campaign(std::string("campaigns/") + s.file, text);
        EXPECT_EQ(stock_files.changed, 0) << s.file;
        stock_check_campaign(std::string("campaigns/") + s.file, text + "# edited\n");
        EXPECT_EQ(stock_files.changed, stock_bit(Stock_File::Campaign)) << s.file;
    }
    stock_files = Stock_Files_State{};
}
