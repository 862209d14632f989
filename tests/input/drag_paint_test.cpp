// Drags that end on release: the paint stroke's path and targets, the spray's
// rate and refunds, the evac tools' sizes and prices, the strike strip.
#include "input/world_press.h"
#include "input/tool_state.h"
#include "planning/placement_fixture.h"

#include "abilities/strikes.h"
#include "campaign/replay.h"
#include "input/drag_paint.h"
#include "lang/lang.h"
#include "state/input_state.h"
#include "state/dev_state.h"
#include "input/toolbar.h"
#include "state/selection.h"
#include "support/near2.h"
#include "support/sesslog_lines.h"

using Drag_Paint = Placement_Board;

TEST_F(Drag_Paint, PathSpreadsTargetsByLength) {
    install_world.world_size = {400, 400};
    const std::vector<V2> path = {{0, 0}, {30, 0}, {30, 10}};  // 40 m long
    ASSERT_EQ(drag_spread_points(path, 1), 1);
    EXPECT_TRUE(near2(drag_targets[0], {20, 0}, 1e-4f));  // the middle by length
    ASSERT_EQ(drag_spread_points(path, 2), 2);
    EXPECT_TRUE(near2(drag_targets[0], {0, 0}, 1e-4f));
    EXPECT_TRUE(near2(drag_targets[1], {30, 10}, 1e-4f));
    ASSERT_EQ(drag_spread_points(path, 5), 5);
    const V2 want[5] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}};
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(near2(drag_targets[(size_t)k], want[k], 1e-4f)) << k;
    // A press without a drag sends everyone to one point; nothing for none; points clamp into the map.
    ASSERT_EQ(drag_spread_points(std::vector<V2>{{5, 6}}, 3), 3);
    for (V2 t : drag_targets) EXPECT_TRUE(near2(t, {5, 6}, 0));
    EXPECT_EQ(drag_spread_points(path, 0), 0);
    ASSERT_EQ(drag_spread_points(std::vector<V2>{{-5, 900}}, 1), 1);
    EXPECT_TRUE(near2(drag_targets[0], {0, 400}, 0));
}

TEST_F(Drag_Paint, PathKeepsPointsTwoPixelsApartAndCapsItsLength) {
    camera.zoom = 2;  // two pixels are one metre
    tool_state.drag_path.clear();
    drag_path_extend({0, 0}, false);
    drag_path_extend({0.5f, 0}, false);  // closer than two pixels: ignored
    drag_path_extend({1.5f, 0}, false);
    EXPECT_EQ(tool_state.drag_path.size(), 2u);
    drag_path_extend({1.5f, 0.0005f}, true);  // the release on the last point replaces it
    EXPECT_EQ(tool_state.drag_path.size(), 2u);
    for (int k = 0; k < 5000; ++k) drag_path_extend({2.0f + (f32)k, 0}, false);
    EXPECT_EQ(tool_state.drag_path.size(), DRAG_PATH_MAX);
    EXPECT_EQ(tool_state.drag_path.back().x, 2.0f + 4999);
}

TEST_F(Drag_Paint, OfficerPaintIsRefusedInBattle) {
    game_status.game_state = Game_State::Playing;
    officer_paint_arm();
    EXPECT_EQ(flash_text(), "hud.no_command_outbreak");
    EXPECT_FALSE(tool_state.paint);
    game_status.game_state = Game_State::Planning;
    officer_paint_arm();
    EXPECT_EQ(flash_text(), "hud.select_officers_first");
    EXPECT_FALSE(tool_state.paint);
}

