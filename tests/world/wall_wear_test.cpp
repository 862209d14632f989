// The wall step: bites, pressure, gas, repair, breaking, blasts and removal.
#include <gtest/gtest.h>
#include <cmath>
#include "world/wall_wear.h"
#include "world/walls.h"
#include "wall_crowd.h"
#include "world_fixture.h"

namespace {

World_Params no_pressure() {
    World_Params p;
    p.barricade_pressure_per_zombie_second = 0;
    return p;
}

// A vertical wall along column 10, rows 0..19.
void vertical_wall(Test_World& t, f32 hp = 1200) {
    Wall_Seg s[] = {{{21, 1}, {21, 39}, 1, 0, 0}};
    barricade_add(&t.b, s, hp);
}

}  // namespace

TEST(WallChew, FacesAndSums) {
    struct Case {
        const char* name;
        int west, east;
        f32 bites;  // cell loses bites / 30
    } cases[] = {
        {"one west", 1, 0, 1}, {"ten west", 10, 0, 10}, {"five and five", 5, 5, 5}, {"two and seven", 2, 7, 7},
    };
    for (const Case& c : cases) {
        Test_World t(64, 64);
        vertical_wall(t);
        Crowd cr;
        for (int i = 0; i < c.west; ++i) cr.add(Test_World::c(9, 5));
        for (int i = 0; i < c.east; ++i) cr.add(Test_World::c(11, 5));
        barricades_update(&t.b, no_pressure(), cr.view(), Par_Runner{});
        const Barricade& w = t.b.barricades[0];
        EXPECT_FLOAT_EQ(w.cell_hp[5], 1200 - c.bites / 30.0f) << c.name;
        EXPECT_FLOAT_EQ(w.cell_hp[4], 1200) << c.name;
        EXPECT_EQ(cr.chews, c.west + c.east) << c.name;
        EXPECT_EQ(w.last_chew, cr.chews) << c.name;
        EXPECT_EQ(w.last_chew_slot, 5) << c.name;
        EXPECT_EQ(t.b.hotspot_cells, (std::vector<i64>{t.cell(10, 5)})) << c.name;
    }
}

TEST(WallChew, FirstNeighbourOnlyAndNonZombiesIgnored) {
    Test_World t(64, 64);
    vertical_wall(t);
    Wall_Seg s[] = {{{15, 13}, {17, 13}, 1, 0, 0}};  // cells (7..8, 6)
    barricade_add(&t.b, s, 1200);
    Crowd cr;
    cr.add(Test_World::c(9, 6));          // wall at col+1 (10, 6) and at col-1 (8, 6): bites col+1
    cr.add(Test_World::c(11, 2), 0);      // a civilian beside the wall
    cr.add(Test_World::c(11, 3), 3);      // a corpse
    barricades_update(&t.b, no_pressure(), cr.view(), Par_Runner{});
    EXPECT_FLOAT_EQ(t.b.barricades[0].cell_hp[6], 1200 - 1 / 30.0f);
    EXPECT_FLOAT_EQ(t.b.barricades[1].cell_hp[1], 1200);
    EXPECT_EQ(cr.chews, 1);
}

TEST(WallChew, StunGasStopsBitingUntilItEnds) {
    Test_World t(64, 64);
    vertical_wall(t);
    Crowd cr;
    cr.add(Test_World::c(9, 5));
    hazard_add(&cr.hz, Haz_Kind::Gas, Test_World::c(9, 5), 3, 0.1f, {64, 64}, -1, Kill_Source::Gas);
    barricades_update(&t.b, no_pressure(), cr.view(), Par_Runner{});
    EXPECT_EQ(cr.chews, 0);
    EXPECT_FLOAT_EQ(t.b.barricades[0].cell_hp[5], 1200);
    EXPECT_TRUE(t.b.hotspot_cells.empty());
    // Once the patch ends its stamps stay, but read as ended.
    Hazard_Units hu;
    for (int i = 0; i < 4; ++i) hazards_update(&cr.hz, &t.b, World_Params{}, hu, {64, 64});
    EXPECT_EQ(cr.hz.gas_active, 0);
    barricades_update(&t.b, no_pressure(), cr.view(), Par_Runner{});
    EXPECT_EQ(cr.chews, 1);
}

