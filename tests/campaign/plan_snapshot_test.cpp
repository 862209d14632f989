// The plan snapshot on a small board: taken and laid back with map offsets,
// towers refunded where their building is gone, trap cells gathered into
// runs, and zone sizes that do not match the corners.
#include "../planning/placement_fixture.h"

#include "campaign/plan.h"
#include "planning/unit_price.h"
#include "sim/traps.h"
#include "world/safezone_records.h"

namespace {

struct Plan_Board : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        config.cost_sniper = 50;
        config.cost_mortar = 75;
        config.cost_gas_mortar = 90;
        config.cost_nest = 90;
        config.wall_max_level = 4;
        // Three buildings of 20 m; the fourth square stays open ground.
        lay({{{20, 20}, {40, 40}}, {{60, 20}, {80, 40}}, {{200, 200}, {220, 220}}});
        plan_refund = 0;
    }
    void TearDown() override {
        units.trap_paint.clear();
        Placement_Board::TearDown();
    }
    // Everything on the board gone, the buildings kept.
    static void clear_board() {
        units_reset();
        units.trap_paint.clear();
        units.trap_paint_n = {};
        safezone_free();
        gate_plan = Gate_Plan{};
        buildings.evac_zones.clear();
        roof_state.roof_marks.assign(roof_state.roof_marks.size(), 0);
        roof_state.roof_list.clear();
        garrison_refresh_flags();
        std::fill(building_classes.bldg_pick.begin(), building_classes.bldg_pick.end(), 0);
    }
    static i64 row_of(Kind k) {
        for (i64 r = 0; r < units.count; r++)
            if (units.kinds[(size_t)r] == k) return r;
        return -1;
    }
};

}  // namespace

TEST_F(Plan_Board, TakenAndLaidWithTheMapOffsetPutsEverythingBack) {
    ASSERT_TRUE(tower_place_at(Kind::Sniper, {30, 30}, {0, 1}, Payload::Blast));
    set_unit_level(units.count - 1, 3, 1);
    set_unit_targets_far(units.count - 1, true);
    set_tower_ups(units.count - 1, {1, 0, 2, 0}, {});
    ASSERT_TRUE(tower_place_at(Kind::Mortar, {70, 30}, {0, 0}, Payload::Gas));
    append_unit({120, 130}, Kind::Mine, 0);
    set_charge(units.ids[(size_t)(units.count - 1)], Tool::ChemMine);
    append_unit({125, 130}, Kind::C4, 0);
    trap_paint_set(30, 30, Trap_Area::Spikes);
    trap_paint_set(31, 30, Trap_Area::Spikes);
    ASSERT_GE(safezone_add(std::vector<V2>{{10, 10}, {100, 10}, {100, 60}, {10, 60}}, std::vector<u8>{6, 2, 1, 1}, true),
              0);
    Evac_Zone hold{};
    hold.kind = Evac_Kind::Hold;
    hold.a = {150, 150};
    hold.radius = 10;
    buildings.evac_zones.push_back(hold);

    Plan_Snapshot s;
    snapshot_placements(&s, {100, 50});
    ASSERT_EQ(s.snipers.size(), 1u);
    EXPECT_EQ(s.snipers[0].pos, (V2{130, 80}));
    EXPECT_EQ(s.snipers[0].level, 3);
    EXPECT_TRUE(s.snipers[0].far);
    EXPECT_EQ(s.snipers[0].ups, (std::array<u8, 4>{1, 0, 2, 0}));
    ASSERT_EQ(s.mortars.size(), 1u);
    EXPECT_EQ(s.mortars[0].payload, Payload::Gas);
    ASSERT_EQ(s.mines.size(), 1u);
    EXPECT_EQ(s.mines[0].charge, Charge::Chemical);
    ASSERT_EQ(s.trap_runs.size(), 1u);
    EXPECT_EQ(s.trap_runs[0].count, 2);
    EXPECT_EQ(s.trap_runs[0].pos, (V2{222, 172}));
    EXPECT_EQ(s.zone_sizes, (std::vector<i64>{4}));
    // A level above the top fortify level is taken as the top.
    EXPECT_EQ(s.zone_levels, (std::vector<u8>{4, 2, 1, 1}));
    ASSERT_EQ(s.evacs.size(), 1u);
    EXPECT_EQ(s.evacs[0].a, (V2{250, 200}));

    clear_board();
    plan_lay(s, {100, 50});
    EXPECT_EQ(plan_refund, 0);
    Plan_Snapshot again;
    snapshot_placements(&again, {100, 50});
    std::string a, b;
    plan_snapshot_write(&a, "board", s);
    plan_snapshot_write(&b, "board", again);
    EXPECT_EQ(a, b);

    // Laid with another offset, everything lands 40 m further +x: the
    // sniper on the next building, the mortar on open ground (refunded).
    clear_board();
    plan_lay(s, {60, 50});
    EXPECT_FLOAT_EQ(plan_refund, 90.0f);
    EXPECT_EQ(units.positions[(size_t)row_of(Kind::Sniper)], (V2{70, 30}));
    EXPECT_EQ(units.positions[(size_t)row_of(Kind::Mine)], (V2{160, 130}));
    EXPECT_EQ(units.trap_paint.count(trap_paint_key(40, 30)), 1u);
    ASSERT_EQ(zone_state.zones.size(), 1u);
    EXPECT_EQ(zone_state.zones[0].corners[0], (V2{50, 10}));
    EXPECT_EQ(buildings.evac_zones[0].a, (V2{190, 150}));
}

