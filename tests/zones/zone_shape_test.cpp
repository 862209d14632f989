// Zone shape editing: corner drags (linked corners, refusals, money and the
// drag's price preview), inserting and deleting corners with their levels,
// gates carried along, the Ultra lock, closing a lasso on a wall (the smaller
// arc, splits, crossings) and the corner console commands.
#include <cmath>
#include <string>

#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "install/install.h"
#include "devtools/console_commands.h"
#include "state/tool_state.h"
#include "lang/lang.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "state/tutorial_state.h"
#include "support/sesslog_lines.h"
#include "world/safezone_records.h"
#include "zone_fixture.h"
#include "zones/drag_price.h"
#include "zones/fortify.h"
#include "zones/gate.h"
#include "zones/zone_close.h"
#include "zones/zone_prices.h"
#include "zones/zone_shape.h"
#include "zones/zoneland.h"

// Runs the zone-shape edits against the game's global state and checks the rings, edge levels,
// gates, money and flash text they leave behind. The set-up lays a 500 x 500 m board and pins the
// prices, so that a money difference can be worked out by hand. Tests refer to zones by the order
// in which they were added and to corners by ring order: square(100, 100, 200, 200) starts at
// (100, 100) and goes on to (200, 100), (200, 200) and (100, 200). Drag tests begin a drag, move
// input.mouse_pos, read the preview and then release, in that order.
struct Zone_Shape_T : Zone_Board {
    void SetUp() override {
        Zone_Board::SetUp();
        board(500, 500);
        camera.zoom = 1;  // a pixel is a metre
        hud_flash = Hud_Flash{};
        tool_state = Tool_State{};
        vertex_drag = Vertex_Drag{};
        // With a wall cell at 1 and land at 0, what a reshape charges or refunds comes from its
        // wall cells. The drag preview test raises the land price again for itself.
        config.barricade_cost = 1;
        config.safezone_start_fee = 100;
        config.safezone_land_cost = 0;
        config.safezone_free_zones = 4;
        config.gate_width = 20;
        stage_globals.money = 10000;
    }
    // These are process-wide globals, so a campaign run, lock or half-finished drag left by one
    // test would otherwise reach the next. The base class tears down last, after the fixture's own
    // resets.
    void TearDown() override {
        campaign_run.carried = Plan_Snapshot{};
        install_world.crop_offset = {0, 0};
        ultra_locks = false;
        campaign_run.active = false;
        campaign_run.stage = 0;
        tool_state = Tool_State{};
        vertex_drag = Vertex_Drag{};
        game_status.app_mode = App_Mode::Globe;
        Zone_Board::TearDown();
    }
    // A reference into the live record, which the next edit changes. Tests that compare before
    // with after take a copy first.
    static const std::vector<V2>& corners(i64 z) { return zone_state.zones[(size_t)z].corners; }
    static const std::vector<u8>& levels(i64 z) { return zone_state.zones[(size_t)z].levels; }
    static std::string flashed() { return std::string(flash_text()); }
    // The flash is emptied first, so the text returned can't be left over from an earlier command.
    // A refused command still has to return true here: the refusal shows in the text, not in the
    // result.
    static std::string run(const char* cmd, V2 at) {
        hud_flash = Hud_Flash{};
        EXPECT_TRUE(console_run(cmd, at)) << cmd;
        return flashed();
    }
};

