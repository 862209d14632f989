// The building info index: bucket grid sizes, stand groups, the lookups by
// stand point and near a point, and the height at a point.
#include "planning_fixture.h"
#include "planning/sim_lookups.h"

namespace {

using Index = Town;

TEST_F(Index, BucketGridCoversTheWorld) {
    struct Case {
        V2 world;
        i64 cols, rows;
    } cases[] = {{{50, 30}, 1, 1}, {{128, 64}, 2, 1}, {{128.5f, 200}, 3, 4}, {{0, 0}, 1, 1}};
    add({1, 1}, 5);
    for (const Case& c : cases) {
        index(c.world);
        EXPECT_EQ(install_world.table.cols, c.cols) << c.world.x;
        EXPECT_EQ(install_world.table.rows, c.rows) << c.world.y;
    }
    // A building across a bucket edge is listed in both buckets, once each.
    add({60, 10}, 10);
    index({128, 64});
    const Bldg_Table& t = install_world.table;
    EXPECT_EQ(t.idx, (std::vector<i32>{0, 1, 1}));
}

TEST_F(Index, StandGroupsAnswerForAllTheirParts) {
    i64 a = add({100, 100}, 10, {105, 105});
    i64 b = add({110, 100}, 10, {105.04f, 105});  // 0.04 m off: one group
    i64 c = add({120, 100}, 10, {105.1f, 105});   // 0.06 m from b, 0.1 m from a: its own
    install_world.building_info[(size_t)a].height_dm = 120;
    install_world.building_info[(size_t)b].height_dm = 250;
    index();
    i64 parts[BLDG_PARTS_MAX];
    ASSERT_EQ(bldg_parts(b, parts), 2);
    EXPECT_EQ(parts[0], a);
    EXPECT_EQ(parts[1], b);
    EXPECT_EQ(bldg_parts(c, parts), 1);
    EXPECT_EQ(parts[0], c);
    EXPECT_FLOAT_EQ(bldg_height_at({105, 105}), 25.0f);  // the taller part
    EXPECT_EQ(bldg_at_stand_point({105.1f, 105}), c);

    // A levelled part is passed over by the stand lookup but still listed.
    buildings.destroyed[(size_t)a] = 1;
    EXPECT_EQ(bldg_at_stand_point({105, 105}), b);
    EXPECT_EQ(bldg_parts(a, parts), 2);
    buildings.destroyed[(size_t)b] = 1;
    EXPECT_EQ(bldg_at_stand_point({105, 105}), -1);

    // Out-of-range indices are no building: alone as their own group, no room no answer.
    EXPECT_EQ(bldg_parts(99, parts), 1);
    EXPECT_EQ(parts[0], 99);
    EXPECT_EQ(bldg_parts(a, std::span<i64>()), 0);
}

// An Armory pick anywhere in a stand group counts for every part; the site
// and the roof the placed units are given come from the index.
TEST_F(Index, StandGroupPicksAndSites) {
    config.class_range_percent = 25;
    config.class_speed_percent = 50;
    i64 a = add({100, 100}, 10, {105, 105});
    i64 b = add({110, 100}, 10, {105.04f, 105});  // one group with a
    i64 c = add({120, 100}, 20);
    install_world.building_info[(size_t)b].height_dm = 250;
    special(b, Class_List::Armory, Bldg_Ability::Speed);
    index();
    struct Case {
        i64 bldg;
        f32 range, cooldown;
    } cases[] = {{a, 1, 100.0f / 150.0f}, {b, 1, 100.0f / 150.0f}, {c, 1, 1}};
    for (const Case& k : cases) {
        const Bldg_Boost got = bldg_site(k.bldg).boost;
        EXPECT_FLOAT_EQ(got.range_mult, k.range) << k.bldg;
        EXPECT_FLOAT_EQ(got.cooldown_mult, k.cooldown) << k.bldg;
    }
    special(c, Class_List::Civic, Bldg_Ability::Range);  // a Range pick only counts on an Armory
    EXPECT_FLOAT_EQ(bldg_range_mult(c), 1);
    special(c, Class_List::Armory, Bldg_Ability::Range);
    EXPECT_FLOAT_EQ(bldg_range_mult(c), 1.25f);

    const Bldg_Site site = bldg_site(c);
    EXPECT_FLOAT_EQ(site.stand.x, 130);
    EXPECT_FLOAT_EQ(site.area, 400);
    const Roof_Spot roof = roof_spot_at({105.04f, 105});
    EXPECT_EQ(roof.bldg, a);  // the first standing part at that point
    EXPECT_FLOAT_EQ(roof.stand.x, 105);
    EXPECT_FLOAT_EQ(roof.height, 25);  // the group's tallest part
    EXPECT_EQ(roof_spot_at({5, 5}).bldg, -1);
}

TEST_F(Index, NothingIsFoundBeforeAnIndexExists) {
    add({0, 0}, 10);
    EXPECT_EQ(bldg_at_stand_point({5, 5}), -1);
    EXPECT_EQ(bldg_near_point({11, 5}), -1);
    EXPECT_EQ(bldg_height_at({5, 5}), 0.0f);
}

TEST_F(Index, NearPointTakesTheNearestOutlineStrictlyWithinThreeMetres) {
    i64 a = add({100, 100}, 10);
    i64 b = add({116, 100}, 10);  // 6 m gap: a point in its middle is 3 m from both
    index();
    EXPECT_EQ(bldg_near_point({112.9f, 105}), a);
    EXPECT_EQ(bldg_near_point({113.1f, 105}), b);
    EXPECT_EQ(bldg_near_point({105, 97.1f}), a);
    EXPECT_EQ(bldg_near_point({105, 97}), -1);  // exactly 3 m
    // Two at the same distance: the lower index wins.
    i64 c = add({200, 100}, 10);
    i64 d = add({214, 100}, 10);
    index();
    EXPECT_EQ(bldg_near_point({212, 105}), c);
    buildings.destroyed[(size_t)c] = 1;
    EXPECT_EQ(bldg_near_point({212, 105}), d);
    // A point on a building cell of the grid with no outline near has height 0.
    buildings.cols = buildings.rows = 1000;
    buildings.cells.assign(1000 * 1000, Cell_Open);
    buildings.cells[(size_t)(150 * 1000 + 150)] = Cell_Building;
    EXPECT_EQ(bldg_height_at({301, 301}), 0.0f);
    install_world.building_info[(size_t)b].height_dm = 90;
    buildings.cells[(size_t)(52 * 1000 + 56)] = Cell_Building;  // (113, 105) lies 3 m from b's left edge
    EXPECT_EQ(bldg_height_at({113.5f, 105}), 9.0f);
}

}  // namespace
