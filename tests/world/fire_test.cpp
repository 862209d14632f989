// Greenspace and oil fire: fuel, lighting, the spread front, firebreaks, scorching and reset.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "world/fire.h"
#include "world_fixture.h"

namespace {

// A 256 m world with a park from (16, 16) to (144, 112) metres.
struct Park : Test_World {
    Hazards hz;
    World_Params p;
    u32 rng = 1234;
    std::vector<V2> ring = {{16, 16}, {144, 16}, {144, 112}, {16, 112}};
    Park() : Test_World(256, 256) {}
    void build() {
        std::span<const V2> rings[] = {ring};
        fire_fuel_build(&hz.spread, &b, rings, {256, 256});
    }
    Hazard_Units units() {
        Hazard_Units u;
        u.rng = &rng;
        return u;
    }
    void step(int ticks = 1) {
        Hazard_Units u = units();
        for (int i = 0; i < ticks; ++i) hazards_update(&hz, &b, p, u, {256, 256});
    }
    const Fuel_Tile* tile(i64 fx, i64 fy, i64* e) const {
        *e = (fy % 32) * 32 + fx % 32;
        return hz.spread.tiles[(size_t)((fy / 32) * hz.spread.tcols + fx / 32)].get();
    }
    u8 state(i64 fx, i64 fy) const {
        i64 e;
        const Fuel_Tile* t = tile(fx, fy, &e);
        return t ? t->state[e] : 0;
    }
    u16 burnt(i64 fx, i64 fy) const {
        i64 e;
        const Fuel_Tile* t = tile(fx, fy, &e);
        return t ? t->burnt[e] : 0;
    }
    void light(i64 fx, i64 fy, u16 mask = 0xFFFF, Kill_Source src = Kill_Source::Bomber) {
        Hazard_Units u = units();
        fire_light(&hz, &b, p, u, {256, 256}, fx, fy, mask, 3, src, false);
    }
    // Wall cells on a line of obstacle cells (sub-cells).
    void wall_col(i64 ox, i64 oy0, i64 oy1) { fill(ox, oy0, ox, oy1, Cell_Wall); }
    void wall_row(i64 oy, i64 ox0, i64 ox1) { fill(ox0, oy, ox1, oy, Cell_Wall); }
};

}  // namespace

TEST(FireFuel, BuildRasterisesGreenspace) {
    Park k;
    k.fill(40, 40, 43, 43, Cell_Building);  // fuel cell (10, 10) wholly on a building
    k.build();
    EXPECT_EQ(k.hz.spread.cols, 32);
    EXPECT_EQ(k.hz.spread.tcols, 1);
    // Fuel cells 2..17 by 2..13, less the one on the building.
    EXPECT_EQ(k.hz.spread.cells, 16 * 12 - 1);
    EXPECT_EQ(k.state(2, 2), FUEL_GREEN);
    EXPECT_EQ(k.state(17, 13), FUEL_GREEN);
    EXPECT_EQ(k.state(18, 13), 0);
    EXPECT_EQ(k.state(1, 5), 0);
    EXPECT_EQ(k.state(10, 10), 0);
    u32 gen = k.hz.spread.reset_gen;
    fire_fuel_free(&k.hz.spread);
    EXPECT_EQ(k.hz.spread.reset_gen, gen + 1);
    EXPECT_TRUE(k.hz.spread.tiles.empty());
    // An edge crossing exactly on a sub-cell's centre (x = 145 m: sub-column
    // 72, in fuel cell 18) takes that sub-cell in.
    k.ring = {{16, 16}, {145, 16}, {145, 112}, {16, 112}};
    k.build();
    EXPECT_EQ(k.state(18, 13), FUEL_GREEN);
    EXPECT_EQ(k.state(19, 13), 0);
}

