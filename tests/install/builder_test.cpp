// The map builder's record: the stage list keeps a valid current stage and
// unique uids, settings read as leading digits, place types intern in order,
// the bounds follow the data source, a reset empties everything but the uid
// counter, and a map record loads element by element.
#include <gtest/gtest.h>

#include "install/builder.h"

namespace {

struct Builder : ::testing::Test {
    void SetUp() override { builder_reset(); }
    void TearDown() override { builder_reset(); }
};

// Three stages, each with one setting "n" = its number, the middle current.
void three_stages() {
    builder_cur_stage()->settings.push_back({"n", "1"});
    builder_stage_add();
    builder_stage_add();
    builder.stages[1].settings[0].value = "2";
    builder.stages[2].settings[0].value = "3";
    builder.cur_stage = 1;
}

}  // namespace

TEST_F(Builder, StageUidsStayUniqueAcrossResets) {
    i64 first = builder_cur_stage()->uid;
    EXPECT_EQ(builder.stages.size(), 1u);
    builder_reset();
    EXPECT_TRUE(builder.stages.empty());
    EXPECT_EQ(builder_cur_stage()->uid, first + 1);
    builder_stage_insert_before();
    ASSERT_EQ(builder.stages.size(), 2u);
    EXPECT_EQ(builder.cur_stage, 0);
    EXPECT_EQ(builder.stages[0].uid, first + 2);
    EXPECT_EQ(builder.stages[1].uid, first + 1);
}

TEST_F(Builder, StageStepAddDelete) {
    builder_cur_stage();
    builder_stage_delete();  // one stage: nothing
    EXPECT_EQ(builder.stages.size(), 1u);

    three_stages();
    EXPECT_EQ(builder_stage_add(), 2);  // the middle stage only moves on
    EXPECT_EQ(builder.stages.size(), 3u);
    EXPECT_EQ(builder_stage_add(), 3);  // the last is copied
    builder.stages[3].settings[0].value = "x";
    EXPECT_EQ(builder.stages[2].settings[0].value, "3");
    EXPECT_NE(builder.stages[3].uid, builder.stages[2].uid);
    builder_stage_delete();
    EXPECT_EQ(builder.stages.size(), 3u);
    EXPECT_EQ(builder.cur_stage, 2);  // deleting the last makes the one before current

    builder.cur_stage = 1;
    builder.stage_sel_kind = 1;
    builder.stage_sel_index = 4;
    builder.stage_view_dirty = false;
    EXPECT_EQ(builder_stage_step(1 - 1), 2);  // no change keeps the selection
    EXPECT_EQ(builder.stage_sel_index, 4);
    EXPECT_FALSE(builder.stage_view_dirty);
    builder_stage_step(-5);
    EXPECT_EQ(builder.cur_stage, 0);
    EXPECT_EQ(builder.stage_sel_kind, 0);
    EXPECT_EQ(builder.stage_sel_index, -1);
    EXPECT_TRUE(builder.stage_view_dirty);
}

TEST_F(Builder, StageIntReadsLeadingDigits) {
    struct Case {
        const char* value;
        i64 want;
    } cases[] = {{"12 zombies", 12}, {"-3", 0}, {" 7", 0}, {"", 0}, {"0042", 42}, {"99999999999999999999999", 999999999999999999}};
    for (const Case& c : cases) {
        builder_reset();
        builder_cur_stage()->settings = {{"outbreak.other", "5"}, {"outbreak.spawns", c.value}, {"outbreak.spawns", "8"}};
        EXPECT_EQ(builder_stage_int("outbreak.spawns"), c.want) << c.value;
    }
    EXPECT_EQ(builder_stage_int("outbreak.missing"), 0);
}

TEST_F(Builder, PlaceTypesInternInOrder) {
    EXPECT_EQ(builder_place_cat("school"), 0);
    EXPECT_EQ(builder_place_cat("shop"), 1);
    EXPECT_EQ(builder_place_cat("school"), 0);
    EXPECT_EQ(builder_place_cat("pub"), 2);
    builder_reset();
    EXPECT_EQ(builder_place_cat("pub"), 0);
}

