// Hazard patches, lazily made tiles, the clock, gas chains, cure clouds and clearing.
#include <gtest/gtest.h>
#include <cmath>
#include "world/hazards.h"
#include "world_fixture.h"

namespace {

// Returns the end time stamped on a cell, not a yes or no. Cells are 2 m wide, so cell 5 is looked
// up at its centre, 11 m. A tile nobody has stamped yet comes back null and reads as 0.
f32 fire_at(const Hazards& hz, i64 cx, i64 cy, bool civ = false) {
    i64 e;
    const Haz_Tile* t = hazard_tile_at(&hz, {(f32)cx * 2 + 1, (f32)cy * 2 + 1}, &e);
    return t ? (civ ? t->fire_civ[e] : t->fire[e]) : 0;
}

// The tile list has a slot for untouched tiles too, held as null, so its size says nothing about
// how many were made.
i64 tiles_made(const Hazards& hz) {
    i64 n = 0;
    for (const auto& t : hz.tiles) n += t != nullptr;
    return n;
}

}  // namespace

TEST(Hazards, FireStampsCellsWithinRadius) {
    Hazards hz;
    hazard_add(&hz, Haz_Kind::Fire, {10, 10}, 3, 5, WORLD, 7, Kill_Source::Bomber);
    EXPECT_EQ(hz.tcols, 5);
    EXPECT_EQ(tiles_made(hz), 1);  // only the touched tile exists
    // A cell burns when its centre lies within the radius: cell (4, 4) has its centre at (9, 9),
    // 1.41 m from (10, 10), while cell (3, 5) at (7, 11) is 3.16 m away and just misses.
    struct Case {
        i64 cx, cy;
        bool burns;
    } cases[] = {{4, 4, true}, {5, 5, true}, {5, 4, true}, {3, 5, false}, {6, 6, false}, {3, 3, false}};
    // The clock is still at 0, so the stamped end equals the duration and can be compared exactly.
    for (const Case& c : cases) EXPECT_EQ(fire_at(hz, c.cx, c.cy) == 5.0f, c.burns) << c.cx << "," << c.cy;
    EXPECT_TRUE(hazard_fire_at(&hz, {10, 10}, true));
    EXPECT_EQ(hz.fire_active, 1);
    EXPECT_EQ(hz.credited_fires, 1);
    // A far fire makes its own tile only.
    hazard_add(&hz, Haz_Kind::Fire, {200, 200}, 2, 5, WORLD, -1, Kill_Source::Fire);
    EXPECT_EQ(tiles_made(hz), 2);
    EXPECT_EQ(hz.credited_fires, 1);  // no shooter and source Fire: credits nobody
    // Nothing for no duration or no radius.
    hazard_add(&hz, Haz_Kind::Fire, {50, 50}, 0, 5, WORLD, -1, Kill_Source::Fire);
    // The fire above has no radius and this gas has no duration; neither may leave a patch behind.
    hazard_add(&hz, Haz_Kind::Gas, {50, 50}, 3, 0, WORLD, -1, Kill_Source::Fire);
    EXPECT_EQ(hz.patches.size(), 2u);
}

TEST(Hazards, StampsKeepTheLaterEndAndCivilianRule) {
    struct Case {
        Kill_Source src;
        bool civ;
    } cases[] = {{Kill_Source::Bomber, true}, {Kill_Source::Fire_Mortar, false}, {Kill_Source::Oil, false},
                 {Kill_Source::Napalm, true}};
    // Each source gets its own layer, since a civilian stamp left by one case would hide a missing
    // one in the next.
    for (const Case& c : cases) {
        Hazards hz;
        hazard_add(&hz, Haz_Kind::Fire, {10, 10}, 3, 8, WORLD, -1, c.src);
        hazard_add(&hz, Haz_Kind::Fire, {10, 10}, 3, 2, WORLD, -1, c.src);  // shorter: stamps stay
        EXPECT_EQ(fire_at(hz, 5, 5), 8.0f);
        EXPECT_EQ(fire_at(hz, 5, 5, true), c.civ ? 8.0f : 0.0f) << (int)c.src;
    }
    Hazards hz;
    hazard_add(&hz, Haz_Kind::Gas, {10, 10}, 3, 4, WORLD, 3, Kill_Source::Bomber);
    EXPECT_EQ(hz.patches[0].source, Kill_Source::Fire);  // gas always records Fire
    // The list holds indexes into the patches, and this gas is patch 0.
    EXPECT_EQ(hz.gas_idx, (std::vector<i64>{0}));
    EXPECT_TRUE(hazard_gas_at(&hz, {10, 10}));
    EXPECT_EQ(fire_at(hz, 5, 5), 0.0f);
}

