// The derived zone state: the cell-centre rule of the mask and the safe
// cells, the regions overlapping zones cut, and the civilian counts.
#include "zone_fixture.h"

using Zone_Mask = Zone_Board;

static bool mask_at(i64 x, i64 y) {
    i64 c = y * buildings.cols + x;
    return (zone_state.mask[(size_t)(c >> 6)] >> (c & 63)) & 1;
}

static void civilian_at(V2 p) {
    units.count += 1;
    units.kinds.push_back(Kind::Civilian);
    units.positions.push_back(p);
    units.n_civilian += 1;
}

TEST_F(Zone_Mask, CellCentresOnTheLeftEdgeAreInsideOnTheRightEdgeNot) {
    // Cell centres lie at odd metres: x = 11 is the centre of column 5.
    add(square(11, 10.5f, 21, 19.5f));
    u32 gen = buildings.safe.gen;
    safezone_refresh();
    EXPECT_FALSE(zone_state.dirty);
    EXPECT_GT(buildings.safe.gen, gen);
    for (i64 y = 5; y <= 9; ++y) {
        EXPECT_FALSE(mask_at(4, y));
        EXPECT_TRUE(mask_at(5, y)) << "left edge through the centre";
        EXPECT_TRUE(mask_at(9, y));
        EXPECT_FALSE(mask_at(10, y)) << "right edge through the centre";
    }
    EXPECT_FALSE(mask_at(7, 4));
    EXPECT_FALSE(mask_at(7, 10));
    // The simulation's copy agrees.
    EXPECT_TRUE(safe_cells_inside(buildings.safe, 5, 5));
    EXPECT_FALSE(safe_cells_inside(buildings.safe, 10, 5));
    EXPECT_EQ(safezone_region_at({11.5f, 15}), 0);
    EXPECT_EQ(safezone_region_at({21.5f, 15}), -1);
    EXPECT_EQ(safezone_region_at({-5, 15}), -1);
    // Nothing changed: a refresh rebuilds nothing.
    gen = buildings.safe.gen;
    safezone_refresh();
    EXPECT_EQ(buildings.safe.gen, gen);
}

TEST_F(Zone_Mask, OverlapsAndCutsMakeRegions) {
    add(square(20, 20, 80, 80));
    add(square(50, 50, 110, 110));
    safezone_refresh();
    ASSERT_EQ(zone_state.region_count, 3);
    i32 a = safezone_region_at({30, 30}), both = safezone_region_at({65, 65}), b = safezone_region_at({100, 100});
    EXPECT_EQ(zone_state.region_zones[(size_t)a], 1u);
    EXPECT_EQ(zone_state.region_zones[(size_t)both], 3u);
    EXPECT_EQ(zone_state.region_zones[(size_t)b], 2u);

    // A band across a zone cuts it in two pieces with the same zone set (and
    // the zone cuts the band in two as well, around the overlap).
    safezone_free();
    add(square(20, 20, 80, 80));
    add(square(10, 40, 90, 60));
    safezone_refresh();
    EXPECT_EQ(zone_state.region_count, 5);
    i32 low = safezone_region_at({50, 30}), high = safezone_region_at({50, 70});
    EXPECT_NE(low, high);
    EXPECT_EQ(zone_state.region_zones[(size_t)low], zone_state.region_zones[(size_t)high]);
}

TEST_F(Zone_Mask, CivilianCountsAndEmptyRegions) {
    add(square(20, 20, 60, 60));     // A
    add(square(70, 20, 110, 60));    // B, 10 m from A: one safe area
    add(square(150, 150, 190, 190)); // C, far off
    civilian_at({40, 40});
    civilian_at({40, 41});
    civilian_at({5, 5});
    safezone_refresh();
    EXPECT_NEAR(zone_state.civ_inside_pct, 200.0f / 3, 1e-4);
    EXPECT_EQ(zone_state.civ_total, 3);
    EXPECT_EQ(zone_state.zone_civilians[0], 2);
    EXPECT_EQ(zone_state.zone_civilians[1], 0);
    ASSERT_EQ(zone_state.region_empty.size(), 3u);
    EXPECT_FALSE(zone_state.region_empty[(size_t)safezone_region_at({90, 40})]) << "B shares A's safe area";
    EXPECT_TRUE(zone_state.region_empty[(size_t)safezone_region_at({170, 170})]);

    // No civilian inside any zone: every region is empty.
    units = Units{};
    civilian_at({5, 5});
    safezone_refresh();
    for (u8 e : zone_state.region_empty) EXPECT_TRUE(e);
}
