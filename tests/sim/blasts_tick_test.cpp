// Blasts of the placed weapons in the tick: mines, the mortar family and the
// battleship on units, buildings and walls; the railgun's rounds on buildings.
#include <gtest/gtest.h>
#include <cstring>
#include "sim/bldg_blasts.h"
#include "sim/guns.h"
#include "sim/mortar.h"
#include "sim/units.h"
#include "sim_fixture.h"
#include "world/buildings.h"
#include "world/walls.h"

namespace {

// Gives buildings 100 hit points, so the damage figures in the tests read as percentages of a
// building.
struct BlastTickTest : TickFixture {
    void SetUp() override {
        TickFixture::SetUp();
        p.building_hp = 100;
        p.corpse_fade_seconds = 5;
    }
    // Buildings as rectangles stamped into the grid.
    void city(std::vector<Rect> rects) {
        buildings_setup_meta(&buildings, rects);
        buildings_grid_alloc(&buildings, world);
        // Cells are 2 m wide and the upper edge is excluded: 20 to 40 m fills cells 10 to 19 on
        // each axis.
        for (const Rect& r : rects)
            for (i64 y = (i64)(r.min.y / 2); y < (i64)(r.max.y / 2); y++)
                for (i64 x = (i64)(r.min.x / 2); x < (i64)(r.max.x / 2); x++)
                    buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Building;
        buildings_health_reset(&buildings);
    }
};

TEST_F(BlastTickTest, HeldBuildingsAreSparedWithoutFriendlyFire) {
    for (bool ff : {false, true}) {
        units_reset();
        city({{{20, 20}, {40, 40}}});
        p.autonomous_friendly_fire = ff;
        p.mortar_blast_radius = 30;
        p.mortar_damage = 500;
        i64 sniper = add({30, 30}, Kind::Sniper);
        // Building 0 is the only one, so this makes the sniper its holder. The array is indexed by
        // the value add returned, while kinds is read through row().
        units.roof_bldg[sniper] = 0;
        // The three mortar lists run in parallel: one blast needs a position, a radius and a
        // damage.
        units.mortar_blasts.push_back({30, 30});
        units.mortar_blast_radii.push_back(30);
        units.mortar_blast_damages.push_back(500);
        // 500 damage far exceeds the 100 hit points, so only the friendly fire setting decides
        // whether the building stands.
        bool changed = bldg_blasts_update(world, &p, 0, 0, 0);
        EXPECT_EQ(changed, ff);
        EXPECT_EQ((bool)buildings.destroyed[0], ff);
        EXPECT_EQ(units.kinds[row(sniper)], ff ? Kind::Corpse : Kind::Sniper);
        // The blast is counted even when the building is spared.
        EXPECT_EQ(units.tally.bldg_blasts, 1);
        EXPECT_EQ(units.tally.units_fallen, ff ? 1 : 0);
    }
}

TEST_F(BlastTickTest, RailRoundsWearEvenHeldBuildings) {
    city({{{20, 20}, {40, 40}}});
    i64 g = add({30, 30}, Kind::Garrison);
    units.garrison_posts[g] = {0, 20};
    units.rail_strikes.push_back({{21, 30}, {0, 30}, 60, -1});
    bldg_blasts_update(world, &p, 0, 0, 0);
    // 60 of 100 leaves it standing; the second round brings the total to 120 and fells it.
    EXPECT_EQ(buildings.bldg_dmg[0], 60);
    EXPECT_FALSE(buildings.destroyed[0]);
    EXPECT_TRUE(units.rail_strikes.empty());
    units.rail_strikes.push_back({{39, 30}, {60, 30}, 60, -1});
    EXPECT_TRUE(bldg_blasts_update(world, &p, 0, 0, 0));  // the garrison falls with it
    EXPECT_TRUE(buildings.destroyed[0]);
    ASSERT_EQ(buildings.fallen.size(), 1u);
    // The fall is credited to the round that finished it, from {60, 30}, not to the earlier one
    // from {0, 30}.
    EXPECT_EQ(buildings.fallen[0].from, (V2{60, 30}));
    EXPECT_EQ(buildings.fallen[0].cause.src, Kill_Source::Railgun);
    EXPECT_EQ(units.kinds[row(g)], Kind::Corpse);
    // A round on open ground or a levelled building does nothing.
    units.rail_strikes.push_back({{30, 30}, {0, 30}, 60, -1});
    units.rail_strikes.push_back({{100, 100}, {0, 30}, 60, -1});
    EXPECT_FALSE(bldg_blasts_update(world, &p, 0, 0, 0));
}

TEST_F(BlastTickTest, BlastListsReadOnlyThisHalfStepsEntries) {
    city({{{20, 20}, {40, 40}}, {{100, 20}, {120, 40}}});
    p.autonomous_friendly_fire = true;
    p.mortar_blast_radius = 40;  // the default: covers the whole building
    p.mortar_damage = 10;
    p.mine_blast_radius = 40;
    p.mine_damage = 7;
    p.battleship_blast_radius = 40;
    p.battleship_damage = 3;
    // The 1 passed to the update below skips this first entry. It lies inside building 1, whose
    // damage must therefore stay 0.
    units.mortar_blasts = {{110, 30}, {30, 30}, {30, 30}};  // the first one is old
    units.mortar_blast_radii = {1};  // lost entries: every new blast takes the default
    // Two entries match the two new blasts, so 2 and 4 are used and not the default of 10.
    units.mortar_blast_damages = {2, 4};
    units.mine_blasts = {{30, 30}};
    units.ship_blasts = {{30, 30}};
    units.ship_blast_radii = {40};
    bldg_blasts_update(world, &p, 0, 1, 0);
    // Every new blast is at the centre of building 0 and counts in full: 7 from the mine, 2 and 4
    // from the mortars, 3 from the ship, 16 in all. Building 1 starts 70 m away, beyond the 40 m
    // radius.
    EXPECT_NEAR(buildings.bldg_dmg[0], 7 + 2 + 4 + 3, 1e-4);
    EXPECT_EQ(buildings.bldg_dmg[1], 0);
    // One mine, two new mortar blasts and one ship blast; the old entry is not counted.
    EXPECT_EQ(units.tally.bldg_blasts, 4);
}

}  // namespace
