// Selection: click cycling through what lies under the cursor, the nearest
// unit of each kind, box selection in planning and battle, the hover pickers'
// guards, and the tutorial's step gate.
#include <gtest/gtest.h>

#include "../planning/placement_fixture.h"
#include "devtools/console_commands.h"
#include "state/dev_state.h"
#include "input/hover.h"
#include "zones/wall_weakest.h"
#include "planning/placed_units.h"
#include "input/selection.h"
#include "menus/tweak.h"
#include "campaign/replay.h"
#include "state/bldg_view_state.h"
#include "state/menu_status.h"
#include "input/tut_gate.h"
#include "state/input_state.h"
#include "sim/vehicles.h"
#include "state/tutorial_state.h"

// Drives clicks, box drags, hover picks and tutorial checks through global state, then reads the
// result back from selection, hover_state and units. A test places things, sets the game state,
// passes in a UI point or moves input.mouse_pos, and calls the function under test. The game state
// matters throughout, because the same box or cursor gives another result in planning, in battle
// and after it. Select_Board resets the shared globals and supplies the flat camera that screen()
// relies on; Tut_Gate adds the tutorial's queue and stock on top.
struct Select_Board : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        game_status.app_mode = App_Mode::Play;
        // Flat view, 2 px per metre, world (200, 200) at the window's centre.
        camera.centre = {200, 200};
        camera.zoom = camera.zoom_target = 2;
        camera_window = Camera_Window{1280, 800, 1};
        selection = Selection{};
        hover_state = Hover_State{};
        vehicles_clear();
        input = Input_State{};
        dev_state = Dev_State{};
        player_settings.unit_size = 1;
    }
    void TearDown() override {
        selection = Selection{};
        vehicles_clear();
        Placement_Board::TearDown();
    }
    // UI point of a ground point.
    static V2 screen(V2 w) { return {640 + 2 * (w.x - 200), 400 - 2 * (w.y - 200)}; }
    // Returns the row, not the id. Candidates and unit_hovered hold rows, while selection.units,
    // payloads and charges go by id; id_of turns one into the other.
    static i64 add_unit(V2 at, Kind k) {
        append_unit(at, k, 1);
        return units.count - 1;
    }
    static i64 id_of(i64 unit) { return units.ids[(size_t)unit]; }
    void click(V2 ui) { sel_click(screen_to_ground(ui), ui); }
};

// Clicks on the same spot step through what lies there: garrison, zone, building, then the
// garrison again. The distance from the last click is measured in UI units, and 12 still counts as
// the same spot.
TEST_F(Select_Board, ClicksCycleGarrisonZoneBuildingWithinTwelveUnits) {
    lay({{{180, 180}, {220, 220}}});
    zone(100, 100, 300, 300);
    const i64 g = add_unit({200, 200}, Kind::Garrison);
    const V2 at = screen({200, 200});
    click(at);
    EXPECT_EQ(selection.units, std::vector<i64>{id_of(g)});
    click(at);
    EXPECT_TRUE(selection.units.empty());
    EXPECT_EQ(selection.zones, std::vector<i64>{0});
    EXPECT_EQ(sel_single_zone().zone, 0);
    click(at + V2{3, 4});  // 5 units away: still the same spot
    EXPECT_TRUE(selection.zones.empty());
    // selection.building counts from 1 and uses 0 for none, while hover_building returns 0 for the
    // first building and -1 for none.
    EXPECT_EQ(selection.building, 1);
    click(at);
    EXPECT_EQ(selection.units, std::vector<i64>{id_of(g)});
    EXPECT_EQ(sel_single_unit(), g);

    // From the zone, a click 12 units on (the garrison now out of reach)
    // still cycles: the building; 13 units on starts again at the zone.
    click(at);
    ASSERT_EQ(selection.zones, std::vector<i64>{0});
    click(at + V2{12, 0});
    EXPECT_EQ(selection.building, 1);
    click(at);
    click(at);
    ASSERT_EQ(selection.zones, std::vector<i64>{0});
    click(at + V2{13, 0});
    EXPECT_EQ(selection.zones, std::vector<i64>{0});
    EXPECT_EQ(selection.building, 0);

    // A change made another way restarts the cycle; empty ground clears it all.
    sel_clear();
    click(at);
    EXPECT_EQ(selection.units, std::vector<i64>{id_of(g)});
    click(screen({20, 20}));
    EXPECT_TRUE(selection.units.empty() && selection.zones.empty() && selection.building == 0);
    EXPECT_FALSE(selection.last.valid);
}