TEST_F(Zone_Shape_T, SharedCornerMovesBothZonesACrossingDragMovesNeither) {
    add(square(100, 100, 200, 200), {}, true);
    add(square(200, 100, 300, 200), {}, true);
    // Zone 0's corner 1 and zone 1's corner 0 both stand at (200, 100), which is what links them.
    ASSERT_TRUE(safezone_reshape(0, 1, {220, 90}));
    EXPECT_EQ(corners(0)[1], (V2{220, 90}));
    EXPECT_EQ(corners(1)[0], (V2{220, 90})) << "the linked corner of the second zone";
    EXPECT_EQ(flashed(), lang_fill("hud.safezone.reshaped", {{"pct", "0"}, {"gain", "+0"}}));

    // Moving the other shared corner far right folds the second zone over itself.
    const std::vector<V2> a = corners(0), b = corners(1);
    const f32 money = stage_globals.money;
    // Zone 0 alone would still be a sound ring. Zone 1 would not: its edge from (310, 150) to
    // (220, 90) would cut its side x = 300 near y = 143. One bad ring among the linked zones
    // refuses the whole drag.
    EXPECT_FALSE(safezone_reshape(0, 2, {310, 150}));
    EXPECT_EQ(flashed(), lang_get("hud.safezone.edges_cross"));
    EXPECT_EQ(corners(0), a);
    EXPECT_EQ(corners(1), b);
    EXPECT_EQ(stage_globals.money, money);

    // Refusals that change nothing: the same spot, a corner next to another, outside planning.
    EXPECT_FALSE(safezone_reshape(0, 1, {220, 90}));
    // Corner 3 would land about 1.4 m from corner 0 at (100, 100).
    EXPECT_FALSE(safezone_reshape(0, 3, {101, 101}));
    EXPECT_EQ(flashed(), lang_get("hud.safezone.corner_overlap"));
    game_status.game_state = Game_State::Playing;
    EXPECT_FALSE(safezone_reshape(0, 3, {90, 210}));
    EXPECT_EQ(corners(0), a);
}

// A dragged corner writes the zone's old ring as deleted, then its new one placed.
TEST_F(Zone_Shape_T, ACornerDragLogsTheOldRingThenTheNew) {
    add(square(100, 100, 200, 200), {}, true);
    const V2 was = corners(0)[1];
    // The log opens after the zone is added, so the two lines counted below come from the drag
    // alone.
    sesslog_open_in_memory();
    ASSERT_TRUE(safezone_reshape(0, 1, {220, 90}));
    const std::vector<nlohmann::json> lines = sesslog_pending();
    sesslog_close_in_memory();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["ev"], "delete");
    EXPECT_EQ(lines[0]["corners"][1]["world"][0], was.x);
    EXPECT_EQ(lines[0]["corners"][1]["world"][1], was.y);
    EXPECT_EQ(lines[1]["ev"], "place");
    EXPECT_EQ(lines[1]["corners"][1]["world"][0], 220.0);
    EXPECT_EQ(lines[1]["corners"][1]["world"][1], 90.0);
    EXPECT_TRUE(lines[1].contains("wall_cells") && lines[1].contains("civilians_inside_pct"));
}

TEST_F(Zone_Shape_T, ShorterOutlineRefundsItsWalls) {
    add(square(100, 100, 200, 200), {}, true);
    const f64 before = safezone_outline_length(zone_state.zones, {});
    const f32 money = stage_globals.money;
    // The first move leaves a slanted bottom edge and the second levels it again. Only the sum of
    // both is checked: the outline goes from 400 m to 360 m.
    ASSERT_TRUE(safezone_reshape(0, 2, {200, 180}));
    ASSERT_TRUE(safezone_reshape(0, 3, {100, 180}));
    const f64 after = safezone_outline_length(zone_state.zones, {});
    // The length is counted in 2 m wall cells, not metres, so 40 m less outline reads as 20.
    EXPECT_NEAR(before - after, 20, 0.01) << "40 m of outline, 20 cells";
    EXPECT_NEAR(stage_globals.money - money, 20 * config.barricade_cost, 0.01);
    // The walls stand along the new edges only.
    for (const Barricade& w : buildings.barricades) EXPECT_GE(safezone_of_wall(w), 0);
}