TEST_F(Plan_Board, UnplacedTowersAreRefundedAtTheirLevel) {
    Plan_Snapshot s;
    s.snipers.push_back({{300, 300}, {1, 0}, 3, false, {}});  // open ground: no building
    s.garrisons.push_back({{70, 30}, 1, false, {}});
    s.garrisons.push_back({{70, 30}, 2, false, {}});  // the same building: taken
    s.mortars.push_back({{30, 30}, 0, {}, Payload::Howitzer});
    plan_lay(s, {0, 0});
    EXPECT_FLOAT_EQ(plan_refund, 6 * 50.0f + unit_price(Kind::Garrison, 2, 1, Payload::Blast));
    EXPECT_EQ(units.n_garrison, 1);
    EXPECT_EQ(units.n_mortar, 1);
    EXPECT_EQ(unit_level(row_of(Kind::Mortar)), 1);
}

TEST_F(Plan_Board, TrapCellsAreTakenAsRunsAndLaidAroundBlockedCells) {
    for (i32 x : {3, 4, 5, 7}) trap_paint_set(x, 7, Trap_Area::Spikes);
    trap_paint_set(2, 8, Trap_Area::Oil);
    Plan_Snapshot s;
    snapshot_placements(&s, {0, 0});
    ASSERT_EQ(s.trap_runs.size(), 3u);
    EXPECT_EQ(s.trap_runs[0].pos, (V2{14, 30}));
    EXPECT_EQ(s.trap_runs[0].count, 3);
    EXPECT_EQ(s.trap_runs[1].count, 1);
    EXPECT_EQ(s.trap_runs[2].kind, Trap_Area::Oil);

    // A run across building 0 (20..40 m): the cells on it are skipped.
    clear_board();
    Plan_Snapshot run;
    run.trap_runs.push_back({{14, 30}, 8, Trap_Area::Spikes});  // cells 3..10 of row 7
    run.trap_runs.push_back({{14, 30}, 0, Trap_Area::Oil});     // no cells
    run.trap_runs.push_back({{14, 30}, 2, Trap_Area::None});
    plan_lay(run, {0, 0});
    for (i32 x = 3; x <= 10; x++)
        EXPECT_EQ(units.trap_paint.count(trap_paint_key(x, 7)), x < 5 || x > 9 ? 1u : 0u) << x;
}

TEST_F(Plan_Board, ZoneSizesThatRunPastTheCornersStopZoneLaying) {
    Plan_Snapshot s;
    s.zone_sizes = {4, 5};
    s.zone_corners = {{100, 100}, {150, 100}, {150, 150}, {100, 150}, {10, 10}, {20, 10}};
    s.zone_levels = {1, 2};  // too few: the first zone lays at level 1
    plan_lay(s, {0, 0});
    ASSERT_EQ(zone_state.zones.size(), 1u);
    EXPECT_EQ(zone_state.zones[0].levels, (std::vector<u8>{1, 1, 1, 1}));

    safezone_free();
    s.zone_sizes = {-3, 4};
    plan_lay(s, {0, 0});
    EXPECT_TRUE(zone_state.zones.empty());
}
