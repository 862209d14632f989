// Wall laying, the line walk, activation, stretches and lookups.
#include <gtest/gtest.h>
#include <cstdlib>
#include "world/map_finish.h"
#include "world/walls.h"
#include "world/wall_wear.h"
#include "world_fixture.h"

// Lays walls on small worlds of 2 m cells, so an odd coordinate is a cell centre: 21 falls in
// column 10. The wall tests put segments in metres through barricade_add, or a finished record
// through barricade_place, into a fresh Test_World. They then compare views of a wall that have to
// agree: the grid byte, the barricade_cell index and the Barricade record with its per-cell lists.
// Later calls reset, cut, look up or free those walls.
static Wall_Seg seg(V2 a, V2 b, i64 level = 1) { return Wall_Seg{a, b, level, 0, 0}; }

TEST(WallLineWalk, FourConnectedAndComplete) {
    Test_World t(100, 100);
    struct Case {
        V2 a, b;
    } cases[] = {
        {{1, 1}, {21, 1}}, {{1, 1}, {21, 13}}, {{41, 9}, {3, 31}}, {{5, 5}, {5, 5}}, {{-10, 3}, {300, 50}},
    };
    std::vector<i64> out;
    for (const Case& c : cases) {
        barricade_line_cells(&t.b, c.a, c.b, &out, true);
        i64 x0 = grid_clamp((i64)(c.a.x * 0.5f), t.b.cols), y0 = grid_clamp((i64)(c.a.y * 0.5f), t.b.rows);
        i64 x1 = grid_clamp((i64)(c.b.x * 0.5f), t.b.cols), y1 = grid_clamp((i64)(c.b.y * 0.5f), t.b.rows);
        // A walk without corner steps moves one column or one row at a time, so its length is
        // fixed by its ends. From {1, 1} to {21, 13} it goes from cell (0, 0) to (10, 6): 10 + 6 +
        // 1 = 17 cells. Equal ends give 1.
        ASSERT_EQ((i64)out.size(), std::abs(x1 - x0) + std::abs(y1 - y0) + 1);
        EXPECT_EQ(out.front(), t.cell(x0, y0));
        EXPECT_EQ(out.back(), t.cell(x1, y1));
        for (size_t i = 1; i < out.size(); ++i) {
            i64 dx = std::abs(out[i] % t.b.cols - out[i - 1] % t.b.cols);
            i64 dy = std::abs(out[i] / t.b.cols - out[i - 1] / t.b.cols);
            EXPECT_EQ(dx + dy, 1) << "cells " << i - 1 << " and " << i << " touch only at a corner";
        }
    }
    // Without `all`, buildings and walls are left out.
    t.at(3, 0) = Cell_Building;
    t.at(4, 0) = Cell_Wall;
    // The line covers columns 0 to 6, and dropping 3 and 4 leaves 5 of the 7 cells.
    barricade_line_cells(&t.b, {1, 1}, {13, 1}, &out, false);
    EXPECT_EQ(out.size(), 5u);
}

TEST(WallLay, StraightEdgeAndBuildingCrossing) {
    Test_World t(100, 100);
    Wall_Seg s[] = {seg({1, 1}, {19, 1})};
    EXPECT_EQ(barricade_add(&t.b, s, 1200), 10);
    ASSERT_EQ(t.b.barricades.size(), 1u);
    const Barricade& w = t.b.barricades[0];
    EXPECT_EQ(w.walk_first, 0);
    EXPECT_EQ(w.walk_last, 9);
    EXPECT_EQ(w.level, 0);
    EXPECT_EQ(w.full_hp, 1200);
    for (i64 x = 0; x < 10; ++x) {
        EXPECT_EQ(t.at(x, 0), Cell_Wall);
        // The slot is the cell's place in its wall's lists. It equals x only because this wall
        // starts at column 0.
        EXPECT_EQ(t.b.barricade_cell.at(t.cell(x, 0)).slot, x);
    }
    // Second zone sharing the edge: nothing new.
    EXPECT_EQ(barricade_add(&t.b, s, 1200), 0);
    EXPECT_EQ(t.b.barricades.size(), 1u);

    // An edge crossing a 3-cell building becomes two walls.
    Test_World u(100, 100);
    u.fill(4, 5, 6, 5, Cell_Building);
    Wall_Seg s2[] = {seg({1, 11}, {25, 11})};
    // Columns 0 to 12 make 13 cells. The building takes 4, 5 and 6, leaving walls of 4 and 6
    // cells.
    EXPECT_EQ(barricade_add(&u.b, s2, 1200), 10);
    ASSERT_EQ(u.b.barricades.size(), 2u);
    EXPECT_EQ(u.b.barricades[0].walk_last, 3);
    // Walk positions keep counting across the building, so the second wall starts at 3 + 4 = 7,
    // not at 0.
    EXPECT_EQ(u.b.barricades[1].walk_first, u.b.barricades[0].walk_last + 4);
    EXPECT_EQ(u.b.barricades[1].cells.size(), 6u);
}

