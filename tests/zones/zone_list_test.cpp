// The zone list: adding (and refusing hostile records), the wall segments and
// outline cells shared edges give, deleting with its refunds, the picks, the
// gate pruning and "clear safe zones".
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "state/selection.h"
#include "world/walls.h"
#include "zone_fixture.h"

using Zone_List = Zone_Board;

TEST_F(Zone_List, AddClampsLevelsAndRefusesHostileRecords) {
    EXPECT_EQ(add({{10, 10}, {50, 10}, {30, 40}}, {0, 9}), 0);
    ASSERT_EQ(zone_state.zones.size(), 1u);
    EXPECT_EQ(zone_state.zones[0].levels, (std::vector<u8>{1, 7, 1}));
    EXPECT_TRUE(zone_state.dirty);

    // A plan from a file or a partner: nothing that no tool makes gets in.
    f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
    std::vector<V2> many(201, V2{5, 5});
    for (size_t i = 0; i < many.size(); ++i) many[i] = {5 + (f32)i * 0.5f, 5 + (f32)(i % 7)};
    struct Case {
        const char* name;
        std::vector<V2> ring;
    } refused[] = {
        {"no corner", {}},
        {"one corner", {{10, 10}}},
        {"201 corners", many},
        {"NaN corner", {{10, 10}, {nan, 20}, {30, 10}}},
        {"infinite corner", {{10, 10}, {20, inf}, {30, 10}}},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(add(c.ring, {}, true), SAFEZONE_REFUSED) << c.name;
        EXPECT_EQ(zone_state.zones.size(), 1u) << c.name;
    }
    many.resize(200);
    EXPECT_NE(add(many), SAFEZONE_REFUSED);

    // Corners far off the board land on its edge.
    EXPECT_EQ(add({{-1e9f, 50}, {1e9f, 50}, {100, 3e8f}}, {255, 3, 200}), 0);
    const Safe_Zone& z = zone_state.zones.back();
    f32 right = (f32)buildings.cols * buildings.cell_size - 0.01f;
    f32 top = (f32)buildings.rows * buildings.cell_size - 0.01f;
    EXPECT_EQ(z.corners[0], (V2{0, 50}));
    EXPECT_EQ(z.corners[1], (V2{right, 50}));
    EXPECT_EQ(z.corners[2], (V2{100, top}));
    EXPECT_EQ(z.levels, (std::vector<u8>{7, 3, 7}));
}

TEST_F(Zone_List, SharedEdgeIsOneSegmentAtTheHigherLevel) {
    config.wall_max_level = 7;
    add(square(20, 20, 60, 60), {1, 3, 1, 1});   // edge 1 is x = 60
    add(square(60, 20, 100, 60), {1, 1, 1, 5});  // edge 3 is x = 60, walked the other way
    std::vector<Wall_Seg> segs;
    zone_wall_segments(&segs, zone_state.zones, {}, {});
    ASSERT_EQ(segs.size(), 7u);
    auto shared = std::find_if(segs.begin(), segs.end(), [](const Wall_Seg& s) {
        return s.a == V2{60, 20} && s.b == V2{60, 60};
    });
    ASSERT_NE(shared, segs.end());
    EXPECT_EQ(shared->level, 5);
    EXPECT_EQ(shared->standalone, 0);

    // The outline counts the shared stretch once: 40 m squares, 2 m cells,
    // 21 cells along each edge. A cell two rings share keeps the larger
    // weight, so the two corners where the second square meets the shared
    // edge count one of its edges there, not two.
    std::vector<Outline_Cell> cells;
    safezone_outline_cells(zone_state.zones, {}, {}, &cells);
    EXPECT_NEAR(outline_weight(cells), 7 * 20.0 - 2 * 20.0 / 21, 1e-9);
    for (size_t i = 1; i < cells.size(); ++i) EXPECT_LT(cells[i - 1].cell, cells[i].cell);

    // The level cap of the configuration applies when segments are made.
    config.wall_max_level = 4;
    zone_wall_segments(&segs, zone_state.zones, {}, {});
    for (const Wall_Seg& s : segs) EXPECT_LE(s.level, 4);

    // Laying walls walls that edge once.
    safezone_strip_walls();
    zone_wall_segments(&segs, zone_state.zones, {}, {});
    barricade_add(&buildings, segs, config.barricade_hp);
    i64 on_shared = 0;
    for (const Barricade& w : buildings.barricades)
        if (wall_on_edge(w.a, w.b, {60, 20}, {60, 60})) on_shared += 1;
    EXPECT_EQ(on_shared, 1);
}

TEST_F(Zone_List, CornersSplitEdgesAndStandaloneWallsYield) {
    // B's corner (60, 40) lies on A's right edge: A's edge splits there.
    add(square(20, 20, 60, 60));
    add({{60, 40}, {90, 30}, {90, 50}});
    std::vector<Wall_Seg> segs;
    zone_wall_segments(&segs, zone_state.zones, {}, {});
    auto has = [&](V2 a, V2 b) {
        return std::any_of(segs.begin(), segs.end(), [&](const Wall_Seg& s) { return s.a == a && s.b == b; });
    };
    EXPECT_TRUE(has({60, 20}, {60, 40}));
    EXPECT_TRUE(has({60, 40}, {60, 60}));
    EXPECT_FALSE(has({60, 20}, {60, 60}));

    // A standalone wall laid along a zone edge: the zone's edge wins, and
    // its cells over buildings count.
    safezone_free();
    for (i64 y = 0; y < 100; ++y) cell(10, y) = Cell_Building;  // the column x = 20..22
    add({{20, 20}, {20, 60}});
    std::vector<Outline_Cell> cells;
    safezone_outline_cells(zone_state.zones, {}, {}, &cells);
    EXPECT_EQ(cells.size(), 0u) << "a standalone wall over buildings has no outline cells there";
    add(square(20, 20, 60, 60));
    zone_wall_segments(&segs, zone_state.zones, {}, {});
    auto left = std::find_if(segs.begin(), segs.end(), [](const Wall_Seg& s) {
        return s.a == V2{20, 20} && s.b == V2{20, 60};
    });
    ASSERT_NE(left, segs.end());
    EXPECT_EQ(left->standalone, 0);
    safezone_outline_cells(zone_state.zones, {}, {}, &cells);
    EXPECT_NEAR(outline_weight(cells), 80.0 - 2 * 20.0 / 21, 1e-9);
}