TEST(FireSpread, NeighbourMasksPerDirection) {
    Park k;
    // Walls inside each neighbour of (5, 5) so the side the fire enters shows in its mask.
    k.wall_col(6 * 4 + 1, 20, 23);  // east neighbour: wall on its sub-column 1
    k.wall_col(4 * 4 + 2, 20, 23);  // west neighbour: wall on its sub-column 2
    k.wall_row(6 * 4 + 1, 20, 23);  // south (fy + 1): wall on its sub-row 1
    k.wall_row(4 * 4 + 2, 20, 23);  // north (fy - 1): wall on its sub-row 2
    k.build();
    k.light(5, 5);
    ASSERT_EQ(k.hz.spread.front.size(), 1u);
    k.hz.spread.front[0].at = 0;  // due now
    k.step();
    struct Case {
        i64 fx, fy;
        u16 burnt;
    } cases[] = {{6, 5, 0x1111}, {4, 5, 0x8888}, {5, 6, 0x000F}, {5, 4, 0xF000}};
    for (const Case& c : cases) {
        EXPECT_TRUE(k.state(c.fx, c.fy) & FUEL_LIT) << c.fx << "," << c.fy;
        EXPECT_EQ(k.burnt(c.fx, c.fy), c.burnt) << c.fx << "," << c.fy;
    }
    EXPECT_FALSE(k.state(6, 6) & FUEL_LIT);  // no diagonal spread
    // The lit sub-cells are stamped into the hazard fire layer.
    EXPECT_TRUE(hazard_fire_at(&k.hz, {6 * 8 + 1, 5 * 8 + 1}, true));
    EXPECT_FALSE(hazard_fire_at(&k.hz, {6 * 8 + 5, 5 * 8 + 1}, true));
}

TEST(FireSpread, FirePatchSpreadsWithDelay) {
    Park k;
    k.build();
    hazard_add(&k.hz, Haz_Kind::Fire, {64, 64}, 3, 2, {256, 256}, 9, Kill_Source::Bomber);
    ASSERT_EQ(k.hz.spread.ignites.size(), 1u);
    k.step();
    EXPECT_TRUE(k.state(8, 8) & FUEL_LIT);
    EXPECT_TRUE(k.state(7, 7) & FUEL_LIT);   // the circle covers sub-cells of four cells
    EXPECT_FALSE(k.state(6, 8) & FUEL_LIT);
    // Neighbours catch 1.45 s +- 0.73 s later.
    int ticks = 1;
    while (!(k.state(6, 8) & FUEL_LIT) && !(k.state(9, 8) & FUEL_LIT) && ticks < 200) {
        k.step();
        ++ticks;
    }
    EXPECT_GE(ticks, 21);
    EXPECT_LE(ticks, 67);
    // Kills of the greenspace fire go to the bomb's shooter.
    bool cell_patch = false;
    for (const Haz_Patch& pt : k.hz.patches)
        if (pt.cell) {
            cell_patch = true;
            EXPECT_EQ(pt.shooter, 9);
            EXPECT_EQ(pt.source, Kill_Source::Bomber);
        }
    EXPECT_TRUE(cell_patch);
}

TEST(FireSpread, WallLineStopsTheFireAndCellsBurnOnce) {
    Park k;
    k.wall_col(40, 0, 127);  // sub-column 40: the first column of fuel cells x = 10
    k.build();
    k.light(3, 8);
    k.step(30 * 60);
    for (i64 fy = 2; fy <= 13; ++fy) {
        EXPECT_TRUE(k.state(9, fy) & FUEL_LIT) << fy;
        EXPECT_FALSE(k.state(10, fy) & FUEL_LIT) << fy;
    }
    size_t patches = k.hz.patches.size();
    k.light(3, 8);
    EXPECT_EQ(k.hz.patches.size(), patches);  // a burnt cell does not catch again
}

TEST(FireSpread, SpeedZeroBurnsInPlace) {
    Park k;
    k.p.fire_spread_speed = 0;
    k.build();
    hazard_add(&k.hz, Haz_Kind::Fire, {68, 68}, 2, 2, {256, 256}, 9, Kill_Source::Bomber);
    k.step(120);
    EXPECT_TRUE(k.state(8, 8) & FUEL_LIT);
    EXPECT_TRUE(k.hz.spread.front.empty());
    EXPECT_FALSE(k.state(7, 8) & FUEL_LIT);
}

