// Ground vehicles and the vehicles tick: the shared drive (pivot, slowing in
// turns, the stall watch), sinking, spawning, leaving, the shells, boarding,
// the lures and the small helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "core/sin_cos.h"
#include "sim/vehicles.h"
#include "sim_fixture.h"

namespace {

constexpr f32 PI = 3.14159265f;

struct VehiclesTest : TickFixture {
    void SetUp() override {
        TickFixture::SetUp();
        vehicles_clear();
        units.specials.bused = 0;
        p.apc_speed = 45;
        p.apc_turn_rate = 2.5f;
        p.apc_accel = 60;
        p.bus_speed = 60;
        p.bus_turn_rate = 2.5f;
        p.bus_accel = 80;
        p.corpse_fade_seconds = 10;
    }
    void TearDown() override {
        vehicles_clear();
        TickFixture::TearDown();
    }
    // An open obstacle grid of w x h cells (2 m) over the world.
    void open_grid(i64 w, i64 h) {
        Buildings& b = buildings;
        b.cols = w;
        b.rows = h;
        b.cell_size = CELL_SIZE;
        b.inv_cell = INV_CELL;
        b.cells.assign((size_t)(w * h), Cell_Open);
        world = {(f32)w * CELL_SIZE, (f32)h * CELL_SIZE};
    }
    void set_cell(i64 x, i64 y, u8 kind) { buildings.cells[(size_t)(y * buildings.cols + x)] = kind; }
    // A vehicle driving straight at goal (a goal set directly; no search replaces it).
    Apc& drop(V2 at, V2 heading, V2 goal, Apc_Kind kind = Apc_Kind::APC) {
        i64 i = apc_spawn(at, heading);
        Apc& a = vehicles.apcs[(size_t)i];
        a.kind = kind;
        a.hops.assign(1, goal);
        a.goal = goal;
        a.target = 0;
        a.plan_t = 1e9f;
        return a;
    }
};

// Off its aim by 60 degrees or more a vehicle pivots in place; at 30 degrees
// it wants 2 (cos 30 - 0.5) = 0.732 of its speed.
TEST_F(VehiclesTest, TurnsInPlaceAtSixtyDegreesAndSlowsAtThirty) {
    p.apc_turn_rate = 0;  // keep the angle fixed for the one update
    p.apc_accel = 1e6f;   // reach the wanted speed at once
    struct Case {
        f32 deg;
        f32 share;
    };
    for (Case c : {Case{60, 0}, Case{75, 0}, Case{30, 0.7320508f}, Case{0, 1}}) {
        vehicles_clear();
        V2 sc = sin_cos(c.deg * PI / 180);
        Apc& a = drop({100, 100}, {sc.y, sc.x}, {180, 100});
        apc_drive(a, p, world);
        EXPECT_NEAR(a.speed, 45 * c.share, 1e-3f) << c.deg;
        EXPECT_NEAR(a.pos.x - 100, a.speed / 30, 1e-3f) << c.deg;
        EXPECT_FLOAT_EQ(a.pos.y, 100) << c.deg;
    }
}

TEST_F(VehiclesTest, HeadingTurnStepsTowardTheWantedHeading) {
    const f32 step = 0.1f;
    V2 h = heading_turn({1, 0}, {0, 1}, step);  // counter-clockwise
    EXPECT_NEAR(std::atan2(h.y, h.x), step, 1e-5f);
    h = heading_turn({1, 0}, {0, -1}, step);  // clockwise
    EXPECT_NEAR(std::atan2(h.y, h.x), -step, 1e-5f);
    V2 w = sin_cos(0.05f);
    h = heading_turn({1, 0}, {w.y, w.x}, step);  // within the step: taken as is
    EXPECT_EQ(h, (V2{w.y, w.x}));
    // A spawned vehicle's heading is normalised, a null one faces east.
    EXPECT_EQ(vehicles.apcs[(size_t)apc_spawn({5, 5}, {0, 0})].dir, (V2{1, 0}));
    EXPECT_NEAR(vehicles.apcs[(size_t)apc_spawn({5, 5}, {0, 3})].dir.y, 1, 1e-6f);
}

// A building wall that runs across the whole map stands between the vehicle
// and its goal: it pushes at the wall, re-paths, and after three 2 s stall
// checks without 3 m of progress gives the goal up for 20 s.
TEST_F(VehiclesTest, StallWatchRefusesAGoalItCannotReach) {
    open_grid(40, 20);
    for (i64 y = 0; y < 20; y++) set_cell(20, y, Cell_Building);
    Apc& a = drop({39, 21}, {1, 0}, {61, 21});
    const i64 given0 = vehicles.apc_scratch.given_up;
    i64 updates = 0;
    while (vehicles.apc_scratch.given_up == given0 && updates < 400) {
        apcs_update(Grid{}, p, world);
        updates++;
        if (updates == 100) {
            EXPECT_EQ(a.stuck, 1);
        }
    }
    EXPECT_GE(updates, 179);
    EXPECT_LE(updates, 183);
    EXPECT_LT(a.pos.x, 40.0f);  // never through the wall
    EXPECT_EQ(a.target, -1);
    EXPECT_TRUE(a.hops.empty());
    EXPECT_EQ(a.plan_t, 0);  // a new search at once
    EXPECT_EQ(a.stuck, 0);
    EXPECT_TRUE(apc_near_bad(a, {61, 21}));
    EXPECT_TRUE(apc_near_bad(a, {61, 60}));    // 39 m from it
    EXPECT_FALSE(apc_near_bad(a, {61, 62}));   // 41 m
    EXPECT_EQ(vehicles.apc_scratch.stall_n, 3);
}

// Sliding: a move into a building keeps the free axis.
TEST_F(VehiclesTest, MoveSlidesAlongABuildingAndMirrorsAtTheBorder) {
    open_grid(20, 20);
    set_cell(11, 5, Cell_Building);
    V2 d = sin_cos(PI / 4);
    V2 p1 = vehicle_move_slide({21, 10.5f}, {d.y, d.x}, 2, world);
    EXPECT_FLOAT_EQ(p1.x, 21);  // x would enter the building cell
    EXPECT_GT(p1.y, 10.5f);
    V2 p2 = vehicle_move_slide({1, 20}, {-1, 0}, 3, world);
    EXPECT_FLOAT_EQ(p2.x, 2);   // mirrored at x = 0
}

// A vehicle on a cell that turns to water sinks at the next update; a bus's
// riders are lost with it. One on open ground goes on.
TEST_F(VehiclesTest, AVehicleOnASinkingCellDiesAndItsRidersComeOff) {
    open_grid(20, 20);
    Apc& bus = drop({11, 11}, {1, 0}, {11, 11}, Apc_Kind::Bus);
    bus.carried = 5;
    units.specials.bused = 5;
    drop({31, 31}, {1, 0}, {31, 31});
    set_cell(5, 5, Cell_Water);
    EXPECT_FALSE(apcs_update(Grid{}, p, world));
    EXPECT_FALSE(vehicles.apcs[0].alive);
    EXPECT_FALSE(vehicles.apcs[0].left);
    EXPECT_EQ(vehicles.apcs[0].carried, 0);
    EXPECT_EQ(units.specials.bused, 0);
    EXPECT_TRUE(vehicles.apcs[1].alive);
    EXPECT_STREQ(apc_state_name(vehicles.apcs[0]), "dead");
}

TEST_F(VehiclesTest, SpawnMovesOffBlockedGroundOntoTheNearestOpenCell) {
    open_grid(20, 20);
    for (i64 y = 4; y <= 6; y++)
        for (i64 x = 4; x <= 6; x++) set_cell(x, y, Cell_Building);
    set_cell(10, 10, Cell_Water);
    V2 on_roof = vehicles.apcs[(size_t)apc_spawn({11, 11}, {1, 0})].pos;
    EXPECT_EQ(on_roof, (V2{7, 7}));  // first open cell of the ring, from the lowest row
    V2 wet = vehicles.apcs[(size_t)apc_spawn({21, 21}, {1, 0})].pos;
    EXPECT_EQ(wet, (V2{19, 19}));
    const Apc& a = vehicles.apcs[(size_t)apc_spawn({30.5f, 30.5f}, {1, 0})];
    EXPECT_EQ(a.pos, (V2{30.5f, 30.5f}));
    EXPECT_EQ(a.watch_pos, a.pos);
    EXPECT_EQ(a.target, -1);
    EXPECT_EQ(a.plan_t, 0);
    EXPECT_TRUE(a.alive);
}

// A leaving vehicle within 20 m of the border, or after 180 s, has left.
TEST_F(VehiclesTest, LeavingVehiclesDriveOffAtTheBorderOrAfterThreeMinutes) {
    open_grid(200, 200);
    Apc& near = drop({390, 200}, {1, 0}, {390, 200});
    near.leaving = true;
    Apc& mid = drop({200, 200}, {1, 0}, {200, 200});
    mid.leaving = true;
    mid.leave_t = 179.98f;
    mid.plan_t = 5;
    Apc& far = drop({150, 200}, {1, 0}, {150, 200});
    far.leaving = true;
    apc_route_clear(far);
    far.plan_t = 5;
    apcs_update(Grid{}, p, world);
    const Apc& a = vehicles.apcs[0];
    EXPECT_TRUE(a.left);
    EXPECT_FALSE(a.alive);
    EXPECT_STREQ(apc_state_name(a), "left");
    EXPECT_TRUE(vehicles.apcs[1].left);
    EXPECT_TRUE(vehicles.apcs[2].alive);
    EXPECT_LE(vehicles.apcs[2].plan_t, 2);  // its route is used up: it looks for an exit again soon
}

// Two shells landing on one zombie in the same tick: the first kills it, the
// second finds a corpse. A shell whose tank is gone still kills.
TEST_F(VehiclesTest, TwoShellsOnOneZombieKillItOnce) {
    p.tank_blast_radius = 30;
    p.tank_damage = 60;
    i64 z = add({100, 100}, Kind::Zombie);
    units.hp[row(z)] = 50;
    i64 far = add({150, 100}, Kind::Zombie);
    vehicles.tank_shells.push_back({{105, 100}, 1.0f / 60, 7});
    vehicles.tank_shells.push_back({{95, 100}, 1.0f / 60, 7});
    vehicles.tank_shells.push_back({{95, 100}, 1.0f, 7});  // still in flight
    units.zgrid_tick = -1;
    EXPECT_TRUE(vehicles_tick(&p, world));
    EXPECT_EQ(units.kinds[row(z)], Kind::Corpse);
    EXPECT_EQ(units.kinds[row(far)], Kind::Zombie);
    EXPECT_EQ(units.kills[(size_t)Kill_Source::Tank], 1);
    EXPECT_EQ(vehicles.tank_blasts.size(), 2u);
    ASSERT_EQ(vehicles.tank_shells.size(), 1u);
    EXPECT_NEAR(vehicles.tank_shells[0].fuse, 1.0f - 1.0f / 30, 1e-6f);
}

// Boarders leave the unit table highest index first; the bus and medevac
// counts go to their counters, and a medevac boarding rebuilds the civilian grid.
TEST_F(VehiclesTest, BoardersLeaveTheUnitTableInOneBatch) {
    i64 keep = add({10, 10}, Kind::Civilian);
    add({20, 10}, Kind::Civilian);
    add({30, 10}, Kind::Civilian);
    i64 keep2 = add({40, 10}, Kind::Civilian);
    add({50, 10}, Kind::Civilian);
    drop({100, 100}, {1, 0}, {100, 100}, Apc_Kind::Bus);
    const i64 civ0 = units.n_civilian;
    vehicles.bus_gone = {4, 1};
    vehicles.medevac_gone = {2};
    EXPECT_TRUE(vehicles_tick(&p, world));
    EXPECT_EQ(units.count, 2);
    EXPECT_GE(unit_index(keep), 0);
    EXPECT_GE(unit_index(keep2), 0);
    EXPECT_EQ(units.n_civilian, civ0 - 3);
    EXPECT_EQ(units.specials.bused, 2);
    EXPECT_EQ(units.specials.medevac_aboard, 1);
    EXPECT_EQ(units.hgrid_count, -1);
    EXPECT_TRUE(vehicles.bus_gone.empty());
    EXPECT_TRUE(vehicles.medevac_gone.empty());
}

// Buses with room lure civilians; a full or returning bus does not.
TEST_F(VehiclesTest, BusesWithRoomPublishLures) {
    p.bus_lure_radius = 50;
    p.bus_lure_strength = 2;
    p.bus_capacity = 10;
    drop({100, 100}, {1, 0}, {100, 100}, Apc_Kind::Bus);
    drop({150, 100}, {1, 0}, {150, 100}, Apc_Kind::Bus).carried = 10;
    drop({50, 60}, {1, 0}, {50, 60}, Apc_Kind::Bus).returning = true;
    drop({60, 60}, {1, 0}, {60, 60}, Apc_Kind::Tank);
    vehicles_tick(&p, world);
    ASSERT_EQ(units.n_bus_lure, 1);
    EXPECT_EQ(units.bus_lure[0], (V2{100, 100}));
    EXPECT_FLOAT_EQ(units.bus_lure_r2[0], 2500);
    EXPECT_FLOAT_EQ(units.bus_lure_k[0], 1);
    EXPECT_EQ(units.bus_lure_lo, (V2{50, 50}));
    EXPECT_EQ(units.bus_lure_hi, (V2{150, 150}));
    p.bus_lure_strength = 0;
    vehicles_tick(&p, world);
    EXPECT_EQ(units.n_bus_lure, 0);
}

TEST_F(VehiclesTest, BlastsWearVehiclesToTheirKindsHealth) {
    drop({100, 100}, {1, 0}, {100, 100}, Apc_Kind::Tank);
    Apc& bus = drop({110, 100}, {1, 0}, {110, 100}, Apc_Kind::Bus);
    bus.carried = 3;
    units.specials.bused = 3;
    drop({200, 100}, {1, 0}, {200, 100});
    ground_vehicles_blast({100, 100}, 10, 100);  // tank 250 hp, bus 40 hp; the APC is out of reach
    EXPECT_TRUE(vehicles.apcs[0].alive);
    EXPECT_FLOAT_EQ(vehicles.apcs[0].dmg, 100);
    EXPECT_FALSE(vehicles.apcs[1].alive);
    EXPECT_EQ(units.specials.bused, 0);
    EXPECT_TRUE(vehicles.apcs[2].alive);
    ground_vehicles_blast({100, 100}, 10, -5);  // no healing
    EXPECT_FLOAT_EQ(vehicles.apcs[0].dmg, 100);
}

// The arrival test of a returning vehicle: a calm goal is driven on to; a
// goal whose zone was breached on the way is searched again; at the route's
// end it has arrived in or beside a zone, else the goal is refused.
TEST_F(VehiclesTest, ZoneArrivalFollowsTheZonesState) {
    open_grid(20, 20);
    Safe_Cells& s = buildings.safe;
    s.x0 = 10;
    s.y0 = 10;
    s.w = 5;
    s.h = 5;
    s.inside.assign(1, (1ull << 25) - 1);  // all 25 cells
    s.calm = s.inside;
    Apc& a = drop({5, 5}, {1, 0}, {25, 25});
    a.returning = true;
    a.plan_t = 1e9f;
    EXPECT_FALSE(apc_zone_reached(a));  // on its way to a calm cell
    EXPECT_EQ(a.hops.size(), 1u);
    s.calm.assign(1, 0);                // breached meanwhile
    EXPECT_FALSE(apc_zone_reached(a));
    EXPECT_TRUE(a.hops.empty());
    EXPECT_EQ(a.target, -1);
    EXPECT_EQ(a.plan_t, 0);
    EXPECT_FALSE(apc_zone_reached(a));  // no target: nothing to test
    // At the route's end: beside the zone (within 4 rings of an inside cell) it has arrived.
    a.target = 7;
    a.goal = {25, 25};
    a.pos = {15, 21};
    EXPECT_TRUE(apc_zone_reached(a));
    EXPECT_EQ(a.target, -1);
    // Too far from any zone: the goal is refused and a new search starts.
    a.target = 7;
    a.pos = {5, 5};
    a.plan_t = 1e9f;
    EXPECT_FALSE(apc_zone_reached(a));
    EXPECT_TRUE(apc_near_bad(a, {25, 25}));
    EXPECT_EQ(a.plan_t, 0);
}

TEST_F(VehiclesTest, SmallHelpers) {
    // Exits: the nearest border, x before y on ties.
    EXPECT_EQ(map_edge_exit({0, 0}, {100, 100}), (V2{0, 0}));
    EXPECT_EQ(map_edge_exit({100, 100}, {100, 100}), (V2{100, 100}));
    EXPECT_EQ(map_edge_exit({50, 90}, {100, 100}), (V2{50, 100}));
    EXPECT_EQ(map_edge_exit({-5, 50}, {100, 100}), (V2{0, 50}));
    // Steering with no acceleration still changes velocity by 1/30 m/s a tick.
    V2 pos{50, 50}, dir{1, 0}, vel{0, 0};
    EXPECT_FALSE(vehicle_steer(&pos, &dir, &vel, {90, 50}, 10, 0, 1, {100, 100}, 4, false));
    EXPECT_NEAR(vel.x, 1.0f / 30, 1e-6f);
    // Refused goals: the slot with the least life is taken.
    Apc a;
    a.bad[0].life = 5;
    a.bad[1].life = 3;
    a.bad[2].life = 8;
    a.bad[3].life = 3;
    apc_bad_add(a, {1, 2});
    EXPECT_EQ(a.bad[1].pos, (V2{1, 2}));
    EXPECT_FLOAT_EQ(a.bad[1].life, 20);
}

}  // namespace
