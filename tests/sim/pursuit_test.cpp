// Pursuit and guard fields over the flow graph: the search cut 16 levels past
// the farthest seeker, one search a second spread over the second, a new
// graph searched whole at once, the guard field kept to the zones, and which
// officers each field serves.
#include <gtest/gtest.h>
#include "sim/flow.h"
#include "sim/pursuit.h"
#include "sim/specials.h"
#include "sim/units.h"
#include "sim_fixture.h"
#include "world/buildings.h"

namespace {

struct PursuitTest : TickFixture {
    i64 officer(V2 at, Squad_Mode mode) {
        i64 id = add(at, Kind::Police);
        units.ai[id] = Officer_AI{mode};
        return id;
    }
    // A corridor one flow cell high: cell k is node k.
    static V2 cell_mid(i64 k) { return {12.0f * (f32)k + 6, 6}; }
    void update(Pursuit* f, bool guard) { pursuit_update(f, &units, &buildings, world, 12, guard); }
};

// A seeker 20 steps from the zombie is reached when level 19 is exhausted:
// the search stops at 35, filling distances up to 36. Without seekers it stops
// at 16.
TEST_F(PursuitTest, SearchStopsSixteenLevelsPastTheFarthestSeeker) {
    world = {12 * 60, 0};
    add(cell_mid(0), Kind::Zombie);
    i64 cop = officer(cell_mid(20), Squad_Mode::Seek);
    Pursuit& f = units.pursuit;
    update(&f, false);
    ASSERT_EQ(units.flow.n_nodes, 61);
    EXPECT_TRUE(f.built);
    EXPECT_FALSE(f.searching);
    EXPECT_EQ(f.stop, 35);
    for (i64 k = 0; k < 61; k++) ASSERT_EQ(f.dist[(size_t)k], k <= 36 ? k : 0xFFFF) << k;
    units.ai[cop].mode = Squad_Mode::Hold;  // no seekers left
    units.pursuit = Pursuit{};
    update(&f, false);
    EXPECT_EQ(f.stop, 16);
    EXPECT_EQ(f.dist[17], 17);
    EXPECT_EQ(f.dist[18], 0xFFFF);
}

// After the first search, a new one starts once a second and spreads over
// it; readers keep the last complete field meanwhile. A new flow graph
// resets the field and the next call searches it whole.
TEST_F(PursuitTest, OneSearchASecondSpreadOverIt) {
    world = {12 * 60, 0};
    i64 z = add(cell_mid(0), Kind::Zombie);
    officer(cell_mid(59), Squad_Mode::Seek);
    Pursuit& f = units.pursuit;
    update(&f, false);
    ASSERT_EQ(f.dist[59], 59);
    units.positions[row(z)] = cell_mid(30);
    i64 calls = 1;
    while (f.dist[59] == 59 && calls < 100) {
        update(&f, false);
        calls++;
        if (f.dist[59] == 59) {
            EXPECT_EQ(f.dist[30], 30);  // still the old field
        }
    }
    // Starts at the 30th call (one second), then about 2 nodes a tick.
    EXPECT_GT(calls, 45);
    EXPECT_LT(calls, 70);
    EXPECT_EQ(f.dist[59], 29);
    EXPECT_EQ(f.dist[30], 0);
    units.positions[row(z)] = cell_mid(10);
    units.flow.graph_gen++;  // as a fallen bridge would
    update(&f, false);
    EXPECT_TRUE(f.built);
    EXPECT_EQ(f.dist[10], 0);
    EXPECT_EQ(f.dist[59], 49);
}

// A calm zone x 48..96 m, y 48..96 m on the obstacle grid, with a chewed wall
// cell on its west edge.
struct GuardTest : PursuitTest {
    void SetUp() override {
        PursuitTest::SetUp();
        world = {240, 240};
        buildings_grid_alloc(&buildings, world);
        Safe_Cells& s = buildings.safe;
        s.x0 = 24, s.y0 = 24, s.w = 24, s.h = 24;
        s.inside.assign(9, ~0ull);
        s.calm.assign(9, ~0ull);
        for (i64 y = 24; y < 48; y++) buildings.cells[(size_t)(y * buildings.cols + 23)] = Cell_Wall;
        buildings.hotspot_cells = {36 * buildings.cols + 23};
    }
};

// The guard field starts beside the chewed cell inside the zone and never
// enters a flow cell that does not touch the zone.
TEST_F(GuardTest, GuardFieldStaysInTheZone) {
    officer({90, 90}, Squad_Mode::Guard);
    add({10, 72}, Kind::Zombie);
    Pursuit& g = units.guard_field;
    update(&g, true);
    ASSERT_TRUE(g.built);
    const Flow& fl = units.flow;
    EXPECT_EQ(g.dist[(size_t)flow_node_at(&fl, {49, 73})], 0);
    EXPECT_NE(g.dist[(size_t)flow_node_at(&fl, {90, 90})], 0xFFFF);
    i64 reached = 0;
    for (i64 c = 0; c < fl.cols * fl.rows; c++) {
        if (g.dist[(size_t)c] == 0xFFFF) continue;
        reached++;
        EXPECT_TRUE(pursuit_cell_in_zone(&fl, &buildings, c)) << c;
    }
    EXPECT_GT(reached, 9);
    EXPECT_EQ(g.dist[(size_t)flow_node_at(&fl, {10, 72})], 0xFFFF);
}

// Which field an officer's mode and place make it need, through the
// officers' step of the tick.
TEST_F(GuardTest, OfficersNeedTheFieldTheirModeAndPlaceCallFor) {
    struct Case {
        const char* what;
        Squad_Mode mode;
        V2 at;
        bool calm;
        bool pursuit, guard;
    };
    const Case cases[] = {
        {"seek", Squad_Mode::Seek, {10, 10}, true, true, false},
        {"guard in a calm zone", Squad_Mode::Guard, {70, 70}, true, false, true},
        {"guard in a breached zone", Squad_Mode::Guard, {70, 70}, false, true, false},
        {"guard outside the zones", Squad_Mode::Guard, {150, 150}, true, false, false},
        {"hold", Squad_Mode::Hold, {70, 70}, true, false, false},
    };
    for (const Case& c : cases) {
        units_reset();
        units.pursuit = Pursuit{};
        units.guard_field = Pursuit{};
        buildings.safe.calm.assign(9, c.calm ? ~0ull : 0ull);
        add({200, 200}, Kind::Zombie);
        officer(c.at, c.mode);
        ticks(1);
        EXPECT_EQ(units.pursuit.built, c.pursuit) << c.what;
        EXPECT_EQ(units.guard_field.built, c.guard) << c.what;
    }
}

}  // namespace