TEST_F(Zone_Shape_T, InsertAndDeleteKeepLevels) {
    // Level i belongs to the edge from corner i to the next corner, so the 3 is on the side from
    // (200, 100) to (200, 200).
    add(square(100, 100, 200, 200), {1, 3, 1, 1}, true);
    // The second argument names the edge, not a corner: the new corner goes in behind corner 1, as
    // corner 2.
    safezone_insert_corner(0, 1, {200, 150});
    ASSERT_EQ(corners(0).size(), 5u);
    EXPECT_EQ(corners(0)[2], (V2{200, 150}));
    EXPECT_EQ(levels(0), (std::vector<u8>{1, 3, 3, 1, 1})) << "both halves keep the edge's level";
    EXPECT_NE(tut_actions & TUT_ZONE_CORNER, 0u);

    add(square(300, 100, 400, 200), {2, 4, 1, 1}, true);
    // Removing corner 1 joins edge 0 (level 2) and edge 1 (level 4). The higher level stays, so
    // {2, 4, 1, 1} becomes {4, 1, 1}.
    safezone_delete_corner(1, 1);
    ASSERT_EQ(corners(1).size(), 3u);
    EXPECT_EQ(levels(1), (std::vector<u8>{4, 1, 1})) << "the joined edge takes the higher level";
    safezone_delete_corner(1, 0);
    EXPECT_EQ(flashed(), lang_get("hud.safezone.need_three"));
    EXPECT_EQ(corners(1).size(), 3u);

    // A wall line has its two corners for good.
    add({{100, 300}, {200, 300}}, {}, true);
    safezone_delete_corner(2, 0);
    safezone_insert_corner(2, 0, {150, 300});
    EXPECT_EQ(corners(2).size(), 2u);
}

// While a corner is dragged, the land cap judges the zones as the drag
// would leave them, not as they stand.
TEST_F(Zone_Shape_T, ADraggedCornerPastTheLandCapIsWhatTheCapJudges) {
    game_status.app_mode = App_Mode::Play;
    add(square(100, 100, 200, 200), {}, true);
    safezone_refresh();
    zone_land_settle();
    // The cap is set one point above the land held now, 4% of the board, so the cap lies near 5%.
    config.safezone_max_land_percent = zone_land_pct() + 1;
    EXPECT_FALSE(zone_edit_over_cap());
    ASSERT_TRUE(safezone_corner_drag_begin({200, 200}, world_to_screen({200, 200}, 0)));
    input.mouse_pos = world_to_screen({200, 200}, 0);
    EXPECT_FALSE(zone_edit_over_cap());
    // The dragged ring would cover 30000 of 250000 square metres, 12% of the board.
    input.mouse_pos = world_to_screen({400, 400}, 0);
    EXPECT_TRUE(zone_edit_over_cap());
    EXPECT_FALSE(zone_land_over_cap()) << "the zones as they stand are still under the cap";
}

TEST_F(Zone_Shape_T, DragPreviewEqualsTheMoneyAfterRelease) {
    game_status.app_mode = App_Mode::Play;
    config.safezone_land_cost = 0.5f;
    config.barricade_upgrade_cost_mult = 0.9f;
    add(square(100, 100, 200, 200), {2, 1, 3, 1}, true);
    add(square(200, 100, 300, 200), {}, true);
    safezone_refresh();
    zone_land_settle();
    const V2 press = world_to_screen({200, 200}, 0);
    ASSERT_TRUE(safezone_corner_drag_begin({200, 200}, press));
    EXPECT_EQ(vertex_drag.zone, 1) << "the later of two corners at one spot";
    EXPECT_EQ(vertex_drag.corner, 3);
    input.mouse_pos = world_to_screen({235, 240}, 0);
    const f32 cost = safezone_vdrag_cost_at();
    EXPECT_GT(cost, 0) << "longer walls, a fortified edge and more land";
    EXPECT_FLOAT_EQ(safezone_vdrag_cost_at(), cost) << "the cached parts give the same price";
    // Read before the release, because the release changes the money this figure has to predict.
    const f32 left = zone_edit_money_left();
    EXPECT_FLOAT_EQ(left, stage_globals.money - cost);
    ASSERT_EQ(vertex_drag_release(input.mouse_pos), Corner_Release::Done);
    EXPECT_FALSE(vertex_drag.active);
    // The exact landing point is left open. What counts is that the corner moved and that both
    // zones still share it.
    EXPECT_NE(corners(0)[2], (V2{200, 200}));
    EXPECT_EQ(corners(1)[3], corners(0)[2]);
    EXPECT_NEAR(stage_globals.money, left, 0.01);

    // A drag that breaks a ring rule is priced 0 and the release changes nothing.
    ASSERT_TRUE(safezone_corner_drag_begin(corners(0)[0], world_to_screen(corners(0)[0], 0)));
    // From (100, 200) to (320, 150) the ring's last edge would cut the edge between (200, 100) and
    // the corner dragged before.
    input.mouse_pos = world_to_screen({320, 150}, 0);
    EXPECT_EQ(safezone_vdrag_cost_at(), 0);
    EXPECT_EQ(zone_edit_money_left(), stage_globals.money);
    const std::vector<V2> kept = corners(0);
    vertex_drag_release(input.mouse_pos);
    EXPECT_EQ(corners(0), kept);

    // A press and release that barely moves changes no zone and stands for
    // a click selection there; with a tool other than the lasso in hand no
    // drag begins.
    ASSERT_TRUE(safezone_corner_drag_begin(corners(0)[1], world_to_screen(corners(0)[1], 0)));
    // About 4 pixels of movement still count as a click. The release ends the drag in this case
    // too, so the next one reports None.
    EXPECT_EQ(vertex_drag_release(world_to_screen(corners(0)[1], 0) + V2{3, 3}), Corner_Release::Click);
    EXPECT_EQ(corners(0), kept);
    EXPECT_EQ(vertex_drag_release(input.mouse_pos), Corner_Release::None) << "no drag under way";
    tool_state.gate_tool = true;
    EXPECT_FALSE(safezone_corner_drag_begin(corners(0)[1], world_to_screen(corners(0)[1], 0)));
}

