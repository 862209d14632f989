// The builder's elements assembled into a map record: an empty builder gives
// an empty drawn map, and a builder whose bounds do not start at the origin
// gives points and an origin moved by the bounds' corner.
#include <gtest/gtest.h>

#include "install/builder.h"
#include "install/builder_assemble.h"

namespace {

struct Builder_Assemble : ::testing::Test {
    void SetUp() override { builder_reset(); }
    void TearDown() override { builder_reset(); }
};

}  // namespace

TEST_F(Builder_Assemble, EmptyBuilderGivesAZeroSizeDrawnMap) {
    Osm_Map m = builder_assemble();
    EXPECT_EQ(m.size[0], 0);
    EXPECT_EQ(m.size[1], 0);
    EXPECT_TRUE(m.buildings.empty());
    EXPECT_EQ(m.source, MAP_SOURCE_NONE);
}

TEST_F(Builder_Assemble, ShiftedBoundsMoveThePointsAndTheOrigin) {
    Builder_State& b = builder;
    b.geo_origin[0] = 13.0;
    b.geo_origin[1] = 53.0;
    b.geo_scale[0] = 67000;
    b.geo_scale[1] = 111320;
    Ed_Building bl;
    bl.points = {{-6, 0}, {4, 0}, {4, 10}, {-6, 10}};
    bl.height_dm = 125;
    bl.roof = 3;
    bl.kind = 2;
    bl.source_id = 77;
    b.buildings.push_back(bl);
    b.roads.push_back({{{-6, 20}, {30, 20}}, 8, 1, 5});
    const i32 t = builder_place_cat("education/library");
    b.places = {{{0, 5}, t, 1}, {{1, 5}, 9, 0}};  // the second names no type
    builder_bounds_update();
    ASSERT_EQ(b.bounds.min.x, -6);
    const Osm_Map m = builder_assemble();
    ASSERT_EQ(m.buildings.size(), 1u);
    EXPECT_EQ(m.building_points[(size_t)m.buildings[0].first].x, 0);  // -6 + 6
    EXPECT_EQ(m.building_points[(size_t)m.buildings[0].first + 1].x, 10);
    EXPECT_DOUBLE_EQ(m.origin_lon, 13.0 - 6.0 / 67000);
    EXPECT_DOUBLE_EQ(m.origin_lat, 53.0);
    EXPECT_EQ(m.buildings[0].height_dm, 125);
    EXPECT_EQ(m.buildings[0].roof, 3);
    EXPECT_EQ(m.buildings[0].kind, 2);
    EXPECT_EQ(m.buildings[0].id, 77u);
    ASSERT_EQ(m.roads.size(), 1u);
    EXPECT_EQ(m.roads[0].road.bridge, 1);
    ASSERT_EQ(m.places.size(), 1u);
    EXPECT_EQ(m.places[0].pos.x, 6);
    EXPECT_EQ(m.places[0].flagged, 1);
    EXPECT_EQ(m.size[0], b.bounds.max.x - b.bounds.min.x);
    EXPECT_EQ(m.source, b.source);
}
