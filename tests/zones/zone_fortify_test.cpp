// Fortify levels, zone prices and the board value, standalone wall lines and
// gates.
#include <cmath>
#include <cstdio>
#include <string>

#include "campaign/campaign.h"
#include "hud/hud_labels.h"
#include "state/tool_state.h"
#include "lang/lang.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "world/safezone_records.h"
#include "world/walls.h"
#include "zone_fixture.h"
#include "zones/fortify.h"
#include "zones/gate.h"
#include "zones/wallline.h"
#include "zones/zone_prices.h"

struct Zone_Price_T : Zone_Board {
    void SetUp() override {
        Zone_Board::SetUp();
        config.barricade_cost = 0.75f;
        config.barricade_upgrade_cost_mult = 0.9f;
        config.wall_max_level = 4;
        config.barricade_hp = 1200;
        config.safezone_start_fee = 100;
        config.wall_start_fee = 25;
        config.safezone_land_cost = 0.5f;
        config.gate_cost = 50;
        config.gate_width = 20;
        config.wall_line_max_total = 300;
        config.wall_line_max_per_level = 100;
        stage_globals.money = 10000;
        tool_state = Tool_State{};
        board(400, 400);
    }
    void TearDown() override {
        tool_state = Tool_State{};
        Zone_Board::TearDown();
    }
    static std::vector<u8> levels(i64 z) { return zone_state.zones[(size_t)z].levels; }
};

TEST_F(Zone_Price_T, FortifyStepsPriceAndRelevelWalls) {
    add({{50, 101}, {250, 101}}, {}, true);  // a 100-cell wall line
    f32 before = stage_globals.money;
    ASSERT_TRUE(fortify_zone_raise(0, {150, 101}));
    EXPECT_FLOAT_EQ(before - stage_globals.money, 135);
    ASSERT_TRUE(fortify_zone_raise(0, {150, 101}));
    EXPECT_FLOAT_EQ(before - stage_globals.money, 135 + 202.5f);
    EXPECT_EQ(levels(0)[0], 3);
    for (const Barricade& w : buildings.barricades) {
        EXPECT_EQ(w.level, 3);
        EXPECT_FLOAT_EQ(w.full_hp, 1200 * 6);
        for (f32 hp : w.cell_hp) EXPECT_FLOAT_EQ(hp, 1200 * 6);
    }
    ASSERT_TRUE(fortify_zone_raise(0, {150, 101}));
    // At the top: refused, nothing charged.
    f32 at_top = stage_globals.money;
    EXPECT_FALSE(fortify_zone_raise(0, {150, 101}));
    EXPECT_EQ(stage_globals.money, at_top);
    EXPECT_EQ(levels(0)[0], 4);
    // Down again: each step refunds what it cost.
    EXPECT_TRUE(fortify_refund_level(0));
    EXPECT_TRUE(fortify_refund_level(0));
    EXPECT_TRUE(fortify_refund_level(0));
    EXPECT_FALSE(fortify_refund_level(0));
    EXPECT_NEAR(stage_globals.money, before, 0.01);
    EXPECT_EQ(levels(0)[0], 1);
    // Not while the battle runs, and not without the money.
    game_status.game_state = Game_State::Playing;
    EXPECT_FALSE(fortify_zone_raise(0, {150, 101}));
    game_status.game_state = Game_State::Planning;
    stage_globals.money = 100;
    EXPECT_FALSE(fortify_zone_raise(0, {150, 101}));
    EXPECT_EQ(levels(0)[0], 1);
}

TEST_F(Zone_Price_T, FortifyRaisesLowestAndLowersTopEdges) {
    add(square(100, 100, 200, 200), {1, 3, 2, 3});
    ASSERT_TRUE(fortify_zone_raise(0, {100, 150}));
    EXPECT_EQ(levels(0), (std::vector<u8>{2, 3, 2, 3}));
    ASSERT_TRUE(fortify_refund_level(0));
    EXPECT_EQ(levels(0), (std::vector<u8>{2, 2, 2, 2}));
    // A level stored above the cap plays and is priced at the cap.
    config.wall_max_level = 2;
    EXPECT_EQ(zone_top_level(zone_state.zones[0]), 2);
    EXPECT_FALSE(fortify_zone_raise(0, {100, 150}));
    // A stretch a neighbour already paid at a higher level costs nothing more.
    config.wall_max_level = 4;
    safezone_free();
    add(square(100, 100, 200, 200), {3, 3, 3, 3});
    add(square(200, 100, 300, 200));
    EXPECT_FLOAT_EQ(fortify_step_price(1, 2, true), 3 * 50 * 1.35f);
    // With a free upgrade every step costs and refunds nothing.
    config.barricade_upgrade_cost_mult = 0;
    EXPECT_EQ(fortify_step_price(1, 2, true), 0);
    EXPECT_EQ(fortify_zones_cost(zone_state.zones, {}), 0);
}

