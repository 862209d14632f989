// Planning undo: each board change is one step, the stack keeps the last 100
// boards, a drag is one step, a change of money alone is none, the lasso and
// the wall line take their own step back first, and nothing is kept outside
// planning.
#include <gtest/gtest.h>

#include "../planning/placement_fixture.h"
#include "audio/sfx.h"
#include "state/selection.h"
#include "campaign/undo.h"
#include "lang/lang.h"
#include "sim/traps.h"
#include "world/safezone_records.h"
#include "zones/gate.h"

namespace {

struct Undo_Board_T : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        game_status.app_mode = App_Mode::Play;
        selection = Selection{};
        undo_reset_boards();
        lay({});
    }
    void TearDown() override {
        undo_reset_boards();
        selection = Selection{};
        Placement_Board::TearDown();
    }
    // A unit placed and paid for, then the event's check.
    static void place(V2 at, f32 price) {
        append_unit(at, Kind::Mine, 1);
        units_recount();
        stage_globals.money -= price;
        undo_track();
    }
    static i64 placed() {
        i64 n = 0;
        for (i64 i = 0; i < units.count; ++i) n += units.kinds[(size_t)i] == Kind::Mine;
        return n;
    }
};

TEST_F(Undo_Board_T, HundredAndOneUndosKeepTheLastHundredBoards) {
    undo_track();  // the first frame of planning
    const f32 start = stage_globals.money;
    for (int k = 0; k < 101; ++k) place({10 + 3 * (f32)k, 50}, 10);
    EXPECT_EQ(undo_depth(), 100);
    for (int k = 100; k >= 1; --k) {
        ASSERT_TRUE(undo_step()) << k;
        EXPECT_EQ(placed(), k);
        EXPECT_FLOAT_EQ(stage_globals.money, start - 10 * (f32)k);
        // Newest first: the unit that goes is always the last one placed.
        EXPECT_FLOAT_EQ(units.positions[(size_t)units.count - 1].x, 10 + 3 * (f32)(k - 1));
    }
    EXPECT_EQ(undo_depth(), 0);
    undo_action();
    EXPECT_EQ(placed(), 1);
    EXPECT_EQ(flash_text(), lang_get("hud.undo.nothing"));
}

TEST_F(Undo_Board_T, ADragIsOneStepAndMoneyAloneIsNone) {
    undo_track();
    // Mines painted in one drag: the checks during the drag record nothing.
    tool_state.mine_drag = true;
    for (int k = 0; k < 5; ++k) place({20 + 5 * (f32)k, 20}, 10);
    EXPECT_EQ(undo_depth(), 0);
    tool_state.mine_drag = false;
    undo_track();
    EXPECT_EQ(undo_depth(), 1);
    // Money that changes with nothing on the board changing pushes nothing,
    // but the step back restores the money as it was last.
    stage_globals.money += 500;
    undo_track();
    EXPECT_EQ(undo_depth(), 1);
    const f32 after_gift = stage_globals.money;
    place({200, 200}, 25);
    EXPECT_EQ(undo_depth(), 2);
    undo_action();
    EXPECT_EQ(placed(), 5);
    EXPECT_FLOAT_EQ(stage_globals.money, after_gift);
    EXPECT_EQ(flash_text(), lang_get("hud.undo.done"));
    undo_action();
    EXPECT_EQ(placed(), 0);
}

TEST_F(Undo_Board_T, ZonesGatesAndTrapsComeBackAndTheirWalls) {
    undo_track();
    safezone_add(std::vector<V2>{{100, 100}, {300, 100}, {300, 300}, {100, 300}}, std::vector<u8>{2, 1, 1, 1}, true);
    undo_track();
    ASSERT_TRUE(gate_add({200, 100}));
    trap_paint_set(3, 3, Trap_Area::Oil);
    undo_track();
    safezone_add(std::vector<V2>{{20, 350}, {120, 350}}, {}, true);
    undo_track();
    EXPECT_EQ(undo_depth(), 3);
    const size_t walls_with_line = buildings.barricades.size();
    ASSERT_TRUE(undo_step());
    EXPECT_EQ(zone_state.zones.size(), 1u);
    EXPECT_EQ(zone_state.zones[0].levels, (std::vector<u8>{2, 1, 1, 1}));
    EXPECT_EQ(gate_plan.gate_spots.size(), 1u);
    EXPECT_EQ(units.trap_paint_n[(size_t)Trap_Area::Oil], 1);
    EXPECT_LT(buildings.barricades.size(), walls_with_line);
    ASSERT_TRUE(undo_step());
    EXPECT_TRUE(gate_plan.gate_spots.empty());
    EXPECT_TRUE(units.trap_paint.empty());
    ASSERT_TRUE(undo_step());
    EXPECT_TRUE(zone_state.zones.empty());
    EXPECT_TRUE(buildings.barricades.empty());
    EXPECT_FALSE(undo_step());
}

TEST_F(Undo_Board_T, LassoAndWallLineStepBackFirstAndBattleKeepsNothing) {
    undo_track();
    place({50, 50}, 10);
    tool_state.zone_draw = Play_Mode::Build;
    zone_state.draft = {{10, 10}, {50, 10}};
    undo_action();
    EXPECT_EQ(zone_state.draft.size(), 1u);
    EXPECT_EQ(placed(), 1);
    tool_state.zone_draw = Play_Mode::Command;
    zone_state.draft.clear();
    tool_state.wall_tool = tool_state.wall_line = true;
    undo_action();
    EXPECT_FALSE(tool_state.wall_line);
    EXPECT_EQ(flash_text(), lang_get("hud.wallline.canceled"));
    EXPECT_EQ(placed(), 1);
    tool_state.wall_tool = false;

    // Leaving planning frees the stack.
    game_status.game_state = Game_State::Playing;
    undo_action();
    EXPECT_EQ(placed(), 1);
    undo_track();
    EXPECT_EQ(undo_depth(), 0);
    EXPECT_FALSE(undo_stack.has_previous);
}

}  // namespace
