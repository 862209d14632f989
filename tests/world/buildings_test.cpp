// Obstacle grid, building records and the shared grid queries.
#include <gtest/gtest.h>
#include "config/config.h"
#include "world/world_config.h"
#include "world_fixture.h"

TEST(BuildingsGrid, SizeRule) {
    struct Case {
        f32 w, h;
        i64 cols, rows;
    } cases[] = {
        {1, 1, 1, 1}, {0, 0, 1, 1}, {2, 3.9f, 2, 2}, {100, 64, 51, 33}, {1999.9f, 0.5f, 1000, 1},
    };
    for (const Case& c : cases) {
        Test_World t(c.w, c.h);
        EXPECT_EQ(t.b.cols, c.cols) << c.w;
        EXPECT_EQ(t.b.rows, c.rows) << c.h;
        EXPECT_EQ((i64)t.b.cells.size(), c.cols * c.rows);
        EXPECT_EQ(t.b.bridge.size(), (t.b.cells.size() + 63) / 64);
    }
}

TEST(BuildingsHealth, MaxHpRule) {
    std::vector<Rect> rects(5, Rect{{0, 0}, {4, 4}});
    Test_World t(64, 64, rects);
    // Tenths of a metre; building 3 has 0 (unknown), building 4 lies beyond the list.
    std::vector<u16> heights = {100, 20000, 3, 0};
    World_Params p;
    buildings_max_hp_fill_from(&t.b, p, heights, 1);
    ASSERT_EQ(t.b.max_hp.size(), 5u);
    EXPECT_FLOAT_EQ(t.b.max_hp[0], 100 + 20 * 10);
    EXPECT_FLOAT_EQ(t.b.max_hp[1], 100 + 20 * 1000);  // 2000 m counts as 1000
    EXPECT_FLOAT_EQ(t.b.max_hp[2], 100 + 20 * 0.5f);  // 0.3 m held to 0.5
    EXPECT_FLOAT_EQ(t.b.max_hp[3], 280);              // unknown: 9 m
    EXPECT_FLOAT_EQ(t.b.max_hp[4], 280);
    // Same load counter: no refill even when the tuning changed.
    p.building_hp = 0;
    buildings_max_hp_fill_from(&t.b, p, heights, 1);
    EXPECT_FLOAT_EQ(t.b.max_hp[0], 300);
    // A reload with [building] hp 0: blasts never wear buildings down.
    buildings_max_hp_fill_from(&t.b, p, heights, 2);
    for (f32 v : t.b.max_hp) EXPECT_EQ(v, 0);
}

TEST(BuildingsHealth, SetupMetaResetsDamage) {
    Test_World t(64, 64, {Rect{{0, 0}, {4, 4}}});
    t.b.bldg_dmg[0] = 50;
    std::vector<Rect> two(2, Rect{{0, 0}, {4, 4}});
    buildings_setup_meta(&t.b, two);
    ASSERT_EQ(t.b.bldg_dmg.size(), 2u);
    EXPECT_EQ(t.b.bldg_dmg[0], 0);
    EXPECT_EQ(t.b.bgrid.built_for, -1);
    EXPECT_EQ(t.b.destroyed.size(), 2u);
}

