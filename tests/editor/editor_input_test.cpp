// The editor's input: dialogs' typed text, the Esc cascade, the keys that
// arm tools, switch views and step the snap, the wheel and the pan keys, and
// the ways out of the document (a new map, back to the menu).
#include <gtest/gtest.h>

#include <string>

#include "core/game_status.h"
#include "editor/builder_frame.h"
#include "editor/editor_input.h"
#include "editor/editor_open.h"
#include "editor/editor_state.h"
#include "editor/editor_toolbar.h"
#include "editor/editor_ui.h"
#include "install/builder.h"
#include "config/config.h"
#include "lang/lang.h"
#include "mods/mods.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "support/temp_dir.h"

namespace {

struct Editor_Input : ::testing::Test {
    Camera saved_camera = camera;
    Camera_Window saved_window = camera_window;
    Input_State saved_input = input;
    App_Mode saved_mode = game_status.app_mode;
    void SetUp() override {
        editor = Editor_State{};
        camera_window = {1280, 800, 1};
    }
    void TearDown() override {
        editor = Editor_State{};
        builder_reset();
        camera = saved_camera;
        camera_window = saved_window;
        input = saved_input;
        game_status.app_mode = saved_mode;
    }
};

App_Event key(i32 code, u32 mods = 0, bool repeat = false) {
    App_Event e;
    e.type = App_Event_Type::Key_Down;
    e.key_code = code;
    e.modifiers = mods;
    e.key_repeat = repeat;
    return e;
}

App_Event chr(char c) {
    App_Event e;
    e.type = App_Event_Type::Char;
    e.char_code = (u32)(unsigned char)c;
    return e;
}

void type(std::string_view s) {
    for (char c : s) editor_event(chr(c), {});
}

}  // namespace

TEST_F(Editor_Input, DialogsTakeTheirOwnText) {
    editor.modal = Ed_Modal::Height;
    type("12a.5");
    EXPECT_EQ(editor.name_buf, "12.5");
    editor_event(key(APP_KEY_BACKSPACE, 0, true), {});
    editor_event(key(APP_KEY_BACKSPACE, 0, true), {});
    EXPECT_EQ(editor.name_buf, "12");

    editor.modal = Ed_Modal::Name;
    editor.name_buf.clear();
    type(std::string(100, 'x'));
    EXPECT_EQ(editor.name_buf.size(), ED_NAME_MAX);

    for (Ed_Modal m : {Ed_Modal::Open, Ed_Modal::Help}) {
        editor.modal = m;
        editor_event(key(APP_KEY_ENTER), {});
        EXPECT_EQ(editor.modal, m);
    }
    editor.modal = Ed_Modal::Welcome;
    type("a");
    editor_event(key(APP_KEY_ENTER), {});
    EXPECT_EQ(editor.welcome_buf, "a\n");
    // Keys meant for the map do nothing while a dialog is open; Esc closes it.
    editor_event(key(APP_KEY_3), {});
    EXPECT_EQ(editor.tool, Ed_Tool::Select);
    editor_event(key(APP_KEY_ESCAPE), {});
    EXPECT_EQ(editor.modal, Ed_Modal::None);
}

TEST_F(Editor_Input, NamingTheMapKeepsTheTypedTitleAndAFileSafeName) {
    editor.map_stem = "old";
    editor_event(key(APP_KEY_S, APP_MOD_CTRL | APP_MOD_SHIFT), {});
    ASSERT_EQ(editor.modal, Ed_Modal::Name);
    EXPECT_EQ(editor.name_buf, "old");
    editor.name_buf.clear();
    type("My Town #2");
    editor_event(key(APP_KEY_ENTER), {});
    EXPECT_EQ(editor.modal, Ed_Modal::None);
    EXPECT_EQ(editor.map_stem, "my_town_2");
    EXPECT_EQ(editor.display_name, "My Town #2");
    EXPECT_EQ(editor.name_then, 0);
}

TEST_F(Editor_Input, KeysArmToolsSwitchViewsAndStepSnap) {
    editor_event(key(APP_KEY_3), {});
    EXPECT_EQ(editor.tool, Ed_Tool::Building);
    editor_event(key(APP_KEY_K), {});
    EXPECT_EQ(editor.tool, Ed_Tool::Slice);
    // Esc leaves any tool but Select for Select.
    editor_event(key(APP_KEY_ESCAPE), {});
    EXPECT_EQ(editor.tool, Ed_Tool::Select);
    // A held key's repeats pass only for the arrows and Backspace.
    editor_event(key(APP_KEY_4, 0, true), {});
    EXPECT_EQ(editor.tool, Ed_Tool::Select);

    editor_event(key(APP_KEY_H), {});
    EXPECT_TRUE(editor.heights_view && editor.buildings_changed);
    editor_event(key(APP_KEY_T), {});
    EXPECT_TRUE(editor.types_view && !editor.heights_view);

    ASSERT_EQ(editor.snap_index, 2);
    editor_event(key(APP_KEY_G), {});
    EXPECT_EQ(editor.status, lang_fill("editor.status.snap_on", {{"m", "5"}}));
    editor_event(key(APP_KEY_G), {});
    editor_event(key(APP_KEY_G), {});
    EXPECT_EQ(editor.snap_index, 0);
    EXPECT_EQ(editor.status, lang_get("editor.status.snap_off"));
    EXPECT_EQ(editor_snap_m(9), 10);
}

