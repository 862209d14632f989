// The officer behaviour toggle: its layout over the toolbar (anchor, width
// from the texts, the right-edge margin, the lift for enlarged letters), when
// it shows, what a click on it does, and the key's flip.
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "config/config.h"
#include "core/game_status.h"
#include "input/toolbar.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "state/player_settings.h"
#include "state/tool_state.h"
#include "state/toolbar_state.h"
#include "tips/officer_mode.h"
#include "text/ui_layers.h"

namespace {

// Checks the toggle at three levels: officer_toggle_fit as plain arithmetic on given numbers,
// officer_toggle_rects as that layout for the live game state, and the click, flip and drawing
// built on it. SetUp puts the globals into a state where the toggle shows: a running battle, the
// Police tool armed, the toolbar visible and the camera neither in its intro nor gliding. Tests
// then change one thing at a time from there. Positions for clicks and hovers come from the
// returned layout, so they follow the texts' widths.
struct Officers : ::testing::Test {
    void SetUp() override {
        app_set_headless_size(1280, 800);
        config_defaults(config);
        game_status = Game_Status{};
        game_status.app_mode = App_Mode::Play;
        game_status.game_state = Game_State::Playing;
        player_settings = Player_Settings{};
        player_settings.roster_battle = {Tool::Police, Tool::None, Tool::None, Tool::None,
                                         Tool::None,   Tool::None, Tool::None};
        tool_state = Tool_State{};
        tool_state.armed = Tool::Police;
        toolbar_hidden = false;
        camera = Camera{};
        camera_intro = Camera_Intro{};
        officer_behavior = Officer_Behavior::Kite;
    }
    void TearDown() override {
        tool_state = Tool_State{};
        game_status = Game_Status{};
        officer_behavior = Officer_Behavior::Kite;
        app_set_headless_size(0, 0);
    }
};

TEST_F(Officers, LayoutFromTheTexts) {
    // Widths are counted in cells of 16 pixels. The tip's 20 cells make 320, plus 16 of padding,
    // so the panel is 336 wide and ends at 436.
    const Officer_Toggle_Cells cells{.head = 12, .kite = 6, .guard = 5, .tip = 20};
    Officer_Toggle_Layout l = officer_toggle_fit(700, 100, 1280, cells, 0);
    EXPECT_FLOAT_EQ(l.x0, 100);
    EXPECT_FLOAT_EQ(l.x1, 100 + 20 * 16 + 16);  // the tip is the widest
    // The panel stops 6 pixels above the toolbar's top at 700 and is 84 high, so it starts at 610.
    EXPECT_FLOAT_EQ(l.y1, 694);
    EXPECT_FLOAT_EQ(l.y0, 694 - 84);
    EXPECT_FLOAT_EQ(l.head_y, l.y0 + 8);
    // Button rectangles hold left, top, right, bottom. Kite runs from 108 to 228 (6 cells plus
    // 24), then a gap of 6 puts Guard at 234 to 338.
    EXPECT_FLOAT_EQ(l.kite[0], 108);
    EXPECT_FLOAT_EQ(l.kite[2], 108 + 6 * 16 + 24);
    EXPECT_FLOAT_EQ(l.guard[0], l.kite[2] + 6);
    EXPECT_FLOAT_EQ(l.guard[2], l.guard[0] + 5 * 16 + 24);
    EXPECT_FLOAT_EQ(l.kite[1], l.y0 + 30);
    EXPECT_FLOAT_EQ(l.tip_y, l.y0 + 30 + 24 + 6);
    // Near the right edge it keeps 16 pixels; off the left edge too.
    l = officer_toggle_fit(700, 1200, 1280, cells, 0);
    // Unshifted, the panel would run from 1200 to 1536, past the screen's 1280.
    EXPECT_FLOAT_EQ(l.x1, 1280 - 16);
    EXPECT_FLOAT_EQ(officer_toggle_fit(700, -40, 1280, cells, 0).x0, 16);
    // Enlarged letters lift the rows.
    l = officer_toggle_fit(700, 100, 1280, cells, 10);
    // The whole extra 10 goes into the button row: the panel grows from 84 to 94 and the buttons
    // from 24 to 34.
    EXPECT_FLOAT_EQ(l.y1 - l.y0, 94);
    EXPECT_FLOAT_EQ(l.kite[3] - l.kite[1], 34);
}

TEST_F(Officers, ShowsOnlyWithTheOfficerToolInABattle) {
    Officer_Toggle_Layout l;
    // Proves that the starting state shows the toggle; otherwise the refusals below would say
    // nothing about the one condition each case changes.
    ASSERT_TRUE(officer_toggle_rects(&l));
    EXPECT_GT(l.x1, l.x0);
    EXPECT_LT(l.y1, layout_toolbar().y0);
    struct Case {
        const char* name;
        void (*set)();
    } cases[] = {
        {"planning", [] { game_status.game_state = Game_State::Planning; }},
        {"other tool", [] { tool_state.armed = Tool::Sniper; }},
        {"bar hidden", [] { toolbar_hidden = true; }},
        {"reveal", [] { camera_intro.running = true; }},
        {"glide", [] { camera.glide_on = true; }},
    };
    for (const Case& c : cases) {
        // Undoes the previous case's change, so that each refusal has a single cause.
        SetUp();
        c.set();
        EXPECT_FALSE(officer_toggle_rects(&l)) << c.name;
        // A refusal also clears the layout passed in, which held a real rectangle before the loop,
        // so a caller is not left with old positions.
        EXPECT_EQ(l.x1, 0) << c.name;
        EXPECT_FALSE(officer_toggle_live()) << c.name;
    }
}

TEST_F(Officers, ClicksPickOnlyWithTheLeftButton) {
    Officer_Toggle_Layout l;
    ASSERT_TRUE(officer_toggle_rects(&l));
    const V2 guard{(l.guard[0] + l.guard[2]) / 2, (l.guard[1] + l.guard[3]) / 2};
    const V2 kite{l.kite[0], l.kite[1]};  // edges count
    EXPECT_FALSE(officer_toggle_click({l.x0 - 1, l.y0}, false, false));
    // The return value tells whether the point is on the panel, not whether something was picked:
    // hovering and right clicks give true as well, yet leave the behaviour alone.
    EXPECT_TRUE(officer_toggle_click(guard, false, true));
    EXPECT_EQ(officer_behavior, Officer_Behavior::Kite) << "hover only";
    EXPECT_TRUE(officer_toggle_click(guard, true, false));
    EXPECT_EQ(officer_behavior, Officer_Behavior::Kite) << "right click";
    EXPECT_TRUE(officer_toggle_click(guard, false, false));
    EXPECT_EQ(officer_behavior, Officer_Behavior::Guard);
    EXPECT_TRUE(officer_toggle_click({l.x0 + 2, l.head_y}, false, false)) << "the head line is swallowed";
    EXPECT_EQ(officer_behavior, Officer_Behavior::Guard);
    // Guard is set by now, so a change to Kite can only come from this click on the button's top
    // left corner.
    EXPECT_TRUE(officer_toggle_click(kite, false, false));
    EXPECT_EQ(officer_behavior, Officer_Behavior::Kite);
    officer_behavior_flip();
    EXPECT_EQ(officer_behavior, Officer_Behavior::Guard);
    officer_behavior_flip();
    EXPECT_EQ(officer_behavior, Officer_Behavior::Kite);
}

// The panel and its two buttons: the current behaviour's button framed in
// the officers' colour over a darker fill of it, the other lit only under
// the mouse.
TEST_F(Officers, ButtonsShowTheCurrentBehaviourAndTheHover) {
    Officer_Toggle_Layout l;
    ASSERT_TRUE(officer_toggle_rects(&l));
    const f32* p = config.col_police;
    const u32 police = ui_pack_color(p[0], p[1], p[2], p[3]);
    // The fill is 35 percent of the officers' colour and fully opaque, whatever alpha the
    // configured colour has.
    const u32 police_fill = ui_pack_color(0.35f * p[0], 0.35f * p[1], 0.35f * p[2], 1);
    const u32 idle = ui_pack_color(0.42f, 0.44f, 0.50f, 1), lit = ui_pack_color(0.86f, 0.88f, 0.92f, 1);
    struct Case {
        V2 mouse;
        u32 guard_frame;
    } cases[] = {{{-100, -100}, idle}, {{(l.guard[0] + l.guard[2]) / 2, (l.guard[1] + l.guard[3]) / 2}, lit}};
    for (const Case& c : cases) {
        input.mouse_pos = c.mouse;
        // The boxes are added to this list, so it is emptied for each case to keep the count at
        // six and the indices below valid.
        ui_rects = Ui_Rect_List{};
        officer_toggle_push_boxes();
        ASSERT_EQ(ui_rects.colors.size(), 6u);
        EXPECT_EQ(ui_rects.colors[0], ui_pack_color(77 / 255.0f, 82 / 255.0f, 92 / 255.0f, 1));
        // Each button adds its frame and then its fill: 2 and 3 are Kite's, 4 and 5 Guard's.
        // Hovering Guard changes only its frame.
        EXPECT_EQ(ui_rects.colors[2], police);       // Kite, the current one
        EXPECT_EQ(ui_rects.colors[3], police_fill);
        EXPECT_EQ(ui_rects.colors[4], c.guard_frame);
        EXPECT_EQ(ui_rects.colors[5], ui_pack_color(0.16f, 0.17f, 0.20f, 1));
    }
    // TearDown does not touch the mouse position or the box list, so they are reset here.
    input = Input_State{};
    ui_rects = Ui_Rect_List{};
}

}  // namespace
