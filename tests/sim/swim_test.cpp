// The swim field's layout over a small grid: land on the left, water on the
// right, a row of building cells across the land.
#include <gtest/gtest.h>
#include <algorithm>
#include "sim/swim.h"
#include "world/buildings.h"

TEST(SwimBuild, OpenWetLinkedCellsAndOneShoreEntryPerCoarseRow) {
    Buildings b;
    buildings_grid_alloc(&b, {38, 38});  // 20 x 20 cells of 2 m
    ASSERT_EQ(b.cols, 20);
    for (i64 y = 0; y < b.rows; ++y)
        for (i64 x = 0; x < b.cols; ++x)
            b.cells[(size_t)(y * b.cols + x)] = x >= 10 ? Cell_Water : (x == 4 ? Cell_Building : Cell_Open);
    Swim_Field s;
    swim_build(&s, &b, {38, 38}, 1.0f, Par_Runner{});  // held to 4 m: two fine cells a side
    EXPECT_EQ(s.cell_size, 4.0f);
    ASSERT_EQ(s.cols, 10);
    ASSERT_EQ(s.rows, 10);
    EXPECT_EQ(s.open_count, 100);
    auto at = [&](i64 x, i64 y) { return s.open[(size_t)(y * s.cols + x)]; };
    EXPECT_EQ(at(3, 3) & Swim_Wet, 0);
    EXPECT_TRUE(at(5, 3) & Swim_Wet);
    EXPECT_TRUE(at(0, 3) & Swim_Link_X);
    EXPECT_FALSE(at(1, 3) & Swim_Link_X);  // a building cell stands beyond its last column
    EXPECT_TRUE(at(4, 3) & Swim_Link_X);   // land to water
    EXPECT_FALSE(at(9, 3) & Swim_Link_X);  // nothing beyond the grid
    EXPECT_TRUE(at(3, 8) & Swim_Link_Y);
    EXPECT_FALSE(at(3, 9) & Swim_Link_Y);
    // The shore is fine column 9; within a 6 x 6 block a coarse water cell is listed once.
    ASSERT_EQ(s.shore_ci.size(), 10u);
    for (size_t k = 0; k < s.shore_ci.size(); ++k) {
        EXPECT_EQ(s.shore_ci[k] % b.cols, 9);
        EXPECT_EQ(s.shore_wc[k], (i32)(k * s.cols + 5));
    }
    EXPECT_TRUE(std::all_of(s.dist.begin(), s.dist.end(), [](u16 d) { return d == 0xFFFF; }));
}
