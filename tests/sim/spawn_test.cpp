// Spawning and conversions: the seeded crowd, the outbreak clusters, scattered
// and zoned spawns at the world's edge and on blocked ground, Call to Arms,
// battleships, units lost with their buildings and C4 charges.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "sim/spawn.h"
#include "sim/units.h"
#include "sim_fixture.h"
#include "world/buildings.h"

namespace {

struct SpawnTest : PoolFixture {
    V2 world{100, 100};
    void SetUp() override {
        PoolFixture::SetUp();
        buildings_free(&buildings);
    }
    void TearDown() override {
        buildings_free(&buildings);
        PoolFixture::TearDown();
    }
    void grid() { buildings_grid_alloc(&buildings, world); }
    u8& cell(i64 x, i64 y) { return buildings.cells[(size_t)(y * buildings.cols + x)]; }
    void fill(i64 x0, i64 y0, i64 x1, i64 y1, Cell_Kind k) {
        for (i64 y = y0; y <= y1; y++)
            for (i64 x = x0; x <= x1; x++) cell(x, y) = k;
    }
    std::vector<V2> positions() const { return {units.positions.begin(), units.positions.end()}; }
    bool all_open() const {
        for (V2 p : units.positions)
            if (spawn_blocked(&buildings, p)) return false;
        return true;
    }
};

TEST_F(SpawnTest, RespawnLaysTheSameCrowdOffBlockedGround) {
    grid();
    fill(0, 0, 24, 50, Cell_Building);  // the west half
    fill(25, 0, 30, 50, Cell_Water);
    respawn(500, world);
    EXPECT_EQ(units.count, 500);
    EXPECT_EQ(units.n_civilian, 500);
    EXPECT_TRUE(all_open());
    std::vector<V2> first = positions();
    xorshift32_next(units.rng);  // the reset puts the generator back
    respawn(500, world);
    EXPECT_EQ(positions(), first);
    // Without a grid every point is taken at once, anywhere on the map.
    buildings_free(&buildings);
    respawn(50, world);
    for (V2 p : units.positions) EXPECT_TRUE(p.x >= 0 && p.x <= 100 && p.y >= 0 && p.y <= 100);
}

TEST_F(SpawnTest, RespawnOnBlockedGroundFindsOpenGroundOrSkips) {
    grid();
    fill(0, 0, 50, 50, Cell_Building);
    cell(40, 40) = Cell_Open;  // the only open cell, within the search of every point
    respawn(20, world);
    EXPECT_EQ(units.count, 20);
    EXPECT_TRUE(all_open());
    // No open cell at all: nobody is put inside a building; the skips are counted.
    cell(40, 40) = Cell_Building;
    respawn(20, world);
    EXPECT_EQ(units.count, 0);
    EXPECT_EQ(units.n_civilian, 0);
    EXPECT_EQ(units.tally.spawn_skipped, 20);
}

TEST_F(SpawnTest, ZombieClustersRepeatTheirSeed) {
    grid();
    Spawn_Shape shape{3, 0.5f, 0.5f};  // a radius below 6 m counts as 6
    V2 sites[] = {{50, 50}, {20, 70}};
    spawn_zombie_clusters(sites, 10, 7, shape, 1234, {});
    ASSERT_EQ(units.count, 20);
    EXPECT_EQ(units.n_zombie, 20);
    for (i64 i = 0; i < 20; i++) {
        V2 site = sites[i / 10];
        f32 d = std::sqrt(v2_len2(units.positions[(size_t)i] - site));
        EXPECT_LE(d, 6.001f);
        if (i % 10 < 5) {
            EXPECT_LE(d, 3.001f);  // the core half lies in the core disc
        }
        EXPECT_EQ(units.hp[(size_t)i], 7);
    }
    ASSERT_EQ(units.origins.size(), 2u);
    ASSERT_EQ(units.origin_zombie_ids.size(), 2u);
    EXPECT_EQ(units.origin_zombie_ids[1][0], 10);
    EXPECT_EQ(units.origin_zombie_ids[1][1], 20);
    std::vector<V2> first = positions();
    units_reset();
    for (int i = 0; i < 17; i++) xorshift32_next(units.rng);
    spawn_zombie_clusters(sites, 10, 7, shape, 1234, {});
    EXPECT_EQ(positions(), first);
    // Seed 0 carries on from the running state instead.
    units_reset();
    xorshift32_next(units.rng);
    spawn_zombie_clusters(sites, 10, 7, shape, 0, {});
    EXPECT_NE(positions(), first);
}

TEST_F(SpawnTest, ZombieClustersKeepOffMaskAndBuildings) {
    grid();
    fill(20, 20, 30, 30, Cell_Building);  // the site stands on a building
    std::vector<u64> mask((size_t)((buildings.cols * buildings.rows + 63) / 64), 0);
    for (i64 y = 0; y < buildings.rows; y++)
        for (i64 x = 0; x < 25; x++) bit_set(mask, x + y * buildings.cols);  // the west half is a safe zone
    V2 site[] = {{50, 50}};
    spawn_zombie_clusters(site, 40, 10, Spawn_Shape{20, 0.3f, 0.3f}, 99, mask);
    EXPECT_FALSE(spawn_blocked(&buildings, units.origins[0]));
    EXPECT_GT(units.count, 0);
    for (V2 p : units.positions) {
        EXPECT_TRUE(spawn_point_valid(p, mask));
        EXPECT_GE(p.x, 50.0f);
    }
    // Every cell blocked or masked: the site gets no zombie, and says so.
    fill(0, 0, 50, 50, Cell_Water);
    units_reset();
    spawn_zombie_clusters(site, 5, 10, Spawn_Shape{20, 0, 0}, 99, mask);
    EXPECT_EQ(units.count, 0);
    EXPECT_EQ(units.tally.spawn_skipped, 5);
    ASSERT_EQ(units.origin_zombie_ids.size(), 1u);
    EXPECT_EQ(units.origin_zombie_ids[0][0], units.origin_zombie_ids[0][1]);
}

TEST_F(SpawnTest, ScatterStaysInsideTheWorld) {
    grid();
    // Round a corner with a spread larger than the world: every unit inside.
    units_spawn_scatter(Kind::Zombie, {2, 98}, 200, 12, 300, world);
    police_spawn_scatter({98, 2}, 200, 300, world);
    EXPECT_EQ(units.count, 400);
    for (V2 p : units.positions) EXPECT_TRUE(p.x >= 0 && p.x <= 100 && p.y >= 0 && p.y <= 100) << p.x << "," << p.y;
    EXPECT_EQ(units.n_zombie, 200);
    EXPECT_EQ(units.n_police, 200);
    EXPECT_EQ(units.hp[0], 12);
    EXPECT_EQ(units.hp[200], 0);
    // A centre off the map is mirrored in too.
    units_reset();
    units_spawn_scatter(Kind::Civilian, {-30, 130}, 10, 0, 1, world);
    for (V2 p : units.positions) EXPECT_TRUE(p.x >= 0 && p.x <= 100 && p.y >= 0 && p.y <= 100);
}

TEST_F(SpawnTest, ScatterOnBlockedGround) {
    grid();
    fill(10, 10, 20, 20, Cell_Building);
    V2 inside{30, 30};  // cell (15, 15)
    police_spawn_scatter(inside, 3, 0, world);
    units_spawn_scatter(Kind::Sniper, inside, 2, 0, 0, world);
    ASSERT_EQ(units.count, 5);
    for (V2 p : units.positions) {
        EXPECT_EQ(p, units.positions[0]);  // all on the same nearest open cell's centre
        EXPECT_FALSE(spawn_blocked(&buildings, p));
    }
    // With nothing open anywhere nobody is spawned: counted, not buried.
    fill(0, 0, 50, 50, Cell_Building);
    units_reset();
    police_spawn_scatter(inside, 3, 5, world);
    units_spawn_scatter(Kind::Zombie, inside, 2, 10, 5, world);
    units_spawn_near(&buildings, inside, 4, world);
    EXPECT_EQ(units.count, 0);
    EXPECT_EQ(units.tally.spawn_skipped, 9);
}

TEST_F(SpawnTest, SpawnNearPutsCiviliansInTheZone) {
    grid();
    Safe_Cells& s = buildings.safe;
    s.x0 = 20, s.y0 = 20, s.w = 10, s.h = 10;
    s.inside.assign(2, ~0ull);
    units_spawn_near(&buildings, {50, 50}, 20, world);  // the zone covers 40..60 m
    ASSERT_EQ(units.count, 20);
    EXPECT_EQ(units.n_civilian, 20);
    for (V2 p : units.positions) EXPECT_TRUE(p.x >= 40 && p.x < 60 && p.y >= 40 && p.y < 60);
    // No zone cell within 6 m: every civilian on the centre point.
    units_reset();
    units_spawn_near(&buildings, {10, 10}, 5, world);
    for (V2 p : units.positions) EXPECT_EQ(p, (V2{10, 10}));
    // The centre on a building: the nearest open cell instead.
    fill(0, 0, 10, 10, Cell_Building);
    units_reset();
    units_spawn_near(&buildings, {10, 10}, 3, world);
    ASSERT_EQ(units.count, 3);
    EXPECT_TRUE(all_open());
    EXPECT_EQ(units.hgrid_count, -1);
}

TEST_F(SpawnTest, CallToArmsSpreadsItsPicks) {
    units.fire_cooldowns[(size_t)Kind::Police] = 0.7f;
    kind_colors[(u8)Kind::Police] = 0xff0000ffu;
    for (int i = 0; i < 30; i++) append_unit({50 + (f32)i * 0.1f, 50}, Kind::Civilian, 0);
    append_unit({90, 90}, Kind::Civilian, 0);  // outside the circle
    units_recount();
    EXPECT_EQ(call_to_arms({50, 50}, 0, 1, Kill_Source::Call_To_Arms), 0);
    EXPECT_EQ(call_to_arms({50, 50}, 10, 0, Kill_Source::Call_To_Arms), 0);
    EXPECT_EQ(call_to_arms({50, 50}, 10, 0.05f, Kill_Source::Militia), 2);  // 1.5 rounds to 2
    for (int i = 0; i < 31; i++) {
        bool picked = i == 0 || i == 15;
        EXPECT_EQ(units.kinds[(size_t)i], picked ? Kind::Police : Kind::Civilian) << i;
    }
    EXPECT_EQ(units.timers[0], 0.7f);
    EXPECT_EQ(units.colors[15], 0xff0000ffu);
    EXPECT_EQ(units.ai.at(units.ids[0]).mode, Squad_Mode::Seek);
    EXPECT_EQ(units.specials.officers.at(units.ids[15]), (u8)Kill_Source::Militia);
    EXPECT_EQ(units.n_police, 2);
    EXPECT_EQ(units.n_civilian, 29);
    EXPECT_EQ(units.tally.converted, 2);
}

TEST_F(SpawnTest, BattleshipHeadingAndShipList) {
    units.fire_cooldowns[(size_t)Kind::Battleship] = -2;
    spawn_battleship({10, 10}, {0, 0});
    spawn_battleship({20, 10}, {0, -4});
    EXPECT_EQ(units.dirs[0], (V2{1, 0}));
    EXPECT_EQ(units.dirs[1], (V2{0, -1}));
    EXPECT_EQ(units.timers[0], 0);
    ASSERT_EQ(units.ships.size(), 2u);
    EXPECT_EQ(units.ships[1].id, units.ids[1]);
    EXPECT_EQ(units.n_battleship, 2);
}

TEST_F(SpawnTest, PlacedUnitsFallWithTheirBuilding) {
    buildings.destroyed = {false, true};
    append_unit({1, 1}, Kind::Sniper, 0);
    append_unit({2, 2}, Kind::Garrison, 0);
    append_unit({3, 3}, Kind::Mortar, 0);
    units.roof_bldg[units.ids[0]] = 1;
    units.garrison_posts[units.ids[1]] = {1, 20};
    units.roof_bldg[units.ids[2]] = 0;  // its building stands
    units_recount();
    EXPECT_EQ(units_fall_with_buildings(&buildings, 4), 2);
    EXPECT_EQ(units.kinds[0], Kind::Corpse);
    EXPECT_EQ(units.kinds[1], Kind::Corpse);
    EXPECT_EQ(units.kinds[2], Kind::Mortar);
    EXPECT_EQ(units.hp[0], 4);
    EXPECT_EQ(units.n_sniper + units.n_garrison, 0);
}

TEST_F(SpawnTest, C4BlastsAndIsSpent) {
    append_unit({50, 50}, Kind::C4, 0);
    append_unit({52, 50}, Kind::Zombie, 10);   // killed
    append_unit({50, 53}, Kind::Zombie, 30);   // hurt
    append_unit({49, 50}, Kind::Civilian, 0);  // civilians are not spared
    append_unit({51, 51}, Kind::Mine, 0);      // untouched
    append_unit({50, 51}, Kind::Sniper, 0);    // own units are not spared
    append_unit({60, 50}, Kind::Zombie, 10);   // outside
    units_recount();
    C4_Out o = c4_detonate_unit(0, 5, 3, 20);
    EXPECT_EQ(o.zombies, 1);
    EXPECT_EQ(o.civilians, 1);
    EXPECT_EQ(o.others, 1);
    EXPECT_EQ(units.kills[(size_t)Kill_Source::C4], 1);
    EXPECT_EQ(units.kinds[0], Kind::Corpse);
    EXPECT_EQ(units.kinds[1], Kind::Corpse);
    EXPECT_EQ(units.hp[2], 10);
    EXPECT_EQ(units.kinds[4], Kind::Mine);
    EXPECT_EQ(units.kinds[5], Kind::Corpse);
    EXPECT_EQ(units.kinds[6], Kind::Zombie);
    EXPECT_EQ(units.n_c4, 0);
    EXPECT_EQ(units.player_civ_kills, 1);
}

}  // namespace