TEST(WallLay, LevelsSetFullHealth) {
    // Level 1 is stored as 0, and 9 is held to 7, so both top cases share the factor 96.
    struct Case {
        i64 level, stored;
        f32 mult;
    } cases[] = {{1, 0, 1}, {2, 2, 3}, {4, 4, 12}, {7, 7, 96}, {9, 9, 96}};
    for (const Case& c : cases) {
        Test_World t(40, 40);
        Wall_Seg s[] = {seg({1, 1}, {9, 1}, c.level)};
        barricade_add(&t.b, s, 1200);
        const Barricade& w = t.b.barricades[0];
        EXPECT_EQ(w.level, c.stored);
        EXPECT_FLOAT_EQ(w.full_hp, 1200 * c.mult);
        for (f32 hp : w.cell_hp) EXPECT_FLOAT_EQ(hp, 1200 * c.mult);
        // Battle start: worn walls come back whole, at the health of the day.
        t.b.barricades[0].cell_hp[1] = 5;
        // The reset applies the stored level's factor to the new base: a level 2 wall goes from
        // 3600 to 300, in full_hp and in each cell.
        barricades_full_reset(&t.b, 100);
        EXPECT_FLOAT_EQ(w.full_hp, 100 * c.mult);
        for (f32 hp : w.cell_hp) EXPECT_FLOAT_EQ(hp, 100 * c.mult);
    }
}

TEST(WallLay, UnderKeepsGroundAndRemovalRestoresIt) {
    Test_World t(40, 40);
    t.at(2, 0) = Cell_Water;
    t.at(3, 0) = Cell_Sealed;
    bit_set(t.b.bridge, t.cell(4, 0));  // a bridge deck: open with its bridge bit
    Wall_Seg s[] = {seg({1, 1}, {11, 1})};
    barricade_add(&t.b, s, 1200);
    // This reference must not be used after the removal below, which adds a second wall to the
    // vector and may move its elements.
    const Barricade& w = t.b.barricades[0];
    // One entry per wall cell, in step with cells. The deck in column 4 reads 0 like plain open
    // ground; only its bridge bit tells it apart.
    EXPECT_EQ(w.under, (std::vector<u8>{0, 0, 4, 5, 0, 0}));
    // Over water only: the deck under cell 4 is open ground.
    EXPECT_TRUE(barricade_cell_on_bridge(&t.b, t.cell(2, 0)));
    EXPECT_FALSE(barricade_cell_on_bridge(&t.b, t.cell(4, 0)));
    EXPECT_FALSE(barricade_cell_on_bridge(&t.b, t.cell(1, 0)));
    // Drawn as water all the same: the deck's water runs on under its wall.
    EXPECT_TRUE(water_class_cell(&t.b, t.cell(2, 0)));
    EXPECT_TRUE(water_class_cell(&t.b, t.cell(4, 0)));
    EXPECT_FALSE(water_class_cell(&t.b, t.cell(1, 0)));
    std::vector<i64> gone = {t.cell(2, 0), t.cell(3, 0), t.cell(4, 0)};
    EXPECT_EQ(barricade_remove_cells(&t.b, gone), 3);
    EXPECT_EQ(t.at(2, 0), Cell_Water);
    EXPECT_EQ(t.at(3, 0), Cell_Sealed);
    EXPECT_EQ(t.at(4, 0), Cell_Open);
    EXPECT_TRUE(bit_get(t.b.bridge, t.cell(4, 0)));
    // Cutting columns 2 to 4 out of the middle splits the wall into columns 0 to 1 and column 5.
    // The second part keeps its old walk position, 5, and the index must point its cell at the new
    // record.
    ASSERT_EQ(t.b.barricades.size(), 2u);
    EXPECT_EQ(t.b.barricades[0].cells.size(), 2u);
    EXPECT_EQ(t.b.barricades[1].cells.size(), 1u);
    EXPECT_EQ(t.b.barricades[1].walk_first, 5);
    EXPECT_EQ(t.b.barricade_cell.at(t.cell(5, 0)).id, 1);
}

