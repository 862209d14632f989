// EXPAND MAP's squares of the document: the square of a point, the squares
// the geometry touches and covers, and the squares offered around one.
#include <gtest/gtest.h>

#include "install/builder.h"
#include "install/builder_tiles.h"

namespace {

struct Builder_Tiles : ::testing::Test {
    void SetUp() override {
        builder_reset();
        builder.tile_size = 1500;
    }
    void TearDown() override { builder_reset(); }
};

}  // namespace

TEST_F(Builder_Tiles, SquareOfAPoint) {
    const struct {
        V2 p;
        Tile want;
    } cases[] = {{{-0.5f, 10}, {-1, 0}}, {{1500, 1500}, {1, 1}}, {{0, 0}, {0, 0}}, {{1499.9f, -1500}, {0, -1}},
                 {{-1500.5f, -3001}, {-2, -3}}};
    for (const auto& c : cases) EXPECT_EQ(builder_tile_of(c.p), c.want) << c.p.x << "," << c.p.y;
}

TEST_F(Builder_Tiles, TouchedAndCoveredSquares) {
    Builder_State& b = builder;
    // One building across squares (0, 0) and (1, 0): both touched, neither covered.
    Ed_Building wide;
    wide.points = {{1400, 10}, {1600, 10}, {1600, 40}};
    wide.bbox_min = {1400, 10};
    wide.bbox_max = {1600, 40};
    b.buildings = {wide};
    b.greens = {Ed_Green{{{-5000, -5000}, {5000, -5000}, {5000, 5000}}, 0, 0, 0}};  // greens touch nothing
    builder_mark_tiles_from_geometry();
    EXPECT_EQ(b.expand_touched, (std::unordered_set<Tile, Tile_Hash>{{0, 0}, {1, 0}}));
    EXPECT_TRUE(b.expand_fetched.empty());

    // A 3 x 3 block of touched squares (road, water area and water line points) covers only its centre.
    b.buildings.clear();
    b.expand_touched.clear();
    Ed_Road r;
    Ed_Water_Area a;
    Ed_Water_Line l;
    for (i64 y = -1; y <= 1; ++y)
        for (i64 x = -1; x <= 1; ++x) {
            const V2 p{(f32)x * 1500 + 700, (f32)y * 1500 + 700};
            (y < 0 ? r.points : y == 0 ? a.points : l.points).push_back(p);
        }
    b.roads = {r};
    b.water_areas = {a};
    b.water_lines = {l};
    builder_mark_tiles_from_geometry();
    EXPECT_EQ(b.expand_touched.size(), 9u);
    EXPECT_EQ(b.expand_fetched, (std::unordered_set<Tile, Tile_Hash>{{0, 0}}));

    // Without a square size nothing is marked.
    b.expand_touched.clear();
    b.expand_fetched.clear();
    b.tile_size = 0;
    builder_mark_tiles_from_geometry();
    EXPECT_TRUE(b.expand_touched.empty());
}

TEST_F(Builder_Tiles, SquaresOfferedAroundOne) {
    Builder_State& b = builder;
    b.expand_fetched = {{0, 0}, {4, 4}};
    b.expand_state = {{{1, 1}, 2}, {{2, 2}, 0}, {{-1, 0}, 1}, {{9, 9}, 0}};  // failed, queued, fetching, far off
    std::unordered_set<Tile, Tile_Hash> into;
    add_near({0, 0}, &into);
    EXPECT_EQ(into.size(), 81u - 5u);
    for (Tile t : {Tile{0, 0}, Tile{4, 4}, Tile{1, 1}, Tile{2, 2}, Tile{-1, 0}, Tile{5, 0}}) EXPECT_FALSE(into.count(t));
    EXPECT_TRUE(into.count({-4, 4}));
}