TEST_F(Zone_Shape_T, ADragPastTheLandCapIsTheEditsOwnRefusal) {
    game_status.app_mode = App_Mode::Play;
    config.safezone_max_land_percent = 5;
    add(square(100, 100, 200, 200));  // 4% of the board
    safezone_refresh();
    zone_land_settle();
    EXPECT_FALSE(zone_edit_over_cap());
    ASSERT_TRUE(safezone_corner_drag_begin({200, 200}, world_to_screen({200, 200}, 0)));
    input.mouse_pos = world_to_screen({300, 300}, 0);  // 8% with the edit
    EXPECT_TRUE(zone_edit_over_cap()) << "the dragged ring passes the cap";
    EXPECT_FALSE(zone_land_over_cap()) << "the zones as they stand do not";
    // This ring would cover 11000 square metres, 4.4% of the board, so the same drag is allowed
    // again once it comes back under 5%.
    input.mouse_pos = world_to_screen({210, 210}, 0);
    EXPECT_FALSE(zone_edit_over_cap());
    // Ending the drag without a release drops the edit, and the cap judges the standing 4% again.
    vertex_drag_end();
    EXPECT_FALSE(zone_edit_over_cap());
}

TEST_F(Zone_Shape_T, CornerReachFollowsTheZoom) {
    config.safezone_corner_grab_m = 5;
    config.safezone_corner_grab_max_px = 40;
    // Five metres are 40 pixels at zoom 8, just at the maximum, and 20 at zoom 4. At zoom 1 they
    // are only 5, yet 10 is expected: the reach has a lower bound, so corners can still be grabbed
    // when zoomed out.
    for (auto [zoom, px] : {std::pair{8.0f, 40.0f}, {4.0f, 20.0f}, {1.0f, 10.0f}}) {
        camera.zoom = zoom;
        EXPECT_FLOAT_EQ(safezone_corner_reach_px(), px) << zoom;
    }
}