TEST(WallLookup, IdAtAndNear) {
    Test_World t(40, 40);
    Wall_Seg s[] = {seg({1, 1}, {11, 1}), seg({1, 21}, {11, 21})};
    barricade_add(&t.b, s, 1200);
    Bar_Lookup l = barricade_id_at(&t.b, {5, 1});
    EXPECT_TRUE(l.found);
    EXPECT_EQ(l.id, 0);
    EXPECT_EQ(barricade_id_at(&t.b, {5, 21}).id, 1);
    EXPECT_FALSE(barricade_id_at(&t.b, {5, 9}).found);
    // A building where the wall still lists the cell: not found.
    t.at(2, 0) = Cell_Building;
    EXPECT_FALSE(barricade_id_at(&t.b, {5, 1}).found);
    EXPECT_EQ(barricade_id_near(&t.b, {5, 3.5f}), 0);   // cell (1, 0) is 3.2 m away
    // Distance runs to cell centres: the one in column 2, row 10 is at (5, 21), 3 m away.
    EXPECT_EQ(barricade_id_near(&t.b, {5, 18}), 1);
    EXPECT_EQ(barricade_id_near(&t.b, {5, 11}), -1);   // 10 m from both
    EXPECT_EQ(barricade_id_near(&t.b, {3, 5}), -1);    // cell (1, 0) exactly 4 m away: not near
    EXPECT_EQ(barricade_id_near(&t.b, {3, 4.99f}), 0);
}

TEST(WallActivate, DropsCellsTakenMeanwhile) {
    Test_World t(40, 40);
    Barricade w;
    for (i64 x = 0; x < 5; ++x) w.cells.push_back(t.cell(x, 3));
    w.cell_hp.assign(5, 100);
    w.full_hp = 100;
    w.build_left = 3;
    w.build_total = 3;
    // The record goes in without an under list; activation has to fill it, one entry for each cell
    // that is kept.
    i64 id = barricade_place(&t.b, w);
    EXPECT_TRUE(t.b.barricade_cell.empty());  // not active yet: blocks nothing
    EXPECT_EQ(t.at(0, 3), Cell_Open);
    t.at(1, 3) = Cell_Building;
    // The wall step counts the timer down and activates at 0.
    Wall_Units u;
    for (int i = 0; i < 95; ++i) barricades_update(&t.b, World_Params{}, u, Par_Runner{});
    // Taken only after the updates, through the returned id, which is the wall's index in the
    // vector.
    const Barricade& a = t.b.barricades[(size_t)id];
    EXPECT_EQ(a.build_left, 0);
    EXPECT_EQ(a.cells.size(), 4u);
    EXPECT_EQ(a.under.size(), 4u);
    EXPECT_EQ(t.at(0, 3), Cell_Wall);
    EXPECT_EQ(t.at(1, 3), Cell_Building);
}

TEST(WallFree, DropsWallsGatesAndSafeCells) {
    Test_World t(40, 40);
    Wall_Seg s[] = {seg({1, 1}, {11, 1})};
    barricade_add(&t.b, s, 1200);
    t.b.gates[3] = true;
    t.b.broken_cells.push_back({3, 1});
    t.b.safe.w = 4;
    // Saved after the wall is laid, so the check below proves that freeing itself raises the
    // counter.
    i64 gen = t.b.bar_gen;
    // Afterwards the grid still shows wall cells that no record or index entry describes, so the
    // wall list alone cannot explain the grid.
    barricades_free_all(&t.b);
    EXPECT_TRUE(t.b.barricades.empty());
    EXPECT_TRUE(t.b.barricade_cell.empty());
    EXPECT_TRUE(t.b.gates.empty());
    EXPECT_TRUE(t.b.broken_cells.empty());
    EXPECT_EQ(t.b.safe.w, 0);
    EXPECT_GT(t.b.bar_gen, gen);
    EXPECT_EQ(t.at(0, 0), Cell_Wall);  // the grid is left as it is
}