TEST_F(Editor_Input, WheelZoomsOverTheMapOnlyAndPanKeysMoveTheCamera) {
    camera.zoom = camera.zoom_target = 2;
    App_Event w;
    w.type = App_Event_Type::Mouse_Scroll;
    w.scroll_y = 1;
    w.mouse_x = 100;  // over the tool column
    w.mouse_y = 400;
    editor_event(w, {});
    EXPECT_FLOAT_EQ(camera.zoom_target, 2);
    w.mouse_x = 640;
    editor_event(w, {});
    EXPECT_FLOAT_EQ(camera.zoom_target, 2.2f);

    camera.zoom = camera.zoom_target = 1;
    camera.centre = {0, 0};
    editor_event(key(APP_KEY_D), {});
    builder_frame_clocks(0.5f);
    EXPECT_GT(camera.centre.x, 0);
    // Left and right together cancel, and leave a glide running.
    editor_event(key(APP_KEY_A), {});
    camera.glide_on = true;
    camera.glide_delay = 100;  // the glide waits: nothing moves the camera
    V2 was = camera.centre;
    builder_frame_clocks(0.5f);
    EXPECT_EQ(camera.centre.x, was.x);
    EXPECT_TRUE(camera.glide_on);
    // An open dialog forgets the held keys.
    editor.modal = Ed_Modal::Help;
    builder_frame_clocks(0.1f);
    EXPECT_FALSE(editor.pan_left || editor.pan_right);
}

TEST_F(Editor_Input, CtrlNStartsAnEmptyMapAndExitGoesToTheMenu) {
    Temp_Cwd cwd;
    builder.buildings.push_back({});
    camera.zoom = 7;
    editor_event(key(APP_KEY_N, APP_MOD_CTRL), {});
    EXPECT_TRUE(builder.buildings.empty());
    EXPECT_EQ(builder.stages.size(), 1u);
    EXPECT_EQ(editor.status, lang_get("editor.status.new"));
    EXPECT_FLOAT_EQ(camera.zoom, 1.5f);

    game_status.app_mode = App_Mode::Editor;
    editor_do((u8)Ed_Act::Exit, 0);
    EXPECT_EQ(game_status.app_mode, App_Mode::Menu);
}

TEST_F(Editor_Input, WhileASaveRunsOnlyReleasesAndMovesCount) {
    editor_event(key(APP_KEY_D), {});
    ASSERT_TRUE(editor.pan_right);
    editor.save_running = true;
    camera.zoom_target = 2;
    editor_event(key(APP_KEY_3), {});
    App_Event w;
    w.type = App_Event_Type::Mouse_Scroll;
    w.scroll_y = 1;
    w.mouse_x = 640;
    w.mouse_y = 400;
    editor_event(w, {});
    EXPECT_EQ(editor.tool, Ed_Tool::Select);
    EXPECT_FLOAT_EQ(camera.zoom_target, 2);
    App_Event up = key(APP_KEY_D);
    up.type = App_Event_Type::Key_Up;
    editor_event(up, {});
    EXPECT_FALSE(editor.pan_right);
    App_Event mv;
    mv.type = App_Event_Type::Mouse_Move;
    mv.mouse_x = 300;
    mv.mouse_y = 200;
    editor_event(mv, {});
    EXPECT_EQ(input.mouse_pos.x, 300);
}

// A mod edited while the editor is open reaches the configuration at the
// editor's hot reload, which reports no mod: the game's next reload does not
// name it again.
TEST_F(Editor_Input, HotReloadTakesAnEditedModAndReportsItNoMore) {
    Temp_Cwd cwd;
    const Config keep = config;
    put_file("steam_cloud/mods/fast.ini", "zombie.speed = 40\n", 1000);
    mods_state = Mods_State{};
    mods_settings_apply("mod", "own fast");
    mods_scan();
    mods_state.free_play = true;  // modded play, where own mods hot-reload
    ASSERT_TRUE(mods_state.active);
    const i64 first = mods_state.mods[0].mtime;
    put_file("steam_cloud/mods/fast.ini", "zombie.speed = 50\n", 2000);
    builder_frame(0.5f);
    EXPECT_NE(mods_state.mods[0].mtime, first) << "read again";
    EXPECT_FALSE(mods_state.mods[0].changed);
    mods_state = Mods_State{};
    config = keep;
}