TEST(WallChew, ShutCellsAreNotChewed) {
    Test_World t(64, 64);
    vertical_wall(t);
    Crowd cr;
    cr.add(Test_World::c(9, 5));
    std::vector<i64> shut = {t.cell(10, 2), t.cell(10, 5)};
    Wall_Units u = cr.view();
    u.shut = shut.data();
    u.n_shut = 2;
    barricades_update(&t.b, no_pressure(), u, Par_Runner{});
    EXPECT_EQ(cr.chews, 0);
}

TEST(WallPressure, LoneZombieGetsNoExtraCrowdDoes) {
    Test_World t(128, 128);
    vertical_wall(t);
    World_Params p;  // pressure on: 0.05 per other zombie per second, radius 16
    Crowd cr;
    cr.add(Test_World::c(9, 5));
    barricades_update(&t.b, p, cr.view(), Par_Runner{});
    ASSERT_EQ(t.b.chew_extra.size(), 1u);
    EXPECT_EQ(t.b.chew_extra[0], 0);
    // Twenty more zombies packed 6 m behind it (not leaning on the wall).
    for (int i = 0; i < 20; ++i) cr.add(Test_World::c(6, 5));
    barricades_update(&t.b, p, cr.view(), Par_Runner{});
    ASSERT_EQ(t.b.chew_extra.size(), 1u);
    EXPECT_FLOAT_EQ(t.b.chew_extra[0], 20 * 0.05f / 30.0f);
    // The cap holds the count.
    p.barricade_pressure_max_zombies = 5;
    barricades_update(&t.b, p, cr.view(), Par_Runner{});
    EXPECT_FLOAT_EQ(t.b.chew_extra[0], 5 * 0.05f / 30.0f);
}

TEST(WallWear, LoneZombieBreaksALevelOneCellAfter1200Seconds) {
    Test_World t(64, 64);
    vertical_wall(t);
    Crowd cr;
    cr.add(Test_World::c(9, 10));
    World_Params p = no_pressure();
    i64 tick = 0;
    while (t.b.broken_cells.empty() && tick < 40000) barricades_update(&t.b, p, cr.view(++tick), Par_Runner{});
    // 1200 / (1/30) = 36,000 ticks, give or take float rounding.
    EXPECT_NEAR((double)tick, 36000.0, 10.0);
    ASSERT_EQ(t.b.broken_cells.size(), 1u);
    EXPECT_EQ(t.b.broken_cells[0].cell, t.cell(10, 10));
    EXPECT_EQ(t.b.broken_cells[0].tick, tick);
}

TEST(WallRecompact, BreachSplitsIntoStretches) {
    struct Case {
        f32 breach;
        size_t first, second;  // cells of the two stretches left
    } cases[] = {{3.0f, 9, 8}, {0.5f, 9, 8}, {5.0f, 8, 7}, {NAN, 9, 8}};
    for (const Case& c : cases) {
        Test_World t(64, 64);
        vertical_wall(t);  // 20 cells, slots 0..19 on rows 0..19
        Barricade& w = t.b.barricades[0];
        w.level = 3;
        w.full_hp = 7200;
        w.cell_hp[10] = 0;
        barricades_recompact(&t.b, c.breach, 77);
        ASSERT_EQ(t.b.barricades.size(), 2u) << c.breach;
        EXPECT_EQ(t.b.barricades[0].cells.size(), c.first) << c.breach;
        EXPECT_EQ(t.b.barricades[1].cells.size(), c.second) << c.breach;
        EXPECT_EQ(t.b.barricades[1].level, 3);
        EXPECT_EQ(t.b.barricades[1].full_hp, 7200);
        EXPECT_EQ(t.b.barricades[1].walk_first, 20 - (i64)c.second);
        EXPECT_EQ(t.b.barricades[1].walk_last, 19);
        EXPECT_EQ(t.at(10, 10), Cell_Open);
        EXPECT_EQ(t.b.barricade_cell.at(t.cell(10, 19)).id, 1);
        EXPECT_EQ(t.b.barricade_cell.count(t.cell(10, 10)), 0u);
        ASSERT_EQ(t.b.broken_cells.size(), 1u);
        EXPECT_EQ(t.b.broken_cells[0].tick, 77);
    }
}