TEST_F(Zone_List, DeleteRefundsWhatGoes) {
    config.barricade_cost = 2;
    config.safezone_start_fee = 100;
    add(square(20, 20, 60, 60), {}, true);
    add(square(60, 20, 100, 60), {}, true);
    ASSERT_FALSE(buildings.barricades.empty());
    // One of two zones sharing an edge: the shared edge stays priced.
    safezone_delete(1);
    EXPECT_NEAR(stage_globals.money, 100 + 2 * (60.0 - 2 * 20.0 / 21), 1e-3);
    // The only zone: fee and its whole outline.
    stage_globals.money = 0;
    safezone_delete(0);
    EXPECT_NEAR(stage_globals.money, 100 + 2 * 80.0, 1e-3);
    EXPECT_TRUE(zone_state.zones.empty());
    for (const Barricade& w : buildings.barricades) EXPECT_TRUE(w.cells.empty());
    safezone_delete(0);  // outside the list: nothing
    safezone_delete(-1);
    EXPECT_NEAR(stage_globals.money, 100 + 2 * 80.0, 1e-3);
}

TEST_F(Zone_List, PicksPreferWallsThenOutlinesThenTheSmallestZone) {
    camera.zoom = 1;  // 10 px = 10 m
    add(square(20, 20, 180, 180));
    add(square(80, 80, 120, 120));
    EXPECT_EQ(safezone_at_point({100, 100}), 1);  // inside both: the smaller
    EXPECT_EQ(safezone_at_point({60, 60}), 0);
    EXPECT_EQ(safezone_at_point({25, 100}), 0);   // within 10 px of the outer outline
    EXPECT_EQ(safezone_at_point({5, 5}), -1);
    buildings.evac_zones.push_back(Evac_Zone{Evac_Kind::Hold, {100, 100}, {}, {}, 0, 0, 15, 0, 0});
    EXPECT_EQ(safezone_pick_at({100, 100}), -1);
    EXPECT_EQ(safezone_pick_at({60, 60}), 0);
}

TEST_F(Zone_List, OutlineSortMatchesAPlainSortEitherSideOfTheSwitch) {
    for (size_t n : {63u, 64u, 500u}) {
        std::vector<Outline_Cell> v;
        u32 r = 12345;
        for (size_t i = 0; i < n; ++i) {
            r = r * 1664525u + 1013904223u;
            v.push_back({(i64)(r % 3000000), (f64)i});
        }
        std::vector<Outline_Cell> want = v;
        std::stable_sort(want.begin(), want.end(), [](const Outline_Cell& a, const Outline_Cell& b) {
            return a.cell < b.cell;
        });
        outline_cells_sort(&v);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(v[i].cell, want[i].cell) << n;
            EXPECT_EQ(v[i].weight, want[i].weight) << n;
        }
    }
}

TEST_F(Zone_List, PrunedGatesAreRefunded) {
    config.gate_cost = 50;
    add(square(20, 20, 60, 60), {}, true);
    gate_plan.gate_spots = {{40, 21}};
    gates_prune();
    EXPECT_EQ(gate_plan.gate_spots.size(), 1u);
    EXPECT_EQ(gate_nearest({40, 25}), 0);
    selection.gate = 1;
    gates_prune();
    EXPECT_EQ(selection.gate, 1);  // a gate on its wall stays selected
    const f32 before = stage_globals.money;
    safezone_delete(0);
    EXPECT_TRUE(gate_plan.gate_spots.empty());
    EXPECT_TRUE(gate_plan.gates_dirty);
    EXPECT_EQ(selection.gate, 0);  // the pruned gate is no longer selected
    EXPECT_GE(stage_globals.money, before + 50);
    // A reset lets go of the selected gate with the list.
    add(square(20, 20, 60, 60), {}, true);
    gate_plan.gate_spots = {{40, 21}};
    selection.gate = 1;
    safezone_reset();
    EXPECT_EQ(selection.gate, 0);
}

TEST_F(Zone_List, ClearSafeZonesOnlyWhilePlanning) {
    config.barricade_cost = 1;
    for (int i = 0; i < 3; ++i) add(square(10 + 50 * (f32)i, 10, 40 + 50 * (f32)i, 40), {}, true);
    char reply[256];
    game_status.game_state = Game_State::Playing;
    safezone_clear_all(reply, sizeof reply);
    EXPECT_STREQ(reply, "safe zones can only be removed during planning");
    EXPECT_EQ(zone_state.zones.size(), 3u);
    game_status.game_state = Game_State::Planning;
    zone_land_settle();
    f32 before = stage_globals.money;
    safezone_clear_all(reply, sizeof reply);
    EXPECT_STREQ(reply, "3 safe zone(s) removed (refunded)");
    EXPECT_TRUE(zone_state.zones.empty());
    EXPECT_EQ(zone_state.land_paid, 0);
    EXPECT_GT(stage_globals.money, before + 3 * 60 - 1);
}
