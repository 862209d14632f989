// Land: the price per safe area, the merge gap, groups, water and the play
// area, the land cap table and the zone limit.
#include "core/perks.h"
#include "zone_fixture.h"

using Zone_Land_T = Zone_Board;

TEST_F(Zone_Land_T, SquarePricesAndSharedWalls) {
    board(400, 400);
    config.safezone_land_cost = 0.5f;
    add(square(0, 0, 200, 200));  // 100 x 100 cells
    zone_land_refresh();
    EXPECT_EQ(zone_state.land.price, 100);
    EXPECT_EQ(zone_state.land.group_count, 1);

    // A standalone wall pays nothing and is in no area or group.
    add({{300, 300}, {350, 300}});
    zone_land_refresh();
    EXPECT_EQ(zone_state.land.zone_area[1], -1);
    EXPECT_EQ(zone_state.land.zone_group[1], -1);
    EXPECT_EQ(zone_state.land.price, 100);

    // Sharing a wall: one area priced on the joint land, one group.
    add(square(200, 0, 250, 200));
    zone_land_refresh();
    EXPECT_EQ(zone_state.land.area_price.size(), 1u);
    EXPECT_EQ(zone_state.land.price, std::round(std::sqrt(12500.0 * 4) * 0.5));
    EXPECT_EQ(zone_state.land.group_count, 1);
}

TEST_F(Zone_Land_T, MergeGapJoinsAreasNotGroups) {
    config.safezone_land_merge_gap = 10;  // 5 cells
    struct Case {
        const char* name;
        std::vector<V2> b;
        i64 areas, groups;
    } cases[] = {
        {"5 empty columns", square(70, 20, 100, 60), 1, 2},
        {"6 empty columns", square(72, 20, 100, 60), 2, 2},
        {"5 empty rows", square(20, 70, 60, 100), 1, 2},
        {"6 empty rows", square(20, 72, 60, 100), 2, 2},
        {"touching at a corner", square(60, 60, 100, 100), 1, 1},
    };
    for (const Case& c : cases) {
        safezone_free();
        add(square(20, 20, 60, 60));
        add(c.b);
        zone_land_refresh();
        EXPECT_EQ((i64)zone_state.land.area_price.size(), c.areas) << c.name;
        EXPECT_EQ(zone_state.land.group_count, c.groups) << c.name;
    }
    // With no gap the areas are the groups.
    config.safezone_land_merge_gap = 0;
    safezone_free();
    add(square(20, 20, 60, 60));
    add(square(70, 20, 100, 60));
    zone_land_refresh();
    EXPECT_EQ(zone_state.land.area_price.size(), 2u);
}

TEST_F(Zone_Land_T, WaterIsNoLandAndOnlyThePlayAreaCountsTowardTheShare) {
    for (i64 y = 0; y < buildings.rows; ++y)
        for (i64 x = 20; x < buildings.cols; ++x) cell(x, y) = Cell_Water;  // x >= 40 m is water
    install_world.ring = square(0, 0, 30, 200);
    zone_land_stale();
    add(square(20, 0, 60, 40));  // half land (x 20..40), a third of it in the play area
    zone_land_refresh();
    const Zone_Land& l = zone_state.land;
    EXPECT_EQ(l.area_cells[0], 10 * 20);
    EXPECT_EQ(l.play_cells, 5 * 20);
    EXPECT_EQ(l.stage_cells, 15 * 100);  // rows whose centre lies below 200 m
    EXPECT_NEAR(zone_land_pct(), 100.0f * 100 / 1500, 1e-4);
}

TEST_F(Zone_Land_T, CapTableAndZoneLimit) {
    struct Case {
        f32 km2, cap;
    } cases[] = {{0, 30}, {1, 30}, {4, 28}, {10, 27}, {40, 22}, {100, 16}, {159, 12}, {500, 12}};
    for (const Case& c : cases) {
        install_world.stage_land_km2 = c.km2;
        EXPECT_EQ(safezone_land_cap(), c.cap) << c.km2;
    }
    EXPECT_EQ(zone_pct_floor(29.99995f), 30);
    EXPECT_EQ(zone_pct_floor(29.9f), 29);

    config.safezone_free_zones = 0;
    game_status.stage_index = 5;
    EXPECT_EQ(safezone_limit(), 0);
    config.safezone_free_zones = 4;
    config.safezone_free_zones_per_level = 1;
    game_status.stage_index = 2;
    EXPECT_EQ(safezone_limit(), 6);  // the Extra_Zones perk is not slotted
}

TEST_F(Zone_Land_T, SettleChargesTheChangeOnly) {
    config.safezone_land_cost = 1;
    add(square(0, 0, 40, 40));
    zone_land_settle();
    EXPECT_EQ(stage_globals.money, -40);
    zone_land_settle();
    EXPECT_EQ(stage_globals.money, -40);
    config.safezone_land_cost = 2;  // a changed key re-measures on the next read
    zone_land_settle();
    EXPECT_EQ(stage_globals.money, -80);
    safezone_delete(0);
    f32 before = stage_globals.money;
    zone_land_settle();
    EXPECT_EQ(stage_globals.money, before + 80);
}