TEST_F(Builder, BoundsFollowTheSource) {
    struct Case {
        i32 source;
        bool extent;
        V2 first;  // a building corner; none when x is NaN
        V2 want_min;
    } cases[] = {
        {MAP_SOURCE_NONE, false, {NAN, 0}, {-50, -40}},  // drawn: water counts
        {MAP_SOURCE_OSM, false, {NAN, 0}, {-50, -40}},   // nothing else there: water counts
        {MAP_SOURCE_OSM, true, {3.5f, 7.2f}, {0, 0}},
        {MAP_SOURCE_OSM, true, {-5.3f, 1}, {-6, 0}},
    };
    for (const Case& c : cases) {
        builder_reset();
        builder.source = c.source;
        builder.extent = {{0, 0}, {100, 80}};
        builder.extent_known = c.extent;
        builder.water_areas.push_back({{{-50, -40}, {10, -40}, {10, 10}}});
        if (!std::isnan(c.first.x)) builder.buildings.push_back({{c.first, {c.first.x + 4, c.first.y}, {c.first.x, 20}}});
        builder_bounds_update();
        EXPECT_FLOAT_EQ(builder.bounds.min.x, c.want_min.x) << c.source << c.extent;
        EXPECT_FLOAT_EQ(builder.bounds.min.y, c.want_min.y) << c.source << c.extent;
    }
    builder_reset();
    builder_bounds_update();
    EXPECT_EQ(builder.bounds.max.x, 0);
}

TEST_F(Builder, ResetEmptiesAndLoadFillsFromARecord) {
    Osm_Map m;
    m.size[0] = 200;
    m.size[1] = 100;
    m.source = MAP_SOURCE_OSM;
    m.mx = 70000;
    m.my = 111000;
    m.building_points = {{10, 10}, {20, 10}, {20, 20}, {30, 30}, {40, 30}};
    Osm_Building tri{};
    tri.first = 0;
    tri.count = 3;
    tri.id = 77;
    tri.height_dm = 95;
    Osm_Building two = tri;  // 2 points: left out
    two.first = 3;
    two.count = 2;
    m.buildings = {tri, two};
    m.road_points = {{5, 5}};
    Osm_Shape road{};
    road.count = 1;  // a road of one point still loads
    road.road.bridge = 3;
    m.roads = {road};
    m.place_types = {"pub", "school"};
    m.places = {{{15, 12}, 1, 1}, {{1, 1}, 9, 0}};  // the second names no type
    m.no_civ = {{{1, 2}, 30}};
    m.sealed = {{{0, 0}, {2, 3}}};
    builder_load_map(m, "town");

    EXPECT_EQ(builder.map_stem, "town");
    ASSERT_EQ(builder.buildings.size(), 1u);
    EXPECT_EQ(builder.buildings[0].height_dm, 95);
    EXPECT_EQ(builder.buildings[0].bbox_max.x, 20);
    ASSERT_EQ(builder.roads.size(), 1u);
    EXPECT_EQ(builder.roads[0].bridge, 1);
    EXPECT_TRUE(builder.source_ids.count(77));
    EXPECT_FALSE(builder.source_ids.count(0));
    ASSERT_EQ(builder.places.size(), 1u);
    EXPECT_EQ(builder.place_types[(size_t)builder.places[0].type], "school");
    EXPECT_EQ(builder.bounds.min.x, 0);  // the extent counts on a map from data
    ASSERT_EQ(builder.no_civ.size(), 1u);
    EXPECT_EQ(builder.no_civ[0].centre.y, 2);
    EXPECT_EQ(builder.sealed_positions.size(), 6u);
    EXPECT_EQ(builder.sealed_colours[0], SEALED_OVERLAY_COLOUR);
    EXPECT_TRUE(builder.sealed_from_file);
    EXPECT_TRUE(builder.roads_dirty && builder.buildings_dirty && builder.water_dirty && builder.greens_dirty);

    Water_Job job;
    builder.water_job = &job;
    builder.water_preview.land = {1};
    u64 version = builder.water_version;
    builder_reset();
    builder.water_job = nullptr;
    EXPECT_TRUE(job.stale);
    EXPECT_EQ(builder.water_version, version + 1);
    EXPECT_TRUE(builder.buildings.empty() && builder.places.empty() && builder.place_types.empty());
    EXPECT_TRUE(builder.source_ids.empty() && builder.sealed_positions.empty() && builder.map_stem.empty());
    EXPECT_EQ(builder.source, MAP_SOURCE_NONE);
    EXPECT_FALSE(builder.geo_known || builder.extent_known || builder.sealed_from_file);
    EXPECT_EQ(builder.stage_sel_index, -1);
}
