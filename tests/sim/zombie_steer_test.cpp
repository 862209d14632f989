// Zombie steering through whole ticks: wander without coordination, the chase
// (walls do not stop it, water does), the scent, the pack terms, recovery,
// the flow reaction delay, the stuck rule and the swimmers' stall watch.
#include <gtest/gtest.h>
#include <cmath>
#include <algorithm>
#include <vector>
#include "sim/flock.h"
#include "sim/flow.h"
#include "sim/move_pass.h"
#include "sim/params.h"
#include "sim/scent.h"
#include "sim/steer.h"
#include "sim/swim.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim_fixture.h"
#include "world/buildings.h"

namespace {

struct ZombieSteerTest : TickFixture {
    void SetUp() override {
        TickFixture::SetUp();
        // Hunting, standing still (headings only), no momentum.
        p.horde_coordination = 0.85f;
    }
    V2 dir(i64 id) const { return units.dirs[row(id)]; }
};

// Without coordination a zombie only wanders: about 2 % turn in a tick, by at
// most 0.35 rad, whatever civilians stand near.
TEST_F(ZombieSteerTest, WithoutCoordinationZombiesOnlyWander) {
    p.horde_coordination = 0;
    p.flock_chase = 1;
    p.flock_chase_radius = 45;
    for (i64 k = 0; k < 10; k++) add({100, 100 + (f32)k}, Kind::Civilian);
    const i64 n = 3000;
    for (i64 k = 0; k < n; k++) add({60 + (f32)(k % 80), 60 + (f32)(k / 80)}, Kind::Zombie, {0, 1});
    ticks(3);
    i64 turned = 0;
    f32 widest = 0;
    for (i64 id = 10; id < 10 + n; id++) {
        V2 d = dir(id);
        if (d == V2{0, 1}) continue;
        turned++;
        widest = std::max(widest, std::acos(std::clamp(d.y, -1.0f, 1.0f)));
    }
    // Three ticks at 2 %: 180 expected.
    EXPECT_GT(turned, 120);
    EXPECT_LT(turned, 250);
    EXPECT_LE(widest, 0.35f * 3 + 1e-3f);
}

// Without coordination a pit member still circles its pit on its re-aim
// ticks; other zombies only wander.
TEST_F(ZombieSteerTest, PitMembersCircleWithoutCoordination) {
    p.horde_coordination = 0;
    const i64 n = 400;
    std::vector<i64> ids;
    for (i64 k = 0; k < n; k++) {
        const f32 a = (f32)k * 0.0157f;
        ids.push_back(add({100 + 8 * std::cos(a), 100 + 8 * std::sin(a)}, Kind::Zombie, {0, 1}));
    }
    for (size_t j = 0; j < ids.size(); j += 2) units.ztypes[row(ids[j])] = Zombie_Type::Moshing;
    units.pits.push_back(Mosh_Pit{{100, 100}, 16, 0, 1e9f, n / 2, Zombie_Type::Explosive});
    ticks(2);
    i64 circling = 0, turned = 0;
    for (size_t j = 0; j < ids.size(); j++) {
        const V2 d = dir(ids[j]);
        if (j % 2 == 0) {
            // Along its lane round the pit: across the line from the centre.
            const V2 off = units.positions[row(ids[j])] - V2{100, 100};
            circling += std::fabs(v2_dot(d, off) / std::sqrt(v2_len2(off))) < 0.95f && !(d == V2{0, 1});
        } else {
            turned += !(d == V2{0, 1});
        }
    }
    EXPECT_GT(circling, n / 2 * 8 / 10);
    EXPECT_LT(turned, n / 2 / 5);
}

// A civilian crowd 40 m east pulls a zombie heading north, across a wall
// line but not across water; with the pull the wander stays small.
TEST_F(ZombieSteerTest, ChaseCrossesWallsNotWater) {
    p.flock_chase = 1;
    p.flock_chase_radius = 45;
    struct Case {
        const char* what;
        bool grid;
        Cell_Kind between;
        bool pulled;
    };
    const Case cases[] = {{"open", false, Cell_Open, true},
                          {"wall", true, Cell_Wall, true},
                          {"water", true, Cell_Water, false},
                          {"building", true, Cell_Building, false}};
    for (const Case& c : cases) {
        units_reset();
        sim_fields_free();
        buildings_free(&buildings);
        if (c.grid) {
            buildings_grid_alloc(&buildings, world);
            for (i64 y = 0; y < buildings.rows; y++) buildings.cells[(size_t)(y * buildings.cols + 15)] = c.between;
        }
        for (i64 k = 0; k < 5; k++) add({50, 98 + (f32)k}, Kind::Civilian);
        i64 z = add({10, 100}, Kind::Zombie, {0, 1});
        ticks(5);
        EXPECT_EQ(dir(z).x > 0.9f, c.pulled) << c.what << " " << dir(z).x;
        if (!c.pulled) {
            EXPECT_LT(dir(z).x, 0.5f) << c.what;
        }
    }
}

// A zombie heading north on a scent that rises to the east turns east; one in
// recovery blends the scent's way into its heading 70:30 and hunts again
// once its 1.5 s are spent.
TEST_F(ZombieSteerTest, ScentLeadsHuntersAndRecovery) {
    p.scent_strength = 1;
    p.scent_cell_size = 20;
    p.scent_update_hz = 0.001f;  // the field stays as laid here
    scent_build(&units.scent, &buildings, world, 20, nullptr);
    for (i64 y = 0; y < units.scent.rows; y++)
        for (i64 x = 0; x < units.scent.cols; x++) units.scent.score[(size_t)(y * units.scent.cols + x)] = (f32)x;
    i64 hunter = add({100, 100}, Kind::Zombie, {0, 1});
    i64 rec = add({100, 150}, Kind::Zombie, {0, 1});
    units.contact[row(rec)] = 1.5f;
    ticks(2);  // each has re-aimed once
    EXPECT_GT(dir(hunter).x, 0.97f);
    EXPECT_NEAR(dir(rec).x, 0.7f / std::sqrt(0.58f), 0.05f);
    EXPECT_NEAR(dir(rec).y, 0.3f / std::sqrt(0.58f), 0.05f);
    EXPECT_NEAR(units.contact[row(rec)], 1.5f - 2.0f / 30, 1e-5);
    ticks(44);
    EXPECT_EQ(units.contact[row(rec)], 0);
}

// The pack: a zombie chasing north beside ten held zombies that face east
// (west of it, one flock cell over) aligns with them, drifts to them by
// cohesion, or, among civilians, is pushed off them by separation.
TEST_F(ZombieSteerTest, PackAlignsCoheresAndSpreads) {
    p.flock_chase = 1;
    p.flock_chase_radius = 45;
    p.flock_cell_size = 20;
    struct Case {
        const char* what;
        f32 align, cohesion, disperse, separation;
        f32 lo, hi;  // range of the heading's x
    };
    const Case cases[] = {{"chase alone", 0, 0, 0, 0, -0.15f, 0.15f},
                          {"alignment", 2, 0, 0, 0, 0.7f, 0.95f},
                          {"cohesion", 0, 1, 0, 0, -0.85f, -0.55f},
                          {"separation", 0, 0, 1, 1, 0.55f, 0.85f},
                          {"separation wins alignment", 2, 0, 1, 1, 0.55f, 0.85f}};
    for (const Case& c : cases) {
        units_reset();
        sim_fields_free();
        p.flock_align = c.align;
        p.flock_cohesion = c.cohesion;
        p.flock_crowd_disperse = c.disperse;
        p.flock_separation = c.separation;
        add({110, 130}, Kind::Civilian);
        for (i64 k = 0; k < 10; k++) {
            i64 id = add({85, 101 + (f32)k}, Kind::Zombie, {1, 0});
            units.timers[row(id)] = 100;
        }
        i64 z = add({110, 100}, Kind::Zombie, {0, 1});
        ticks(5);
        EXPECT_GT(dir(z).x, c.lo) << c.what;
        EXPECT_LT(dir(z).x, c.hi) << c.what;
        EXPECT_GT(dir(z).y, 0.3f) << c.what;
    }
}

// The flow field turns round under a horde (the civilians move from the east
// edge to the west): zombies keep to the old way for their own reaction delay,
// all of them turned once the longest has passed; the zombies whose old way a
// building now blocks turn at once.
TEST_F(ZombieSteerTest, FlowReactionDelay) {
    world = {240, 120};
    buildings_grid_alloc(&buildings, world);
    p.flow_strength = 1;
    p.flow_cell_size = 12;
    p.flow_rebuild_seconds = 1;
    p.flow_react_delay = 0.5f;
    units.roll_seed = 11;
    std::vector<i64> civ, open, walled;
    for (i64 k = 0; k < 12; k++) civ.push_back(add({234, 5 + 10 * (f32)k}, Kind::Civilian));
    for (i64 k = 0; k < 40; k++) open.push_back(add({118, 70 + (f32)k}, Kind::Zombie, {0, 1}));
    for (i64 k = 0; k < 10; k++) walled.push_back(add({118, 20 + 2 * (f32)k}, Kind::Zombie, {0, 1}));
    ticks(75);
    ASSERT_TRUE(units.flow.prev_ok);
    for (i64 z : open) ASSERT_GT(dir(z).x, 0.8f);
    for (i64 id : civ) units.positions[row(id)].x = 6;
    // Run to the swap that brings the westward field.
    i64 swap = -1;
    for (i64 t = 0; t < 80 && swap < 0; t++) {
        ticks(1);
        Flow_Dir d = flow_dir_dist_at(&units.flow, {118, 80});
        if (units.flow_swap_tick == units.tick && d.found && d.dir.x < -0.9f) swap = units.tick;
    }
    ASSERT_GE(swap, 0);
    // The old way east is now walled off for the second group.
    for (i64 y = 5; y < 30; y++)
        for (i64 x = 62; x < 67; x++) buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Building;
    ticks(2);  // each zombie re-aims once, at swap + 1 or swap + 2
    i64 kept = 0;
    std::vector<i64> untils;
    for (i64 z : open) {
        i64 until = units.react[row(z)] & ZOMBIE_REACT_TICK_MASK;
        if (until > swap + 2) {
            EXPECT_GT(dir(z).x, 0.5f) << z;
            kept++;
        }
        if (std::find(untils.begin(), untils.end(), until) == untils.end()) untils.push_back(until);
    }
    EXPECT_GT(kept, 5);
    EXPECT_GT(untils.size(), 5u);  // each zombie draws its own delay
    for (i64 z : walled) EXPECT_LT(dir(z).x, -0.5f) << z;
    ticks(16);  // past the longest delay (15 ticks)
    for (i64 z : open) EXPECT_LT(dir(z).x, -0.5f) << z;
}

// The stuck rule on its own: a zombie that re-aimed and got nowhere loses a
// tick of contact each time and goes into 1.5 s of recovery at -0.15; one
// leaning on a wall is never counted; one that moves resets; an LOD zombie
// counts P / R ticks at a time.
TEST_F(ZombieSteerTest, StuckRule) {
    i64 z = add({50, 50}, Kind::Zombie);
    Move_Chunk k{};
    k.u = &units;
    k.dt = 1.0f / 30;
    k.P = 8;
    k.R = 2;
    struct Case {
        const char* what;
        bool reaimed, hunting, slid_back, leans, lod, moved;
        i64 calls;
        f32 from, to;
    };
    const Case cases[] = {
        {"four stuck re-aims", true, true, false, false, false, false, 4, 0, -4.0f / 30},
        {"fifth goes to recovery", true, true, false, false, false, false, 5, 0, 1.5f},
        {"slid back in an off tick", false, true, true, false, false, false, 5, 0, 1.5f},
        {"chewing a wall", true, true, true, true, false, false, 10, 0, 0},
        {"did not re-aim", false, true, false, false, false, false, 10, 0, 0},
        {"moving resets", true, true, false, false, false, true, 1, -0.1f, 0},
        {"LOD counts four ticks", true, true, false, false, true, false, 2, 0, 1.5f},
    };
    for (const Case& c : cases) {
        units.contact[row(z)] = c.from;
        Zombie_Step s{30, {1, 0}, c.lod, c.hunting, false, c.reaimed};
        Move_Result m{c.moved ? V2{51, 50} : V2{50, 50}, {1, 0}, c.slid_back, c.leans};
        for (i64 n = 0; n < c.calls; n++) zombie_stuck_account(k, (i64)row(z), s, {50, 50}, m);
        EXPECT_NEAR(units.contact[row(z)], c.to, 1e-5) << c.what;
    }
}

// The swimmers' stall watch: one that stays within swimmer_stall_meters of
// its anchor for swimmer_stall_seconds walks in recovery for
// swimmer_walk_seconds; one that moved farther starts a new watch from there;
// one with a wall within 8 m is chewing it, not stuck.
TEST_F(ZombieSteerTest, StalledSwimmerWalksUnlessItChewsAWall) {
    buildings_grid_alloc(&buildings, world);
    p.swimmer_stall_meters = 15;
    p.swimmer_stall_seconds = 10;
    p.swimmer_walk_seconds = 10;
    const i64 z = add({50, 50}, Kind::Zombie);
    make_swimmer((i64)row(z), &p);
    units.swim.ready = true;
    Move_Chunk k{};
    k.u = &units;
    k.p = &p;
    k.b = &buildings;
    k.dt = 1.0f / 30;
    const i64 t0 = units.tick;
    f32& contact = units.contact[row(z)];
    auto watch = [&](i64 tick, V2 at) {
        k.tick = t0 + tick;
        units.positions[row(z)] = at;
        swimmer_stall_watch(k, (i64)row(z));
    };
    watch(299, {60, 50});  // 10 m from its anchor, not yet 10 s
    EXPECT_EQ(contact, 0.0f);
    watch(300, {60, 50});
    EXPECT_EQ(contact, 10.0f);
    contact = 0;
    watch(310, {80, 50});  // 20 m on: a new watch
    watch(609, {80, 52});
    EXPECT_EQ(contact, 0.0f);
    watch(610, {80, 52});
    EXPECT_EQ(contact, 10.0f);
    contact = 0;
    buildings.cells[(size_t)(26 * buildings.cols + 43)] = Cell_Wall;  // 6 m off
    watch(910, {80, 52});
    EXPECT_EQ(contact, 0.0f);
}

// At a crossing whose descent offers +x and +y under a field pointing
// (0.7071, 0.7071), flow_lean 2 sends a zombie leaning +0.9-ish up the +y
// street and one leaning -0.9-ish along the +x street.
TEST_F(ZombieSteerTest, LeanPicksAStreetAtACrossing) {
    p.flow_strength = 1;
    p.flow_cell_size = 12;
    p.flow_lean = 2;
    units.roll_seed = 4;
    add({198, 198}, Kind::Civilian);
    // Ids whose lean is strongly to one side or the other.
    i64 left = -1, right = -1;
    for (i64 id = 1; (left < 0 || right < 0) && id < 400; id++) {
        f32 lean = hash_u(unit_hash(id, 0x3C6EF372u, units.roll_seed));
        i64 got = add({66, 66}, Kind::Zombie, {-1, 0});
        if (lean > 0.8f && left < 0) left = got;
        else if (lean < -0.8f && right < 0) right = got;
    }
    ASSERT_GE(left, 0);
    ASSERT_GE(right, 0);
    ticks(40);  // the first field is in; every zombie has re-aimed on it
    Flow_Dir c = flow_dir_dist_at(&units.flow, {66, 66});
    ASSERT_TRUE(c.found);
    ASSERT_EQ(c.mask & 0x05, 0x05);
    EXPECT_NEAR(c.dir.x, 0.7071f, 1e-3);
    EXPECT_GT(dir(left).y, dir(left).x + 0.5f);
    EXPECT_GT(dir(right).x, dir(right).y + 0.5f);
}

}  // namespace