TEST_F(Drag_Paint, SprayRateFollowsTheStockAndItsCap) {
    lay({});
    game_status.game_state = Game_State::Playing;
    config.police_spray_rate = 10;
    config.police_spray_rate_per_officer = 0.15f;
    config.police_spray_rate_max = 100;
    config.police_spray_radius = 3;
    camera.zoom = 1;
    camera.centre = {200, 200};
    input.mouse_pos = {640, 400};
    struct Case {
        f32 stock;
        i64 laid;  // in one second: the first spot at the press and the rate's
    };
    sesslog_open_in_memory();
    for (const Case& c : {Case{20, 1 + 13}, Case{1000, 1 + 100}}) {
        stage_globals.stock[(size_t)Stock_Item::Police] = c.stock;
        spray_begin(Tool::Police);
        update_spray(1.0f);
        EXPECT_EQ(spray_state.laid, c.laid) << c.stock;
        EXPECT_NEAR(stage_globals.stock[(size_t)Stock_Item::Police], c.stock - (f32)c.laid, 1e-3f);
        // Cancelled before release: every spot goes back.
        spray_end();
        EXPECT_NEAR(stage_globals.stock[(size_t)Stock_Item::Police], c.stock, 1e-3f);
        EXPECT_TRUE(spray_state.queue.empty());
    }
    // Held over a building nothing is laid and nothing paid.
    lay({{{150, 150}, {250, 250}}});
    stage_globals.stock[(size_t)Stock_Item::Police] = 20;
    spray_begin(Tool::Police);
    update_spray(1.0f);
    EXPECT_EQ(spray_state.laid, 0);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Police], 20);
    spray_end();
    // The log: three starts, a cancel line for each spray that laid spots, none for the last.
    const std::vector<nlohmann::json> starts = sesslog_pending("spray"), cancels = sesslog_pending("cancel");
    sesslog_close_in_memory();
    EXPECT_EQ(starts.size(), 3u);
    ASSERT_EQ(cancels.size(), 2u);
    EXPECT_EQ(cancels[0]["what"], "paratroopers");
    EXPECT_EQ(cancels[0]["count"], 14);
    EXPECT_EQ(cancels[1]["count"], 101);
    EXPECT_NEAR(cancels[1]["center"]["world"][0].get<double>(), 200, 3);
    EXPECT_LE(cancels[1]["bounds"]["x1"].get<double>() - cancels[1]["bounds"]["x0"].get<double>(), 6.05);
}

// Over the toolbar a spray lays nothing, unless the HUD is not drawn (the
// camera glide or the cinematic view): then the whole window is the map.
TEST_F(Drag_Paint, SprayOverTheToolbarOnlyWhereTheHudIsShown) {
    lay({});
    game_status.game_state = Game_State::Playing;
    config.police_spray_rate = 10;
    config.police_spray_radius = 3;
    camera.zoom = 1;
    camera.centre = {200, 200};
    const Bar_Rect bar = layout_toolbar();
    ASSERT_GT(bar.x1, bar.x0);
    input.mouse_pos = {(bar.x0 + bar.x1) / 2, (bar.y0 + bar.y1) / 2};
    struct Case {
        const char* name;
        bool glide, cinematic;
        bool lays;
    };
    const Case cases[] = {
        {"HUD shown", false, false, false},
        {"camera glide", true, false, true},
        {"cinematic view", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera.glide_on = c.glide;
        dev_state.cinematic = c.cinematic;
        stage_globals.stock[(size_t)Stock_Item::Police] = 20;
        spray_begin(Tool::Police);
        update_spray(1.0f);
        EXPECT_EQ(spray_state.laid > 0, c.lays);
        spray_end();
    }
    camera.glide_on = false;
    dev_state.cinematic = false;
}

TEST_F(Drag_Paint, HoldRadiusAndCorridorPrice) {
    lay({});
    config.evac_hold_radius_max = 200;
    config.cost_evac_hold = 3.2f;
    config.evac_corridor_width = 150;
    config.cost_evac_corridor = 7;
    config.evac_corridor_start_fee = 30;
    EXPECT_NEAR(corridor_price(150, 100), 40.5f, 1e-4f);
    sesslog_open_in_memory();
    // A hold dragged 350 m out is a 200 m hold.
    evac_tool_arm(true, "hint");
    ASSERT_TRUE(tool_state.evac);
    evac_drag_commit({20, 200}, {370, 200});
    ASSERT_EQ(buildings.evac_zones.size(), 1u);
    EXPECT_NEAR(buildings.evac_zones[0].radius, 200, 1e-3f);
    EXPECT_NEAR(stage_globals.money, 10000 - 3.2 * 200, 1e-3);
    // In battle with 50 m of hold stock left it shrinks to 50 m.
    game_status.game_state = Game_State::Playing;
    stage_globals.stock[(size_t)Stock_Item::Hold] = 50;
    evac_drag_commit({200, 200}, {370, 200});
    ASSERT_EQ(buildings.evac_zones.size(), 2u);
    EXPECT_NEAR(buildings.evac_zones[1].radius, 50, 1e-3f);
    EXPECT_EQ(flash_text(), "hud.hold_shrunk");
    // A 100 m corridor of 150 m width costs 40.5 while planning.
    game_status.game_state = Game_State::Planning;
    stage_globals.money = 1000;
    evac_tool_arm(false, "hint");
    evac_drag_commit({100, 100}, {200, 100});
    ASSERT_EQ(buildings.evac_zones.size(), 3u);
    EXPECT_NEAR(buildings.evac_zones[2].length, 100, 1e-3f);
    EXPECT_NEAR(stage_globals.money, 1000 - 40.5, 1e-3);
    // Each placement's log line gives the size it was placed at.
    const std::vector<nlohmann::json> placed = sesslog_pending("place");
    sesslog_close_in_memory();
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0]["what"], "evac_hold");
    EXPECT_EQ(placed[0]["radius"], 200.0);
    EXPECT_EQ(placed[0]["edge"]["world"][0], 220.0);
    EXPECT_EQ(placed[1]["radius"], 50.0);
    EXPECT_EQ(placed[1]["edge"]["world"][0], 250.0);
    EXPECT_EQ(placed[2]["what"], "evac_corridor");
    EXPECT_EQ(placed[2]["length"], 100.0);
    EXPECT_EQ(placed[2]["width"], 150.0);
    EXPECT_EQ(placed[2]["to"]["world"][0], 200.0);
}

