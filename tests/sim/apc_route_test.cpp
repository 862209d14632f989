// Ground vehicle route search on small corridors of 12 m flow cells: the hops
// along the road, the far search and the wait, two vehicles sharing out one
// pack, the bus's count, leaving and returning, the direct plan without a
// flow graph, and the shared small searches.
#include <gtest/gtest.h>

#include "config/config.h"
#include "sim/apc_route.h"
#include "sim/flow.h"
#include "sim/grids.h"
#include "sim/params.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "sim_fixture.h"
#include "world/buildings.h"

namespace {

struct Apc_Route_Test : PoolFixture {
    Params p{};
    V2 world{360, 12};
    Grid zgrid;
    void SetUp() override {
        PoolFixture::SetUp();
        config_defaults(config);
        config_parse(config_builtin_ini());  // the shipped figures ([apc] range 160)
        p = params_build(config, Params_Inputs{});
        vehicles_clear();
        buildings_free(&buildings);
        flow_free(&units.flow);
    }
    void TearDown() override {
        vehicles_clear();
        flow_free(&units.flow);
        buildings_free(&buildings);
        PoolFixture::TearDown();
    }
    // An open strip w metres long and one flow cell high, its graph laid out.
    void corridor(f32 w, f32 h = 12) {
        world = {w, h};
        buildings_free(&buildings);
        buildings_grid_alloc(&buildings, world);
        flow_build(&units.flow, &buildings, world, 12, nullptr, true);
    }
    i64 vehicle(V2 at, Apc_Kind k) {
        Apc a;
        a.pos = at;
        a.watch_pos = at;
        a.alive = true;
        a.kind = k;
        vehicles.apcs.push_back(a);
        return (i64)vehicles.apcs.size() - 1;
    }
    void zombies(V2 at, i64 n) {
        for (i64 i = 0; i < n; i++) append_unit(at, Kind::Zombie, 10);
    }
    void grid() { grid_rebuild_set(zgrid, units, kind_bit((u8)Kind::Zombie), world, 24); }
    // Search phases until no search runs (at most n updates).
    void settle(i64 n = 50) {
        for (i64 i = 0; i < n; i++) {
            apc_search_phase(zgrid, p);
            if (!vehicles.apc_scratch.search.active) return;
        }
    }
    static i64 cell_x(i32 cell) { return cell % units.flow.cols; }
    // A safe-cell window over the whole grid, nothing in it yet.
    static void safe_window() {
        Safe_Cells& s = buildings.safe;
        s = Safe_Cells{};
        s.w = buildings.cols;
        s.h = buildings.rows;
        s.inside.assign((size_t)((s.w * s.h + 63) / 64), 0);
        s.calm.assign((size_t)((s.w * s.h + 63) / 64), 0);
    }
};

TEST_F(Apc_Route_Test, HopsEveryEightNodesOfTheRoad) {
    // A bulldozer scores a 1-cell box: zombies in cell j make cell j - 1 the
    // first node that sees them, a road of j nodes from cell 0.
    struct Case {
        i64 nodes;
        std::vector<f32> hop_x;  // the hops before the goal
    };
    for (const Case& c : {Case{9, {}}, Case{17, {101}}, Case{18, {101, 197}}}) {
        vehicles_clear();
        units_reset();
        corridor(360);
        const i64 v = vehicle({6, 6}, Apc_Kind::Dozer);
        zombies({(f32)c.nodes * 12 + 6, 6}, 3);
        grid();
        settle();
        const Apc& a = vehicles.apcs[(size_t)v];
        ASSERT_EQ(a.target, (i32)(c.nodes - 1)) << c.nodes;
        ASSERT_EQ(a.hops.size(), c.hop_x.size() + 1) << c.nodes;
        for (size_t i = 0; i < c.hop_x.size(); i++) {
            EXPECT_EQ(a.hops[i].x, c.hop_x[i]);  // the open 2 m cell nearest the flow cell's centre
            EXPECT_EQ(a.hops[i].y, 5);
        }
        EXPECT_EQ(a.goal.x, (f32)(c.nodes - 1) * 12 + 5);
        EXPECT_EQ(a.hops.back().x, a.goal.x);
        EXPECT_EQ(a.plan_t, 1);  // a near search: again in 1 s
    }
}

TEST_F(Apc_Route_Test, FarSearchAtOnceThenAWait) {
    corridor(1800);
    // Nothing within the APC's 400 m: the far search runs in the same update.
    const i64 v = vehicle({6, 6}, Apc_Kind::APC);
    zombies({1206, 6}, 5);
    grid();
    apc_search_phase(zgrid, p);
    settle();
    const Apc& a = vehicles.apcs[(size_t)v];
    EXPECT_GE(a.target, 0);
    EXPECT_GT(a.goal.x, 1000.0f);
    EXPECT_EQ(a.plan_t, 3);  // after a far search
    EXPECT_EQ(vehicles.apc_scratch.searches, 2);

    // Nothing within 1500 m either: no route, and another try in 3 s.
    units_reset();
    grid();
    vehicles.apcs[(size_t)v].plan_t = 0;
    apc_search_phase(zgrid, p);
    EXPECT_FALSE(vehicles.apc_scratch.search.active);
    EXPECT_EQ(a.target, -1);
    EXPECT_TRUE(a.hops.empty());
    EXPECT_EQ(a.plan_t, 3);
}

TEST_F(Apc_Route_Test, TwoApcsShareOutOnePack) {
    // APCs score a box of 8 cells a side (0.6 x 160 m): a pack of 10 two
    // cells ahead, another of 10 eight cells behind.
    corridor(1200);
    const i64 first = vehicle({486, 6}, Apc_Kind::APC);  // cell 40
    zombies({606, 6}, 10);                                // cell 50: seen from cell 42 on
    zombies({210, 6}, 10);                                // cell 17: seen up to cell 25
    grid();
    settle();
    EXPECT_EQ(vehicles.apcs[(size_t)first].target, 42);
    // The second finds everything within 16 cells of the first one's target
    // halved, and goes for the other pack.
    const i64 second = vehicle({486, 6}, Apc_Kind::APC);
    settle();
    EXPECT_EQ(vehicles.apcs[(size_t)second].target, 25);
    // A bulldozer does not share out with the APCs.
    const i64 dozer = vehicle({486, 6}, Apc_Kind::Dozer);
    settle();
    EXPECT_EQ(vehicles.apc_scratch.search.n_others, 0);
    (void)dozer;
}

TEST_F(Apc_Route_Test, RefusedGoalsAndTheSameCellKeepOrChangeTheRoute) {
    corridor(360);
    const i64 v = vehicle({6, 6}, Apc_Kind::Dozer);
    zombies({126, 6}, 10);
    zombies({306, 6}, 10);
    grid();
    settle();
    Apc& a = vehicles.apcs[(size_t)v];
    ASSERT_EQ(a.target, 9);
    // The same cell again: the route is left as it is (a driven hop stays driven).
    a.hop_i = 1;
    a.plan_t = 0;
    settle();
    EXPECT_EQ(a.hop_i, 1);
    // The goal given up: nothing within 40 m of it is chosen.
    a.bad[0] = {a.goal, 20};
    a.plan_t = 0;
    settle();
    EXPECT_EQ(a.target, 24);
}

TEST_F(Apc_Route_Test, BusCountsOnlyCiviliansItCanReach) {
    corridor(360);
    safe_window();
    // Cells from x 300 m on are a zone.
    for (i64 y = 0; y < buildings.rows; y++)
        for (i64 x = 150; x < buildings.cols; x++) bit_set(buildings.safe.inside, y * buildings.cols + x);
    const i64 v = vehicle({6, 6}, Apc_Kind::Bus);
    append_unit({330, 6}, Kind::Civilian, 0);          // inside the zone
    append_unit({126, 6}, Kind::Civilian, 0);          // bitten
    units.converting.back() = 1;
    buildings.cells[(size_t)(3 * buildings.cols + 100)] = Cell_Water;
    append_unit({201, 7}, Kind::Civilian, 0);          // in the water
    append_unit({246, 6}, Kind::Civilian, 0);          // the one to fetch (cell 20)
    grid_rebuild_set(units.hgrid, units, kind_bit((u8)Kind::Civilian), world, 24);
    grid();
    settle();
    EXPECT_EQ(vehicles.apcs[(size_t)v].target, 19);
}

TEST_F(Apc_Route_Test, LeavingAndReturning) {
    corridor(360, 120);  // 30 x 10 flow cells
    // Leaving from the middle: a road to a node by the border.
    const i64 v = vehicle({186, 66}, Apc_Kind::Tank);
    vehicles.apcs[(size_t)v].leaving = true;
    grid();
    settle();
    const Apc& a = vehicles.apcs[(size_t)v];
    ASSERT_GE(a.target, 0);
    EXPECT_TRUE(map_edge_near(a.goal));
    EXPECT_EQ(a.plan_t, 1e9f);  // an exit found: no search until it is off

    // Returning with no calm cell anywhere: it leaves instead.
    const i64 r = vehicle({186, 66}, Apc_Kind::APC);
    vehicles.apcs[(size_t)r].returning = true;
    settle();
    EXPECT_TRUE(vehicles.apcs[(size_t)r].leaving);
    EXPECT_FALSE(vehicles.apcs[(size_t)r].returning);

    // With a calm strip (x 60..72 m, flow column 5): the road to it.
    safe_window();
    for (i64 y = 0; y < buildings.rows; y++)
        for (i64 x = 30; x < 36; x++) bit_set(buildings.safe.calm, y * buildings.cols + x);
    const i64 b = vehicle({186, 66}, Apc_Kind::Bus);
    vehicles.apcs[(size_t)b].returning = true;
    settle();
    const Apc& bus = vehicles.apcs[(size_t)b];
    ASSERT_GE(bus.target, 0);
    EXPECT_EQ(cell_x(bus.target), 5);
    EXPECT_EQ(bus.plan_t, 1e9f);
    EXPECT_GE(bus.return_t, 60.0f);
    // The coarse pass (every 4th row and column) answers first.
    V2 c{};
    ASSERT_TRUE(safe_calm_cell_nearest({186, 66}, &c));
    EXPECT_EQ(c.x, 65);
    EXPECT_EQ(c.y, 65);
}

TEST_F(Apc_Route_Test, LeavingWithNoEdgeInReachTakesTheNodeNearestTheBorder) {
    // Open ground only in the middle (x 120..240 m, y 36..84 m): no node lies
    // near the border, so it drives toward the nearest one and looks again in 2 s.
    world = {360, 120};
    buildings_grid_alloc(&buildings, world);
    for (i64 y = 0; y < buildings.rows; y++)
        for (i64 x = 0; x < buildings.cols; x++)
            if (x < 60 || x >= 120 || y < 18 || y >= 42) buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Building;
    flow_build(&units.flow, &buildings, world, 12, nullptr, true);
    const i64 v = vehicle({186, 66}, Apc_Kind::Tank);
    vehicles.apcs[(size_t)v].leaving = true;
    grid();
    settle();
    const Apc& a = vehicles.apcs[(size_t)v];
    ASSERT_GE(a.target, 0);
    EXPECT_EQ(a.target / units.flow.cols, 3);  // the lowest open row: 3 cells from the border
    EXPECT_FALSE(vehicles.apc_scratch.search.exit);
    EXPECT_EQ(a.plan_t, 2);
}

TEST_F(Apc_Route_Test, DirectPlanWithoutAFlowGraph) {
    world = {400, 400};
    buildings_grid_alloc(&buildings, world);  // an obstacle grid but no flow graph
    const i64 v = vehicle({200, 200}, Apc_Kind::Tank);
    zombies({350, 200}, 4);
    zombies({50, 200}, 2);
    grid();
    apc_search_phase(zgrid, p);
    const Apc& a = vehicles.apcs[(size_t)v];
    EXPECT_EQ(a.target, 0);
    ASSERT_EQ(a.hops.size(), 1u);
    EXPECT_NEAR(a.goal.x, 350, 0.01f);
    EXPECT_NEAR(a.goal.y, 200, 0.01f);
    EXPECT_EQ(a.plan_t, 1);
}

TEST_F(Apc_Route_Test, SharedSmallSearches) {
    world = {400, 400};
    zombies({50, 50}, 2);
    zombies({300, 310}, 3);
    zombies({302, 312}, 1);
    grid();
    V2 at{};
    ASSERT_TRUE(grid_densest_spot(zgrid, {200, 200}, 190, 12, {0, 0}, 0, &at));
    EXPECT_NEAR(at.x, 300.5f, 0.01f);
    EXPECT_NEAR(at.y, 310.5f, 0.01f);
    // Held to a second circle: only the pair.
    ASSERT_TRUE(grid_densest_spot(zgrid, {200, 200}, 400, 12, {50, 50}, 10, &at));
    EXPECT_NEAR(at.x, 50, 0.01f);
    EXPECT_FALSE(grid_densest_spot(zgrid, {200, 200}, 50, 12, {0, 0}, 0, &at));
    ASSERT_TRUE(grid_nearest_zombie_anywhere(zgrid, {0, 0}, &at));
    EXPECT_EQ(at.x, 50);
    units_reset();
    grid();
    EXPECT_FALSE(grid_nearest_zombie_anywhere(zgrid, {0, 0}, &at));

    // A flow node's ground point: the open cell nearest the centre, none when all are closed.
    corridor(48);
    V2 pt{};
    ASSERT_TRUE(flow_node_point(1, &pt));
    EXPECT_EQ(pt.x, 17);
    EXPECT_EQ(pt.y, 5);
    for (i64 y = 0; y < buildings.rows; y++)
        for (i64 x = 6; x < 12; x++) buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Building;
    EXPECT_FALSE(flow_node_point(1, &pt));
    EXPECT_EQ(pt.x, 18);
}

}  // namespace
