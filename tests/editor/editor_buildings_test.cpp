// Buildings and places: which place types which building, the point inside a
// footprint where a new place goes, and the heights view's colour ramp.
#include <gtest/gtest.h>

#include "editor_doc_fixture.h"

#include "config/config.h"
#include "editor/editor_buildings.h"
#include "editor/editor_state.h"
#include "install/builder.h"

namespace {

struct Editor_Buildings : ::testing::Test {
    void SetUp() override { builder_reset(); }
    void TearDown() override {
        builder_reset();
        editor = Editor_State{};
    }
};

}  // namespace

TEST_F(Editor_Buildings, PlacesTypeOneBuildingEach) {
    // Two overlapping buildings, a place in both, one in the first only, one outside.
    builder.buildings = {ed_square(0, 0, 20), ed_square(10, 10, 20)};
    builder.places = {{{15, 15}, 0, 0}, {{5, 5}, 0, 0}, {{100, 100}, 0, 0}};
    std::vector<i64> map = editor_building_place_map();
    EXPECT_EQ(map, (std::vector<i64>{0, -1}));
    EXPECT_EQ(editor_building_place(0), 0);  // the lower-numbered of its two places
    EXPECT_EQ(editor_building_place(1), 0);
    EXPECT_EQ(editor_building_place(5), -1);
    std::vector<i64> in;
    const i64 second[] = {1};
    editor_places_in(second, &in);
    EXPECT_EQ(in, (std::vector<i64>{0}));
    // The grid path (more than 16 buildings) finds the same.
    for (int i = 0; i < 20; ++i) builder.buildings.push_back(ed_square(500 + 30 * (f32)i, 0, 10));
    std::vector<i64> all;
    for (i64 i = 0; i < (i64)builder.buildings.size(); ++i) all.push_back(i);
    editor_places_in(all, &in);
    EXPECT_EQ(in, (std::vector<i64>{0, 1}));
}

TEST_F(Editor_Buildings, InteriorPointOfAU) {
    // A U: the box's middle lies in the gap between the arms.
    const std::vector<V2> u = {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    V2 p = ed_interior_point(u);
    EXPECT_TRUE(ed_inside_ring(u, p)) << p.x << "," << p.y;
    const std::vector<V2> sq = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(ed_interior_point(sq).x, 5);
    EXPECT_EQ(ed_interior_point({}).x, 0);
}

TEST_F(Editor_Buildings, HeightRamp) {
    const f32 floor = config.height_ramp_floor;
    EXPECT_EQ(ed_height_colour(2, 60), rgba8_pack(config.col_height_ramp[0]));
    EXPECT_EQ(ed_height_colour(60, 60), rgba8_pack(config.col_height_ramp[4]));
    EXPECT_EQ(ed_height_colour(0, 60), rgba8_pack(config.col_height_unknown));
    // The tallest no taller than the floor: every known height takes the top stop.
    EXPECT_EQ(ed_height_colour(1, floor), rgba8_pack(config.col_height_ramp[4]));
}

TEST_F(Editor_Buildings, MeshCoversEveryFootprintUntilNoneIsLeft) {
    builder.buildings = {ed_square(0, 0, 10), ed_square(20, 0, 10)};
    editor_rebuild_buildings();
    EXPECT_EQ(builder.building_mesh.vertices, 12);
    builder.buildings.clear();
    editor_rebuild_buildings();
    EXPECT_EQ(builder.building_mesh.vertices, 0);
}
