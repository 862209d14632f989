// The difficulty picker: its two boxes' places, how keys, the mouse and a
// pick move the highlight and set the difficulty, and going back to the
// settings screen only when it was opened from there.
#include <gtest/gtest.h>

#include "config/config.h"
#include "online/usage.h"
#include "platform/app.h"
#include "platform/files.h"
#include "state/player_settings.h"
#include "menus/settings_screen.h"
#include "state/screens_open.h"
#include "support/temp_dir.h"
#include "tips/difficulty_picker.h"

namespace {

// Feeds hand-built events straight to difficulty_picker_click and reads the outcome from the
// globals it changes: the picker's own state, the player settings and the settings screen. Keys
// and mouse go through that one handler and work on one shared highlight. SetUp fixes the window
// at 1280 by 800, which the literal mouse positions rely on, and both ends of a test put the same
// globals back to their defaults. The handler takes events even when difficulty_picker_open was
// not called first, which is how a pick from outside the settings screen is played.
struct Picker : ::testing::Test {
    Temp_Cwd cwd;  // a pick saves the settings
    void SetUp() override {
        app_set_headless_size(1280, 800);
        player_settings = Player_Settings{};
        difficulty_picker = Difficulty_Picker_State{};
        settings_screen = Settings_Screen_State{};
        settings_page = Settings_Page{};
    }
    void TearDown() override {
        app_set_headless_size(0, 0);
        player_settings = Player_Settings{};
        difficulty_picker = Difficulty_Picker_State{};
        settings_screen = Settings_Screen_State{};
        settings_page = Settings_Page{};
    }
    static void key(i32 code) {
        App_Event e;
        e.type = App_Event_Type::Key_Down;
        e.key_code = code;
        difficulty_picker_click(&e);
    }
    static void mouse(App_Event_Type t, f32 x, f32 y, App_Mouse_Button b = App_Mouse_Button::Left) {
        App_Event e;
        e.type = t;
        e.mouse_x = x;
        e.mouse_y = y;
        e.mouse_button = b;
        difficulty_picker_click(&e);
    }
};

TEST_F(Picker, BoxesSitSideBySideInTheMiddle) {
    const Picker_Box a = difficulty_picker_box(0, 1280, 800), c = difficulty_picker_box(1, 1280, 800);
    // Two boxes of 530 with a gap of 40 make 1100, so the left margin is (1280 - 1100) / 2 = 90.
    // The height of 300 is centred on 400, giving 250 to 550.
    EXPECT_FLOAT_EQ(a.x0, 90);
    EXPECT_FLOAT_EQ(a.x1, 620);
    EXPECT_FLOAT_EQ(c.x0, 660);
    EXPECT_FLOAT_EQ(c.x1, 1190);
    EXPECT_FLOAT_EQ(a.y0, 250);
    EXPECT_FLOAT_EQ(a.y1, 550);
    // A narrow screen keeps 64 pixels either side.
    EXPECT_FLOAT_EQ(difficulty_picker_box(0, 800, 600).x0, 64);
}

TEST_F(Picker, KeysHighlightAndPick) {
    ASSERT_TRUE(difficulty_unset());
    struct Step {
        i32 key;
        i64 highlight;
        Difficulty difficulty;
    } steps[] = {
        {APP_KEY_ENTER, -1, Difficulty::Unset},  // nothing highlighted: nothing picked
        {APP_KEY_ESCAPE, -1, Difficulty::Unset}, // not opened from the settings screen
        {APP_KEY_D, 1, Difficulty::Unset},
        {APP_KEY_LEFT, 0, Difficulty::Unset},
        {APP_KEY_RIGHT, 1, Difficulty::Unset},
        {APP_KEY_A, 0, Difficulty::Unset},
        {APP_KEY_KP_ENTER, 0, Difficulty::Adaptive},
        {APP_KEY_D, 1, Difficulty::Adaptive},
        {APP_KEY_SPACE, 1, Difficulty::Challenging},
    };
    // The rows share one state, so their order matters: each expects what the rows before it left.
    // The keypad Enter picks box 0 and leaves it highlighted, then D and Space change Adaptive to
    // Challenging.
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(difficulty_picker.highlight, s.highlight) << s.key;
        EXPECT_EQ(player_settings.difficulty, s.difficulty) << s.key;
    }
    EXPECT_FALSE(settings_screen.open);
}

