// Gate marking, inward normals and the lure grid.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "world/gates.h"
#include "world/walls.h"
#include "world_fixture.h"

namespace {

// A horizontal wall along row 20 (y = 41), columns 0..49, with the safe area
// above it (rows 21..40) when `zone` is set.
struct Gate_World : Test_World {
    Gate_Plan plan;
    World_Params p;
    explicit Gate_World(bool zone) : Test_World(100, 100) {
        Wall_Seg s[] = {{{1, 41}, {99, 41}, 1, 0, 0}};
        barricade_add(&b, s, 1200);
        if (zone) {
            b.safe.x0 = 0;
            b.safe.y0 = 21;
            b.safe.w = 50;
            b.safe.h = 20;
            b.safe.inside.assign((size_t)((b.safe.w * b.safe.h + 63) / 64), ~0ull);
        }
    }
    void mark(bool playing = false) { gates_mark(&b, &plan, p, playing); }
};

}  // namespace

TEST(Gates, ZoneGateCellsAndInwardNormal) {
    Gate_World g(true);
    g.plan.gate_spots = {{41, 41}};
    g.mark();
    ASSERT_EQ(g.b.gate_list.size(), 1u);
    const Gate& gate = g.b.gate_list[0];
    EXPECT_EQ(gate.dir, (V2{1, 0}));
    EXPECT_EQ(gate.inward, (V2{0, 1}));  // into the zone, +y
    EXPECT_EQ(gate.cell, g.cell(20, 20));
    // Width 20: cell centres strictly within 10 m of x = 41 -> columns 16..24 (centres 33..49).
    EXPECT_EQ(g.b.gate_cells.size(), 9u);
    EXPECT_EQ(g.b.gate_cells.front(), g.cell(16, 20));
    for (i64 c : g.b.gate_cells) EXPECT_FALSE(g.b.gates.at(c));
    EXPECT_GT(g.b.gate_lure.cols, 0);
    // The blocking test lets walkers through gate cells only.
    EXPECT_FALSE(cell_blocks_at(&g.b, Test_World::c(20, 20)));
    EXPECT_TRUE(cell_blocks_at(&g.b, Test_World::c(30, 20)));
}

TEST(Gates, StandaloneWallGateLuresNobody) {
    Gate_World g(false);
    g.plan.gate_spots = {{41, 41}};
    g.mark();
    ASSERT_EQ(g.b.gate_list.size(), 1u);
    EXPECT_EQ(g.b.gate_list[0].inward, (V2{0, 0}));
    for (i64 c : g.b.gate_cells) EXPECT_TRUE(g.b.gates.at(c));
    EXPECT_EQ(g.b.gate_lure.cols, 0);
}

TEST(Gates, OverlapWaterAndMisses) {
    Gate_World g(true);
    // Columns 22..30 were water under the wall.
    for (i64 x = 22; x <= 30; ++x) g.b.barricades[0].under[(size_t)x] = Cell_Water;
    g.plan.gate_spots = {{41, 41}, {33, 41}, {41, 80}};  // third: no wall within 4 m
    g.mark();
    ASSERT_EQ(g.b.gate_list.size(), 2u);
    // First gate: columns 16..21 (22..24 over water); second: columns 12..20, sharing 16..20.
    EXPECT_EQ(g.b.gate_cells.size(), 10u);
    std::vector<i64> sorted = g.b.gate_cells;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(g.b.gates.count(g.cell(23, 20)), 0u);
}

TEST(Gates, LureGridRadii) {
    struct Case {
        f32 lure;
        f32 inv;
        bool grid;
    } cases[] = {{0, 0, false}, {2, 0.25f, true}, {150, 1 / 150.0f, true}};
    for (const Case& c : cases) {
        Gate_World g(true);
        g.p.gate_lure_radius = c.lure;
        g.plan.gate_spots = {{41, 41}};
        g.mark();
        EXPECT_EQ(g.b.gate_lure.radius, c.lure);
        EXPECT_EQ(g.b.gate_lure.cols > 0, c.grid);
        EXPECT_EQ(g.b.gate_lure.rows > 0, c.grid);
        if (c.grid) {
            EXPECT_FLOAT_EQ(g.b.gate_lure.inv, c.inv);
            EXPECT_EQ((i64)g.b.gate_lure.start.size(), g.b.gate_lure.cols * g.b.gate_lure.rows + 1);
            EXPECT_EQ(g.b.gate_lure.start[0], 0);
        }
    }
}

TEST(Gates, FrozenWhilePlaying) {
    Gate_World g(true);
    g.plan.gate_spots = {{41, 41}};
    g.mark();
    u32 gen = g.b.gate_gen;
    g.mark();  // nothing changed
    EXPECT_EQ(g.b.gate_gen, gen);
    g.p.gate_width = 8;
    g.mark(true);  // in battle: no re-mark
    EXPECT_EQ(g.b.gate_gen, gen);
    EXPECT_EQ(g.b.gate_cells.size(), 9u);
    g.plan.gates_dirty = true;  // an edit forces it
    g.mark(true);
    EXPECT_NE(g.b.gate_gen, gen);
    EXPECT_EQ(g.b.gate_cells.size(), 3u);  // |u| < 4 m: columns 19..21
    // In planning a width change re-marks at once.
    g.p.gate_width = 20;
    g.mark();
    EXPECT_EQ(g.b.gate_cells.size(), 9u);
}
