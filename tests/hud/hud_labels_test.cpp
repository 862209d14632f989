// The HUD's price tags over the map: the upgrade tool's level prices, the
// roof price of a tower under the cursor, the garrison tool's tags, the
// rules that drop a tag.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../planning/placement_fixture.h"
#include "core/frame_text.h"
#include "hud/hud_labels.h"
#include "planning/placed_units.h"
#include "state/tool_state.h"
#include "lang/lang.h"
#include "planning/garrison.h"
#include "planning/roofpost.h"
#include "planning/stock.h"
#include "planning/unit_price.h"
#include "platform/app.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "sim/placed_units.h"
#include "support/test_paths.h"

namespace {

std::string text(const Hud_Label& l) { return std::string(l.text, (size_t)l.text_len); }

struct Hud_Labels_T : Placement_Board {
    static void SetUpTestSuite() {
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
    }
    static void TearDownTestSuite() { lang_table.folder = "lang"; }
    const Bldg_Spec house{{180, 180}, {220, 220}, 0};
    void SetUp() override {
        Placement_Board::SetUp();
        app_set_headless_size(1280, 800);
        game_status.app_mode = App_Mode::Play;
        input = Input_State{};
        camera.centre = {200, 200};
        camera.zoom = camera.zoom_target = 1;
        hud_labels.clear();
        frame_text_reset();
        lay({house});
    }
    void TearDown() override {
        hud_labels.clear();
        upgrade_label_spots.clear();
        Placement_Board::TearDown();
    }
};

TEST_F(Hud_Labels_T, UpgradeTagsStopAtLevelFourAndShrinkWhenZoomedOut) {
    placed_unit_spawn(Kind::Sniper, 0, {0, 0}, Payload::Blast);
    append_unit({100, 100}, Kind::Mortar, 1);
    set_unit_level(units.count - 1, 3, 0);
    units_recount();
    tool_state.upgrade_tool = true;
    input.mouse_pos = {5, 5};
    hud_labels_build(Bar_Rect{});
    ASSERT_EQ(hud_labels.size(), 2u);
    const f32 step = unit_price(Kind::Sniper, 2, 0, Payload::Blast) - unit_price(Kind::Sniper, 1, 0, Payload::Blast);
    EXPECT_EQ(text(hud_labels[0]),
              std::string(lang_fill("stack.price_label", {{"lv", "2"}, {"money", frame_text_format("%.0f", (double)step)}})));
    EXPECT_EQ(text(hud_labels[0]).find('{'), std::string::npos) << "every placeholder filled";
    EXPECT_EQ(text(hud_labels[1]).substr(0, 3), "LV4");
    EXPECT_EQ(upgrade_label_spots.size(), 2u);
    // Level 4 has nothing more to buy.
    set_unit_level(units.count - 1, 4, 0);
    camera.zoom = 0.4f;
    hud_labels_build(Bar_Rect{});
    ASSERT_EQ(hud_labels.size(), 1u);
    EXPECT_EQ(hud_labels[0].size, 8) << "not hovered, zoomed out";
    // A tag that would cover the command bar is not shown at all.
    hud_labels_build(Bar_Rect{0, 0, 1280, 800});
    EXPECT_TRUE(hud_labels.empty());
    // Outside planning the list stays empty.
    game_status.game_state = Game_State::Playing;
    hud_labels_build(Bar_Rect{});
    EXPECT_TRUE(hud_labels.empty());
    EXPECT_TRUE(upgrade_label_spots.empty());
}

TEST_F(Hud_Labels_T, RoofPriceOfTheTowerUnderTheCursor) {
    config.safezone_outside_price_mult = 2;  // the house stands outside every zone: dearer
    tool_state.sniper = true;
    input.mouse_pos = world_to_screen({200, 200}, 0);
    hud_labels_build(Bar_Rect{});
    ASSERT_EQ(hud_labels.size(), 1u);
    const f32 price = stock_price(Stock_Item::Sniper) + config.cost_sniper;
    char want[32];
    snprintf(want, sizeof want, "$%.0f", (double)price);
    EXPECT_EQ(text(hud_labels[0]), want);
    EXPECT_TRUE(hud_labels[0].highlight);
    EXPECT_FALSE(hud_labels[0].bright);
    EXPECT_EQ(hud_labels[0].ok, money_covers(price, stage_globals.money));
    stage_globals.money = price - 1;
    hud_labels_build(Bar_Rect{});
    ASSERT_EQ(hud_labels.size(), 1u);
    EXPECT_FALSE(hud_labels[0].ok);
    // No difference the roof makes: no tag.
    config.safezone_outside_price_mult = 1;
    hud_labels_build(Bar_Rect{});
    EXPECT_TRUE(hud_labels.empty());
    // A roof already taken takes no tower: no tag.
    config.safezone_outside_price_mult = 2;
    placed_unit_spawn(Kind::Sniper, 0, {0, 0}, Payload::Blast);
    hud_labels_build(Bar_Rect{});
    EXPECT_TRUE(hud_labels.empty());
    // Off the building, or with a tool that places no tower: none.
    tool_state = Tool_State{};
    tool_state.armed = Tool::Mine;
    hud_labels_build(Bar_Rect{});
    EXPECT_TRUE(hud_labels.empty());
}

TEST_F(Hud_Labels_T, GarrisonTagsOnlyWithTheGarrisonTool) {
    tool_state.armed = Tool::Garrison;
    input.mouse_pos = world_to_screen({200, 200}, 0);
    garrison_state.garrison_hover_bldg = 0;
    hud_labels_build(Bar_Rect{});
    ASSERT_EQ(hud_labels.size(), 1u);
    EXPECT_TRUE(hud_labels[0].highlight);
    EXPECT_EQ(text(hud_labels[0]).substr(0, 1), "$");
    // Under the command bar: dropped like every other tag.
    hud_labels_build(Bar_Rect{0, 0, 1280, 800});
    EXPECT_TRUE(hud_labels.empty());
    tool_state.armed = Tool::Mine;
    hud_labels_build(Bar_Rect{});
    EXPECT_TRUE(hud_labels.empty());
    garrison_state.garrison_hover_bldg = -1;
}

}  // namespace