TEST_F(Zone_Price_T, ZoneValueAndBoardValue) {
    add(square(0, 0, 200, 200));
    // 400 outline cells at 0.75, the fee, land 0.5 x 200.
    EXPECT_FLOAT_EQ(zone_value(0), 500);
    EXPECT_EQ(zone_value(1), 0);
    EXPECT_FLOAT_EQ(board_value_total(), 500);
    stage_globals.money = -50;
    EXPECT_FLOAT_EQ(zone_wall_share_pct(), 400.0f / 500 * 100);
    // A second zone sharing the right edge: the shared edge is in neither
    // zone's walls, and in the board once.
    add(square(200, 0, 300, 200));
    f32 walls_a = zone_value(0) - 100 - (zone_state.land.price - 0.5f * std::sqrt(100.0f * 200));
    EXPECT_NEAR(walls_a, 300 * 0.75f, 3);  // not 375: the shared edge is left out
    // A standalone wall: its cells over buildings are not paid; no land.
    safezone_free();
    for (i64 x = 60; x < 70; ++x) cell(x, 150) = Cell_Building;
    add({{100, 301}, {200, 301}});
    EXPECT_NEAR(zone_value(0), 40 * 0.75f + 25, 0.5);
    // Gates count at their price.
    gate_plan.gate_spots = {{1, 1}, {2, 2}};
    EXPECT_FLOAT_EQ(board_value_total(), zone_value(0) + 100);
}

TEST_F(Zone_Price_T, WallLineCapClipAndChecks) {
    board(800, 400);
    EXPECT_EQ(wall_line_measure({10, 101}, {12, 101}), 2);
    for (i64 x = 20; x < 30; ++x) cell(x, 50) = Cell_Building;
    EXPECT_NEAR(wall_line_measure({10, 101}, {110, 101}), 80, 1);
    // 350 m on open ground is clipped to the 300 m cap and laid.
    wall_line_click({10, 201});
    EXPECT_TRUE(tool_state.wall_line);
    wall_line_click({360, 201});
    EXPECT_FALSE(tool_state.wall_line);
    ASSERT_EQ(zone_state.zones.size(), 1u);
    EXPECT_NEAR(wall_lines_length(-1), 300, 2);
    EXPECT_LE(wall_lines_length(-1), 300.01f);
    EXPECT_LT(stage_globals.money, 10000 - 25 - 0.75f * 148);
    EXPECT_EQ(wall_line_check({10, 301}, {30, 301}, -1), "hud.wallline.too_long");
    EXPECT_EQ(wall_line_check({40, 101}, {59, 101}, -1), "");  // wholly over the building
    EXPECT_EQ(wall_line_check({10, 301}, {12, 301}, -1), "hud.wallline.too_short");
    // A refused line stays started and lays nothing.
    wall_line_click({10, 301});
    wall_line_click({40, 301});
    EXPECT_TRUE(tool_state.wall_line);
    EXPECT_EQ(zone_state.zones.size(), 1u);
    // No cap: no clipping, and the short check still holds.
    config.wall_line_max_total = 0;
    EXPECT_EQ(wall_line_clip({10, 301}, {700, 301}), (V2{700, 301}));
    EXPECT_EQ(wall_line_check({10, 301}, {12, 301}, -1), "hud.wallline.too_short");
    // On a campaign's third level the cap is 500 m.
    config.wall_line_max_total = 300;
    campaign_run.active = true;
    campaign_run.stage = 2;
    f32 cap = 0;
    EXPECT_TRUE(wall_line_cap(&cap));
    campaign_run = Campaign_Run{};
    EXPECT_EQ(cap, 500);
    // Along an existing edge the line pays only its fee.
    safezone_free();
    add(square(100, 100, 200, 200), {}, true);
    safezone_refresh();
    EXPECT_FLOAT_EQ(wall_line_price({100, 100}, {200, 100}), 25);
}

