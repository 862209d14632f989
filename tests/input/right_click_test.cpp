// Right-click orders: the Cancel binding's button cancels first (a lasso
// corner, else what cancel_pressed takes), a group move keeps the group's
// shape and moves nobody when one member would leave the play area, Shift
// turns the selected snipers, and in battle a right click only cancels.
#include <gtest/gtest.h>

#include "platform/app.h"
#include "../planning/placement_fixture.h"
#include "config/keybinds.h"
#include "input/right_click.h"
#include "state/selection.h"
#include "lang/lang.h"
#include "state/input_state.h"
#include "sim/vehicles.h"
#include "support/near2.h"
#include "zones/safezone.h"

namespace {

struct Right_Click : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        game_status.app_mode = App_Mode::Play;
        camera.centre = {200, 200};
        camera.zoom = camera.zoom_target = 2;
        camera_window = Camera_Window{1280, 800, 1};
        selection = Selection{};
        input = Input_State{};
        vehicles_clear();
        binds_reset_defaults();
        lay({});
        install_world.ring = {{0, 0}, {400, 0}, {400, 400}, {0, 400}};
    }
    void TearDown() override {
        selection = Selection{};
        vehicles_clear();
        zone_state.draft.clear();
        Placement_Board::TearDown();
    }
    static V2 screen(V2 w) { return {640 + 2 * (w.x - 200), 400 - 2 * (w.y - 200)}; }
    static i64 unit(V2 at, Kind k) {
        append_unit(at, k, 1);
        return units.count - 1;
    }
    static V2 pos(i64 row) { return units.positions[(size_t)row]; }
};

TEST_F(Right_Click, CancelButtonTakesALassoCornerFirst) {
    tool_state.zone_draw = Play_Mode::Build;
    zone_state.draft = {{10, 10}, {50, 10}, {50, 50}};
    EXPECT_TRUE(right_pressed(1, screen({100, 100}), false));
    EXPECT_EQ(zone_state.draft.size(), 2u);
    // The middle button is not the Cancel button: nothing.
    EXPECT_FALSE(right_pressed(2, screen({100, 100}), false));
    EXPECT_EQ(zone_state.draft.size(), 2u);
    // With Cancel on a key the right button never cancels; the lasso keeps it.
    binds_state.binds[(int)Bind::Cancel] = Key_Bind{APP_KEY_Q, 0, {}};
    EXPECT_FALSE(right_pressed(1, screen({100, 100}), false));
    EXPECT_EQ(zone_state.draft.size(), 2u);
}

TEST_F(Right_Click, DeletesTheCornerUnderTheCursorElseInsertsOneOnANearEdge) {
    const std::vector<V2> square = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
    safezone_add(square, {}, true);
    ASSERT_EQ(zone_state.zones.size(), 1u);
    EXPECT_TRUE(right_pressed(1, screen({100, 100}), false));
    ASSERT_EQ(zone_state.zones[0].corners.size(), 3u);
    // 2 m off the right edge is 4 screen pixels at this zoom: a corner goes in there.
    EXPECT_TRUE(right_pressed(1, screen({302, 200}), false));
    ASSERT_EQ(zone_state.zones[0].corners.size(), 4u);
    bool on_edge = false;
    for (V2 c : zone_state.zones[0].corners) on_edge = on_edge || (std::fabs(c.x - 300) < 0.01f && std::fabs(c.y - 200) < 0.5f);
    EXPECT_TRUE(on_edge);
    // Far from every corner and edge, with nothing selected: not taken.
    EXPECT_FALSE(right_pressed(1, screen({250, 280}), false));
    EXPECT_EQ(zone_state.zones[0].corners.size(), 4u);
    safezone_free();
}

TEST_F(Right_Click, GroupMovesTogetherOrNotAtAll) {
    const i64 a = unit({50, 200}, Kind::Police), b = unit({150, 200}, Kind::Police);
    vehicles.list.push_back(Vehicle{.pos = {100, 260}, .rearm_t = 0, .alive = true});
    selection.units = {units.ids[(size_t)a], units.ids[(size_t)b]};
    selection.helis = {0};
    // The mean (100, 220) goes to (40, 220): officer a would stand at -10.
    EXPECT_TRUE(right_pressed(1, screen({40, 220}), false));
    EXPECT_EQ(pos(a), (V2{50, 200}));
    EXPECT_EQ(pos(b), (V2{150, 200}));
    EXPECT_EQ(vehicles.list[0].pos, (V2{100, 260}));
    EXPECT_EQ(flash_text(), lang_get("hud.outside_play_area"));
    EXPECT_EQ(tool_state.order_marker_frames, 0) << "a refused move marks nothing";
    // To (250, 220): each moves by (150, 0), officers onto open cells.
    EXPECT_TRUE(right_pressed(1, screen({250, 220}), false));
    EXPECT_EQ(tool_state.order_marker_frames, 30) << "the X where the group went";
    EXPECT_TRUE(near2(tool_state.order_marker, (V2{250, 220}), 0.5f));
    EXPECT_TRUE(near2(pos(a), (V2{200, 200}), 1.5f));
    EXPECT_TRUE(near2(pos(b), (V2{300, 200}), 1.5f));
    EXPECT_TRUE(near2(vehicles.list[0].pos, (V2{250, 260}), 0.01f));
    // Nothing selected: the click is not taken.
    selection = Selection{};
    EXPECT_FALSE(right_pressed(1, screen({250, 220}), false));
}

TEST_F(Right_Click, ShiftTurnsSnipersAndBattleOnlyCancels) {
    const i64 s = unit({100, 100}, Kind::Sniper);
    units.dirs[(size_t)s] = {1, 0};
    units.reaims[units.ids[(size_t)s]] = Reaim{{-1, 0}, 2};  // a swing still pending gives way to the order
    selection.units = {units.ids[(size_t)s]};
    EXPECT_TRUE(right_pressed(1, screen({100, 160}), true));
    EXPECT_TRUE(near2(units.dirs[(size_t)s], (V2{0, 1}), 1e-5f));
    EXPECT_EQ(units.reaims.count(units.ids[(size_t)s]), 0u);
    EXPECT_EQ(pos(s), (V2{100, 100}));
    // Without Shift the sniper keeps its facing.
    EXPECT_TRUE(right_pressed(1, screen({160, 100}), false));
    EXPECT_TRUE(near2(units.dirs[(size_t)s], (V2{0, 1}), 1e-5f));

    // In battle, with nothing to cancel, nothing happens.
    game_status.game_state = Game_State::Playing;
    const i64 o = unit({50, 50}, Kind::Police);
    selection.units = {units.ids[(size_t)o]};
    EXPECT_FALSE(right_pressed(1, screen({80, 50}), true));
    EXPECT_EQ(pos(o), (V2{50, 50}));
}

}  // namespace
