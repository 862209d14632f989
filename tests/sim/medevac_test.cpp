// Medevac runs: boarding order and room, a civilian a bus took first, the
// capacity-0 run, the drop retry after a breach, set-down and coming back,
// the seeks for civilians left in the open, the order off and blast losses.
#include <gtest/gtest.h>

#include "sim/grids.h"
#include "sim/medevac.h"
#include "sim/vehicles.h"
#include "sim_fixture.h"

namespace {

struct MedevacTest : TickFixture {
    void SetUp() override {
        TickFixture::SetUp();
        vehicles_clear();
        units.specials = Specials{};
        world = {400, 400};
        p.medevac_speed = 180;
        p.medevac_accel = 150;
        p.medevac_turn_rate = 1.6f;
        p.medevac_capacity = 200;
        p.medevac_pickup_radius = 60;
        p.medevac_idle_seconds = 3;
        p.medevac_seek_radius = 800;
        p.medevac_seek_min = 10;
    }
    void TearDown() override {
        vehicles_clear();
        TickFixture::TearDown();
    }
    void civilian_grid() { grid_rebuild_set(units.hgrid, units, kind_bit((u8)Kind::Civilian), world, 16); }
    // A run already hovering over spot.
    Medevac& hovering(V2 spot) {
        i64 i = medevac_run_add(spot, spot, world);
        Medevac& m = vehicles.medevacs[(size_t)i];
        m.phase = Medevac_Phase::Loading;
        return m;
    }
    // An open obstacle grid over the world with one calm safe zone of 10 x 10
    // cells whose corner cell is (cx, cy).
    void zone_at(i64 cx, i64 cy) {
        Buildings& b = buildings;
        b.cols = b.rows = 200;
        b.cell_size = CELL_SIZE;
        b.inv_cell = INV_CELL;
        b.cells.assign(200 * 200, Cell_Open);
        Safe_Cells& s = b.safe;
        s.x0 = cx;
        s.y0 = cy;
        s.w = s.h = 10;
        s.inside.assign(2, ~0ull);
        s.calm = s.inside;
    }
};

// Nearest first, ties to the lower row; the room caps who boards; the picks
// are only listed, the vehicles tick removes them.
TEST_F(MedevacTest, BoardsNearestFirstTiesToLowerIndexUntilFull) {
    add({110, 100}, Kind::Civilian);   // row 0: 10 m
    add({90, 100}, Kind::Civilian);    // row 1: 10 m, a tie
    add({100, 105}, Kind::Civilian);   // row 2: 5 m
    add({100, 150}, Kind::Civilian);   // row 3: 50 m
    add({100, 170}, Kind::Civilian);   // row 4: beyond the pickup radius
    const i64 turning = add({101, 100}, Kind::Civilian);
    units.converting[row(turning)] = 1;
    civilian_grid();
    p.medevac_capacity = 3;
    Medevac& m = hovering({100, 100});
    EXPECT_EQ(medevac_load(m, p), 3);
    EXPECT_EQ(vehicles.medevac_gone, (std::vector<i64>{2, 0, 1}));
    EXPECT_EQ(m.carried, 3);
    EXPECT_EQ(medevac_load(m, p), 0);  // full
}

// A bus and a medevac reaching for one civilian in a tick: the bus took it
// first, so the medevac leaves it, and it is removed from the table once.
TEST_F(MedevacTest, ACivilianABusTookIsNotTakenAgain) {
    add({100, 100}, Kind::Civilian);
    add({100, 110}, Kind::Civilian);
    civilian_grid();
    vehicles.bus_gone = {0};
    Medevac& m = hovering({100, 100});
    EXPECT_EQ(medevac_load(m, p), 1);
    EXPECT_EQ(vehicles.medevac_gone, (std::vector<i64>{1}));
    // The rest of the tick: the run flies off (no loading), then the boarding.
    m.phase = Medevac_Phase::Leaving;
    m.exit = {0, 0};
    m.pos = {300, 300};
    const i64 civ = units.n_civilian;
    EXPECT_TRUE(vehicles_tick(&p, world));
    EXPECT_EQ(units.count, 0);
    EXPECT_EQ(units.n_civilian, civ - 2);
    EXPECT_EQ(units.specials.bused, 1);
    EXPECT_EQ(units.specials.medevac_aboard, 1);
}

// Capacity 0: it lifts off the moment it starts loading, with nobody, and
// leaves for good through the nearest border.
TEST_F(MedevacTest, CapacityZeroLeavesAtOnceForGood) {
    add({100, 100}, Kind::Civilian);
    civilian_grid();
    p.medevac_capacity = 0;
    medevac_run_add({100, 60}, {100, 60}, world);
    // Arrives (already there, at rest) and starts loading.
    medevac_step(0, p, world);
    EXPECT_EQ(vehicles.medevacs[0].phase, Medevac_Phase::Loading);
    medevac_step(0, p, world);
    const Medevac& m = vehicles.medevacs[0];
    EXPECT_EQ(m.phase, Medevac_Phase::Leaving);
    EXPECT_EQ(m.carried, 0);
    EXPECT_TRUE(vehicles.medevac_gone.empty());
    EXPECT_FALSE(m.back);
    EXPECT_EQ(m.exit, (V2{100, 0}));
    for (int t = 0; t < 600 && vehicles.medevacs[0].alive; t++) medevac_step(0, p, world);
    EXPECT_FALSE(vehicles.medevacs[0].alive);
}

// A drop breached on the way: one more look for calm ground from where it
// is; breached again, it flies the riders off the map, counts them flown out
// and comes back to its spot.
TEST_F(MedevacTest, BreachedDropIsRetriedOnceThenRidersAreFlownOut) {
    zone_at(100, 100);                      // cells 100..109: 200..220 m
    Medevac& m = hovering({100, 100});
    m.carried = 5;
    units.specials.medevac_aboard = 5;
    medevac_lift_off(m, world);
    ASSERT_EQ(m.phase, Medevac_Phase::Carrying);
    EXPECT_EQ(m.drop, (V2{201, 201}));     // the calm cell nearest the spot
    // The zone is breached; a second one stands further off.
    Buildings& b = buildings;
    b.safe.calm.assign(2, 0);
    m.pos = m.drop;
    m.vel = {0, 0};
    b.safe.calm[0] = 1ull << 9;             // cell (109, 100) still calm
    medevac_step(0, p, world);
    EXPECT_TRUE(m.retried);
    EXPECT_EQ(m.drop, (V2{219, 201}));
    EXPECT_EQ(m.phase, Medevac_Phase::Carrying);
    b.safe.calm[0] = 0;                     // breached too before it lands
    m.pos = m.drop;
    medevac_step(0, p, world);
    EXPECT_EQ(m.phase, Medevac_Phase::Leaving);
    EXPECT_TRUE(m.back);
    for (int t = 0; t < 900 && m.phase == Medevac_Phase::Leaving; t++) medevac_step(0, p, world);
    EXPECT_TRUE(m.alive);
    EXPECT_EQ(m.phase, Medevac_Phase::Inbound);  // back for more
    EXPECT_FALSE(m.back);
    EXPECT_EQ(units.specials.medevac_flown, 5);
    EXPECT_EQ(units.specials.medevac_aboard, 0);
    EXPECT_EQ(m.carried, 0);
}

// Riders set down on calm ground come back as civilians there; an ordered
// run then leaves for good, an unordered one flies back to its spot.
TEST_F(MedevacTest, SetDownOnCalmGroundThenBackOrAwayWhenOrdered) {
    zone_at(100, 100);
    for (bool ordered : {false, true}) {
        vehicles_clear();
        units_reset();
        units.specials = Specials{};
        Medevac& m = hovering({100, 100});
        m.carried = 4;
        m.ordered = ordered;
        units.specials.medevac_aboard = 4;
        medevac_lift_off(m, world);
        m.pos = m.drop;
        EXPECT_TRUE(medevac_step(0, p, world));
        EXPECT_EQ(units.n_civilian, 4);
        EXPECT_EQ(m.landed, 4);
        EXPECT_EQ(units.specials.medevac_landed, 4);
        EXPECT_EQ(units.specials.medevac_aboard, 0);
        EXPECT_EQ(m.phase, ordered ? Medevac_Phase::Leaving : Medevac_Phase::Inbound) << ordered;
    }
}

// With nobody at its spot it moves to the knot of civilians; the near seek
// needs seek_min_civilians in one bin, else the far seek takes the nearest
// knot of any size. The fourth empty move leaves.
TEST_F(MedevacTest, SeeksTheKnotThenLeavesAfterThreeEmptyMoves) {
    for (int i = 0; i < 9; i++) add({310 + (f32)(i % 3), 310 + (f32)(i / 3)}, Kind::Civilian);
    civilian_grid();
    p.medevac_idle_seconds = 0;
    p.medevac_pickup_radius = 1;  // nobody boards from the spot at (100, 100)
    Medevac& m = hovering({100, 100});
    medevac_step(0, p, world);
    ASSERT_EQ(m.phase, Medevac_Phase::Inbound);
    EXPECT_EQ(m.seeks, 1);
    // Far seek, no knot of ten: the nearest knot of any size, the corner one.
    EXPECT_EQ(m.spot, (V2{310, 310}));
    add({310, 312}, Kind::Civilian);        // ten now: the near seek finds them all
    civilian_grid();
    m.phase = Medevac_Phase::Loading;
    m.spot = {100, 100};
    medevac_step(0, p, world);
    EXPECT_EQ(m.seeks, 2);
    EXPECT_NEAR(m.spot.x, 310.9f, 0.001f);
    EXPECT_NEAR(m.spot.y, 311.1f, 0.001f);
    m.phase = Medevac_Phase::Loading;
    m.spot = {100, 100};
    medevac_step(0, p, world);
    EXPECT_EQ(m.seeks, 3);
    m.phase = Medevac_Phase::Loading;
    m.spot = {100, 100};
    medevac_step(0, p, world);
    EXPECT_EQ(m.phase, Medevac_Phase::Leaving);
    EXPECT_FALSE(m.back);
}

// The order off: accepted for a run that flies its riders out and comes
// back, not for one leaving for good; a nuke's wave takes the riders along.
TEST_F(MedevacTest, OrderRulesAndBlastLosses) {
    Medevac& m = hovering({100, 100});
    m.phase = Medevac_Phase::Leaving;
    m.back = true;
    EXPECT_TRUE(medevac_order_ok(0));
    m.back = false;
    EXPECT_FALSE(medevac_order_ok(0));
    EXPECT_FALSE(medevac_order_ok(1));
    EXPECT_FALSE(medevac_order_ok(-1));
    m.phase = Medevac_Phase::Loading;
    m.carried = 7;
    units.specials.medevac_aboard = 7;
    medevacs_blast({150, 100}, 40, 1e9f, 40);  // out of reach
    EXPECT_TRUE(m.alive);
    medevacs_blast({120, 100}, 40, 1e9f, 40);
    EXPECT_FALSE(m.alive);
    EXPECT_EQ(units.specials.medevac_aboard, 0);
    EXPECT_FALSE(medevac_order_ok(0));
}

// Hovering runs with room lure civilians after the buses.
TEST_F(MedevacTest, LoadingRunsWithRoomPublishLures) {
    p.medevac_lure_radius = 120;
    p.medevac_lure_strength = 0.15f;
    hovering({100, 100});
    hovering({200, 100}).ordered = true;
    medevac_run_add({300, 300}, {0, 0}, world);  // still flying in
    vehicles_tick(&p, world);
    ASSERT_EQ(units.n_bus_lure, 1);
    EXPECT_EQ(units.bus_lure[0], (V2{100, 100}));
    EXPECT_FLOAT_EQ(units.bus_lure_k[0], 0.15f);
}

}  // namespace
