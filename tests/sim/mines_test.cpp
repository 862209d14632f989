// The mine pass in whole ticks: lighting, the fuse, plain and chemical bursts,
// what a blast spares, and the building step wearing the mine's buildings.
#include <gtest/gtest.h>
#include "sim/units.h"
#include "sim_fixture.h"
#include "world/buildings.h"
#include "world/hazards.h"
#include "world/walls.h"

namespace {

struct MineTest : TickFixture {
    void SetUp() override {
        TickFixture::SetUp();
        p.mine_trigger_radius = 5;
        p.mine_fuse_seconds = 0.1f;
        p.mine_blast_radius = 8;
        p.mine_damage = 100;
        p.chem_mine_gas_radius = 6;
        p.chem_mine_gas_seconds = 10;
        p.corpse_fade_seconds = 5;
        p.building_hp = 100;
    }
    i64 mine(V2 at) {
        i64 id = add(at, Kind::Mine);
        units.hp[row(id)] = 0;
        units.timers[row(id)] = 0;
        return id;
    }
};

TEST_F(MineTest, TriggerRadiusIsExclusive) {
    i64 m = mine({50, 50});
    add({55, 50}, Kind::Zombie);  // exactly at the radius
    ticks(2);
    EXPECT_EQ(units.contact[row(m)], 0);
    add({54.9f, 50}, Kind::Zombie);
    ticks(1);
    EXPECT_EQ(units.contact[row(m)], 1);
    EXPECT_EQ(units.kinds[row(m)], Kind::Mine);  // lit this tick: goes off on a later one
}

TEST_F(MineTest, PlainMineBlastsAndIsSpent) {
    i64 m = mine({50, 50});
    i64 z = add({54, 50}, Kind::Zombie);  // lights it, and dies
    i64 tough = add({50, 57}, Kind::Zombie);
    units.hp[row(tough)] = 150;
    i64 civ = add({47, 50}, Kind::Civilian);
    i64 sniper = add({50, 45}, Kind::Sniper);
    i64 other = mine({45, 47});  // inside the blast, away from the zombies
    units.charges[units.ids[row(other)]] = Charge::Chemical;  // not lit by the blast
    ticks(1);
    ASSERT_EQ(units.contact[row(m)], 1);
    units.kinds[row(z)] = Kind::Corpse;  // the zombie that lit it is gone: the fuse burns on
    units.hp[row(z)] = 5;
    units_recount();
    i64 n = 0;
    while (units.kinds[row(m)] == Kind::Mine && n < 10) ticks(1), n++;
    EXPECT_EQ(n, 3);  // 0.1 s
    EXPECT_EQ(units.kinds[row(m)], Kind::Corpse);
    EXPECT_EQ(units.hp[row(m)], 5);
    EXPECT_EQ(units.hp[row(tough)], 50);
    EXPECT_EQ(units.kinds[row(civ)], Kind::Civilian);  // friendly fire off
    EXPECT_EQ(units.kinds[row(sniper)], Kind::Corpse);
    EXPECT_EQ(units.kinds[row(other)], Kind::Mine);
    ASSERT_EQ(units.mine_blasts.size(), 1u);
    EXPECT_EQ(units.kills[(size_t)Kill_Source::Mine], 0);  // the tough one lived
    EXPECT_EQ(units.shots[(size_t)Kill_Source::Mine], 1);
    EXPECT_EQ(units.hits[(size_t)Kill_Source::Mine], 1);
}

TEST_F(MineTest, FriendlyFireKillsCiviliansAndTheBuildingsWear) {
    p.autonomous_friendly_fire = true;
    p.mine_fuse_seconds = 0;  // goes off on the next tick
    std::vector<Rect> rects = {{{56, 40}, {70, 60}}};
    buildings_setup_meta(&buildings, rects);
    buildings_grid_alloc(&buildings, world);
    for (i64 y = 20; y < 30; y++)
        for (i64 x = 28; x < 35; x++) buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Building;
    Barricade w;  // a wall inside the blast: mines never wear walls
    for (i64 x = 22; x < 26; x++) w.cells.push_back(20 * buildings.cols + x);
    w.cell_hp.assign(4, 50);
    w.full_hp = 50;
    barricade_place(&buildings, w);
    i64 m = mine({50, 50});
    add({52, 50}, Kind::Zombie);
    i64 civ = add({47, 50}, Kind::Civilian);
    ticks(2);
    EXPECT_EQ(units.kinds[row(m)], Kind::Corpse);
    EXPECT_EQ(units.kinds[row(civ)], Kind::Corpse);
    EXPECT_EQ(units.player_civ_kills, 1);
    EXPECT_EQ(units.kills[(size_t)Kill_Source::Mine], 1);
    EXPECT_GT(buildings.bldg_dmg[0], 0);
    EXPECT_LT(buildings.bldg_dmg[0], 100);
    for (f32 hp : buildings.barricades[0].cell_hp) EXPECT_EQ(hp, 50);
}

TEST_F(MineTest, ChemicalMineLaysGasAndKillsNothing) {
    i64 m = mine({50, 50});
    units.charges[m] = Charge::Chemical;
    p.mine_fuse_seconds = 0;
    add({52, 50}, Kind::Zombie);
    ticks(2);
    EXPECT_EQ(units.kinds[row(m)], Kind::Corpse);
    EXPECT_TRUE(units.mine_blasts.empty());
    EXPECT_EQ(units.n_zombie, 1);
    EXPECT_TRUE(hazard_gas_at(&units.hazards, {50, 50}));
    ASSERT_EQ(units.payload_landings.size(), 1u);
    EXPECT_EQ(units.payload_landings[0].payload, Payload::Gas);
}

}  // namespace