// Greenspace with no burn time and no oil is no fuel: a front left from
// before, and new ignitions, go out at the next step instead of sweeping the
// park without stamping any fire.
TEST(FireSpread, NoBurnTimeEmptiesBothLists) {
    Park k;
    k.build();
    k.light(5, 5);
    ASSERT_EQ(k.hz.spread.front.size(), 1u);
    k.hz.spread.front[0].at = 0;  // due now
    k.p.fire_spread_burn_seconds = 0;
    hazard_add(&k.hz, Haz_Kind::Fire, {100, 80}, 3, 2, {256, 256}, 9, Kill_Source::Bomber);
    ASSERT_EQ(k.hz.spread.ignites.size(), 1u);
    k.step();
    EXPECT_TRUE(k.hz.spread.front.empty());
    EXPECT_TRUE(k.hz.spread.ignites.empty());
    k.step(300);
    EXPECT_FALSE(k.state(6, 5) & FUEL_LIT);
    EXPECT_FALSE(k.state(12, 10) & FUEL_LIT);
}

TEST(FireOil, BurnTimesAndCivilians) {
    Park k;
    k.build();
    // Oil in the park at fuel cell (4, 4) and on bare street at (25, 25).
    std::array<i32, 2> oil[] = {{8, 8}, {50, 50}};
    fire_oil_lay(&k.hz.spread, oil, {256, 256});
    EXPECT_EQ(k.hz.spread.oil_cells, 2);
    EXPECT_EQ(k.state(4, 4), FUEL_GREEN | FUEL_OIL);
    EXPECT_EQ(k.state(25, 25), FUEL_OIL);
    struct Case {
        i64 fx, fy;
        f32 seconds;
    } cases[] = {{4, 4, 60}, {25, 25, 12}};  // oil in greenspace burns the longer time
    for (const Case& c : cases) {
        size_t n = k.hz.patches.size();
        k.light(c.fx, c.fy);
        ASSERT_EQ(k.hz.patches.size(), n + 1);
        const Haz_Patch& pt = k.hz.patches.back();
        EXPECT_EQ(pt.until - pt.start, c.seconds);
        EXPECT_EQ(pt.source, Kill_Source::Oil);
        EXPECT_EQ(pt.shooter, -1);
    }
    // Street oil burns only where the oil lies, and never civilians.
    EXPECT_EQ(k.burnt(25, 25), 0x0033);
    EXPECT_TRUE(hazard_fire_at(&k.hz, {201, 201}, false));
    EXPECT_FALSE(hazard_fire_at(&k.hz, {201, 201}, true));
    // A greenspace cell lit from a fire bomb burns civilians too.
    k.light(10, 10);
    EXPECT_TRUE(hazard_fire_at(&k.hz, {81, 81}, true));
}

TEST(FireReset, ClearKeepsGreenspaceAndScorch) {
    Park k;
    k.build();
    std::array<i32, 2> oil[] = {{50, 50}};
    fire_oil_lay(&k.hz.spread, oil, {256, 256});
    k.light(5, 5);
    size_t patches = k.hz.patches.size();
    fire_scorch_ring(&k.hz.spread, {100, 60}, 10, 20);
    struct Case {
        i64 fx, fy;
        bool lit;
    } cases[] = {{12, 7, false}, {13, 7, false}, {14, 7, true}, {15, 7, false}, {12, 9, true}};
    for (const Case& c : cases) EXPECT_EQ((k.state(c.fx, c.fy) & FUEL_LIT) != 0, c.lit) << c.fx << "," << c.fy;
    EXPECT_EQ(k.burnt(14, 7), 0xFFFF);
    EXPECT_EQ(k.hz.patches.size(), patches);  // scorching lights no fire
    // A ring with no real centre scorches nothing (not the corner cell).
    Park corner;
    corner.ring = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    corner.build();
    fire_scorch_ring(&corner.hz.spread, {NAN, NAN}, 0, 20);
    EXPECT_FALSE(corner.state(0, 0) & FUEL_LIT);
    u32 gen = k.hz.spread.reset_gen;
    hazards_clear(&k.hz);
    EXPECT_EQ(k.hz.spread.reset_gen, gen + 1);
    EXPECT_EQ(k.hz.spread.oil_cells, 0);
    EXPECT_EQ(k.state(25, 25), 0);
    EXPECT_EQ(k.state(5, 5), FUEL_GREEN);
    EXPECT_EQ(k.burnt(5, 5), 0);
    EXPECT_TRUE(k.hz.spread.dirty.empty());
    EXPECT_TRUE(k.hz.spread.front.empty());
}
