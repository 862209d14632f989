// Zones in battle: a chewed wall cell and a rubble path breach the region
// behind them, breach marks merge and stop at the per-zone cap, guns get
// endless or limited ammunition by where they stand, and the stray-horde rule
// fires at its share of the peak.
#include <gtest/gtest.h>

#include "zone_fixture.h"
#include "sim/vehicles.h"
#include "world/rubble.h"
#include "zones/ammo.h"

namespace {

struct Breach_Board : Zone_Board {
    void SetUp() override {
        Zone_Board::SetUp();
        board(200, 200);
        game_status.game_state = Game_State::Playing;
        // One walled zone: cells 20..59 on both axes inside.
        add(square(40, 40, 120, 120), {}, true);
        safezone_refresh();
        append_unit({80, 80}, Kind::Civilian, 1);
        units_recount();
    }
    i64 wall_cell_near(V2 p) {
        i64 best = -1;
        f32 bd = 1e30f;
        for (const Barricade& w : buildings.barricades)
            for (i64 c : w.cells) {
                V2 q = {((f32)(c % buildings.cols) + 0.5f) * 2, ((f32)(c / buildings.cols) + 0.5f) * 2};
                f32 d = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
                if (d < bd) bd = d, best = c;
            }
        return best;
    }
    void chew(i64 c) {
        buildings.cells[(size_t)c] = Cell_Open;
        buildings.broken_cells.push_back({c, units.tick});
    }
};

}  // namespace

TEST_F(Breach_Board, ChewedWallCellBreachesTheRegionBehindIt) {
    append_unit({70, 70}, Kind::Sniper, 0);   // inside: endless
    append_unit({180, 180}, Kind::Sniper, 0); // outside: limited
    config.sniper_max_reloads = 4;
    safezone_battle_begin();
    stray_battle_begin();
    ammo_battle_begin();
    ASSERT_TRUE(zone_state.breach_tracking);
    ASSERT_EQ(zone_state.region_count, 1);
    EXPECT_EQ(units.hp[1], 0.0f);
    EXPECT_EQ(units.hp[2], 5.0f);
    ASSERT_EQ(zone_state.endless_guns.size(), 1u);

    const i64 c = wall_cell_near({40, 80});
    ASSERT_GE(c, 0);
    chew(c);
    safezone_wall_cells_check();
    EXPECT_TRUE(zone_state.region_breached[0]);
    EXPECT_EQ(units.hp[1], 5.0f);  // limited from now on
    EXPECT_TRUE(zone_state.endless_guns.empty());
    ASSERT_EQ(zone_state.breach_marks.size(), 1u);
    EXPECT_EQ(zone_state.breach_marks[0].zones, 1u);
    // The region's cells are no longer calm.
    const Safe_Cells& sc = buildings.safe;
    EXPECT_FALSE(safe_cells_calm(sc, 40, 40));
    EXPECT_TRUE(safe_cells_inside(sc, 40, 40));
}

TEST_F(Breach_Board, RubbleAcrossTheWallBreachesWithoutAChewedCell) {
    safezone_battle_begin();
    // A collapse lays rubble over a strip across the wall line at x = 40 m (column 20).
    buildings.rubble.active = true;
    for (i64 x = 16; x <= 24; x++)
        for (i64 y = 38; y <= 41; y++) {
            buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Open;
            rubble_mark(&buildings, x, y);
        }
    buildings.ground_opened.push_back({16, 38, 24, 41});
    safezone_breach_through();
    EXPECT_TRUE(zone_state.region_breached[0]);
    ASSERT_EQ(zone_state.breach_marks.size(), 1u);
    // The mark sits on the outside contacts, left of the wall.
    EXPECT_LT(zone_state.breach_marks[0].pos.x, 40.0f);
}

