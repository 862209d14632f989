// The moving, spreading outbreak through whole ticks: movement against walls
// and water, bites and turning, separation pushes, far-zombie detail, and the
// same outbreak at 1, 3 and 8 threads.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include "config/config.h"
#include "sim/danger.h"
#include "sim/evac.h"
#include "sim/flow.h"
#include "sim/infection.h"
#include "sim/params.h"
#include "sim/sim_driver.h"
#include "sim/state_hash.h"
#include "sim/units.h"
#include "sim_fixture.h"
#include "world/buildings.h"
#include "world/hazards.h"
#include "zone_world.h"

namespace {

void fields_reset() {
    sim_fields_free();
    units.lod = Zombie_Lod{};
    units.sep = Sep_Grid{};
    units.kills = {};
}

struct OutbreakTest : PoolFixture {
    Params p{};
    V2 world{100, 40};
    void SetUp() override {
        PoolFixture::SetUp();
        fields_reset();
        std::memset(&p, 0, sizeof p);
        buildings_free(&buildings);
    }
    void TearDown() override {
        buildings_free(&buildings);
        fields_reset();
        PoolFixture::TearDown();
    }
    void grid() { buildings_grid_alloc(&buildings, world); }
    void column(i64 fx, Cell_Kind k) {
        for (i64 y = 0; y < buildings.rows; y++) buildings.cells[(size_t)(y * buildings.cols + fx)] = k;
    }
    i64 add(V2 at, Kind k, V2 dir = {1, 0}) {
        append_unit(at, k, k == Kind::Zombie ? 10.0f : 0.0f);
        i64 r = units.count - 1;
        units.dirs[(size_t)r] = dir;
        units_recount();
        return r;
    }
    void ticks(i64 n) {
        for (i64 i = 0; i < n; i++) {
            sim_half_step(world, &p);
            sim_half_step(world, &p);
        }
    }
};

TEST_F(OutbreakTest, WalkersStopAtBuildingsAndWaterSwimmersCross) {
    grid();
    p.zombie_speed = 30;  // 1 m a tick
    struct Case {
        Cell_Kind kind;
        bool swimmer;
        bool crosses;
    };
    const Case cases[] = {{Cell_Building, false, false}, {Cell_Water, false, false}, {Cell_Water, true, true},
                          {Cell_Building, true, false}, {Cell_Sealed, false, false}};
    for (const Case& c : cases) {
        units_reset();
        fields_reset();
        column(20, c.kind);  // x 40..42
        i64 z = add({30, 20}, Kind::Zombie);
        if (c.swimmer) {
            units.ztypes[(size_t)z] = Zombie_Type::Swimmer;
            units.swimmer_count = 1;
        }
        f32 max_x = 0;
        for (int t = 0; t < 40; t++) {
            ticks(1);
            max_x = std::max(max_x, units.positions[(size_t)z].x);
        }
        EXPECT_EQ(max_x > 42, c.crosses) << (int)c.kind << " swimmer " << c.swimmer;
        if (!c.crosses) {
            EXPECT_LT(max_x, 40.0f);
            EXPECT_LT(units.dirs[(size_t)z].x, 0.0f);  // turned back
        }
        units.swimmer_count = 0;
    }
}

TEST_F(OutbreakTest, MapEdgeReflectsAndBadNumbersStayOut) {
    p.zombie_speed = 30;
    i64 z = add({99.5f, 20}, Kind::Zombie);
    ticks(1);
    EXPECT_FLOAT_EQ(units.positions[(size_t)z].x, 99.5f);
    EXPECT_LT(units.dirs[(size_t)z].x, 0.0f);
    // An infinite speed or a broken heading leaves the unit where it stood.
    p.zombie_speed = std::numeric_limits<f32>::infinity();
    V2 before = units.positions[(size_t)z];
    ticks(2);
    EXPECT_EQ(units.positions[(size_t)z], before);
    p.zombie_speed = 30;
    units.dirs[(size_t)z] = {std::nanf(""), 0};
    ticks(2);
    EXPECT_EQ(units.positions[(size_t)z], before);
}

TEST_F(OutbreakTest, BiteTurnsACivilianAfterItsPause) {
    p.infection_touch_radius = 1.5f;
    p.infection_pause_seconds = 1;
    p.zombie_hp = 10;
    p.corpse_fade_seconds = 5;
    i64 civ = add({10, 10}, Kind::Civilian);
    i64 zom = add({11, 10}, Kind::Zombie);
    ticks(1);
    EXPECT_TRUE(units.converting[(size_t)civ]);
    EXPECT_FLOAT_EQ(units.timers[(size_t)civ], 1.0f);
    EXPECT_FLOAT_EQ(units.timers[(size_t)zom], 1.0f);
    EXPECT_EQ(units.total_infections, 1);
    ticks(20);
    EXPECT_EQ(units.kinds[(size_t)civ], Kind::Civilian);
    ticks(12);
    EXPECT_EQ(units.kinds[(size_t)civ], Kind::Zombie);
    EXPECT_FALSE(units.converting[(size_t)civ]);
    EXPECT_FLOAT_EQ(units.hp[(size_t)civ], 10.0f);
    EXPECT_EQ(units.n_zombie, 2);
    EXPECT_EQ(units.n_civilian, 0);
}

TEST_F(OutbreakTest, WhoBitesWhom) {
    p.infection_pause_seconds = 1;
    struct Case {
        const char* what;
        f32 reach;
        V2 civ, z1, z2;
        bool wall;  // a wall cell at x 10..12 between them
        bool bitten, z1_bites, z2_bites;
    };
    const V2 none{-1, -1};
    const Case cases[] = {
        {"tie goes to the lower row", 1.5f, {10, 10}, {11, 10}, {9, 10}, false, true, true, false},
        {"exactly at the reach", 1.5f, {10, 10}, {11.5f, 10}, none, false, false, false, false},
        {"just inside", 1.5f, {10, 10}, {11.49f, 10}, none, false, true, true, false},
        {"in reach, no wall", 3, {9.9f, 10}, {12.1f, 10}, none, false, true, true, false},
        {"in reach behind a wall", 3, {9.9f, 10}, {12.1f, 10}, none, true, false, false, false},
    };
    world = {40, 40};
    for (const Case& c : cases) {
        units_reset();
        buildings_free(&buildings);
        grid();
        if (c.wall) buildings.cells[(size_t)(5 * buildings.cols + 5)] = Cell_Wall;
        p.infection_touch_radius = c.reach;
        i64 civ = add(c.civ, Kind::Civilian);
        i64 z1 = add(c.z1, Kind::Zombie);
        i64 z2 = c.z2.x < 0 ? -1 : add(c.z2, Kind::Zombie);
        ticks(1);
        EXPECT_EQ((bool)units.converting[(size_t)civ], c.bitten) << c.what;
        EXPECT_EQ(units.timers[(size_t)z1] > 0, c.z1_bites) << c.what;
        if (z2 >= 0) {
            EXPECT_EQ(units.timers[(size_t)z2] > 0, c.z2_bites) << c.what;
        }
    }
}

// The scan's four-wide form and its whole-list form pick the same prey as
// the one-at-a-time form: ties on distance, rows past the table's end, rows
// behind a wall (the nearest among them too), bad numbers and runs of every
// length up to a few blocks.
TEST_F(OutbreakTest, PreyScanFormsAgree) {
    world = {40, 40};
    grid();
    for (i64 y = 0; y < buildings.rows; y++) buildings.cells[(size_t)(y * buildings.cols + 10)] = Cell_Wall;  // x 20..22
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    std::vector<V2> pos;
    u32 rng = 12345;
    auto draw = [&] {
        rng = rng * 1664525u + 1013904223u;
        return (f32)(rng >> 8) * (1.0f / 16777216.0f);
    };
    for (i32 k = 0; k < 200; k++) pos.push_back({18.0f + 6.0f * draw(), 10.0f + 6.0f * draw()});
    pos[7] = pos[3];                   // same spot: a tie on distance
    pos[11] = {19.0f, 13.0f};
    pos[12] = {19.0f, 13.0f};
    pos[20] = {nan, 12.0f};
    pos[21] = {std::numeric_limits<f32>::infinity(), 12.0f};
    pos[30] = {21.5f, 12.5f};  // in the wall, nearest to a zombie at 22.2, 12.5
    pos[31] = {23.5f, 12.5f};
    std::vector<i32> order;
    for (i32 k = 0; k < 200; k++) order.push_back((k * 37) % 200);
    order[5] = 300;  // a row past the end (removed since the grid was built)
    order[9] = 199;
    const i64 count = 199;
    struct Case {
        V2 at;
        f32 reach;
    };
    const Case cases[] = {{{19.0f, 12.0f}, 3}, {{21.5f, 12.0f}, 3}, {{23.0f, 14.0f}, 1.5f}, {pos[3], 2}, {{19.0f, 13.0f}, 0.5f},
                          {{10.0f, 10.0f}, 3}, {{22.2f, 12.5f}, 3}};
    for (const Case& c : cases) {
        for (i32 s0 = 0; s0 < 6; s0++) {
            for (i32 s1 : {s0, s0 + 1, s0 + 3, s0 + 4, s0 + 7, s0 + 13, 200}) {
                f32 best[2] = {c.reach * c.reach, c.reach * c.reach};
                i64 prey[2] = {-1, -1};
                for (int simd = 0; simd < 2; simd++)
                    infect_prey_scan(&buildings, pos.data(), order.data(), s0, s1, count, c.at, simd == 1, &best[simd], &prey[simd]);
                EXPECT_EQ(prey[0], prey[1]) << c.at.x << "," << c.at.y << " slots " << s0 << ".." << s1;
                EXPECT_EQ(best[0], best[1]);
                EXPECT_EQ(infect_prey_least(&buildings, pos.data(), order.data() + s0, s1 - s0, count, c.at, c.reach * c.reach),
                          prey[0])
                    << c.at.x << "," << c.at.y << " slots " << s0 << ".." << s1;
            }
        }
    }
    // Either side of the wall: nothing across it, and the tie goes to the lower row.
    f32 best = 9;
    i64 prey = -1;
    std::vector<i32> two = {12, 11, 3, 7};
    infect_prey_scan(&buildings, pos.data(), two.data(), 0, 4, count, {19.0f, 12.0f}, true, &best, &prey);
    EXPECT_EQ(prey, 11);
    best = 9, prey = -1;
    infect_prey_scan(&buildings, pos.data(), two.data(), 0, 2, count, {23.0f, 13.0f}, true, &best, &prey);
    EXPECT_EQ(prey, -1);
    EXPECT_EQ(infect_prey_least(&buildings, pos.data(), two.data(), 4, count, {19.0f, 12.0f}, 9), 11);
    // The nearest stands behind the wall: the next nearest is the prey.
    const std::vector<i32> walled = {30, 31};
    EXPECT_EQ(infect_prey_least(&buildings, pos.data(), walled.data(), 2, count, {22.2f, 12.5f}, 9), 31);
}

// The infection pass pairs every zombie free to bite with its nearest prey in
// reach (the lower row on a tie), wherever it stands among the hunt grid's
// cells: reaches from well inside one cell to almost a whole cell across.
TEST_F(OutbreakTest, InfectionFindsTheNearestPreyAcrossHuntCells) {
    u32 rng = 99;
    auto draw = [&](f32 size) { return (f32)(xorshift32_next(rng) % 100000) * 1e-5f * size; };
    for (f32 reach : {0.5f, 2.5f, 5.4f}) {
        units_reset();
        for (i64 k = 0; k < 900; k++) {
            Kind kind = k % 3 == 0 ? Kind::Zombie : (k % 3 == 1 ? Kind::Civilian : Kind::Police);
            add({draw(world.x), draw(world.y)}, kind);
            if (k % 50 == 0) add(units.positions[(size_t)(units.count - 1)], Kind::Civilian);  // a tie
        }
        units.timers[0] = 1;  // a zombie still paused does not bite
        p.infection_touch_radius = reach;
        hunt_grid_update(world, &p);
        units.infections.clear();
        par_dispatch(Dispatch_Infect, &p, world, units.count, nullptr, kind_colors, nullptr);
        std::vector<std::pair<i64, i64>> want, got;
        for (i64 z = 0; z < units.count; z++) {
            if (units.kinds[(size_t)z] != Kind::Zombie || units.timers[(size_t)z] > 0) continue;
            f32 best = reach * reach;
            i64 prey = -1;
            for (i64 j = 0; j < units.count; j++) {
                Kind k = units.kinds[(size_t)j];
                if (k != Kind::Civilian && k != Kind::Police) continue;
                f32 d2 = v2_len2(units.positions[(size_t)j] - units.positions[(size_t)z]);
                if (d2 < best) best = d2, prey = j;
            }
            if (prey >= 0) want.push_back({z, prey});
        }
        for (const Infection& inf : units.infections) got.push_back({inf.zombie, inf.prey});
        EXPECT_GT(units.hgrid.ncells, 20) << reach;
        EXPECT_FALSE(want.empty()) << reach;
        EXPECT_EQ(got, want) << reach;
    }
}

TEST_F(OutbreakTest, SeparationOnlyWhereSevenCrowd) {
    p.zombie_spacing = 2;
    for (i64 n : {6, 7}) {
        units_reset();
        fields_reset();
        for (i64 k = 0; k < n; k++) add({5.0f + (f32)k, 5}, Kind::Zombie, {0, 1});
        ticks(1);
        bool moved = false;
        for (i64 k = 0; k < n; k++) moved |= units.positions[(size_t)k].x != 5.0f + (f32)k;
        EXPECT_EQ(moved, n == 7) << n;
        EXPECT_EQ(units.sep.active, n == 7);
    }
    // Two on one spot step apart along a 45-degree line set by their rows.
    units_reset();
    fields_reset();
    add({20, 20}, Kind::Zombie, {0, 1});
    add({20, 20}, Kind::Zombie, {0, 1});
    for (i64 k = 0; k < 5; k++) add({3.0f + 6.0f * (f32)k, 3}, Kind::Zombie, {0, 1});
    ticks(1);
    const f32 h = 0.70710678f;
    EXPECT_NEAR(units.positions[0].x, 20 + h, 1e-4);
    EXPECT_NEAR(units.positions[0].y, 20 + h, 1e-4);
    EXPECT_NEAR(units.positions[1].x, 20 - h, 1e-4);
    EXPECT_NEAR(units.positions[1].y, 20 - h, 1e-4);
    // Spacing 0: no grid, they stack.
    p.zombie_spacing = 0;
    units.positions[1] = units.positions[0];
    ticks(1);
    EXPECT_FALSE(units.sep.active);
    EXPECT_EQ(units.positions[1], units.positions[0]);
}

TEST_F(OutbreakTest, FarZombiesThinAndReturn) {
    struct Case {
        i64 every, L;
    };
    const Case cases[] = {{1, 0}, {2, 2}, {3, 2}, {5, 4}, {7, 4}, {8, 8}, {20, 8}};
    Prey prey;
    prey_dep_begin(&prey, {1000, 1000}, 45);
    prey_dep_flush(&prey, nullptr);
    p.zombie_lod_meters = 50;
    for (const Case& c : cases) {
        Zombie_Lod lod;
        p.zombie_lod_every = c.every;
        lod_update(&lod, &prey, &buildings, &p, nullptr);
        EXPECT_EQ(lod.on, c.L > 0) << c.every;
        if (c.L) {
            EXPECT_EQ(lod.every, c.L) << c.every;
        }
    }
    // A zombie far from the only civilian is far, until the civilian comes near.
    world = {1000, 1000};
    p.zombie_lod_every = 4;
    p.horde_coordination = 0.5f;
    p.flock_chase_radius = 45;
    p.flock_chase = 1;
    i64 civ = add({50, 50}, Kind::Civilian);
    i64 z = add({900, 900}, Kind::Zombie);
    ticks(3);
    ASSERT_TRUE(units.lod.on);
    EXPECT_TRUE(lod_zombie_far(&units.lod, units.positions[(size_t)z], true, 0, units.tick));
    EXPECT_FALSE(lod_zombie_far(&units.lod, {60, 60}, true, 0, units.tick));
    EXPECT_FALSE(lod_zombie_far(&units.lod, units.positions[(size_t)z], false, 0, units.tick));  // not Normal
    EXPECT_FALSE(lod_zombie_far(&units.lod, units.positions[(size_t)z], true, 1, units.tick));   // recovering
    units.positions[(size_t)civ] = {880, 880};
    ticks(2);
    EXPECT_FALSE(lod_zombie_far(&units.lod, units.positions[(size_t)z], true, 0, units.tick));
}

// Finished walls are places of interest from the walls' next rebuild (a
// change of bar_gen); a wall still being built is not. A cure mark gives its
// cells full detail in the tick it names only.
TEST_F(OutbreakTest, FinishedWallsAndCureMarksKeepZombiesNear) {
    world = {1000, 1000};
    grid();
    Prey prey;
    prey_dep_begin(&prey, world, 45);
    prey_dep_flush(&prey, nullptr);  // no one to hunt anywhere
    p.zombie_lod_meters = 50;
    p.zombie_lod_every = 4;
    Barricade wall{};
    wall.cells.push_back(250 * buildings.cols + 250);  // the fine cell at (500, 500)
    wall.build_left = 3;
    buildings.barricades.push_back(wall);
    buildings.bar_gen++;
    Zombie_Lod lod;
    lod_update(&lod, &prey, &buildings, &p, nullptr);
    const V2 by_wall{520, 500}, away{900, 100};
    EXPECT_TRUE(lod_zombie_far(&lod, by_wall, true, 0, 1));
    buildings.barricades[0].build_left = 0;
    lod_update(&lod, &prey, &buildings, &p, nullptr);
    EXPECT_TRUE(lod_zombie_far(&lod, by_wall, true, 0, 1));  // the walls were not re-marked
    buildings.bar_gen++;
    lod_update(&lod, &prey, &buildings, &p, nullptr);
    EXPECT_FALSE(lod_zombie_far(&lod, by_wall, true, 0, 1));
    EXPECT_TRUE(lod_zombie_far(&lod, away, true, 0, 1));
    lod_mark_cure(&lod, away, 10, 7);
    EXPECT_FALSE(lod_zombie_far(&lod, away, true, 0, 7));
    EXPECT_TRUE(lod_zombie_far(&lod, away, true, 0, 8));
    EXPECT_TRUE(lod_zombie_far(&lod, by_wall + V2{0, 300}, true, 0, 7));  // outside the mark
}

TEST_F(OutbreakTest, HuntersFollowTheFlowRoundABuilding) {
    world = {200, 60};
    grid();
    // A block across the middle with a way round at the bottom.
    for (i64 y = 0; y < 22; y++)
        for (i64 x = 45; x < 55; x++) buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Building;
    p.zombie_speed = 30;
    p.horde_coordination = 0.85f;
    p.flow_strength = 1;
    p.flow_cell_size = 12;
    p.flow_rebuild_seconds = 0.5f;
    p.flow_crowd_bias = 1;
    p.infection_touch_radius = 1;
    add({190, 20}, Kind::Civilian);
    i64 z = add({20, 20}, Kind::Zombie, {0, -1});
    ticks(200);
    EXPECT_GT(units.positions[(size_t)z].x, 150.0f);
    EXPECT_GT(units.flow.rebuilds, 0);
}

// The scent, danger, flock, crowd, prey and pursuit fields, bit for bit.
u64 fields_hash() {
    u64 h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
        const u8* b = (const u8*)data;
        for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(danger.score.data(), danger.score.size() * sizeof(f32));
    mix(danger.zscore.data(), danger.zscore.size() * sizeof(f32));
    mix(danger.zseen.data(), danger.zseen.size() * sizeof(u16));
    mix(units.scent.score.data(), units.scent.score.size() * sizeof(f32));
    mix(units.scent.act.data(), units.scent.act.size());
    for (const Flock* g : {&units.flock, &units.crowd}) {
        mix(g->dir_sum.data(), g->dir_sum.size() * sizeof(V2));
        mix(g->count.data(), g->count.size() * sizeof(f32));
    }
    mix(units.prey.pos_sum.data(), units.prey.pos_sum.size() * sizeof(V2));
    mix(units.prey.count.data(), units.prey.count.size() * sizeof(f32));
    for (const Home_Field* f : {&units.specials.home, &units.specials.refuge}) {
        mix(f->front.dist.data(), f->front.dist.size() * sizeof(u16));
        mix(f->front.gate.data(), f->front.gate.size() * sizeof(u16));
    }
    for (const Evac_Field& f : buildings.evac_fields) mix(f.dist.data(), f.dist.size() * sizeof(u16));
    mix(units.pursuit.dist.data(), units.pursuit.dist.size() * sizeof(u16));
    return h;
}

// Set by a test: the order the pool claims the move pass's chunks in.
i32 forced_claim_order = 0;

// A real outbreak: blocks, a river with a bridge gap, a wall line, a fire,
// hunting zombies on the flow field, bites and separation, with the scent and
// danger fields.
std::vector<u64> outbreak_hashes(i64 threads, i64 ticks, i64* infections, i64* rebuilds, f32* scent_sum = nullptr,
                                 f32* danger_sum = nullptr, f32* flock_n = nullptr, i64* pursuit_reached = nullptr) {
    units_reset();
    fields_reset();
    V2 world{640, 640};
    danger_build(&danger, world, 40);
    buildings_free(&buildings);
    buildings_grid_alloc(&buildings, world);
    Buildings& b = buildings;
    for (i64 y = 0; y < b.rows; y++) {
        for (i64 x = 0; x < b.cols; x++) {
            u8& k = b.cells[(size_t)(y * b.cols + x)];
            if (x % 40 >= 8 && y % 40 >= 8 && x % 40 < 34 && y % 40 < 34) k = Cell_Building;
            if (y >= 150 && y < 154 && !(x >= 100 && x < 110)) k = Cell_Water;
            if (x == 60 && y < 140 && y > 120) k = Cell_Wall;
        }
    }
    // A walled zone (cells x 0..79, y 200..239) with a gate in its south wall
    // and its east half breached behind an inner gate; a corridor to the outer
    // gate, a hold circle and a broadcast site.
    for (i64 x = 0; x < 80; x++) zone_cell(&b, x, 199, Cell_Wall);
    for (i64 y = 200; y < 240; y++) zone_cell(&b, 40, y, Cell_Wall);
    zone_gate(&b, {81, 399}, {1, 0}, {0, 1}, 36, 199, 44, 199);
    zone_gate(&b, {81, 439}, {0, 1}, {0, 0}, 40, 215, 40, 223);
    Safe_Cells& sc = b.safe;
    sc.x0 = 0, sc.y0 = 200, sc.w = 80, sc.h = 40;
    sc.inside.assign((size_t)((sc.w * sc.h + 63) / 64), 0);
    sc.calm = sc.inside;
    for (i64 k = 0; k < sc.w * sc.h; k++) {
        bit_set(sc.inside, k);
        if (k % sc.w <= 40) bit_set(sc.calm, k);
    }
    gates_lure_build(&b, 150, 10);
    evac_place_corridor(&b, {81, 330}, {81, 380}, 40, 1);
    evac_place_hold(&b, {300, 500}, {300, 520}, 50, 4, 1);
    units.specials.broadcast.push_back(Site{{500, 100}, 10});
    config_defaults(config);
    Params p = params_from_config();
    p.broadcast_radius = 100;
    p.horde_coordination = 0.85f;
    p.crowd_align = 0.5f;
    units.roll_seed = 5;
    u32 s = 12345;
    auto draw = [&s]() { return test_draw(s); };
    while (units.count < 9000) {
        V2 at{draw() * world.x, draw() * world.y};
        i64 cx = (i64)(at.x * b.inv_cell), cy = (i64)(at.y * b.inv_cell);
        if (b.cells[(size_t)(cy * b.cols + cx)] != Cell_Open) continue;
        append_unit(at, units.count % 25 == 0 ? Kind::Zombie : units.count % 97 == 0 ? Kind::Police : Kind::Civilian,
                    10);
    }
    for (i64 i = 0; i < units.count; i++)
        if (units.kinds[(size_t)i] == Kind::Police) units.ai[units.ids[(size_t)i]] = Officer_AI{Squad_Mode::Seek};
    units_recount();
    hazard_add(&units.hazards, Haz_Kind::Fire, {300, 300}, 30, 100, world, -1, Kill_Source::Fire);
    sim_pool_init_with(threads, false);
    if (forced_claim_order) {
        sim_pool.claim_order = forced_claim_order;
        sim_pool.crowd_watch = false;  // every move pass on the pool
    }
    std::vector<u64> out;
    u64 gh = grid_hash_of(b.cells);
    for (i64 t = 0; t < ticks; t++) {
        sim_half_step(world, &p);
        sim_half_step(world, &p);
        State_Hash_Inputs in;
        in.clock = (f32)units.tick / 30.0f;
        in.grid_hash = gh;
        out.push_back(coop_state_hash(state_hash_parts(in)) ^ fields_hash());
    }
    if (scent_sum) {
        *scent_sum = 0;
        for (f32 v : units.scent.score) *scent_sum += std::max(v, 0.0f);
    }
    if (danger_sum) {
        *danger_sum = 0;
        for (f32 v : danger.zscore) *danger_sum += v;
    }
    if (flock_n) {
        *flock_n = 0;
        for (f32 v : units.flock.count) *flock_n += v;
    }
    if (pursuit_reached) {
        *pursuit_reached = 0;
        for (u16 d : units.pursuit.dist) *pursuit_reached += d != 0xFFFF;
    }
    *infections = units.total_infections;
    *rebuilds = units.flow.rebuilds;
    sim_thread_stop();
    sim_pool_destroy();
    return out;
}

TEST_F(OutbreakTest, SameOutbreakAtAnyThreadCount) {
    i64 inf1 = 0, reb1 = 0, inf = 0, reb = 0;
    f32 scent = 0, zdanger = 0, flock = 0;
    i64 pursued = 0;
    std::vector<u64> one = outbreak_hashes(1, 120, &inf1, &reb1, &scent, &zdanger, &flock, &pursued);
    EXPECT_GT(scent, 0);
    EXPECT_GT(flock, 0);
    EXPECT_GT(pursued, 0);
    EXPECT_GT(zdanger, 0);
    EXPECT_GT(inf1, 0);
    EXPECT_GT(reb1, 0);
    // The civilians' fields took part.
    EXPECT_TRUE(units.specials.home.built);
    EXPECT_TRUE(units.specials.refuge.built);
    ASSERT_EQ(buildings.evac_fields.size(), 2u);
    EXPECT_TRUE(buildings.evac_fields[0].built && buildings.evac_fields[1].built);
    EXPECT_GT(units.n_panicked, 0);
    for (i64 threads : {3, 8}) {
        std::vector<u64> h = outbreak_hashes(threads, 120, &inf, &reb);
        ASSERT_EQ(h.size(), one.size());
        for (size_t t = 0; t < h.size(); t++) ASSERT_EQ(h[t], one[t]) << threads << " threads, tick " << t + 1;
        EXPECT_EQ(inf, inf1);
        EXPECT_EQ(reb, reb1);
    }
    // At 3 and 8 threads its five move chunks run split (the civilians
    // finished by a second job). The chunks run in any order, on any thread:
    // last first, shuffled.
    for (i32 order : {1, 2}) {
        forced_claim_order = order;
        std::vector<u64> h = outbreak_hashes(8, 120, &inf, &reb);
        forced_claim_order = 0;
        ASSERT_EQ(h.size(), one.size());
        for (size_t t = 0; t < h.size(); t++) ASSERT_EQ(h[t], one[t]) << "claim order " << order << ", tick " << t + 1;
    }
}

}  // namespace