TEST_F(Select_Board, OnlyTheNearerOfTwoSameKindUnitsIsACandidate) {
    const i64 near_mine = add_unit({201.5f, 200}, Kind::Mine);  // 3 units from the cursor
    add_unit({197.5f, 200}, Kind::Mine);                          // 5
    const i64 charge = add_unit({200, 202}, Kind::C4);            // 4
    add_unit({200, 190}, Kind::Mine);                             // 20: out of reach
    std::vector<Sel_Cand> list;
    // Distances are taken in UI units at 2 per metre, so the mine 1.5 m off is at 3. Units compete
    // only within their own kind: the charge at 4 stays although a mine is nearer.
    sel_near_add(&list, screen({200, 200}), false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].index, near_mine);
    EXPECT_EQ(list[1].index, charge);
    // Equal candidates are listed once.
    EXPECT_FALSE(sel_cand_add(&list, Sel_Cand{Sel_Cand_Kind::Unit, charge, 0, {}}));
    // The same number under another kind is a different candidate, so the duplicate check has to
    // compare the kind as well as the index.
    EXPECT_TRUE(sel_cand_add(&list, Sel_Cand{Sel_Cand_Kind::Building, charge, 0, {}}));
}

TEST_F(Select_Board, BoxInBattleTakesChargesOverVehicles) {
    game_status.game_state = Game_State::Playing;
    const i64 c4 = add_unit({200, 200}, Kind::C4);
    units.n_c4 = 1;
    vehicles.list.push_back(Vehicle{.pos = {205, 200}, .rearm_t = 0, .alive = true});
    // The press end of the box is kept as a ground point while the release comes as a UI point, so
    // select_box has to project the first before it can form the box.
    tool_state.box_ground = {150, 150};
    const V2 release = screen({250, 250});
    select_box(release);
    // The helicopter at (205, 200) is inside the box too, but one charge is enough to leave it
    // out.
    EXPECT_EQ(selection.units, std::vector<i64>{id_of(c4)});
    EXPECT_EQ(selection.focus.kind, Deploy_Kind::None);

    // No charge inside: a lone helicopter is focused, two fill the list.
    units.positions[(size_t)c4] = {20, 20};
    select_box(release);
    EXPECT_TRUE(selection.units.empty());
    EXPECT_EQ(selection.focus, (Sel_Ref{Deploy_Kind::Heli, 0}));
    EXPECT_EQ(sel_current_ref(), (Sel_Ref{Deploy_Kind::Heli, 0}));
    vehicles.list.push_back(Vehicle{.pos = {210, 210}, .rearm_t = 0, .alive = true});
    vehicles.list.push_back(Vehicle{.pos = {220, 220}, .rearm_t = 5, .alive = true});  // away rearming
    select_box(release);
    // A single vehicle goes into focus, several go into refs with focus emptied. The third
    // helicopter is inside the box but cannot be ordered while it rearms, so the count stays at 2.
    EXPECT_EQ(selection.focus.kind, Deploy_Kind::None);
    EXPECT_EQ(selection.refs.size(), 2u);
    EXPECT_EQ(sel_multi_count(), 2);

    // After the battle a drag keeps the selection; a short one is a click.
    game_status.game_state = Game_State::Won;
    EXPECT_FALSE(sel_any_candidates());
    tool_state.box_select = true;
    // With the release this makes a drag from (540, 500) to (740, 300) in UI units, too long to
    // pass for a click. With the battle over, sel_release ends the drag and leaves the selection
    // alone.
    tool_state.box_screen = screen({150, 150});
    sel_release(release);
    EXPECT_EQ(selection.refs.size(), 2u);
    EXPECT_FALSE(tool_state.box_select);
}