TEST(WallRecompact, SealedGround) {
    Test_World t(64, 64);
    t.fill(0, 0, 31, 31, Cell_Sealed);
    t.fill(11, 0, 31, 31, Cell_Open);
    vertical_wall(t);  // on column 10: sealed to the west, open to the east
    t.at(11, 3) = Cell_Sealed;
    t.at(11, 4) = Cell_Sealed;
    t.at(11, 5) = Cell_Sealed;
    Barricade& w = t.b.barricades[0];
    w.cell_hp[4] = 0;   // sealed all round: opens, no breach
    w.cell_hp[12] = 0;  // open to the east: a breach, and its sealed ground opens
    barricades_recompact(&t.b, 0.5f, 5);
    ASSERT_EQ(t.b.broken_cells.size(), 1u);
    EXPECT_EQ(t.b.broken_cells[0].cell, t.cell(10, 12));
    EXPECT_EQ(t.at(10, 4), Cell_Sealed);
    EXPECT_EQ(t.at(10, 12), Cell_Open);
}

TEST(WallBlast, HitsAndMisses) {
    Test_World t(64, 64);
    vertical_wall(t);
    i64 gen = t.b.bar_gen;
    // Misses every cell: nothing changes.
    EXPECT_EQ(barricades_blast(&t.b, {50, 50}, 5, 5000, 3, 1, 0), 0);
    EXPECT_EQ(t.b.bar_gen, gen);
    EXPECT_EQ(t.b.barricades.size(), 1u);
    // No radius, or neither damage nor share: nothing.
    EXPECT_EQ(barricades_blast(&t.b, {21, 11}, 0, 5000, 3, 1, 0), 0);
    EXPECT_EQ(barricades_blast(&t.b, {21, 11}, 5, 0, 3, 1, 0), 0);
    // A share of full health: half of it, twice, breaks the cells in reach.
    EXPECT_EQ(barricades_blast(&t.b, {21, 11}, 2.5f, 0, 3, 1, 0.5f), 3);
    EXPECT_EQ(t.b.barricades.size(), 1u);
    EXPECT_FLOAT_EQ(t.b.barricades[0].cell_hp[5], 600);
    EXPECT_EQ(barricades_blast(&t.b, {21, 11}, 2.5f, 0, 3, 2, 0.5f), 3);
    EXPECT_EQ(t.b.barricades.size(), 2u);
    EXPECT_EQ(t.b.broken_cells.size(), 3u);
}

TEST(WallRemove, OnlyTheGivenCellsReturnToGround) {
    Test_World t(64, 64);
    // Two walls meeting at a corner: row 0 columns 0..9, then column 10 rows 0..9.
    Wall_Seg s[] = {{{1, 1}, {19, 1}, 1, 0, 0}, {{21, 1}, {21, 19}, 1, 0, 1}};
    barricade_add(&t.b, s, 1200);
    ASSERT_EQ(t.b.barricades.size(), 2u);
    std::vector<i64> edge;
    barricade_line_cells(&t.b, {1, 1}, {19, 1}, &edge, true);
    EXPECT_EQ(barricade_remove_cells(&t.b, edge), 10);
    ASSERT_EQ(t.b.barricades.size(), 1u);
    EXPECT_EQ(t.at(5, 0), Cell_Open);
    EXPECT_EQ(t.at(10, 0), Cell_Wall);
    EXPECT_EQ(t.b.barricade_cell.at(t.cell(10, 3)).id, 0);
    EXPECT_EQ(barricade_remove_cells(&t.b, {}), 0);
}

TEST(WallRepair, HealsDamagedCellsInReach) {
    Test_World t(64, 64);
    vertical_wall(t, 1000);
    Barricade& w = t.b.barricades[0];
    w.cell_hp[0] = 500;
    w.cell_hp[1] = 999.9f;
    Crowd cr;
    std::vector<f32> sites = {21, 1, 4, 25, 1, 4};  // two Repair sites
    Wall_Units u = cr.view();
    u.repair_sites = sites.data();
    u.n_repair = 2;
    World_Params p = no_pressure();
    barricades_update(&t.b, p, u, Par_Runner{});
    // Both sites reach: 40 + 1 * 20 per second.
    EXPECT_FLOAT_EQ(t.b.barricades[0].cell_hp[0], 502);
    EXPECT_FLOAT_EQ(t.b.barricades[0].cell_hp[1], 1000);
}
