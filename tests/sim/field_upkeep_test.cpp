// Field upkeep and the flow field's local re-derive: walls shut for the flow
// (and broken again), ground opened by a levelled building and a sunk bridge
// span are folded into the graph locally, and a fresh search on it gives the same distances as a
// full layout of the changed grid; opened ground and broken shut walls wait
// for a running rebuild.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include "sim/field_upkeep.h"
#include "sim/flow.h"
#include "sim/params.h"
#include "sim/units.h"
#include "sim_fixture.h"
#include "world/buildings.h"

namespace {

struct FieldUpkeepTest : PoolFixture {
    Params p{};
    V2 world{96, 48};  // 48 x 24 fine cells; flow cells of 12 m: 9 x 5
    void SetUp() override {
        PoolFixture::SetUp();
        std::memset(&p, 0, sizeof p);
        p.flow_crowd_bias = 1;
        buildings_free(&buildings);
        buildings_grid_alloc(&buildings, world);
        append_unit({3, 3}, Kind::Civilian, 0);
        append_unit({90, 44}, Kind::Civilian, 0);
        append_unit({50, 20}, Kind::Police, 0);
    }
    void TearDown() override {
        buildings_free(&buildings);
        sim_fields_free();
        PoolFixture::TearDown();
    }
    void fine(i64 x, i64 y, Cell_Kind k) { buildings.cells[(size_t)(y * buildings.cols + x)] = k; }
    void search(Flow* f) {
        flow_start(f, &units, &p, nullptr);
        f->pending = 1 << 30;
        flow_expand(f);
        ASSERT_TRUE(flow_swap_if_done(f));
    }
    void layout_and_search(Flow* f) {
        flow_build(f, &buildings, world, 12, nullptr, true);
        search(f);
    }
    // A fresh layout of the grid as it is now (with f's shut walls) searches
    // to the same distance at every fine cell as f does.
    void expect_same_as_full_layout(Flow* f) {
        Flow g;
        g.shut = f->shut;
        layout_and_search(&g);
        search(f);
        for (i64 y = 0; y < buildings.rows; y++)
            for (i64 x = 0; x < buildings.cols; x++) {
                V2 c{(f32)x * 2 + 1, (f32)y * 2 + 1};
                ASSERT_EQ(flow_dist_at(f, c), flow_dist_at(&g, c)) << x << "," << y;
            }
        EXPECT_EQ(f->open_count, g.open_count);
        EXPECT_EQ(f->mixed_cells, g.mixed_cells);
    }
};

// A wall line shut for the flow splits cells in two and closes others; the
// re-derive appends the new patch nodes (each starting at its cell's
// distance), drops the running rebuild, and searches like a full layout.
TEST_F(FieldUpkeepTest, ShutWallRederivesLocallyLikeAFullLayout) {
    Flow& f = units.flow;
    layout_and_search(&f);
    i64 nodes = f.n_nodes;
    std::vector<i64> wall;
    for (i64 y = 0; y < 20; y++) {
        fine(20, y, Cell_Wall);  // through the middle of flow column 3
        wall.push_back(y * buildings.cols + 20);
    }
    for (i64 x = 30; x < 48; x++) {
        fine(x, 9, Cell_Wall);
        wall.push_back(9 * buildings.cols + x);
    }
    f.building = true;
    flow_shut_local(&f, &buildings, wall, nullptr);
    EXPECT_EQ((i64)f.shut.size(), (i64)wall.size());
    EXPECT_FALSE(f.building);
    EXPECT_GT(f.since, 1e8f);
    EXPECT_GT(f.n_nodes, nodes);
    EXPECT_EQ(f.dist.size(), (size_t)f.n_nodes);
    for (i64 n = nodes; n < f.n_nodes; n++)
        EXPECT_EQ(f.dist[(size_t)n], f.dist[(size_t)flow_node_cell(&f, n)]);
    expect_same_as_full_layout(&f);
}

// The upkeep's world sync: a levelled building's box of opened ground waits
// while a rebuild runs, then is re-derived (a mixed cell turns plain); a
// sunk bridge span is shut at once, and ground opened in the same tick goes
// with it.
TEST_F(FieldUpkeepTest, UpkeepFollowsOpenedGroundAndSunkBridges) {
    Flow& f = units.flow;
    for (i64 y = 4; y < 16; y++)
        for (i64 x = 26; x < 33; x++) fine(x, y, Cell_Building);
    layout_and_search(&f);
    for (i64 y = 4; y < 16; y++)
        for (i64 x = 26; x < 33; x++) fine(x, y, Cell_Open);
    buildings.ground_opened.push_back({26, 4, 32, 15});
    flow_start(&f, &units, &p, nullptr);  // a rebuild is running
    fields_world_sync();
    EXPECT_EQ(buildings.fields_opened, 0);
    EXPECT_TRUE(f.building);
    f.pending = 1 << 30;
    flow_expand(&f);
    ASSERT_TRUE(flow_swap_if_done(&f));
    fields_world_sync();
    EXPECT_EQ(buildings.fields_opened, 1);
    expect_same_as_full_layout(&f);

    // A span sinks across the map's width at fine row 12, and more ground
    // opens, while a rebuild runs.
    fine(3, 20, Cell_Building);
    layout_and_search(&f);
    for (i64 x = 0; x < buildings.cols; x++) {
        if (x == 40) continue;  // one cell still crossable
        fine(x, 12, Cell_Water);
        buildings.bridge_gaps.push_back(12 * buildings.cols + x);
    }
    fine(3, 20, Cell_Open);
    buildings.ground_opened.push_back({3, 20, 3, 20});
    buildings.bridge_collapse.push_back({});
    fields_world_sync();  // a collapse still spreading: nothing yet
    EXPECT_EQ(buildings.fields_synced, 0);
    buildings.bridge_collapse.clear();
    flow_start(&f, &units, &p, nullptr);
    fields_world_sync();
    EXPECT_EQ(buildings.fields_synced, (i64)buildings.bridge_gaps.size());
    EXPECT_EQ(buildings.fields_opened, 2);
    EXPECT_TRUE(f.shut.empty());  // water closes by its kind, not the shut list
    expect_same_as_full_layout(&f);
}

// Shut wall cells that break (one at the wall's foot, two in its middle) are
// open ground again: they wait while a rebuild runs, then leave the shut list
// and the graph searches like a full layout; unbroken shut cells stay shut.
TEST_F(FieldUpkeepTest, BrokenShutWallIsRederivedLocally) {
    Flow& f = units.flow;
    units.positions[1] = {3, 40};  // every seed left of the wall
    units.positions[2] = {10, 20};
    std::vector<i64> wall;
    for (i64 y = 0; y < buildings.rows; y++) {
        fine(20, y, Cell_Wall);  // across the whole map: the right side is cut off
        wall.push_back(y * buildings.cols + 20);
    }
    layout_and_search(&f);
    flow_shut_local(&f, &buildings, wall, nullptr);
    search(&f);
    const V2 right{90, 10};
    ASSERT_GE(flow_dist_at(&f, {3, 10}), 0);
    ASSERT_EQ(flow_dist_at(&f, right), -1);  // unreached
    i64 graph = f.graph_gen;
    for (i64 y : {0, 11, 12}) fine(20, y, Cell_Open);
    flow_start(&f, &units, &p, nullptr);  // a rebuild is running
    fields_world_sync();
    EXPECT_EQ(f.shut.size(), wall.size());
    EXPECT_EQ(f.graph_gen, graph);
    f.pending = 1 << 30;
    flow_expand(&f);
    ASSERT_TRUE(flow_swap_if_done(&f));
    fields_world_sync();
    EXPECT_EQ(f.shut.size(), wall.size() - 3);
    EXPECT_FALSE(std::binary_search(f.shut.begin(), f.shut.end(), 11 * buildings.cols + 20));
    EXPECT_TRUE(std::binary_search(f.shut.begin(), f.shut.end(), 10 * buildings.cols + 20));
    EXPECT_GT(f.graph_gen, graph);
    expect_same_as_full_layout(&f);
    EXPECT_GE(flow_dist_at(&f, right), 0);
    // Nothing more broke: the next sync leaves the graph alone.
    graph = f.graph_gen;
    fields_world_sync();
    EXPECT_EQ(f.graph_gen, graph);
}

}  // namespace