TEST(Hazards, ClockAndEndedPatches) {
    Test_World w(256, 256);
    Hazards hz;
    Hazard_Units u;
    World_Params p;
    // With no patches the clock stands still, so the ends of the two patches added next count from
    // 0.
    hazards_update(&hz, &w.b, p, u, WORLD);
    EXPECT_EQ(hz.time, 0.0f);  // nothing to run it for
    hazard_add(&hz, Haz_Kind::Gas, {10, 10}, 3, 0.1f, WORLD, -1, Kill_Source::Fire);
    hazard_add(&hz, Haz_Kind::Fire, {50, 50}, 3, 1.0f, WORLD, 2, Kill_Source::Heli);
    // Four updates must carry the clock past the gas's 0.1 s but not the fire's 1.0 s. Dropping
    // the gas moves the fire from index 1 to 0, so the gas index list has to follow.
    for (int i = 0; i < 4; ++i) hazards_update(&hz, &w.b, p, u, WORLD);
    ASSERT_EQ(hz.patches.size(), 1u);
    EXPECT_EQ(hz.patches[0].kind, Haz_Kind::Fire);
    EXPECT_EQ(hz.gas_active, 0);
    EXPECT_TRUE(hz.gas_idx.empty());
    EXPECT_FALSE(hazard_gas_at(&hz, {10, 10}));  // stamp still there, read as ended
    EXPECT_EQ(hz.fire_active, 1);
    EXPECT_EQ(hz.credited_fires, 1);
    for (int i = 0; i < 30; ++i) hazards_update(&hz, &w.b, p, u, WORLD);
    EXPECT_TRUE(hz.patches.empty());
    f32 t = hz.time;
    hazards_update(&hz, &w.b, p, u, WORLD);
    EXPECT_EQ(hz.time, t);
}

TEST(Hazards, GasChainReaction) {
    Test_World w(256, 256);
    Hazards hz;
    Hazard_Units u;
    World_Params p;
    p.perk_gas_fire_seconds = 5;
    // hazard_add takes no World_Params, so the perk's seconds reach the layer only through an
    // update. This one must come before the patches are added.
    hazards_update(&hz, &w.b, p, u, WORLD);
    ASSERT_EQ(hz.gas_fire_seconds, 5.0f);
    hazard_add(&hz, Haz_Kind::Gas, {50, 50}, 6, 20, WORLD, -1, Kill_Source::Fire);   // touched by the fire
    hazard_add(&hz, Haz_Kind::Gas, {60, 50}, 6, 20, WORLD, -1, Kill_Source::Fire);   // touches the first
    hazard_add(&hz, Haz_Kind::Gas, {120, 50}, 6, 20, WORLD, -1, Kill_Source::Fire);  // apart
    // Along x the fire covers 39 to 45 and the first cloud 44 to 56, so they overlap. The second
    // cloud, 54 to 66, meets only the first, and the third starts at 114. The whole chain runs
    // inside this call, before any update.
    hazard_add(&hz, Haz_Kind::Fire, {42, 50}, 3, 1, WORLD, 4, Kill_Source::Bomber);
    EXPECT_FALSE(hazard_gas_at(&hz, {50, 50}));
    // This point is 12 m from the first cloud's centre, so only the second cloud's burning can
    // clear it.
    EXPECT_FALSE(hazard_gas_at(&hz, {62, 50}));
    EXPECT_TRUE(hazard_gas_at(&hz, {120, 50}));
    EXPECT_TRUE(hazard_fire_at(&hz, {62, 50}, false));
    EXPECT_FALSE(hazard_fire_at(&hz, {120, 50}, false));
    i64 fires = 0;
    for (const Haz_Patch& pt : hz.patches)
        if (pt.kind == Haz_Kind::Fire) {
            fires += 1;
            // Fires made from gas carry no shooter, which tells them apart from the thrown one
            // with shooter 4 and its 1 s duration.
            if (pt.shooter < 0) {
                EXPECT_EQ(pt.until - pt.start, 5.0f);
            }
        }
    // The thrown fire plus the two clouds it set off.
    EXPECT_EQ(fires, 3);
    EXPECT_FALSE(hz.igniting);
    EXPECT_TRUE(hz.ignite_q.empty());
    hazards_update(&hz, &w.b, p, u, WORLD);
    EXPECT_EQ(hz.gas_active, 1);
    // Without the perk gas does not burn.
    Hazards off;
    // This layer never had an update, so it still holds its default gas fire time.
    hazard_add(&off, Haz_Kind::Gas, {50, 50}, 6, 20, WORLD, -1, Kill_Source::Fire);
    hazard_add(&off, Haz_Kind::Fire, {42, 50}, 3, 1, WORLD, 4, Kill_Source::Bomber);
    EXPECT_TRUE(hazard_gas_at(&off, {50, 50}));
}

