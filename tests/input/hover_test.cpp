// The building the hover card asks about: a roof unit's tool in hand still
// names the building under the cursor, with or without walls on the board;
// other tools, a gesture under way or a screen over the view name none.
#include <gtest/gtest.h>

#include "input/world_press.h"
#include "../planning/placement_fixture.h"
#include "input/hover.h"
#include "state/input_state.h"

namespace {

struct Hover_Card : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        game_status.app_mode = App_Mode::Play;
        camera.centre = {200, 200};
        camera.zoom = camera.zoom_target = 2;
        camera_window = Camera_Window{1280, 800, 1};
        input = Input_State{};
        hover_state = Hover_State{};
        lay({{{180, 180}, {220, 220}, 120}});
        // Over the building's middle (the view's centre).
        input.mouse_pos = {640, 400};
    }
    void TearDown() override {
        input = Input_State{};
        confirm_modal = Confirm_Modal{};
        Placement_Board::TearDown();
    }
};

TEST_F(Hover_Card, RoofToolNamesTheBuildingOthersDoNot) {
    ASSERT_TRUE(buildings.barricades.empty());
    tool_state.armed = Tool::Sniper;
    EXPECT_EQ(tool_hover_index(), 0);
    tool_state.armed = Tool::Mortar;
    EXPECT_EQ(tool_hover_index(), 0);
    // A gesture under way or a screen over the view: none.
    input.pan_drag = true;
    EXPECT_EQ(tool_hover_index(), -1);
    input.pan_drag = false;
    confirm_modal.open = true;
    EXPECT_EQ(tool_hover_index(), -1);
    confirm_modal.open = false;
    // Not a roof unit's tool: none.
    tool_state.armed = Tool::Police;
    EXPECT_EQ(tool_hover_index(), -1);
    // Battle: none.
    tool_state.armed = Tool::Sniper;
    game_status.game_state = Game_State::Playing;
    EXPECT_EQ(tool_hover_index(), -1);
}

}  // namespace