TEST_F(Breach_Board, RubbleWhollyInsideBreachesNothing) {
    safezone_battle_begin();
    buildings.rubble.active = true;
    for (i64 x = 28; x <= 32; x++)
        for (i64 y = 28; y <= 32; y++) rubble_mark(&buildings, x, y);
    buildings.ground_opened.push_back({28, 28, 32, 32});
    safezone_breach_through();
    EXPECT_FALSE(zone_state.region_breached[0]);
    EXPECT_TRUE(zone_state.breach_marks.empty());
}

TEST_F(Breach_Board, MarksMergeNearbyAndStopAtTheCap) {
    safezone_battle_begin();
    config.barricade_breach_marker_merge_radius = 25;
    config.barricade_breach_markers_per_zone = 3;
    const i32 r0[1] = {0};
    safezone_mark_breach({40, 50}, r0);
    safezone_mark_breach({40, 60}, r0);  // within 25 m: part of the first
    EXPECT_EQ(zone_state.breach_marks.size(), 1u);
    safezone_mark_breach({40, 100}, r0);
    safezone_mark_breach({100, 40}, r0);
    safezone_mark_breach({120, 100}, r0);  // a fourth separate hole
    EXPECT_EQ(zone_state.breach_marks.size(), 3u);
    const i32 outside[1] = {-1};
    safezone_mark_breach({0, 0}, outside);
    EXPECT_EQ(zone_state.breach_marks.size(), 3u);
}

TEST_F(Breach_Board, EmptyZoneGunsAndTurretsGetLimitedMagazines) {
    units = Units{};
    append_unit({70, 70}, Kind::Garrison, 0);  // in a zone with no civilian
    append_unit({180, 20}, Kind::Nest, 0);
    config.garrison_max_reloads = -1;           // endless even when limited
    config.nest_max_reloads = 2;
    safezone_battle_begin();
    ammo_battle_begin();
    EXPECT_TRUE(zone_state.region_empty[0]);
    EXPECT_EQ(units.hp[0], 0.0f);
    EXPECT_EQ(units.hp[1], 3.0f);
    EXPECT_TRUE(zone_state.endless_guns.empty());
}

TEST_F(Breach_Board, StrayRuleFiresAtItsShareAndShutsEmptyZones) {
    units = Units{};  // the zone holds no civilian now
    safezone_battle_begin();
    stray_battle_begin();
    config.stray_horde_percent = 10;
    units.n_zombie = 1000;
    stray_horde_check();
    EXPECT_FALSE(zone_state.stray_on);
    units.n_zombie = 101;
    stray_horde_check();
    EXPECT_FALSE(zone_state.stray_on);
    units.n_zombie = 100;
    stray_horde_check();
    EXPECT_TRUE(zone_state.stray_on);
    ASSERT_EQ(zone_state.region_shut.size(), 1u);
    EXPECT_TRUE(zone_state.region_shut[0]);
    // Nothing more to shut on the next checks.
    EXPECT_EQ(stray_shut_empty(), 0);
}

TEST_F(Breach_Board, DryGunDimsItsBuildingOnceAndLabelsAge) {
    safezone_battle_begin();
    ammo_battle_begin();
    append_unit({70, 70}, Kind::Garrison, 0);
    append_unit({72, 70}, Kind::Sniper, 0);
    units.dry_ids = {units.ids[1], units.ids[2], 999};
    vehicles.apc_dry = {{10, 12}};
    ammo_drain();
    EXPECT_TRUE(units.dry_ids.empty());
    EXPECT_TRUE(vehicles.apc_dry.empty());
    ASSERT_EQ(zone_state.ammo_labels.size(), 3u);  // no building known: both labelled at the unit
    EXPECT_EQ(zone_state.ammo_labels[0].pos, (V2{10, 12}));  // the dry vehicle's first
    EXPECT_EQ(zone_state.ammo_labels[0].building, -1);
    config.out_of_ammo_text_seconds = 2;
    ammo_floats_advance(1.5f);
    EXPECT_EQ(zone_state.ammo_labels.size(), 3u);
    ammo_floats_advance(0.5f);
    EXPECT_TRUE(zone_state.ammo_labels.empty());
}