// A view that cannot cure (no cure handed in) reports nobody cured, though
// the cloud is still left to linger.
TEST(Hazards, CureCloudWithoutACureCountsNobody) {
    std::vector<V2> pos = {{10, 10}};
    std::vector<u8> kinds = {1}, ztypes = {0};
    std::vector<f32> hp = {5};
    Hazard_Units u;
    u.count = 1;
    // The view keeps raw pointers, so the vectors must outlive it and hold at least count entries.
    u.positions = pos.data();
    u.kinds = kinds.data();
    u.ztypes = ztypes.data();
    u.hp = hp.data();
    Hazards hz;
    World_Params p;
    p.cure_cloud_seconds = 10;
    // The unit stands at the cloud's centre, so the zero cannot come from the cloud missing it.
    EXPECT_EQ(cure_cloud_cast(&hz, p, u, {10, 10}, 5, WORLD), 0);
    EXPECT_EQ(hz.patches.size(), 1u);
}

// A patch with no real place or size would stamp cell (0, 0) through the
// clamped cell index: it is refused whole.
TEST(Hazards, NonFiniteCentreOrRadiusIsRefused) {
    struct Case {
        Haz_Kind kind;
        V2 center;
        f32 radius;
    } cases[] = {{Haz_Kind::Fire, {NAN, 10}, 3},      {Haz_Kind::Gas, {10, NAN}, 3},
                 {Haz_Kind::Fire, {INFINITY, 10}, 3}, {Haz_Kind::Gas, {-INFINITY, 0}, 3},
                 {Haz_Kind::Fire, {10, 10}, INFINITY}, {Haz_Kind::Cure, {NAN, NAN}, 3}};
    for (const Case& c : cases) {
        Hazards hz;
        hz.spread.cells = 1;  // there is fuel: a fire would queue an ignition
        hazard_add(&hz, c.kind, c.center, c.radius, 5, WORLD, 7, Kill_Source::Bomber);
        EXPECT_TRUE(hz.patches.empty()) << c.center.x << "," << c.center.y << " r " << c.radius;
        // No tile may be made either, as a refusal after stamping would leave fire or gas with no
        // patch to account for it.
        EXPECT_EQ(tiles_made(hz), 0);
        EXPECT_TRUE(hz.spread.ignites.empty());
    }
    Hazards hz;
    World_Params p;
    p.cure_cloud_seconds = 10;
    EXPECT_EQ(cure_cloud_cast(&hz, p, Hazard_Units{}, {NAN, 3}, 5, WORLD), 0);
    EXPECT_TRUE(hz.patches.empty());
}

TEST(Hazards, ClearEmptiesEverything) {
    Hazards hz;
    hazard_add(&hz, Haz_Kind::Fire, {10, 10}, 3, 5, WORLD, 7, Kill_Source::Bomber);
    hazard_add(&hz, Haz_Kind::Gas, {100, 10}, 3, 5, WORLD, 7, Kill_Source::Bomber);
    // Set by hand, as nothing here runs the clock or raises the spike flag; otherwise the checks
    // below would pass without a reset.
    hz.time = 3;
    hz.spike_active = true;
    hazards_clear(&hz);
    EXPECT_TRUE(hz.tiles.empty());
    EXPECT_TRUE(hz.patches.empty());
    EXPECT_EQ(hz.time, 0);
    EXPECT_EQ(hz.fire_active + hz.gas_active + hz.credited_fires, 0);
    EXPECT_FALSE(hz.spike_active);
    // The tile list is empty now, so a lookup has to cope with having no tiles at all.
    EXPECT_FALSE(hazard_fire_at(&hz, {10, 10}, false));
    // The layer is usable again at once.
    hazard_add(&hz, Haz_Kind::Fire, {10, 10}, 3, 5, WORLD, 7, Kill_Source::Bomber);
    EXPECT_TRUE(hazard_fire_at(&hz, {10, 10}, false));
}