TEST_F(Select_Board, BoxAnchorThatCannotBeProjectedLeavesTheBoxAPoint) {
    // A tilted perspective camera: a press point far enough behind the eye has
    // no place on the screen, and the box shrinks to the release point.
    game_status.game_state = Game_State::Playing;
    const Config kept = config;
    config.camera_fov = 60;
    config.camera_tilt_max = 60;
    camera.tilt = 50 * DEG;
    const i64 c4 = add_unit({200, 200}, Kind::C4);
    units.n_c4 = 1;
    // screen() holds only for the flat view, so the charge's place in the tilted view is projected
    // here.
    const Screen_Point at = point_screen_project({200, 200}, 0);
    ASSERT_TRUE(at.visible);
    V2 behind{};
    // Which side lies behind the eye depends on the way the camera faces, so far points on four
    // sides are tried and one that does not project is kept. The check after the loop fails the
    // test if none was found.
    for (V2 g : {V2{200, -20000}, V2{200, 20000}, V2{-20000, 200}, V2{20000, 200}})
        if (!point_screen_project(g, 0).visible) behind = g;
    ASSERT_FALSE(point_screen_project(behind, 0).visible);
    tool_state.box_ground = behind;
    // The release is 30 units right of and below the charge, so a box shrunk to that point misses
    // it.
    select_box(at.point + V2{30, 30});
    EXPECT_TRUE(selection.units.empty());
    // Anchored on a point the camera sees, the same release takes the charge.
    tool_state.box_ground = screen_to_ground(at.point - V2{30, 30});
    select_box(at.point + V2{30, 30});
    EXPECT_EQ(selection.units, std::vector<i64>{id_of(c4)});
    config = kept;
    camera.tilt = 0;
}

TEST_F(Select_Board, BoxInPlanningTakesUnitsElseTheZonesItsEdgesCross) {
    zone(100, 100, 300, 300);
    const i64 officer = add_unit({110, 200}, Kind::Police);
    // Round the officer and across the zone's west wall: only the officer.
    tool_state.box_ground = {90, 190};
    // The box spans x from 90 to 120 and so crosses the wall at x = 100, but a unit inside takes
    // precedence over the zone.
    select_box(screen({120, 210}));
    EXPECT_EQ(selection.units, std::vector<i64>{id_of(officer)});
    EXPECT_TRUE(selection.zones.empty());
    // Across two walls of the zone, no unit: the zone, once.
    units.positions[(size_t)officer] = {20, 20};
    tool_state.box_ground = {90, 90};
    select_box(screen({150, 150}));
    // The box crosses the walls at x = 100 and y = 100 around the corner they share; two crossings
    // of one zone must give one entry.
    EXPECT_EQ(selection.zones, std::vector<i64>{0});
    // Wholly inside the zone, touching nothing: nothing.
    tool_state.box_ground = {150, 150};
    select_box(screen({250, 250}));
    // Edges are tested, not area: a box with the zone all round it takes nothing, and the zone
    // picked by the previous box is dropped.
    EXPECT_TRUE(selection.zones.empty() && selection.units.empty());
}

TEST_F(Select_Board, HoverPickersStandDownWhileAnythingElseHasTheMouse) {
    lay({});
    zone(100, 100, 300, 300);
    EXPECT_TRUE(hover_blocked());  // no wall part yet
    safezone_free();
    safezone_add(std::vector<V2>{{100, 100}, {300, 100}, {300, 300}, {100, 300}}, {}, true);
    safezone_refresh();
    ASSERT_FALSE(buildings.barricades.empty());
    for (Barricade& w : buildings.barricades) w.build_left = 0;
    input.mouse_pos = screen({101, 200});
    EXPECT_FALSE(hover_blocked());
    hover_picks_take();
    ASSERT_GE(hover_state.wall_hovered, 0);
    EXPECT_EQ(hover_state.zone_hovered, 0);
    Wall_Weakest weak;
    EXPECT_TRUE(hover_zone_weakest(&weak));
    EXPECT_EQ(weak.wall, hover_state.wall_hovered);

    struct Guard {
        const char* name;
        void (*on)();
    };
    // Each entry switches on one thing that must make the pickers stand down. The lambdas capture
    // nothing, so they convert to plain function pointers and act on globals.
    const Guard guards[] = {
        {"box drag", [] { tool_state.box_select = true; }},
        {"tool armed", [] { tool_state.armed = Tool::Mine; }},
        {"gate tool", [] { tool_state.gate_tool = true; }},
        {"camera pan", [] { input.pan_drag = true; }},
        {"console", [] { dev_state.console_open = true; }},
        {"tweak panel", [] { tweak_state.open = true; }},
        {"battle lost", [] { game_status.game_state = Game_State::Lost; }},
    };
    for (const Guard& g : guards) {
        g.on();
        EXPECT_TRUE(hover_blocked()) << g.name;
        EXPECT_EQ(hover_wall_part(), -1) << g.name;
        // What a guard has set is put back before the next one, or the next would pass because of
        // the last. Clearing input also wipes the cursor, so its position is set again.
        tool_state = Tool_State{};
        input = Input_State{};
        input.mouse_pos = screen({101, 200});
        dev_state = Dev_State{};
        tweak_state.open = false;
        game_status.game_state = Game_State::Planning;
    }

    // The gate tool's preview sits on the wall under the cursor, and stands
    // down while the in-game menu is open or the view tilts.
    tool_state.gate_tool = true;
    V2 at;
    EXPECT_TRUE(gate_tool_preview(&at));
    // The cursor is at x = 101; the preview point is pulled onto the wall line.
    EXPECT_NEAR(at.x, 100, 1);
    ingame_menu_open = true;
    EXPECT_FALSE(gate_tool_preview(&at));
    ingame_menu_open = false;
    input.tilt_drag = true;
    EXPECT_FALSE(gate_tool_preview(&at));
    input.tilt_drag = false;
    tool_state.gate_tool = false;
    EXPECT_FALSE(gate_tool_preview(&at));

    // In battle the wall still names its zone but is not hovered itself.
    game_status.game_state = Game_State::Playing;
    hover_picks_take();
    EXPECT_EQ(hover_state.wall_hovered, -1);
    EXPECT_EQ(hover_state.zone_hovered, 0);
    // Far from every wall the pick reach (20 px + half a cell) finds none.
    game_status.game_state = Game_State::Planning;
    input.mouse_pos = screen({112, 200});
    EXPECT_EQ(hover_wall_part(), -1);
}

