// The nuke: the launch and its delay, the shockwave's ticks and its one hit on
// every building, the damage fall-off, and the ponds it dries.
#include "strike_fixture.h"

#include <cmath>

using Nuke_Test = Strike_Battle;

namespace {

// A radius and a speed that roll out in 75 ticks (ceil(198 / 80 x 30)), on the
// 400 m board.
void small_nuke() {
    config.nuke_radius = 198;
    config.nuke_wave_speed = 80;
    config.nuke_damage = 40000;
    config.nuke_damage_edge = 800;
}

}  // namespace

TEST_F(Nuke_Test, LaunchWaitsItsDelayThenTheWaveRollsOutIn75Ticks) {
    small_nuke();
    config.nuke_delay_seconds = 0;
    ASSERT_TRUE(launch_bomber({200, 200}, {260, 200}, Bomb_Variant::Nuke, 5));
    ASSERT_EQ(strikes.runs.size(), 1u);
    EXPECT_EQ(strikes.runs[0].center.x, 200);
    // Delay 0: it goes off on the next tick.
    update_bomber();
    update_bomb_falls();
    ASSERT_EQ(nuke.waves.size(), 1u);
    EXPECT_TRUE(strikes.runs.empty());
    i64 ticks = 0;
    while (!nuke.waves.empty() && ticks < 500) {
        nuke_update();
        ticks++;
        EXPECT_EQ(buildings.fields_sync_hold, !nuke.waves.empty());
    }
    EXPECT_EQ(ticks, 75);
    nuke_update();
    EXPECT_FALSE(buildings.fields_sync_hold);
}

TEST_F(Nuke_Test, EveryBuildingIsHitOnceWithDamageFadingOut) {
    small_nuke();
    // Buildings with their nearest sides 20, 100 and 190 m out, and one beyond the radius.
    lay({{{220, 195}, {230, 205}}, {{300, 195}, {310, 205}}, {{390, 195}, {398, 205}}, {{5, 5}, {15, 15}}});
    buildings.max_hp.assign(4, 1e9f);  // none falls: the damage is read back
    nuke_detonate({200, 200});
    for (int k = 0; k < 80; ++k) nuke_update();
    EXPECT_EQ(nuke.buildings_hit, 3);
    ASSERT_EQ(buildings.bldg_dmg.size(), 4u);
    auto expect = [](f32 d) {
        const f32 t = 1 - d / 198;
        return (40000 - 800) * t * t + 800;
    };
    EXPECT_NEAR(buildings.bldg_dmg[0], expect(20), 1);
    EXPECT_NEAR(buildings.bldg_dmg[1], expect(100), 1);  // as a building 1000 m out of 1980: about 10,403
    EXPECT_NEAR(buildings.bldg_dmg[2], expect(190), 1);
    EXPECT_EQ(buildings.bldg_dmg[3], 0);
    // With no building health every building the ring reaches falls, away from the blast.
    buildings.max_hp.assign(4, 0);
    config.building_hp = 0;
    buildings.bldg_dmg.assign(4, 0);
    nuke_detonate({200, 200});
    for (int k = 0; k < 80; ++k) nuke_update();
    EXPECT_TRUE(buildings.destroyed[0] && buildings.destroyed[1] && buildings.destroyed[2]);
    EXPECT_FALSE(buildings.destroyed[3]);
    ASSERT_FALSE(buildings.fallen.empty());
    EXPECT_FALSE(buildings.fallen[0].toward);
    EXPECT_EQ(buildings.fallen[0].cause.src, Kill_Source::Nuke);
}

TEST_F(Nuke_Test, UnitsInTheRingDieAndAreCredited) {
    small_nuke();
    lay({});
    append_unit({210, 200}, Kind::Zombie, 50);
    append_unit({380, 200}, Kind::Civilian, 1);
    append_unit({399, 399}, Kind::Zombie, 50);  // beyond the radius
    units_recount();
    nuke_detonate({200, 200});
    EXPECT_TRUE(units.mosh_boost);
    bool died = false;
    for (int k = 0; k < 80; ++k) died |= nuke_update();
    EXPECT_TRUE(died);
    EXPECT_EQ(units.kinds[0], Kind::Corpse);
    EXPECT_EQ(units.kinds[1], Kind::Corpse);
    EXPECT_EQ(units.kinds[2], Kind::Zombie);
    EXPECT_EQ(units.kills[(size_t)Kill_Source::Nuke], 1);
}

TEST_F(Nuke_Test, OnlyPondsWhollyInsideTheRadiusDry) {
    config.nuke_radius = 60;  // the search box: cells 70 .. 130, 8 x 8 blocks of 8 cells
    lay({});
    auto pond = [](i64 x0, i64 y0, i64 x1, i64 y1) {
        for (i64 y = y0; y <= y1; ++y)
            for (i64 x = x0; x <= x1; ++x) buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Water;
    };
    auto dried_cells = [] {
        i64 cells = 0;
        for (const Dried_Pond& p : nuke.ponds)
            for (i64 k = p.first_run; k < p.first_run + p.run_count; ++k)
                cells += nuke.runs[(size_t)k].col_last - nuke.runs[(size_t)k].col_first + 1;
        return cells;
    };
    pond(95, 95, 104, 99);    // 10 x 5 cells round ground zero: dries
    pond(118, 99, 127, 100);  // reaches the box's outer blocks and past the radius: stays wet
    pond(88, 88, 90, 90);     // 3 x 3 cells, well inside: dries
    nuke_dry_find({200, 200});
    EXPECT_EQ(nuke.ponds.size(), 2u);
    EXPECT_EQ(dried_cells(), 50 + 9);
    EXPECT_TRUE(nuke.dried_water_dirty);
    // The crowd still finds water there.
    EXPECT_EQ(buildings.cells[(size_t)(97 * buildings.cols + 100)], Cell_Water);
    // A pond whose blocks touch both joins them into one group, which reaches
    // past the radius: of the three only the small one dries.
    nuke_clear();
    pond(108, 97, 111, 97);
    nuke_dry_find({200, 200});
    EXPECT_EQ(nuke.ponds.size(), 1u);
    EXPECT_EQ(dried_cells(), 9);
}
