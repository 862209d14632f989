// Input events: queued while the simulation thread runs and replayed in
// order, dropped under a native dialog or an install; UI units; held keys;
// key presses through the bindings; the controls tab's key capture; the
// settings tabs; the play screen's Escape, place prompt and drags.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "config/keybinds.h"
#include "core/game_status.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "menus/confirm.h"
#include "menus/credits.h"
#include "online/leaderboard.h"
#include "menus/widgets.h"
#include "abilities/spray.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "menus/settings.h"
#include "menus/settings_screen.h"
#include "lang/lang.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "shell/events.h"
#include "state/flash.h"
#include "shell/loading_screen.h"
#include "sim/sim_driver.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "zones/safezone.h"

namespace {

f32 scale_now = 1;
f32 test_scale() { return scale_now; }

App_Event key(App_Event_Type t, i32 code, u32 mods = 0, bool repeat = false) {
    App_Event e;
    e.type = t;
    e.key_code = code;
    e.modifiers = mods;
    e.key_repeat = repeat;
    return e;
}
App_Event down(i32 code, u32 mods = 0) { return key(App_Event_Type::Key_Down, code, mods); }
App_Event up(i32 code, u32 mods = 0) { return key(App_Event_Type::Key_Up, code, mods); }
App_Event mouse(App_Event_Type t, f32 x, f32 y, App_Mouse_Button b = App_Mouse_Button::Left, u32 mods = 0) {
    App_Event e;
    e.type = t;
    e.mouse_x = x;
    e.mouse_y = y;
    e.mouse_button = b;
    e.modifiers = mods;
    return e;
}
App_Event chr(u32 c) {
    App_Event e;
    e.type = App_Event_Type::Char;
    e.char_code = c;
    return e;
}

struct Events_Test : ::testing::Test {
    static void SetUpTestSuite() {
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
    }
    static void TearDownTestSuite() { lang_table.folder = "lang"; }
    void SetUp() override { reset(); }
    void TearDown() override {
        reset();
        event_queue_free();
        binds_requests = Binds_Requests{};
    }
    static void reset() {
        scale_now = 1;
        event_ui_scale = test_scale;
        event_queue.len = 0;
        input = Input_State{};
        tool_state = Tool_State{};
        binds_reset_defaults();
        bind_capture_clear();
        binds_requests = Binds_Requests{};
        config.dev = false;
        game_status = Game_Status{};
        game_status.app_mode = App_Mode::Play;
        settings_screen = Settings_Screen_State{};
        settings_page = Settings_Page{};
        confirm_modal = Confirm_Modal{};
        confirm_release_due = false;
        ingame_menu_open = false;
        native_dialog_up = false;
        sim_request.in_flight = false;
        install_closing = 0;
        hud_flash = Hud_Flash{};
        zone_state.draft.clear();
        tool_state = Tool_State{};
    }
    void send(App_Event e) { event(&e); }
    Key_Bind bound(Bind b) { return binds_state.binds[(int)b]; }
};

TEST_F(Events_Test, QueuedWhileTheSimulationRunsAndReplayedInOrder) {
    sim_request.in_flight = true;
    for (int i = 0; i < 20; i++) send(mouse(App_Event_Type::Mouse_Move, 10.0f * i, 4.0f * i));
    send(down(APP_KEY_W));
    EXPECT_EQ(input.mouse_pos, (V2{0, 0}));  // nothing reached a handler
    EXPECT_FALSE(input.cam_keys_down[Cam_Pan_Up]);
    ASSERT_EQ(event_queue.len, 21);
    EXPECT_GE(event_queue.cap, 21);

    // The frame replays them after the wait, in the UI scale of that moment.
    sim_request.in_flight = false;
    scale_now = 2;
    event_queue_replay();
    EXPECT_EQ(event_queue.len, 0);
    EXPECT_EQ(input.mouse_pos, (V2{95, 38}));  // the last move, halved
    EXPECT_TRUE(input.cam_keys_down[Cam_Pan_Up]);
    App_Event* kept = event_queue.items;
    sim_request.in_flight = true;
    send(up(APP_KEY_W));
    EXPECT_EQ(event_queue.items, kept);  // the storage is kept
    sim_request.in_flight = false;
    event_queue_replay();
    EXPECT_FALSE(input.cam_keys_down[Cam_Pan_Up]);
}

TEST_F(Events_Test, DroppedUnderADialogOrAnInstall) {
    native_dialog_up = true;
    send(down(APP_KEY_W));
    sim_request.in_flight = true;
    send(down(APP_KEY_W));  // not even queued
    EXPECT_EQ(event_queue.len, 0);
    native_dialog_up = false;
    sim_request.in_flight = false;
    event_queue_replay();
    EXPECT_FALSE(input.cam_keys_down[Cam_Pan_Up]);

    install_closing = 2;  // an install's closing frames
    send(down(APP_KEY_W));
    send(mouse(App_Event_Type::Mouse_Move, 5, 5));
    EXPECT_FALSE(input.cam_keys_down[Cam_Pan_Up]);
    EXPECT_EQ(input.mouse_pos, (V2{0, 0}));
    install_closing = 0;
    send(down(APP_KEY_W));
    EXPECT_TRUE(input.cam_keys_down[Cam_Pan_Up]);
}

TEST_F(Events_Test, ClicksInUiUnits) {
    scale_now = 2;
    send(mouse(App_Event_Type::Mouse_Down, 400, 300));
    EXPECT_TRUE(tool_state.box_select);  // no tool armed: a box selection starts
    EXPECT_EQ(tool_state.box_screen, (V2{200, 150}));

    // The pointer is followed in UI units on the screens over the menu too.
    for (bool* open : {&credits.open, &lb_screen.open}) {
        input.mouse_pos = {};
        *open = true;
        send(mouse(App_Event_Type::Mouse_Move, 64, 32));
        *open = false;
        EXPECT_EQ(input.mouse_pos, (V2{32, 16})) << (open == &credits.open ? "credits" : "leaderboard");
    }
}

TEST_F(Events_Test, KeysThroughTheBindings) {
    // An extra mouse button with its modifier fires its binding and lets go on release.
    binds_state.binds[(int)Bind::PanUp] = Key_Bind{KEY_CODE_MOUSE_4, MOD_SHIFT, {}};
    App_Event x4 = mouse(App_Event_Type::Mouse_Down, 10, 10, App_Mouse_Button::Invalid, MOD_SHIFT);
    x4.key_code = KEY_CODE_MOUSE_4;
    send(x4);
    EXPECT_TRUE(input.cam_keys_down[Cam_Pan_Up]);
    EXPECT_FALSE(tool_state.box_select);
    x4.type = App_Event_Type::Mouse_Up;
    send(x4);
    EXPECT_FALSE(input.cam_keys_down[Cam_Pan_Up]);
    binds_reset_defaults();

    send(down(APP_KEY_W));
    send(down(APP_KEY_S, MOD_SHIFT));  // SHIFT+S is zoom out, not pan down
    EXPECT_TRUE(input.cam_keys_down[Cam_Pan_Up]);
    EXPECT_TRUE(input.cam_keys_down[Cam_Zoom_Out]);
    EXPECT_FALSE(input.cam_keys_down[Cam_Pan_Down]);
    // A key up releases every camera key on that key, whatever its modifiers.
    send(up(APP_KEY_S));
    EXPECT_FALSE(input.cam_keys_down[Cam_Zoom_Out]);

    // Keypad Enter and the right-hand shift are their main keys.
    binds_state.binds[(int)Bind::PanLeft] = Key_Bind{APP_KEY_ENTER, 0, {}};
    binds_state.binds[(int)Bind::ZoomIn] = Key_Bind{APP_KEY_LEFT_SHIFT, 0, {}};
    input.cam_keys_down[Cam_Pan_Left] = input.cam_keys_down[Cam_Zoom_In] = true;
    send(up(APP_KEY_KP_ENTER));
    send(up(APP_KEY_RIGHT_SHIFT));
    EXPECT_FALSE(input.cam_keys_down[Cam_Pan_Left]);
    EXPECT_FALSE(input.cam_keys_down[Cam_Zoom_In]);
}

TEST_F(Events_Test, HeldKeysAndFocus) {
    send(down(APP_KEY_RIGHT_SHIFT, MOD_SHIFT));
    EXPECT_TRUE(input.shift_down);
    send(down(APP_KEY_LEFT_ALT, MOD_SHIFT | MOD_ALT));
    EXPECT_TRUE(input.tilt_hold_down);
    send(mouse(App_Event_Type::Mouse_Move, 1, 1, App_Mouse_Button::Invalid, MOD_ALT));
    EXPECT_TRUE(input.tilt_hold_down);
    EXPECT_FALSE(input.shift_down);
    send(up(APP_KEY_RIGHT_ALT));
    EXPECT_FALSE(input.tilt_hold_down);

    binds_state.binds[(int)Bind::PanDrag] = Key_Bind{APP_KEY_H, 0, {}};
    send(down(APP_KEY_H));
    EXPECT_TRUE(input.pan_key_down);
    // Holding the pan key and pressing the left button starts a pan drag.
    App_Event press = mouse(App_Event_Type::Mouse_Down, 50, 60);
    EXPECT_TRUE(held_key_matches(&press, input.pan_key_down));
    event(&press);
    EXPECT_TRUE(input.pan_drag);
    EXPECT_EQ(input.press_pos, (V2{50, 60}));
    EXPECT_FALSE(tool_state.box_select);

    // A move without the left button while a left-button drag runs stamps the
    // stuck-drag clock; a move with it clears the stamp.
    send(mouse(App_Event_Type::Mouse_Move, 70, 60));
    EXPECT_GT(input.stuck_drag_stamp, 0);
    send(mouse(App_Event_Type::Mouse_Move, 71, 60, App_Mouse_Button::Invalid, APP_MOD_LMB));
    EXPECT_EQ(input.stuck_drag_stamp, 0);

    App_Event away;
    away.type = App_Event_Type::Unfocused;
    input.tilt_drag = input.shift_down = true;
    event(&away);
    EXPECT_FALSE(input.pan_key_down || input.shift_down || input.tilt_hold_down || input.tilt_drag);
    EXPECT_TRUE(low_fps_watch.paused);
    away.type = App_Event_Type::Focused;
    low_fps_watch.seconds = 3;
    event(&away);
    EXPECT_FALSE(low_fps_watch.paused);
    EXPECT_EQ(low_fps_watch.seconds, 0);
}

// A dialog opened from anywhere (here as a rule would, outside any event)
// lets go of the play screen's drags before the next event is routed, even
// when it closed again before that.
TEST_F(Events_Test, ADialogOpenedLetsGoOfTheDragsAtTheNextEvent) {
    for (bool closed_first : {false, true}) {
        SCOPED_TRACE(closed_first ? "closed first" : "still open");
        reset();
        binds_state.binds[(int)Bind::PanDrag] = Key_Bind{APP_KEY_H, 0, {}};
        send(down(APP_KEY_H));
        send(mouse(App_Event_Type::Mouse_Down, 50, 60));
        ASSERT_TRUE(input.pan_drag);
        confirm_open("t", "b", nullptr, Bind::None);
        if (closed_first) confirm_modal = Confirm_Modal{};
        EXPECT_TRUE(confirm_release_due);
        send(mouse(App_Event_Type::Mouse_Move, 52, 60, App_Mouse_Button::Invalid, APP_MOD_LMB));
        EXPECT_FALSE(input.pan_drag);
        EXPECT_FALSE(confirm_release_due);
    }
}

// The paratrooper tip comes up as the tool is armed in battle. The click
// that answers it goes to the dialog alone; the pointer the play screen keeps
// follows the moves the dialog took, so the next press sprays where it is.
TEST_F(Events_Test, TheTipDialogTakesItsClickAndThePointerStaysKnown) {
    game_status.game_state = Game_State::Playing;
    tool_state.armed = Tool::Police;
    spray_state = Spray_State{};
    send(mouse(App_Event_Type::Mouse_Move, 30, 40, App_Mouse_Button::Invalid));
    confirm_open("tip", "body", nullptr, Bind::None);
    confirm_modal.ok_only = true;
    confirm_widgets();
    ASSERT_FALSE(widgets.empty());
    const V2 ok = {(widgets[0].x0 + widgets[0].x1) / 2, (widgets[0].y0 + widgets[0].y1) / 2};
    send(mouse(App_Event_Type::Mouse_Move, ok.x, ok.y, App_Mouse_Button::Invalid));
    EXPECT_FLOAT_EQ(input.mouse_pos.x, ok.x);
    EXPECT_FLOAT_EQ(input.mouse_pos.y, ok.y);
    send(mouse(App_Event_Type::Mouse_Down, ok.x, ok.y));
    EXPECT_FALSE(confirm_modal.open);
    EXPECT_FALSE(tool_state.spray_active);
    send(mouse(App_Event_Type::Mouse_Up, ok.x, ok.y));
    EXPECT_FALSE(tool_state.spray_active);
    EXPECT_EQ(tool_state.armed, Tool::Police);
    // A press where the pointer now is, without a move first, starts the spray there.
    send(mouse(App_Event_Type::Mouse_Down, ok.x + 1, ok.y));
    EXPECT_TRUE(tool_state.spray_active);
    EXPECT_FLOAT_EQ(input.mouse_pos.x, ok.x + 1);
    spray_state = Spray_State{};
}

TEST_F(Events_Test, ControlsTabCapture) {
    settings_screen.open = true;
    settings_page.tab = Settings_Tab::Controls;
    auto capture = [](Bind b) {
        bind_capture_clear();
        bind_capture.capturing = b;
    };
    // A modifier pressed first becomes a modifier of the next key.
    capture(Bind::Retry);
    send(down(APP_KEY_RIGHT_CONTROL, MOD_CTRL));
    EXPECT_EQ(bind_capture.pending_modifier, APP_KEY_RIGHT_CONTROL);
    send(down(APP_KEY_K, MOD_CTRL));
    EXPECT_EQ(bound(Bind::Retry), (Key_Bind{APP_KEY_K, MOD_CTRL, {}}));
    EXPECT_EQ(bind_capture.capturing, Bind::None);

    // ...or is bound alone when it is released first.
    capture(Bind::Retry);
    send(down(APP_KEY_RIGHT_SHIFT, MOD_SHIFT));
    send(up(APP_KEY_RIGHT_SHIFT));
    EXPECT_EQ(bound(Bind::Retry), (Key_Bind{APP_KEY_LEFT_SHIFT, 0, {}}));

    // Held-modifier actions want a modifier key.
    capture(Bind::TiltHold);
    send(down(APP_KEY_Q));
    EXPECT_EQ(bind_capture.warning, "This action needs a modifier key: Shift, Ctrl, Alt or Meta.");
    EXPECT_EQ(bound(Bind::TiltHold), bind_defaults()[(int)Bind::TiltHold]);
    capture(Bind::TiltHold);
    send(down(APP_KEY_RIGHT_CONTROL, MOD_CTRL));
    EXPECT_EQ(bound(Bind::TiltHold), (Key_Bind{APP_KEY_LEFT_CONTROL, 0, {}}));

    // Mouse buttons for Cancel; a left click ends the capture.
    capture(Bind::Cancel);
    send(mouse(App_Event_Type::Mouse_Down, 1, 1, App_Mouse_Button::Middle));
    EXPECT_EQ(bound(Bind::Cancel), (Key_Bind{KEY_CODE_MOUSE_MIDDLE, 0, {}}));
    capture(Bind::Ready);
    send(mouse(App_Event_Type::Mouse_Down, 1, 1, App_Mouse_Button::Right));
    EXPECT_EQ(bind_capture.capturing, Bind::None);
    EXPECT_EQ(bound(Bind::Ready), bind_defaults()[(int)Bind::Ready]);

    // A clash opens the conflict; Enter swaps; Escape cancels another.
    capture(Bind::Ready);
    send(down(APP_KEY_Q));
    EXPECT_EQ(bind_capture.conflict.other, Bind::Corridor);
    send(down(APP_KEY_A));  // other keys are ignored while it is open
    EXPECT_EQ(bind_capture.conflict.other, Bind::Corridor);
    send(down(APP_KEY_KP_ENTER));
    EXPECT_EQ(bound(Bind::Ready), (Key_Bind{APP_KEY_Q, 0, {}}));
    EXPECT_EQ(bound(Bind::Corridor), (Key_Bind{APP_KEY_SPACE, 0, {}}));
    capture(Bind::Hold);
    send(down(APP_KEY_Q));
    send(down(APP_KEY_ESCAPE));
    EXPECT_EQ(bind_capture.conflict.other, Bind::None);
    EXPECT_TRUE(settings_screen.open);  // that Escape closed only the prompt
    EXPECT_EQ(bound(Bind::Hold), bind_defaults()[(int)Bind::Hold]);
}

TEST_F(Events_Test, SettingsTabsAndClosing) {
    settings_screen.open = true;
    for (bool dev : {false, true}) {
        config.dev = dev;
        settings_page.tab = Settings_Tab::Gameplay;
        int steps = 0;
        do {
            send(down(APP_KEY_TAB));
            steps++;
        } while (settings_page.tab != Settings_Tab::Gameplay && steps < 20);
        EXPECT_EQ(steps, dev ? 9 : 8);
    }
    Temp_Cwd cwd;  // Escape saves the settings file
    bind_capture.capturing = Bind::Ready;
    settings_page.tab = Settings_Tab::Audio;
    settings_page.slider_grabbed = true;
    send(down(APP_KEY_ESCAPE));
    EXPECT_FALSE(settings_screen.open);
    EXPECT_FALSE(settings_page.slider_grabbed);
    EXPECT_EQ(bind_capture.capturing, Bind::None);
    std::string saved;
    EXPECT_TRUE(file_read_all(SETTINGS_PATH, &saved));

    // The confirm dialog takes keys before the screen.
    settings_screen.open = true;
    static bool yes_ran;
    yes_ran = false;
    confirm_open("", "", [] { yes_ran = true; }, Bind::None);
    send(down(APP_KEY_ESCAPE));
    EXPECT_FALSE(confirm_modal.open);
    EXPECT_FALSE(yes_ran);
    EXPECT_TRUE(settings_screen.open);
    confirm_open("", "", [] { yes_ran = true; }, Bind::None);
    send(down(APP_KEY_Y));
    EXPECT_TRUE(yes_ran);
}

TEST_F(Events_Test, PlayEscapePromptAndLogKey) {
    send(down(APP_KEY_ESCAPE));  // nothing to cancel: the pause menu opens
    EXPECT_TRUE(ingame_menu_open);
    send(down(APP_KEY_W));        // the pause menu takes every event
    EXPECT_FALSE(input.cam_keys_down[Cam_Pan_Up]);
    bool diagnostics = player_settings.diagnostics;
    send(down(APP_KEY_F11));      // the diagnostics key is a developer key
    EXPECT_EQ(player_settings.diagnostics, diagnostics);
    config.dev = true;
    send(down(APP_KEY_F11));
    EXPECT_NE(player_settings.diagnostics, diagnostics);
    config.dev = false;
    send(down(APP_KEY_ESCAPE));
    EXPECT_FALSE(ingame_menu_open);

    // The place prompt opens in dev mode only and swallows the P that opened it.
    send(down(APP_KEY_P));
    EXPECT_FALSE(input.place_prompt.open);
    config.dev = true;
    send(down(APP_KEY_P));
    send(chr('P'));
    ASSERT_TRUE(input.place_prompt.open);
    EXPECT_EQ(input.place_prompt.len, 0);
    for (int i = 0; i < 130; i++) send(chr('a' + i % 26));
    send(chr(0xE9));
    EXPECT_EQ(input.place_prompt.len, 128);
    send(down(APP_KEY_BACKSPACE));
    EXPECT_EQ(input.place_prompt.len, 127);
    send(down(APP_KEY_W));  // keys go to the prompt, not the bindings
    EXPECT_FALSE(input.cam_keys_down[Cam_Pan_Up]);
    send(down(APP_KEY_ESCAPE));
    EXPECT_FALSE(input.place_prompt.open);
    EXPECT_FALSE(ingame_menu_open);

    // The log-stop key with no session log says which key starts one.
    send(down(APP_KEY_F7));
    EXPECT_EQ(flash_text(), "NO SESSION LOG OPEN (Shift+F6 starts one)");
    EXPECT_FLOAT_EQ(hud_flash.time_left, config.warning_line_seconds);
}

TEST_F(Events_Test, EnterAndBackspaceWithALasso) {
    game_status.game_state = Game_State::Planning;
    zone_state.draft = {{1, 1}, {5, 1}};
    send(down(APP_KEY_BACKSPACE));
    EXPECT_EQ(zone_state.draft.size(), 1u);
    // While the lasso draws, a click is a corner instead of a box selection.
    tool_state.zone_draw = Play_Mode::Build;
    send(mouse(App_Event_Type::Mouse_Down, 10, 10));
    EXPECT_FALSE(tool_state.box_select);
}

// A still press and release of the camera-drag button is a right click: still
// means under 5 UI units on each axis, whatever the UI scale.
TEST_F(Events_Test, StillDragButtonReleaseIsARightClickInUiUnits) {
    scale_now = 2;
    game_status.game_state = Game_State::Planning;
    binds_state.binds[(int)Bind::Cancel] = Key_Bind{KEY_CODE_MOUSE_MIDDLE, 0, {}};
    tool_state.zone_draw = Play_Mode::Build;
    zone_state.draft = {{1, 1}, {5, 1}, {5, 5}};
    send(mouse(App_Event_Type::Mouse_Down, 100, 100, App_Mouse_Button::Middle));
    ASSERT_TRUE(input.pan_drag);
    send(mouse(App_Event_Type::Mouse_Up, 108, 100, App_Mouse_Button::Middle));  // 4 units
    EXPECT_EQ(zone_state.draft.size(), 2u);
    send(mouse(App_Event_Type::Mouse_Down, 100, 100, App_Mouse_Button::Middle));
    send(mouse(App_Event_Type::Mouse_Up, 100, 110, App_Mouse_Button::Middle));  // 5 units: a drag
    EXPECT_EQ(zone_state.draft.size(), 2u);
}

}  // namespace