// In the classes view a building of a class is hovered, but not while the
// cursor sits on a queued action's marker.
TEST_F(Select_Board, BuildingHoverStandsDownOnAQueuedActionsMarker) {
    lay({{{190, 190}, {210, 210}}});
    building_classes.bldg_class.assign(buildings.rects.size(), Class_List::Fuel);
    bldg_view = Bldg_View::Classes;
    input.mouse_pos = screen({200, 200});
    EXPECT_EQ(hover_building(), 0);
    // replay_cursor is the index of the action whose marker is under the cursor, with -1 for none,
    // so 0 is a hit and not an empty value.
    replay_cursor = 0;
    EXPECT_EQ(hover_building(), -1);
    replay_cursor = -1;
    bldg_view = Bldg_View::None;
    building_classes.bldg_class.clear();
}

TEST_F(Select_Board, HoveredUnitIsTheNearestPlacedUnitElseTheOneOnTheRoof) {
    // 2 m from the cursor, with the officer standing right under it; the nearer officer must not
    // hide the mine.
    const i64 mine = add_unit({202, 200}, Kind::Mine);
    add_unit({200, 200}, Kind::Police);  // officers are never hovered
    units_recount();
    input.mouse_pos = screen({200, 200});
    hover_unit_3d();
    EXPECT_EQ(hover_state.unit_hovered, mine);
    game_status.game_state = Game_State::Playing;
    hover_unit_3d();
    EXPECT_EQ(hover_state.unit_hovered, -1);
}

TEST_F(Select_Board, UnitToolFollowsPayloadAndCharge) {
    const i64 m = add_unit({10, 10}, Kind::Mortar);
    const i64 n = add_unit({20, 10}, Kind::Nest);
    const i64 c = add_unit({30, 10}, Kind::C4);
    EXPECT_EQ(unit_tool(m), Tool::Mortar);
    EXPECT_EQ(unit_tool(n), Tool::Nest);
    EXPECT_EQ(unit_tool(c), Tool::C4);
    // Payload and charge are looked up by id, and kind and payload together pick the tool: a
    // mortar with Howitzer gives Howitzer, a nest with Gas gives GasMortar.
    units.payloads[id_of(m)] = Payload::Howitzer;
    units.payloads[id_of(n)] = Payload::Gas;
    units.charges[id_of(c)] = Charge::Napalm;
    EXPECT_EQ(unit_tool(m), Tool::Howitzer);
    EXPECT_EQ(unit_tool(n), Tool::GasMortar);
    EXPECT_EQ(unit_tool(c), Tool::Napalm);
    units.payloads[id_of(m)] = (Payload)9;  // past the table reads as Blast
    EXPECT_EQ(unit_tool(m), Tool::Mortar);
}

TEST_F(Select_Board, KillWatchFollowsTheOneSelectedGunInBattle) {
    const i64 s = add_unit({10, 10}, Kind::Sniper);
    selection.units = {id_of(s)};
    // Stands for a count left from an earlier gun; it has to read 0 once the watch starts on this
    // sniper.
    units.watch_n = 4;
    kill_watch_sync();
    EXPECT_FALSE(units.watch_on);  // planning
    game_status.game_state = Game_State::Playing;
    // The watch does not follow the game state by itself: it is worked out from state and
    // selection when this is called, hence the second call after the change.
    kill_watch_sync();
    EXPECT_TRUE(units.watch_on);
    EXPECT_EQ(units.watch_id, id_of(s));
    EXPECT_EQ(units.watch_n, 0);
}

