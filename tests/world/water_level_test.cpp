// The water level map: the coarse open-water distance grid, the fade to deep
// water it drives, and the same bytes on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "world/water_depth.h"

namespace {

// Open water with a land strip down the west edge; depth grows with x.
Water_Depth_Map lake(i64 w, i64 h, f32 texel) {
    Water_Depth_Map d;
    d.w = w;
    d.h = h;
    d.texel = texel;
    d.depth.resize((size_t)(w * h));
    for (i64 y = 0; y < h; ++y)
        for (i64 x = 0; x < w; ++x) d.depth[(size_t)(y * w + x)] = (u8)std::min<f32>(255, (f32)x * texel);
    return d;
}

// Runs chunks in reverse, as a pool might finish them.
void reversed(void*, i64 count, i64 chunk, void* user, Par_Callback cb) {
    i64 n = (count + chunk - 1) / chunk;
    for (i64 c = n - 1; c >= 0; --c) cb(c * chunk, std::min(count, (c + 1) * chunk), c, 0, user);
}

TEST(WaterOpenDist, CoarseGridFollowsTheTexelSize) {
    struct Case {
        i64 w, h;
        f32 texel;
        i64 factor, cols, rows;
    } cases[] = {
        {1000, 500, 4, 8, 125, 63},   // round(32 / 4)
        {1000, 500, 40, 1, 1000, 500},
        {10, 10, 5, 6, 2, 2},         // round(6.4)
    };
    for (const Case& c : cases) {
        Water_Open_Grid g;
        water_open_dist(lake(c.w, c.h, c.texel), &g);
        EXPECT_EQ(g.factor, c.factor) << c.texel;
        EXPECT_EQ(g.cols, c.cols);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.dist.size(), (size_t)(c.cols * c.rows));
    }
    // Texel 64 (x = 64 at 4 m) is the first at 255 m or more, in coarse column 8.
    Water_Open_Grid g;
    water_open_dist(lake(1000, 500, 4), &g);
    EXPECT_EQ(g.dist[7], 0);
    EXPECT_FLOAT_EQ(g.dist[8], 32);  // one coarse step of 8 x 4 m
    EXPECT_FLOAT_EQ(g.dist[124], 32 * 117);
    Water_Open_Grid none;
    water_open_dist(Water_Depth_Map{}, &none);
    EXPECT_TRUE(none.dist.empty());
}

// One water texel near land in the middle of deep water, one texel a coarse
// cell (40 m): each cell's distance is its straight steps times 40 plus its
// diagonal steps times 40 * sqrt(2), found by the forward pass (below and
// right of the island) or the backward pass (above and left).
TEST(WaterOpenDist, DiagonalStepsCostTheSquareRootOfTwo) {
    Water_Depth_Map d;
    d.w = d.h = 9;
    d.texel = 40;
    d.depth.assign(81, 255);
    d.depth[4 * 9 + 4] = 30;
    Water_Open_Grid g;
    water_open_dist(d, &g);
    ASSERT_EQ(g.factor, 1);
    ASSERT_EQ(g.dist.size(), 81u);
    const f32 C = 40, D = 40 * 1.4142135f;
    struct Case {
        i64 x, y;
        f32 dist;
    } cases[] = {
        {4, 4, 0},         {5, 4, C},         {4, 3, C},     {5, 5, D},         {3, 3, D},
        {5, 3, D},         {3, 5, D},         {6, 5, C + D}, {2, 1, C + 2 * D}, {8, 8, 4 * D},
        {0, 0, 4 * D},     {8, 0, 4 * D},     {0, 7, C + 3 * D}, {8, 4, 4 * C},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(g.dist[(size_t)(c.y * 9 + c.x)], c.dist) << c.x << "," << c.y;
}

TEST(WaterLevelMap, OpenFadeZeroKeepsTheShoalsAndRunsGiveTheSameBytes) {
    Water_Depth_Map d = lake(400, 40, 4);
    Water_Level_Settings s;
    s.origin_offset = {1234, 567};
    std::vector<u8> faded, again, shoals, moved;
    water_level_map(d, s, Par_Runner{}, &faded);
    water_level_map(d, s, Par_Runner{reversed, nullptr}, &again);
    EXPECT_EQ(faded, again);
    ASSERT_EQ(faded.size(), d.depth.size());
    EXPECT_EQ(faded[0], 0);  // land
    // Far out the fade reaches deep water whatever the noise.
    for (i64 y = 0; y < d.h; ++y) EXPECT_EQ(faded[(size_t)(y * d.w + d.w - 1)], 255);

    s.open_fade = 0;
    water_level_map(d, s, Par_Runner{}, &shoals);
    i64 below = 0;  // deep texels the noise leaves shallower
    for (size_t i = 0; i < d.depth.size(); ++i) below += d.depth[i] == 255 && shoals[i] < 255;
    EXPECT_GT(below, 0);
    // The noise is tied to the map file's frame: another crop offset moves it.
    s.origin_offset = {1234 + 300, 567};
    water_level_map(d, s, Par_Runner{}, &moved);
    EXPECT_NE(moved, shoals);
}

}  // namespace
