// Flow field on small grids: patches split by slivers, water and walls (a
// wall over water closed, one across a bridge deck open like one on land),
// unreachable pockets, head starts by crowd size, far distances, the budget.
#include <gtest/gtest.h>
#include <cstring>
#include "sim/flow.h"
#include "sim/grids.h"
#include "sim/params.h"
#include "sim/steer.h"
#include "sim/units.h"
#include "sim_fixture.h"
#include "world/buildings.h"
#include "world/walls.h"

namespace {

struct FlowTest : PoolFixture {
    Params p{};
    Flow f;
    V2 world{48, 24};  // 24 x 12 fine cells; flow cells of 12 m: 5 x 3
    void SetUp() override {
        PoolFixture::SetUp();
        std::memset(&p, 0, sizeof p);
        p.flow_crowd_bias = 1;
        buildings_free(&buildings);
        buildings_grid_alloc(&buildings, world);
    }
    void TearDown() override {
        buildings_free(&buildings);
        PoolFixture::TearDown();
    }
    void fine(i64 x, i64 y, Cell_Kind k) { buildings.cells[(size_t)(y * buildings.cols + x)] = k; }
    // Lays the field out and runs one whole search from the current crowd.
    void search(f32 cell = 12) {
        flow_build(&f, &buildings, world, cell, nullptr, true);
        flow_start(&f, &units, &p, nullptr);
        f.pending = 1 << 30;
        flow_expand(&f);
        ASSERT_TRUE(flow_swap_if_done(&f));
    }
};

TEST_F(FlowTest, SliverSplitsACellAndDescentGoesRound) {
    // A building column at fine x = 8 through flow cell (1, 0), open below it.
    for (i64 y = 0; y < 6; y++) fine(8, y, Cell_Building);
    append_unit({15, 1}, Kind::Civilian, 0);  // left of the sliver (fine x 7)
    search();
    EXPECT_EQ(f.mixed_cells, 1);
    EXPECT_EQ(f.n_nodes, 5 * 3 + 1);
    EXPECT_NE(flow_node_at(&f, {15, 1}), flow_node_at(&f, {21, 1}));
    EXPECT_EQ(flow_dist_at(&f, {15, 1}), 8);   // a lone civilian seeds at 8
    EXPECT_EQ(flow_dist_at(&f, {21, 1}), 10);  // round by the cell below
    V2 at;
    ASSERT_TRUE(flow_descend(&f, f.dist, &buildings, {21, 1}, 1.0f, &at));
    EXPECT_FLOAT_EQ(at.y, 13.0f);  // down into cell (1, 1), never across the sliver
    EXPECT_GT(at.x, 17.0f);
    Flow_Dir d = flow_dir_dist_at(&f, {21, 1});
    ASSERT_TRUE(d.found);
    EXPECT_GT(d.dir.y, 0.0f);
    EXPECT_EQ(d.dist, 10);
}

TEST_F(FlowTest, WaterAndBuildingsCloseAPocket) {
    // A line of water and buildings at fine x 21 cuts off the east edge.
    for (i64 y = 0; y < buildings.rows; y++) fine(21, y, y % 2 ? Cell_Water : Cell_Building);
    append_unit({2, 2}, Kind::Civilian, 0);
    search();
    EXPECT_EQ(flow_dist_at(&f, {46, 22}), -1);
    EXPECT_FALSE(flow_dir_dist_at(&f, {46, 22}).found);
    EXPECT_GT(flow_dist_at(&f, {30, 2}), 8);  // cell 2 reaches across nothing closed
}

TEST_F(FlowTest, StandingWallsLeadOnShutWallsSplit) {
    for (i64 y = 0; y < buildings.rows; y++) fine(12, y, Cell_Wall);
    append_unit({2, 2}, Kind::Civilian, 0);
    search();
    EXPECT_GE(flow_dist_at(&f, {40, 2}), 8);  // a standing wall is chewed through
    for (i64 y = 0; y < buildings.rows; y++) f.shut.push_back(y * buildings.cols + 12);
    std::sort(f.shut.begin(), f.shut.end());
    search();
    EXPECT_EQ(flow_dist_at(&f, {40, 2}), -1);
    EXPECT_GE(flow_dist_at(&f, {2, 22}), 8);
}

TEST_F(FlowTest, BiggerCrowdsStartLower) {
    struct Case {
        i64 crowd;
        f32 bias;
        i32 level;
    };
    const Case cases[] = {{1, 1, 8}, {2, 1, 7}, {3, 1, 7}, {4, 1, 6}, {256, 1, 0}, {300, 1, 0}, {256, 0, 8}};
    for (const Case& c : cases) {
        units_reset();
        p.flow_crowd_bias = c.bias;
        for (i64 k = 0; k < c.crowd; k++) append_unit({5, 5}, Kind::Civilian, 0);
        search();
        EXPECT_EQ(flow_dist_at(&f, {5, 5}), c.level) << c.crowd << " bias " << c.bias;
    }
}

TEST_F(FlowTest, FarDistancesStayPositive) {
    // No obstacle grid: every 1 m cell of a long strip is open.
    buildings_free(&buildings);
    world = {40000, 1};
    append_unit({0.5f, 0.5f}, Kind::Civilian, 0);
    search(1);
    EXPECT_EQ(flow_dist_at(&f, {39000.5f, 0.5f}), 8 + 39000);
    Flow_Dir d = flow_dir_dist_at(&f, {39000.5f, 0.5f});
    ASSERT_TRUE(d.found);
    EXPECT_LT(d.dir.x, 0.0f);
}

TEST_F(FlowTest, RebuildSpreadsOverItsSeconds) {
    append_unit({2, 2}, Kind::Civilian, 0);
    p.flow_strength = 1;
    p.flow_cell_size = 12;
    p.flow_rebuild_seconds = 2;
    i64 ticks = 0;
    flow_upkeep(&f, &units, &buildings, world, &p, nullptr);  // lays out and starts
    while (f.rebuilds == 0 && ticks < 200) {
        flow_expand(&f);
        if (flow_swap_if_done(&f)) break;
        flow_upkeep(&f, &units, &buildings, world, &p, nullptr);
        ticks++;
    }
    EXPECT_NEAR(ticks, 60, 2);
    // With no seconds the whole search is one slice.
    p.flow_rebuild_seconds = 0;
    flow_upkeep(&f, &units, &buildings, world, &p, nullptr);
    flow_expand(&f);
    EXPECT_TRUE(flow_swap_if_done(&f));
    EXPECT_TRUE(f.prev_ok);
    EXPECT_EQ(flow_dist_at(&f, {2, 2}), 8);
}

TEST_F(FlowTest, ReachableWhereTheFieldReaches) {
    for (i64 y = 0; y < buildings.rows; y++) fine(21, y, Cell_Building);
    append_unit({2, 2}, Kind::Civilian, 0);
    append_unit({46, 2}, Kind::Zombie, 10);  // behind the wall of buildings
    append_unit({20, 2}, Kind::Zombie, 10);
    EXPECT_TRUE(unit_reachable(1));  // before any field swaps in
    flow_build(&units.flow, &buildings, world, 12, nullptr, true);
    flow_start(&units.flow, &units, &p, nullptr);
    units.flow.pending = 1 << 30;
    flow_expand(&units.flow);
    ASSERT_TRUE(flow_swap_if_done(&units.flow));
    units.flow_swap_tick = 1;
    EXPECT_FALSE(unit_reachable(1));
    EXPECT_TRUE(unit_reachable(2));
    units.ztypes[1] = Zombie_Type::Swimmer;
    EXPECT_TRUE(unit_reachable(1));
    flow_free(&units.flow);
}

TEST_F(FlowTest, NoCrowdLeavesEverythingUnreached) {
    append_unit({5, 5}, Kind::Zombie, 10);
    search();
    EXPECT_EQ(flow_dist_at(&f, {5, 5}), -1);
    EXPECT_FALSE(flow_dir_dist_at(&f, {30, 5}).found);
}

TEST(SteerHelpers, BlockedAheadAndRandomTurns) {
    buildings_free(&buildings);
    buildings_grid_alloc(&buildings, {40, 40});
    // A wall cell 5 units ahead only: neither sample lands on it.
    buildings.cells[(size_t)(5 * buildings.cols + 7)] = Cell_Wall;  // x 14..16, y 10..12
    EXPECT_FALSE(blocked_ahead(&buildings, {9.5f, 11}, {1, 0}));
    buildings.cells[(size_t)(5 * buildings.cols + 9)] = Cell_Building;  // 10 units ahead
    EXPECT_TRUE(blocked_ahead(&buildings, {9.5f, 11}, {1, 0}));
    EXPECT_TRUE(steer_solid_at(&buildings, {19, 11}));
    EXPECT_FALSE(steer_solid_at(&buildings, {15, 11}));  // walls are not solid here
    u32 s = 77;
    EXPECT_EQ(rotate_random(&s, {1, 0}, 0).x, 1.0f);
    EXPECT_EQ(s, 77u);
    EXPECT_EQ(unit_hash(5, 0x3C6EF372u, 9), unit_hash(5, 0x3C6EF372u, 9));
    EXPECT_LT(unit_hash(5, 0, 9), 1u << 24);
    buildings_free(&buildings);
}

}  // namespace

// A standing wall is open for the field (zombies are led up to chew it) unless
// it was laid over water; one across a bridge deck stands on open ground.
TEST_F(FlowTest, OnlyAWallOverWaterIsClosed) {
    fine(2, 0, Cell_Water);
    bit_set(buildings.bridge, 4);  // (4, 0): a bridge deck, open with its bridge bit
    const Wall_Seg s[] = {{{1, 1}, {11, 1}, 1, 0, 0}};
    barricade_add(&buildings, s, 1200);
    struct Case {
        i64 x;
        bool open;
    } cases[] = {{0, true}, {2, false}, {4, true}, {8, true}};
    for (const Case& c : cases) EXPECT_EQ(flow_fine_passable(&f, &buildings, c.x, 0), c.open) << c.x;
}
