// Walls in the tick: a wall finished during the battle joins the chewing at
// once, and cells worn through open and are counted.
#include <gtest/gtest.h>
#include "sim/units.h"
#include "sim_fixture.h"
#include "world/buildings.h"
#include "world/walls.h"

namespace {

struct WallTickTest : TickFixture {};

TEST_F(WallTickTest, WallFinishedInBattleIsChewedAtOnceAndBreaks) {
    buildings_grid_alloc(&buildings, world);
    Barricade w;
    for (i64 x = 50; x < 55; x++) w.cells.push_back(50 * buildings.cols + x);
    w.cell_hp.assign(5, 1.5f);
    w.full_hp = 1.5f;
    w.build_left = w.build_total = 0.1f;
    barricade_place(&buildings, w);
    add({99, 101}, Kind::Zombie);  // the cell west of the wall's first cell
    p.barricade_decay_per_zombie_second = 30;  // one health a tick
    i64 gen = buildings.bar_gen;
    i64 n = 0;
    while (buildings.barricades[0].build_left > 0 && n < 10) {
        EXPECT_EQ(buildings.barricades[0].cell_hp[0], 1.5f);  // an outline is not chewed
        ticks(1);
        n++;
    }
    ASSERT_EQ(buildings.barricades[0].build_left, 0);
    EXPECT_GT(buildings.bar_gen, gen);  // the walls changed: tiles and near-wall marks follow
    EXPECT_EQ(buildings.barricades[0].cell_hp[0], 0.5f);  // chewed in the tick it stood up
    EXPECT_EQ(units.total_wall_chews, 1);
    ticks(1);
    EXPECT_EQ(buildings.cells[(size_t)(50 * buildings.cols + 50)], Cell_Open);
    EXPECT_EQ(units.tally.wall_cells_broken, 1);
}

TEST_F(WallTickTest, ShutWallsAreNotChewed) {
    buildings_grid_alloc(&buildings, world);
    Barricade w;
    for (i64 x = 50; x < 53; x++) w.cells.push_back(50 * buildings.cols + x);
    w.cell_hp.assign(3, 10.0f);
    w.full_hp = 10.0f;
    barricade_place(&buildings, w);
    add({99, 101}, Kind::Zombie);   // west of the first cell
    add({107, 101}, Kind::Zombie);  // east of the last
    p.barricade_decay_per_zombie_second = 30;
    units.flow.shut = {50 * buildings.cols + 50};  // the stray-horde rule closed the first cell
    ticks(1);
    EXPECT_EQ(buildings.barricades[0].cell_hp[0], 10.0f);
    EXPECT_EQ(buildings.barricades[0].cell_hp[2], 9.0f);
    EXPECT_EQ(units.total_wall_chews, 1);
}

}  // namespace

// Two explosive zombies leaning on one wall go off in the same tick: each
// takes a share of every wall cell in its radius off, whatever the wall's
// fortify level, and neither harms the other units round it.
TEST_F(WallTickTest, ExplosiveZombiesGoOffWhereTheyLean) {
    buildings_grid_alloc(&buildings, world);
    Barricade w;
    for (i64 x = 50; x < 60; x++) w.cells.push_back(50 * buildings.cols + x);
    w.cell_hp.assign(10, 100.0f);
    w.full_hp = 100.0f;
    w.level = 3;
    barricade_place(&buildings, w);
    p.explosive_blast_radius = 5;
    p.explosive_wall_share = 0.25f;
    p.corpse_fade_seconds = 3;
    i64 a = add({99, 101}, Kind::Zombie), b = add({121, 101}, Kind::Zombie);  // west and east ends
    i64 plain = add({99, 99}, Kind::Zombie), civ = add({103, 104}, Kind::Civilian);
    for (i64 id : {a, b}) units.ztypes[row(id)] = Zombie_Type::Explosive;
    units.explosive_count = 2;
    ticks(1);
    EXPECT_EQ(units.kinds[row(a)], Kind::Corpse);
    EXPECT_EQ(units.kinds[row(b)], Kind::Corpse);
    EXPECT_EQ(units.kinds[row(plain)], Kind::Zombie);
    EXPECT_EQ(units.kinds[row(civ)], Kind::Civilian);
    EXPECT_EQ(units.explosive_blasts.size(), 2u);
    EXPECT_EQ(units.total_zombie_deaths, 2);
    const Barricade& got = buildings.barricades[0];
    EXPECT_LE(got.cell_hp[0], 75.0f);   // the blast's share, and the chewing
    EXPECT_GE(got.cell_hp[0], 70.0f);
    EXPECT_EQ(got.cell_hp[5], 100.0f);  // the middle is out of both blasts
    EXPECT_TRUE(units.explosive_due.empty());
}