TEST_F(Picker, MouseHighlightsAndALeftClickPicks) {
    // 700 falls in the second box, 660 to 1190.
    mouse(App_Event_Type::Mouse_Move, 700, 400);
    EXPECT_EQ(difficulty_picker.highlight, 1);
    mouse(App_Event_Type::Mouse_Move, 640, 400);  // the gap between the boxes
    EXPECT_EQ(difficulty_picker.highlight, -1);
    mouse(App_Event_Type::Mouse_Down, 100, 300, App_Mouse_Button::Right);
    EXPECT_TRUE(difficulty_unset());
    // The last move cleared the highlight, so this press needs no move over the box first.
    mouse(App_Event_Type::Mouse_Down, 90, 250);  // the edge counts
    EXPECT_EQ(player_settings.difficulty, Difficulty::Adaptive);
    EXPECT_FALSE(difficulty_unset());
}

TEST_F(Picker, FromTheSettingsScreenItGoesBack) {
    player_settings.difficulty = Difficulty::Challenging;
    difficulty_picker_open();
    EXPECT_TRUE(difficulty_picker.open);
    // Opening highlights the difficulty already set; Challenging is box 1.
    EXPECT_EQ(difficulty_picker.highlight, 1);
    key(APP_KEY_ESCAPE);
    EXPECT_FALSE(difficulty_picker.open);
    EXPECT_TRUE(settings_screen.open);
    EXPECT_EQ(player_settings.difficulty, Difficulty::Challenging);

    // Escape left this true, so without the reset the last check would pass even if the pick did
    // not reopen the screen.
    settings_screen.open = false;
    difficulty_picker_open();
    key(APP_KEY_A);
    key(APP_KEY_ENTER);
    EXPECT_EQ(player_settings.difficulty, Difficulty::Adaptive);
    EXPECT_FALSE(difficulty_picker.open);
    EXPECT_TRUE(settings_screen.open);
}

TEST_F(Picker, APickIsRecordedAsTheSwitchRecordsIt) {
    // The fixture resets neither config nor usage_state, so this test puts both back itself.
    const Config saved = config;
    config.service_url = "";  // queued, never sent
    usage_state = Usage_State{};
    usage_state.sharing = true;
    usage_state.id = std::string(32, 'a');
    key(APP_KEY_A);
    key(APP_KEY_ENTER);  // the first pick: from nothing
    difficulty_picker_open();
    key(APP_KEY_D);
    key(APP_KEY_ENTER);  // a change, from what it was
    difficulty_picker_open();
    // Opening has highlighted Challenging, so Enter alone picks it again. That still adds a line,
    // but one without "from".
    key(APP_KEY_ENTER);  // the same again
    std::string queue;
    ASSERT_TRUE(file_read_all(USAGE_QUEUE_PATH, &queue));
    // Challenging is recorded under the word "fixed".
    EXPECT_EQ(queue,
              "{\"schema\":1,\"event\":\"difficulty\",\"difficulty\":\"adaptive\"}\n"
              "{\"schema\":1,\"event\":\"difficulty\",\"difficulty\":\"fixed\",\"from\":\"adaptive\"}\n"
              "{\"schema\":1,\"event\":\"difficulty\",\"difficulty\":\"fixed\"}\n");
    usage_state = Usage_State{};
    config = saved;
}

TEST_F(Picker, ThePointerIsAHandOverABox) {
    mouse(App_Event_Type::Mouse_Move, 700, 400);
    EXPECT_TRUE(app_pointer_is_hand());
    mouse(App_Event_Type::Mouse_Move, 640, 400);
    EXPECT_FALSE(app_pointer_is_hand());
    // Returns to the first box, because from the gap Enter would have nothing to pick and the
    // arrow would already be showing.
    mouse(App_Event_Type::Mouse_Move, 100, 300);
    key(APP_KEY_ENTER);  // a pick puts the arrow back
    EXPECT_FALSE(app_pointer_is_hand());
}

}  // namespace