// Starts each tutorial test with an empty queue of new tools, no step done and a fresh
// Tutorial_State. tut_step_applies answers from these globals together with the game state, the
// zones and the stock, so a test sets them and asks.
struct Tut_Gate : Select_Board {
    void SetUp() override {
        Select_Board::SetUp();
        tutorial_state = Tutorial_State{};
        player_settings.tutorial_new_count = 0;
        player_settings.tutorial_done = 0;
    }
    // Puts one tool at the head of the queue. The count has to be set with it, as a count of 0
    // means an empty queue whatever the slot holds.
    void feature(Tool t) {
        player_settings.tutorial_new[0] = t;
        player_settings.tutorial_new_count = 1;
    }
    static void stock(Stock_Item item, f32 n) { stage_globals.stock[(size_t)item] = n; }
};

TEST_F(Tut_Gate, StepsFollowPhaseFeaturedUnitAndCharges) {
    struct Row {
        const char* name;
        Tool featured;  // None: empty queue
        Game_State gs;
        Tut_Step step;
        bool applies;
    };
    // In planning a featured tool opens New_Place or New_Buy, by whether it is put on the board or
    // bought: the sniper rows are true for placing and false for buying, the bomber rows the
    // reverse. New_Use belongs to battle and to tools used there, so the sniper and Detonate rows
    // are false.
    const Row rows[] = {
        {"empty queue", Tool::None, Game_State::Planning, Tut_Step::New_Place, false},
        {"empty queue buy", Tool::None, Game_State::Planning, Tut_Step::New_Buy, false},
        {"sniper placed", Tool::Sniper, Game_State::Planning, Tut_Step::New_Place, true},
        {"sniper not bought", Tool::Sniper, Game_State::Planning, Tut_Step::New_Buy, false},
        {"sniper not used", Tool::Sniper, Game_State::Playing, Tut_Step::New_Use, false},
        {"bomber not placed", Tool::Bomber, Game_State::Planning, Tut_Step::New_Place, false},
        {"bomber bought", Tool::Bomber, Game_State::Planning, Tut_Step::New_Buy, true},
        {"bomber used", Tool::Bomber, Game_State::Playing, Tut_Step::New_Use, true},
        {"detonate never used", Tool::Detonate, Game_State::Playing, Tut_Step::New_Use, false},
        {"paint bought", Tool::Paint, Game_State::Planning, Tut_Step::New_Buy, true},
        {"medevac not placed", Tool::Medevac, Game_State::Planning, Tut_Step::New_Place, false},
        {"medevac used", Tool::Medevac, Game_State::Playing, Tut_Step::New_Use, true},
        {"safe zone uses walls", Tool::SafeZone, Game_State::Playing, Tut_Step::New_Use, true},
        {"speed in battle", Tool::None, Game_State::Playing, Tut_Step::Speed, true},
        {"speed not planning", Tool::None, Game_State::Planning, Tut_Step::Speed, false},
        {"retry lost", Tool::None, Game_State::Lost, Tut_Step::Retry, true},
        {"retry won, no breach", Tool::None, Game_State::Won, Tut_Step::Retry, false},
        {"retry planning", Tool::None, Game_State::Planning, Tut_Step::Retry, false},
        {"paratroopers", Tool::None, Game_State::Playing, Tut_Step::Paratroopers, true},
        {"paratroopers planning", Tool::None, Game_State::Planning, Tut_Step::Paratroopers, false},
        {"airstrike gone", Tool::None, Game_State::Playing, Tut_Step::Airstrike, false},
        {"pan planning", Tool::None, Game_State::Planning, Tut_Step::Pan, true},
        {"pan battle", Tool::None, Game_State::Playing, Tut_Step::Pan, false},
        {"fence before classes", Tool::None, Game_State::Planning, Tut_Step::Fence_Special, false},
        {"corners without zones", Tool::None, Game_State::Planning, Tut_Step::Zone_Corner, false},
    };
    for (const Row& r : rows) {
        tutorial_state = Tutorial_State{};
        player_settings.tutorial_new_count = 0;
        if (r.featured != Tool::None) feature(r.featured);
        // Stock is rebuilt for each row, like the tutorial state, so the rows do not depend on
        // their order. The bomber is in stock only in its own rows.
        stage_globals.stock = {};
        stock(Stock_Item::Bomber, r.featured == Tool::Bomber ? 1 : 0);
        stock(Stock_Item::Medevac, 1);
        stock(Stock_Item::Wall, 2);
        stock(Stock_Item::Police, 3);
        game_status.game_state = r.gs;
        EXPECT_EQ(tut_step_applies(r.step), r.applies) << r.name;
    }
}