TEST_F(Zone_Price_T, GateFitAndSpacing) {
    add(square(100, 100, 300, 300), {}, true);
    safezone_refresh();
    camera.zoom = 1;
    V2 g, s, d;
    f32 lo, hi;
    ASSERT_TRUE(barricade_extent(barricade_id_near(&buildings, {150, 100}), &s, &d, &lo, &hi));
    // 3 m from the end of the wall's extent: 9.5 m from it (half the width
    // less the 0.5 m overhang).
    V2 end = s + d * lo;
    ASSERT_TRUE(gate_wall_seg_at(end + d * 3, &g));
    EXPECT_NEAR(v2_dot(g - end, d), 9.5f, 0.01);
    EXPECT_NEAR(g.y, 100, 0.01);
    ASSERT_TRUE(gate_wall_seg_at({180, 101}, &g));
    EXPECT_NEAR(g.x, 180, 0.01);
    EXPECT_FALSE(gate_wall_seg_at({200, 200}, &g));

    f32 before = stage_globals.money;
    gate_tool_click({150, 100});
    gate_tool_click({165, 100});  // 15 m away: the stretches would overlap
    EXPECT_EQ(gate_plan.gate_spots.size(), 1u);
    gate_tool_click({175, 100});  // 25 m away
    EXPECT_EQ(gate_plan.gate_spots.size(), 2u);
    EXPECT_FLOAT_EQ(before - stage_globals.money, 100);
    EXPECT_TRUE(gate_plan.gates_dirty);
    gate_tool_click({200, 200});  // off every wall
    EXPECT_EQ(gate_plan.gate_spots.size(), 2u);

    // Gate points handed in from outside are kept only on a wall.
    EXPECT_FALSE(gate_add({NAN, 100}));
    EXPECT_FALSE(gate_add({200, 200}));
    EXPECT_TRUE(gate_add({250, 100}));

    // The tool toggles on and off.
    gate_tool_toggle();
    EXPECT_TRUE(tool_state.gate_tool);
    gate_tool_toggle();
    EXPECT_FALSE(tool_state.gate_tool);
}

TEST_F(Zone_Price_T, WallLineAndGateLabels) {
    camera.centre = {150, 150};
    camera.zoom = 2;
    tool_state.wall_tool = true;
    tool_state.wall_line = true;
    tool_state.wall_start = {50, 101};
    input.mouse_pos = world_to_screen({150, 101}, 0);
    hud_labels.clear();
    wall_line_labels_build(Bar_Rect{});
    ASSERT_EQ(hud_labels.size(), 2u);
    auto text = [](size_t i) { return std::string(hud_labels[i].text, (size_t)hud_labels[i].text_len); };
    char want[64];
    snprintf(want, sizeof want, "%s $%.0f", std::string(lang_get("bar.label.wall")).c_str(),
             (double)wall_line_price({50, 101}, {150, 101}));
    EXPECT_EQ(text(0), want);
    EXPECT_TRUE(hud_labels[0].ok);
    EXPECT_TRUE(hud_labels[0].highlight);
    EXPECT_FALSE(hud_labels[0].bright);
    EXPECT_TRUE(hud_labels[1].bright) << "the wall left is white while within its limit";
    EXPECT_EQ(text(1), lang_fill("bar.label.wall_left", {{"m", "200"}})) << "300 m cap less the 100 m line";
    EXPECT_LT(hud_labels[1].y, hud_labels[0].y) << "the length label sits above the price";
    // Dearer than the money: the price label turns red.
    stage_globals.money = 10;
    hud_labels.clear();
    wall_line_labels_build(Bar_Rect{});
    EXPECT_FALSE(hud_labels[0].ok);
    // A line that fits but leaves less than 4 m is a good line; one the cap
    // refuses shows what the cap leaves before it.
    stage_globals.money = 1000;
    config.wall_line_max_total = 102;
    hud_labels.clear();
    wall_line_labels_build(Bar_Rect{});
    ASSERT_EQ(hud_labels.size(), 2u);
    EXPECT_EQ(text(1), lang_fill("bar.label.wall_left", {{"m", "2"}}));
    EXPECT_TRUE(hud_labels[1].ok);
    config.wall_line_max_total = 3;
    hud_labels.clear();
    wall_line_labels_build(Bar_Rect{});
    ASSERT_EQ(hud_labels.size(), 1u) << "no price for a refused line";
    EXPECT_EQ(text(0), lang_fill("bar.label.wall_left", {{"m", "3"}}));
    EXPECT_FALSE(hud_labels[0].ok);
    config.wall_line_max_total = 300;

    // The gate tool over a zone wall shows the gate's price there.
    tool_state = Tool_State{};
    tool_state.gate_tool = true;
    stage_globals.money = 1000;
    add(square(100, 100, 200, 200), {}, true);
    input.mouse_pos = world_to_screen({150, 100}, 0);
    hud_labels.clear();
    gate_labels_build(Bar_Rect{});
    ASSERT_EQ(hud_labels.size(), 1u);
    snprintf(want, sizeof want, "%s $50", std::string(lang_get("bar.label.gate")).c_str());
    EXPECT_EQ(text(0), want);
    EXPECT_TRUE(hud_labels[0].ok);
    // Off every wall: no label.
    input.mouse_pos = world_to_screen({150, 150}, 0);
    hud_labels.clear();
    gate_labels_build(Bar_Rect{});
    EXPECT_TRUE(hud_labels.empty());
}
