// The HUD flash and the small UI helpers: cutting and timing a flash, the
// scrolling lists' hit tests and thumb drag, a gate's slide range along its
// wall, and letting go of every drag.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "campaign/replay.h"
#include "campaign/replay_queue.h"
#include "campaign/unlocks.h"
#include "menus/tweak.h"
#include "config/config.h"
#include "state/menu_status.h"
#include "menus/settings.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "lang/lang.h"
#include "platform/files.h"
#include "planning/unit_level.h"
#include "state/flash.h"
#include "menus/scroll_list.h"
#include "input/drags.h"
#include "planning/tool_release.h"
#include "shell/events.h"
#include "state/confirm_modal.h"
#include "core/game_status.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "world/buildings.h"
#include "support/temp_dir.h"
#include "world/safezone_records.h"

namespace {

TEST(Flash, CutTimedAndAged) {
    config.warning_line_seconds = 2.5f;
    flash_raise(std::string(300, 'x'), false);
    EXPECT_EQ(flash_text(), std::string(256, 'x'));
    EXPECT_FLOAT_EQ(hud_flash.time_left, 2.5f);
    EXPECT_EQ(hud_flash.jump_age, -1);
    flash_advance(1.0f);
    EXPECT_FLOAT_EQ(hud_flash.time_left, 1.5f);
    EXPECT_EQ(hud_flash.jump_age, -1);  // a plain flash never jumps
    flash_advance(2.0f);
    EXPECT_EQ(hud_flash.time_left, 0);

    // A new flash replaces the old one whole.
    flash_raise("short", true);
    EXPECT_EQ(flash_text(), "short");
    EXPECT_FLOAT_EQ(hud_flash.time_left, 2.5f);
    flash_advance(0.25f);
    EXPECT_FLOAT_EQ(hud_flash.jump_age, 0.25f);
}

TEST(Flash, UltraLockedShowsItsTextOrItsKey) {
    Temp_Dir dir;
    lang_table.folder = dir.path;
    lang_discover();  // no English file: every text is its key
    flash_ultra_locked();
    EXPECT_EQ(flash_text(), "hud.ultra.locked");
    EXPECT_EQ(hud_flash.jump_age, 0);

    ASSERT_TRUE(file_write_all(dir.path + "/en.lang", "hud.ultra.locked = No.\nhud.n = {n} left\n"));
    lang_discover();
    flash_ultra_locked();
    EXPECT_EQ(flash_text(), "No.");
    flash_template("hud.n", {{"n", "3"}});
    EXPECT_EQ(flash_text(), "3 left");
    EXPECT_EQ(hud_flash.jump_age, -1);
    lang_table.folder = "lang";
}

TEST(ScrollList, HitTestsAndThumb) {
    Scroll_List full{100, 300, 50, 0, 5, 5};  // as many rows as fit: no scroll bar
    EXPECT_FALSE(scroll_bar_hit(full, {295, 60}));
    EXPECT_FALSE(scroll_list_hit(full, {200, 60}));

    Scroll_List l{100, 300, 50, 0, 5, 100};
    struct Case {
        V2 p;
        bool bar, list;
    } cases[] = {
        {{290, 44}, true, true},    // top edges
        {{304, 202}, true, false},  // the bar's right edge, the rows' bottom edge
        {{289, 100}, false, true},
        {{305, 100}, false, false},
        {{200, 43}, false, false},
        {{200, 203}, false, false},
        {{99, 100}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scroll_bar_hit(l, c.p), c.bar) << c.p.x << "," << c.p.y;
        EXPECT_EQ(scroll_list_hit(l, c.p), c.list) << c.p.x << "," << c.p.y;
    }
    // Track 44..202 (158 units); 5 of 100 rows would make a 7.9-unit thumb: 18.
    scroll_bar_drag(&l, 44);
    EXPECT_EQ(l.first, 0);
    scroll_bar_drag(&l, 202);
    EXPECT_EQ(l.first, 95);  // the last full page
    scroll_bar_drag(&l, 44 + 9 + 70);  // the thumb's centre half way along the free track
    EXPECT_EQ(l.first, 48);
}

TEST(GateSlide, RangeAlongTheWall) {
    // Gates 20 m wide (half width 10) on a wall from 0 to 100.
    struct Case {
        f32 s;
        std::vector<f32> others;
        f32 min, max;
    } cases[] = {
        {50, {}, 9.5f, 90.5f},             // half a gate width less 0.5 m from each end
        {50, {80}, 9.5f, 60},              // not into the neighbour's band
        {50, {20, 75}, 40, 55},
        {50, {98}, 9.5f, 98 - 6 - 10},     // a neighbour near the end has a clipped band
        {50, {200}, 9.5f, 90.5f},          // one far outside the wall has none
        {50, {60}, 50, 50},                // already overlapping: it does not move
        {3, {}, 3, 3},                     // outside its own range: it stays
    };
    for (const Case& c : cases) {
        Gate_Range r = gate_slide_range(c.s, 10, 0, 100, c.others);
        EXPECT_FLOAT_EQ(r.min, c.min) << c.s;
        EXPECT_FLOAT_EQ(r.max, c.max) << c.s;
    }
    // A wall shorter than a gate: the gate stays where it is.
    Gate_Range r = gate_slide_range(4, 10, 0, 8, {});
    EXPECT_EQ(r.min, 4);
    EXPECT_EQ(r.max, 4);
}

TEST(BridgeHover, TheStandingDeckUnderTheCursor) {
    // A 10 x 10 grid of 2 m cells with one bridge deck cell at row 5, column 5.
    buildings = Buildings{};
    buildings.cols = buildings.rows = 10;
    buildings.cell_size = 2;
    buildings.inv_cell = 0.5f;
    buildings.cells.assign(100, Cell_Open);
    buildings.bridge.assign(2, 0);
    buildings.bridge[55 / 64] |= (u64)1 << (55 % 64);
    camera = Camera{};
    camera.centre = {10, 10};
    camera.zoom = camera.zoom_target = 4;
    game_status = Game_Status{};
    game_status.game_state = Game_State::Planning;
    input = Input_State{};
    tool_state = Tool_State{};

    input.mouse_pos = ground_to_screen({11 + 1.5f, 11});  // 1.5 m off, within 10 px
    EXPECT_EQ(hover_bridge_cell(), 55);
    input.mouse_pos = ground_to_screen({11 + 3, 11});     // 12 px off
    EXPECT_EQ(hover_bridge_cell(), -1);
    input.mouse_pos = ground_to_screen({11, 11});
    tool_state.box_select = true;                         // a drag hides the hover
    EXPECT_EQ(hover_bridge_cell(), -1);
    tool_state.box_select = false;
    game_status.game_state = Game_State::Won;
    EXPECT_EQ(hover_bridge_cell(), -1);
    game_status.game_state = Game_State::Playing;
    EXPECT_EQ(hover_bridge_cell(), 55);
    input.tilt_hold_down = true;                          // the view may tilt: no picking
    EXPECT_EQ(hover_bridge_cell(), -1);
    input.tilt_hold_down = false;
    tweak_state.open = true;                              // the tweak panel takes the mouse
    EXPECT_EQ(hover_bridge_cell(), -1);
    tweak_state.open = false;
    // A queued call-in whose label lies under the cursor: the label has the click.
    const V2 at = input.mouse_pos;
    Replay_Action queued;
    queued.replay = true;
    for (f32 dy = 1; dy < 80 && replay_action_at_cursor(at) < 0; dy += 1) {
        queued.point_a = replay_pack(screen_to_ground({at.x, at.y + dy}));
        replay_battle = {queued};
    }
    ASSERT_GE(replay_action_at_cursor(at), 0);
    EXPECT_EQ(hover_bridge_cell(), -1);
    replay_battle.clear();
    EXPECT_EQ(hover_bridge_cell(), 55);
    buildings.cells[55] = Cell_Water;                     // a sunk deck is no bridge to pick
    EXPECT_EQ(hover_bridge_cell(), -1);
    buildings = Buildings{};
    game_status = Game_Status{};
}

TEST(Drags, CancelLetsGoOfEveryDragAndPutsASlidGateBack) {
    input = Input_State{};
    tool_state = Tool_State{};
    gate_plan.gate_spots = {{10, 10}, {40, 10}};
    gate_plan.gates_dirty = false;
    EXPECT_FALSE(drags_any_active());

    input.pan_drag = true;
    input.drag_button = 2;  // a middle-button pan is not a left-button drag
    EXPECT_FALSE(drags_any_active());
    input.drag_button = 0;
    EXPECT_TRUE(drags_any_active());
    tool_state.box_select = tool_state.mine_drag = tool_state.spray_active = true;
    tool_state.demolish_pick = true;
    tool_state.demolish_building = 4;
    gate_slide = Gate_Slide{true, 1, 0, {}, {30, 10}, 0, 20, 60};
    gate_plan.gate_spots[1] = {45, 10};

    drags_cancel();
    EXPECT_FALSE(drags_any_active());
    EXPECT_FALSE(input.pan_drag || tool_state.box_select || tool_state.mine_drag || tool_state.spray_active);
    EXPECT_FALSE(tool_state.demolish_pick);
    EXPECT_FALSE(gate_slide.active);
    EXPECT_EQ(gate_plan.gate_spots[1], (V2{30, 10}));
    EXPECT_TRUE(gate_plan.gates_dirty);
    gate_plan = Gate_Plan{};
}

// A dialog opened from below the rules only asks; the drags end before the
// next event is handled (or the frame's next step), not later.
TEST(Drags, AnOpenedDialogEndsTheDragsBeforeTheNextEvent) {
    input = Input_State{};
    tool_state = Tool_State{};
    confirm_release_due = false;
    input.pan_drag = true;
    tool_state.box_select = true;
    confirm_open("Title", "Body", nullptr, Bind::None);
    EXPECT_TRUE(confirm_release_due);
    App_Event e{};
    e.type = App_Event_Type::Invalid;
    event_handle(&e);
    EXPECT_FALSE(confirm_release_due);
    EXPECT_FALSE(input.pan_drag || tool_state.box_select);
    // Taken once: a drag begun afterwards stays.
    tool_state.box_select = true;
    confirm_release_step();
    EXPECT_TRUE(tool_state.box_select);
    confirm_modal = Confirm_Modal{};
    tool_state = Tool_State{};
    input = Input_State{};
}

TEST(Drags, StuckDragsAreLetGoAfterAQuarterSecond) {
    // The stamp is 10 s; the frame looks at 10 s + age.
    struct Case {
        const char* name;
        i32 button;      // of the camera drag
        bool pan, tilt, box, spray, gate;
        f64 age;
        bool pan_after, tilt_after, released;
    } cases[] = {
        {"left pan, too soon", 0, true, false, false, false, false, 0.2, true, false, false},
        {"left pan", 0, true, false, false, false, false, 0.25, false, false, true},
        {"left tilt", 0, false, true, false, false, false, 0.3, false, false, true},
        {"right pan stays", 1, true, false, false, false, false, 5, true, false, true},
        {"middle tilt and a box", 2, false, true, true, false, false, 1, false, true, true},
        {"spray under a right pan", 1, true, false, false, true, false, 1, true, false, true},
        {"gate slide", 0, false, false, false, false, true, 1, false, false, true},
    };
    for (const Case& c : cases) {
        input = Input_State{};
        tool_state = Tool_State{};
        gate_plan.gate_spots = {{10, 10}, {45, 10}};
        gate_plan.gates_dirty = false;
        gate_slide = Gate_Slide{};
        input.drag_button = c.button;
        input.pan_drag = c.pan;
        input.tilt_drag = c.tilt;
        tool_state.box_select = c.box;
        tool_state.spray_active = c.spray;
        if (c.gate) gate_slide = Gate_Slide{true, 1, 0, {}, {30, 10}, 0, 20, 60};
        input.stuck_drag_stamp = 10;
        stuck_drag_release(10 + c.age);
        EXPECT_EQ(input.pan_drag, c.pan_after) << c.name;
        EXPECT_EQ(input.tilt_drag, c.tilt_after) << c.name;
        EXPECT_EQ(input.stuck_drag_stamp, c.released ? 0 : 10) << c.name;
        if (!c.released) continue;
        EXPECT_FALSE(tool_state.box_select || tool_state.spray_active || gate_slide.active) << c.name;
        EXPECT_EQ(gate_plan.gate_spots[1], (c.gate ? V2{30, 10} : V2{45, 10})) << c.name;
        EXPECT_EQ(gate_plan.gates_dirty, c.gate) << c.name;
    }
    // Without a stamp nothing is let go, however late.
    input = Input_State{};
    input.pan_drag = true;
    stuck_drag_release(1e9);
    EXPECT_TRUE(input.pan_drag);
    input = Input_State{};
    tool_state = Tool_State{};
    gate_plan = Gate_Plan{};
}

}  // namespace