TEST_F(Drag_Paint, StrikeStripLaunchesOnRelease) {
    lay({});
    clear_bomber();
    replay_list_clear(&replay_battle);
    game_status.game_state = Game_State::Playing;
    config.bomber_unlock_seconds = 0;
    stage_globals.stock[(size_t)Stock_Item::Bomber] = 1;
    camera.zoom = 1;
    camera.centre = {200, 200};
    strike_arm(Bomb_Variant::Blast);
    ASSERT_TRUE(tool_state.strike);
    world_press(screen_to_ground({600, 400}), screen_to_ground({600, 400}), {600, 400}, false);
    ASSERT_TRUE(tool_state.strike_drag);
    commit_paint({700, 400});
    ASSERT_EQ(strikes.runs.size(), 1u);
    EXPECT_FALSE(tool_state.strike);  // put down after one use
    EXPECT_EQ(replay_battle.size(), 1u);
    clear_bomber();
    replay_list_clear(&replay_battle);
}

// The releases' log lines: an officer line painted in planning, a spray let go
// in battle with the spots it laid.
TEST_F(Drag_Paint, ReleasesWriteTheirLogLines) {
    lay({});
    camera.zoom = 1;
    camera.centre = {200, 200};
    sesslog_open_in_memory();
    append_unit({100, 100}, Kind::Police, 1);
    append_unit({110, 100}, Kind::Police, 1);
    selection.units = {units.ids[0], units.ids[1]};
    officer_paint_arm();
    ASSERT_TRUE(tool_state.paint);
    tool_state.paint_stroke = true;
    drag_path_extend({100, 120}, false);
    commit_paint(ground_to_screen({180, 120}));
    EXPECT_FALSE(tool_state.paint);

    game_status.game_state = Game_State::Playing;
    stage_globals.stock[(size_t)Stock_Item::Police] = 20;
    input.mouse_pos = {640, 400};
    spray_begin(Tool::Police);
    update_spray(1.0f);
    const i64 laid = spray_state.laid;
    commit_paint(input.mouse_pos);

    const std::vector<nlohmann::json> paint = sesslog_pending("paint"), deploy = sesslog_pending("deploy");
    sesslog_close_in_memory();
    selection.units.clear();
    ASSERT_EQ(paint.size(), 1u);
    EXPECT_EQ(paint[0]["officers"], 2);
    EXPECT_EQ(paint[0]["from"]["world"][0], 100.0);
    EXPECT_NEAR(paint[0]["to"]["world"][0].get<double>(), 180, 0.05);
    ASSERT_EQ(deploy.size(), 1u);
    EXPECT_EQ(deploy[0]["what"], "paratroopers");
    EXPECT_EQ(deploy[0]["count"], laid);
    EXPECT_EQ(deploy[0]["arrives"], "by air (parachutes), Seek & Destroy");
}