TEST_F(Zone_Shape_T, GatesRideAlongTheirEdge) {
    add(square(100, 100, 200, 200), {}, true);
    gate_plan.gate_spots = {{150, 100}};
    // The gate sits half way along an edge that grows from 100 m to 140 m, so it moves from x =
    // 150 to x = 170.
    ASSERT_TRUE(safezone_reshape(0, 1, {240, 100}));
    ASSERT_EQ(gate_plan.gate_spots.size(), 1u);
    EXPECT_NEAR(gate_plan.gate_spots[0].x, 170, 1.01) << "the same place along the longer edge";
    EXPECT_NEAR(gate_plan.gate_spots[0].y, 100, 1.01);

    // The carry on its own: an inserted corner moves the gate by its share of the path.
    std::vector<V2> gates = {{150, 100}};
    std::vector<V2> old_ring = square(100, 100, 200, 200), new_ring = old_ring;
    new_ring.insert(new_ring.begin() + 1, V2{150, 80});
    // The gate list is changed in place; the result holds one flag per gate, 1 for a gate that
    // moved.
    std::vector<u8> moved = gates_carry(old_ring, new_ring, &gates);
    ASSERT_EQ(moved, (std::vector<u8>{1}));
    EXPECT_NEAR(std::hypot(gates[0].x - 150, gates[0].y - 80), 0, 0.01) << "half way along the new path";
    // A gate on an untouched edge stays.
    gates = {{100, 150}};
    new_ring = old_ring;
    // Corner 1 touches only the top and right edges, while this gate stands on the left one.
    new_ring[1] = {220, 100};
    EXPECT_EQ(gates_carry(old_ring, new_ring, &gates), (std::vector<u8>{0}));
}

TEST_F(Zone_Shape_T, UltraLockKeepsHandedZones) {
    add(square(100, 100, 200, 200), {3, 3, 3, 3}, true);
    add(square(300, 300, 400, 400), {}, true);
    Plan_Snapshot& handed = campaign_run.carried;
    handed.zone_sizes = {4, -1};
    handed.zone_corners = square(110, 110, 210, 210);
    handed.zone_levels = {3, 3, 1, 1};
    // The handed corners are in the coordinates before the crop: (110, 110) less the offset (10,
    // 10) is (100, 100), which makes zone 0 the handed one.
    install_world.crop_offset = {10, 10};
    ultra_locks = true;
    campaign_run.active = true;
    campaign_run.stage = 1;
    ASSERT_TRUE(ultra_zone_locked(0));
    EXPECT_FALSE(ultra_zone_locked(1));
    const std::vector<V2> kept = corners(0);
    EXPECT_FALSE(safezone_reshape(0, 1, {220, 90}));
    EXPECT_EQ(flashed(), lang_get("hud.ultra.locked"));
    // Neither call returns a result, so the unchanged ring is the evidence that both were refused.
    safezone_insert_corner(0, 0, {150, 100});
    safezone_delete_corner(0, 0);
    EXPECT_EQ(corners(0), kept);
    EXPECT_FALSE(fortify_refund_level(0)) << "edges handed at level 3";
    EXPECT_EQ(levels(0), (std::vector<u8>{3, 3, 3, 3}));
    EXPECT_TRUE(safezone_reshape(1, 0, {290, 290})) << "a zone drawn on this stage";
    // On the first stage nothing is handed.
    campaign_run.stage = 0;
    EXPECT_TRUE(safezone_reshape(0, 1, {220, 90}));
}

TEST_F(Zone_Shape_T, WallCloseOutsideTakesTheSmallerArc) {
    add(square(100, 100, 200, 200), {2, 3, 2, 3}, true);
    // The fourth click closes the lasso with no further command. It lies 1.4 m off the corner
    // (200, 200) and still counts as on the wall.
    for (V2 p : {V2{200, 100}, V2{260, 120}, V2{260, 180}, V2{201, 201}}) safezone_draft_click(p);
    ASSERT_EQ(zone_state.zones.size(), 2u);
    EXPECT_TRUE(zone_state.draft.empty());
    EXPECT_EQ(corners(1).size(), 4u) << "the path alone: the arc between its ends is empty";
    // The ring is 100 m high at x = 200 and 60 m at x = 260, so 80 x 60 = 4800. Ending at (201,
    // 201) instead would give 4790, so this also shows that the last point was pulled onto the
    // corner.
    EXPECT_NEAR(ring_area(corners(1)), 4800, 1);
    EXPECT_EQ(corners(0), square(100, 100, 200, 200));
    EXPECT_EQ(levels(0), (std::vector<u8>{2, 3, 2, 3}));
}