TEST(BuildingsQuery, RectAt) {
    std::vector<Rect> rects = {
        {{10, 10}, {30, 30}},    // 0: big
        {{12, 12}, {20, 20}},    // 1: nested, smaller
        {{100, 10}, {110, 20}},  // 2: equal area to 3
        {{100, 10}, {110, 20}},  // 3
        {{0, 0}, {4, 4}},        // 4: levelled below
        {{190, 190}, {199, 199}} // 5: far corner
    };
    Test_World t(200, 200, rects);
    t.b.destroyed[4] = 1;
    struct Case {
        V2 p;
        i64 want;
    } cases[] = {
        {{25, 25}, 0},    {{15, 15}, 1},     {{8.5f, 20}, 0},  // 1.5 m outside: the one-cell margin
        {{7.9f, 20}, -1}, {{105, 15}, 2},    {{2, 2}, -1},     // levelled never returned
        {{-5, -5}, -1},   {{300, 300}, -1},                    // beyond the map: last bucket, too far
        {{199.5f, 199.5f}, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(bldg_rect_at(&t.b, c.p), c.want) << c.p.x << "," << c.p.y;
    // A point beyond the map still looks in the last bucket.
    t.b.rects[5] = {{190, 190}, {400, 400}};
    t.b.bgrid.built_for = -1;
    EXPECT_EQ(bldg_rect_at(&t.b, {300, 300}), 5);
    // A negative point looks in bucket 0.
    EXPECT_EQ(bldg_rect_at(&t.b, {-1, -1}), -1);
    t.b.destroyed[4] = 0;
    EXPECT_EQ(bldg_rect_at(&t.b, {-1, -1}), 4);
}

TEST(BuildingsQuery, BucketGridLists) {
    std::vector<Rect> rects = {{{0, 0}, {130, 10}}, {{70, 70}, {80, 80}}};
    Test_World t(200, 200, rects);
    bldg_grid_sync(&t.b);
    const Bldg_Grid& g = t.b.bgrid;
    EXPECT_EQ(g.cols, 4);  // truncate(101*2/64)+1
    auto bucket = [&](i64 x, i64 y) {
        i64 k = y * g.cols + x;
        return std::vector<i32>(g.idx.begin() + g.starts[k], g.idx.begin() + g.starts[k + 1]);
    };
    EXPECT_EQ(bucket(0, 0), (std::vector<i32>{0}));
    EXPECT_EQ(bucket(2, 0), (std::vector<i32>{0}));
    EXPECT_EQ(bucket(1, 1), (std::vector<i32>{1}));
    EXPECT_TRUE(bucket(3, 3).empty());
    u32 s1 = bldg_grid_stamp(&t.b);
    t.b.bgrid.query = 0xFFFFFFFFu;
    t.b.bgrid.mark[0] = 7;
    u32 s2 = bldg_grid_stamp(&t.b);
    EXPECT_EQ(s1, 1u);
    EXPECT_EQ(s2, 1u);  // wrapped: marks zeroed
    EXPECT_EQ(t.b.bgrid.mark[0], 0u);
}

TEST(BuildingsQuery, SegmentWalk) {
    Test_World t(40, 40);
    t.at(5, 5) = Cell_Wall;
    t.at(5, 10) = Cell_Building;
    t.at(10, 2) = Cell_Water;
    t.at(12, 2) = Cell_Sealed;
    struct Case {
        V2 a, c;
        bool blocked, blocked_walls;
    } cases[] = {
        {Test_World::c(2, 5), Test_World::c(8, 5), false, true},      // across a wall
        {Test_World::c(2, 10), Test_World::c(8, 10), true, true},     // across a building
        {Test_World::c(5, 10), Test_World::c(8, 10), true, true},     // starts in a building
        {Test_World::c(8, 10), Test_World::c(5, 10), true, true},     // ends in a building
        {Test_World::c(3, 3), Test_World::c(3, 3), false, false},     // a = c on open ground
        {Test_World::c(8, 2), Test_World::c(11, 2), true, true},      // water
        {Test_World::c(11, 2), Test_World::c(14, 2), true, true},     // sealed
        {Test_World::c(0, 19), Test_World::c(19, 0), false, false},   // clear diagonal
        {Test_World::c(4, 4), Test_World::c(6, 6), false, true},      // diagonal through the wall cell
        {{6.2f, 6.3f}, {7.8f, 7.9f}, false, false},                   // two points of one open cell
        {{10.5f, 10.1f}, {11.5f, 11.9f}, false, true},                // two points of the wall cell
        {{10.1f, 20.2f}, {11.9f, 21.7f}, true, true},                 // two points of the building cell
        {{-30.0f, 11.0f}, {4.0f, 11.0f}, false, false},               // from off the grid onto open ground
        {{-30.0f, 21.0f}, {16.0f, 21.0f}, true, true},                // from off the grid into the building
        // Short segments by a solid cell they do or do not reach (the
        // building's cell spans x 10 to 12, y 20 to 22).
        {{8.5f, 21.0f}, {10.0f, 21.0f}, true, true},                  // ends on the building's edge
        {{8.5f, 21.0f}, {9.999f, 21.0f}, false, false},               // stops just short of it
        {{9.0f, 19.0f}, {10.5f, 19.9f}, false, false},                // passes below its corner
        {{9.0f, 19.0f}, {10.5f, 20.1f}, true, true},                  // clips its corner
        {{9.5f, 17.0f}, {9.5f, 25.0f}, false, false},                 // along its side
        {{0.5f, 0.5f}, {3.5f, 1.5f}, false, false},                   // in the grid's corner
        {{30.5f, 30.5f}, {33.5f, 32.5f}, false, false},               // in the open, nothing near
        {{40.5f, 30.5f}, {43.5f, 30.5f}, false, false},               // out past the far edge: both ends in the edge cell
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bldg_segment_blocked(&t.b, c.a, c.c), c.blocked) << c.a.x << "," << c.a.y;
        EXPECT_EQ(bldg_segment_blocked_walls(&t.b, c.a, c.c), c.blocked_walls) << c.a.x << "," << c.a.y;
    }
    Test_World none(0, 0);
    none.b.cols = 0;
    EXPECT_FALSE(bldg_segment_blocked_walls(&none.b, {0, 0}, {5, 5}));
}

TEST(BuildingsQuery, NearestEmptyCell) {
    Test_World t(40, 40);
    t.fill(0, 0, 10, 10, Cell_Building);
    // On open ground: the point itself, not the cell centre.
    V2 r = bldg_nearest_empty_cell(&t.b, {25.3f, 3.7f}, 5);
    EXPECT_EQ(r, (V2{25.3f, 3.7f}));
    // From (5, 5) ring 6 is the first with open cells; scanning rows upward, row -1
    // is off the grid and row 0 holds only the ring's side cells, so (11, 0) wins.
    r = bldg_nearest_empty_cell(&t.b, Test_World::c(5, 5), 10);
    EXPECT_EQ(r, Test_World::c(11, 0));
    // max_radius 0 still searches ring 1.
    r = bldg_nearest_empty_cell(&t.b, Test_World::c(10, 5), 0);
    EXPECT_EQ(r, Test_World::c(11, 4));
    // Too small a radius, or everything solid: the point comes back.
    EXPECT_EQ(bldg_nearest_empty_cell(&t.b, Test_World::c(5, 5), 3), Test_World::c(5, 5));
    t.fill(0, 0, t.b.cols - 1, t.b.rows - 1, Cell_Building);
    EXPECT_EQ(bldg_nearest_empty_cell(&t.b, {7, 7}, 100), (V2{7, 7}));
}

TEST(BuildingsQuery, DemolitionTest) {
    // A 30 x 10 m footprint: 30 m deep along x.
    std::vector<V2> ring = {{0, 0}, {30, 0}, {30, 10}, {0, 10}};
    std::vector<i32> start = {0, 0}, count = {4, 2};
    Test_World t(64, 64, std::vector<Rect>(2, Rect{{0, 0}, {30, 10}}));
    t.b.fp_verts = ring;
    t.b.fp_start = start;
    t.b.fp_count = count;
    World_Params p;
    struct Case {
        u16 height_dm;
        i64 bldg;
        bool want;
    } cases[] = {
        {599, 0, false},  // 59.9 m: below the minimum
        {600, 0, true},   // 60 > 10 * 0.6 along y
        {600, 1, false},  // two points only
        {600, 5, false},  // outside the table
    };
    for (const Case& c : cases) {
        std::vector<u16> h = {c.height_dm, c.height_dm};
        EXPECT_EQ(bldg_footprint_extents(&t.b, c.bldg, h, p), c.want) << c.height_dm;
    }
    // Wide and squat in every direction: a 200 m square at 60 m.
    std::vector<V2> big = {{0, 0}, {200, 0}, {200, 200}, {0, 200}};
    t.b.fp_verts = big;
    std::vector<u16> h = {600, 600};
    EXPECT_FALSE(bldg_footprint_extents(&t.b, 0, h, p));
}

TEST(BuildingsQuery, CellBlocksAt) {
    Test_World t(20, 20);
    t.at(1, 1) = Cell_Wall;
    t.at(2, 1) = Cell_Wall;
    t.at(3, 1) = Cell_Sealed;
    t.b.gates[t.cell(2, 1)] = false;
    EXPECT_TRUE(cell_blocks_at(&t.b, Test_World::c(1, 1)));
    EXPECT_FALSE(cell_blocks_at(&t.b, Test_World::c(2, 1)));  // a gate cell is open to walkers
    EXPECT_TRUE(cell_blocks_at(&t.b, Test_World::c(3, 1)));
    EXPECT_FALSE(cell_blocks_at(&t.b, Test_World::c(4, 1)));
    EXPECT_FALSE(cell_blocks_at(&t.b, {-1, 3}));
    EXPECT_FALSE(cell_blocks_at(&t.b, {500, 3}));
}

TEST(BuildingsHealth, FillFromConfigRefillsOnReload) {
    config_defaults(config);
    config.building_hp = 100;
    config.building_hp_per_m = 20;
    config.view3d_unknown_height = 9;
    std::vector<Rect> rects(2, Rect{{0, 0}, {4, 4}});
    buildings_setup_meta(&buildings, rects);
    std::vector<u16> heights = {100};
    buildings_max_hp_fill(heights);
    EXPECT_FLOAT_EQ(buildings.max_hp[0], 300);
    EXPECT_FLOAT_EQ(buildings.max_hp[1], 280);
    config.building_hp = 0;
    buildings_max_hp_fill(heights);  // no reload since: kept
    EXPECT_FLOAT_EQ(buildings.max_hp[0], 300);
    config_generation += 1;
    buildings_max_hp_fill(heights);
    EXPECT_EQ(buildings.max_hp[0], 0);
    buildings_free(&buildings);
    config_free_strings();
}