TEST_F(Tut_Gate, FlagsZonesAndTheRosterOpenTheirSteps) {
    Tutorial_State& t = tutorial_state;
    t.breach_seen = true;
    game_status.game_state = Game_State::Won;
    // After a win the step depends on breach_seen: the table above has it refused for a win
    // without a breach, though a loss alone opens it.
    EXPECT_TRUE(tut_step_applies(Tut_Step::Retry));
    game_status.game_state = Game_State::Planning;
    EXPECT_FALSE(tut_step_applies(Tut_Step::Fortify));
    t.fortify_affordable = t.stack_affordable = true;
    EXPECT_TRUE(tut_step_applies(Tut_Step::Fortify));
    EXPECT_TRUE(tut_step_applies(Tut_Step::Stack));
    // tutorial_done is a bit mask with a step's bit at the step's number; 1ull keeps the shift 64
    // bits wide. Finishing Classes_View is what opens Fence_Special, refused in the table above.
    player_settings.tutorial_done = 1ull << (u32)Tut_Step::Classes_View;
    EXPECT_TRUE(tut_step_applies(Tut_Step::Fence_Special));
    EXPECT_FALSE(tut_step_applies(Tut_Step::Pick_Ability));

    // Standalone walls are no zones to reshape.
    safezone_add(std::vector<V2>{{10, 10}, {50, 10}}, {}, false);
    // A two-corner line sits in the same list as the zones, so the step cannot go by the list
    // being non-empty.
    EXPECT_FALSE(tut_step_applies(Tut_Step::Zone_Drag));
    zone(100, 100, 200, 200);
    EXPECT_TRUE(tut_step_applies(Tut_Step::Zone_Drag));
    game_status.game_state = Game_State::Playing;
    EXPECT_FALSE(tut_step_applies(Tut_Step::Zone_Corner));

    // The garrison step needs the garrison on the planning roster.
    game_status.game_state = Game_State::Planning;
    player_settings.roster_set = true;
    player_settings.roster_plan = {};
    // Slot 3 rather than the first, so the search has to go through the roster; putting the sniper
    // in that slot takes the garrison off it.
    player_settings.roster_plan[3] = Tool::Garrison;
    EXPECT_TRUE(tut_step_applies(Tut_Step::Garrison));
    player_settings.roster_plan[3] = Tool::Sniper;
    EXPECT_FALSE(tut_step_applies(Tut_Step::Garrison));
    // Tut_Gate's SetUp leaves the roster alone, so the flag is put back here.
    player_settings.roster_set = false;
}

// Each call in battle moves on to the next vehicle that can be used: helicopter 0, then APC 0,
// then helicopter 0 again. With nothing focused yet, the first call takes the first in line.
TEST_F(Select_Board, NextDeployableCyclesTheValidVehiclesInBattle) {
    vehicles.list.push_back(Vehicle{.pos = {210, 210}, .rearm_t = 0, .alive = true});
    vehicles.list.push_back(Vehicle{.pos = {220, 220}, .rearm_t = 3, .alive = true});  // away rearming: skipped
    Apc apc;
    apc.pos = {230, 230};
    apc.alive = true;
    vehicles.apcs.push_back(apc);
    cmd_select_next_deployable(Admin_Args{});
    EXPECT_EQ(selection.focus.kind, Deploy_Kind::None) << "planning: nothing";
    game_status.game_state = Game_State::Playing;
    cmd_select_next_deployable(Admin_Args{});
    EXPECT_EQ(selection.focus, (Sel_Ref{Deploy_Kind::Heli, 0}));
    // Selecting also moves the camera to the vehicle, so screen() no longer holds from here on.
    EXPECT_EQ(camera.centre, (V2{210, 210}));
    cmd_select_next_deployable(Admin_Args{});
    EXPECT_EQ(selection.focus, (Sel_Ref{Deploy_Kind::Apc, 0}));
    cmd_select_next_deployable(Admin_Args{});
    EXPECT_EQ(selection.focus, (Sel_Ref{Deploy_Kind::Heli, 0}));
}