TEST_F(Zone_Shape_T, WallCloseInsideSplitsTheZone) {
    add(square(300, 100, 400, 200), {2, 3, 4, 5}, true);
    // The path runs from the top edge (level 2) to the right edge (level 3) and cuts off a 50 x 50
    // m piece.
    for (V2 p : {V2{350, 100}, V2{350, 150}, V2{400, 150}}) safezone_draft_click(p);
    ASSERT_EQ(zone_state.zones.size(), 2u);
    EXPECT_EQ(corners(0), (std::vector<V2>{{400, 150}, {400, 200}, {300, 200}, {300, 100}, {350, 100}, {350, 150}}));
    // Each piece of a cut edge keeps that edge's level, and the two new edges along the path start
    // at 1. The larger part stays zone 0; the cut-off piece is added as zone 1.
    EXPECT_EQ(levels(0), (std::vector<u8>{3, 4, 5, 2, 1, 1}));
    EXPECT_EQ(corners(1), (std::vector<V2>{{400, 150}, {350, 150}, {350, 100}, {400, 100}}));
    EXPECT_EQ(levels(1), (std::vector<u8>{1, 1, 2, 3}));
    EXPECT_NEAR(ring_area(corners(0)) + ring_area(corners(1)), 10000, 0.1);
}

TEST_F(Zone_Shape_T, TouchCloseAtTheWallItCrosses) {
    add(square(300, 100, 400, 200), {}, true);
    // The last click is inside the old zone. Its segment from (450, 50) meets the wall x = 400 at
    // y = 50 + 110 * 50 / 90 = 111.11, and the lasso closes there instead of at the click.
    for (V2 p : {V2{350, 100}, V2{350, 50}, V2{450, 50}, V2{360, 160}}) safezone_draft_click(p);
    ASSERT_EQ(zone_state.zones.size(), 2u);
    EXPECT_EQ(corners(0).size(), 6u) << "the zone gained a corner at each end of the path";
    const std::vector<V2>& made = corners(1);
    bool at_crossing = false;
    for (V2 c : made) at_crossing |= std::fabs(c.x - 400) < 0.01f && std::fabs(c.y - 111.11f) < 0.05f;
    EXPECT_TRUE(at_crossing);
    EXPECT_FALSE(point_in_ring(made, {350, 150})) << "the new zone lies outside the old one";

    // The preview ring shows the same close.
    std::vector<V2> ring;
    Zone_Close zc;
    std::vector<V2> lasso = {{350, 200}, {350, 250}, {450, 250}};
    V2 cross;
    // The lasso is passed in, so the close can be worked out without touching the draft or the
    // zones. The segment from (450, 250) reaches y = 200 at x = 400, the old zone's corner.
    EXPECT_TRUE(safezone_touch_close(lasso, {360, 160}, &zc, &cross));
    EXPECT_NEAR(cross.y, 200, 0.01) << "the first crossing of the segment";
}

TEST_F(Zone_Shape_T, ConsoleCornerCommands) {
    add(square(100, 100, 200, 200), {}, true);
    // The command names no corner; the point given picks it, here the one at (200, 100).
    run("move zone corner here", {210, 90});
    EXPECT_EQ(corners(0)[1], (V2{210, 90}));
    run("add zone corner here", {150, 60});
    ASSERT_EQ(corners(0).size(), 5u);
    run("delete zone corner", {150, 60});
    EXPECT_EQ(corners(0).size(), 4u);
    game_status.game_state = Game_State::Playing;
    const std::string refused = "safe zones can only be reshaped during planning";
    EXPECT_EQ(run("move zone corner here", {250, 50}), refused);
    EXPECT_EQ(run("delete zone corner", {250, 50}), refused);
    EXPECT_EQ(corners(0).size(), 4u);
    game_status.game_state = Game_State::Planning;
    // Planning is restored before the board is emptied, so the last refusal can only be about the
    // absent zone.
    safezone_free();
    EXPECT_EQ(run("add zone corner here", {250, 50}), "no safe zone on the board");
}
