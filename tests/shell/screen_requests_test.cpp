// What the rules ask of the screens, carried out by the shell's steps: each
// request once, the settings file only in its own step (once however often it
// was asked for, a failed write still told) and at shutdown.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "campaign/scenario_list.h"
#include "config/config.h"
#include "core/game_status.h"
#include "globe/globe_file.h"
#include "globe/globe_screen.h"
#include "globe/globe_view.h"
#include "menus/loadout_input.h"
#include "menus/settings.h"
#include "platform/files.h"
#include "shell/events.h"
#include "shell/screen_requests.h"
#include "sim/sim_driver.h"
#include "state/flash.h"
#include "state/player_settings.h"
#include "campaign/save_files.h"
#include "state/screen_requests.h"
#include "support/temp_dir.h"

namespace {

struct Screen_Requests_Test : ::testing::Test {
    Temp_Cwd cwd;  // a settings save writes here
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        screen_requests = Screen_Requests{};
        game_status = Game_Status{};
        game_status.app_mode = App_Mode::Menu;
        globe_view = Globe_View{};
        loadout_ui = Loadout_Ui{};
        player_settings = Player_Settings{};
        hud_flash = Hud_Flash{};
        save_notices = Save_Notices{};
        menu_selected = -1;
        config.dev = false;
    }
};

TEST_F(Screen_Requests_Test, EachRequestIsCarriedOutOnceByTheNextStep) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::function<bool()> done;  // the request's effect is there
        std::function<void()> undo;  // takes the effect back, so that a second step shows none
    };
    const Case cases[] = {
        {"the loadout screen's record cleared",
         [] {
             loadout_ui.keyboard = true;
             loadout_ui.focus_row = 2;
             loadout_ui.pointer = {40, 30};
             screen_requests.loadout_clear = true;
         },
         [] { return !loadout_ui.keyboard && loadout_ui.focus_row == 0 && loadout_ui.pointer == V2{}; },
         [] { loadout_ui.keyboard = true; }},
        {"the globe dives into the selected entry's pin",
         [] {
             globe_view.pins.assign(1, Globe_Pin{});
             globe_view.pins[0].entry = 0;
             globe_view.pins[0].lon = 13.25;
             globe_view.turn_active = true;
             menu_selected = 0;
             screen_requests.globe_dive = true;
         },
         [] { return globe_view.dive && globe_view.dive_pin == 0 && !globe_view.turn_active; },
         [] { globe_view.dive = false; }},
        {"the debug dump (outside a stage: only its word)",
         [] { screen_requests.debug_dump = true; },
         [] { return flash_text() == "debug dump: start a map first"; },
         [] { hud_flash = Hud_Flash{}; }},
        {"home: the globe's list, or the plain menu without the globe's file",
         [] { screen_requests.home_enter = true; },
         [] {
             const App_Mode home = globe_data.loaded ? App_Mode::Globe : App_Mode::Menu;
             return !screen_requests.home_enter && game_status.app_mode == home;
         },
         [] { game_status.app_mode = App_Mode::Menu; }},
        {"the live game follows a configuration the rules reloaded",
         [] {
             config.dev = true;  // the follow's own word, shown to a developer
             screen_config_follow(0);
         },
         [] { return flash_text() == "CONFIG RELOADED (config.ini + balance.ini)"; },
         [] { hud_flash = Hud_Flash{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.raise();
        EXPECT_FALSE(c.done());
        screen_requests_run();
        EXPECT_TRUE(c.done());
        c.undo();
        const bool before = c.done();
        screen_requests_run();  // asked once, done once
        EXPECT_EQ(c.done(), before);
    }
}

TEST_F(Screen_Requests_Test, TheSettingsWaitForTheirOwnStep) {
    player_settings.ui_scale = 1.5f;
    screen_requests.settings_save = true;
    screen_requests_run();  // after an event or a rule step: not yet
    EXPECT_FALSE(path_exists(SETTINGS_PATH));
    EXPECT_TRUE(screen_requests.settings_save);
    ASSERT_TRUE(settings_save_pending());
    EXPECT_FALSE(screen_requests.settings_save);
    std::string text;
    ASSERT_TRUE(file_read_all(SETTINGS_PATH, &text));
    EXPECT_NE(text.find("\nui_scale = 1.500\n"), std::string::npos) << text;
    // Nothing asked: nothing written, and the answer is a success.
    ASSERT_TRUE(file_delete(SETTINGS_PATH));
    EXPECT_TRUE(settings_save_pending());
    EXPECT_FALSE(path_exists(SETTINGS_PATH));
}

TEST_F(Screen_Requests_Test, AFailedSaveAskedTwiceIsTriedOnceAndTold) {
    ASSERT_TRUE(file_write_all("steam_cloud", "a file where the folder belongs"));
    screen_requests.settings_save = true;
    screen_requests.settings_save = true;
    EXPECT_FALSE(settings_save_pending());
    ASSERT_EQ(save_notices.failed.size(), 1u);
    EXPECT_EQ(save_notices.failed[0], SETTINGS_PATH);
    // Not tried again every frame: the next change asks anew.
    EXPECT_TRUE(settings_save_pending());
    EXPECT_EQ(save_notices.failed.size(), 1u);
}

TEST_F(Screen_Requests_Test, ShutdownWritesWhatIsStillPending) {
    screen_requests.settings_save = true;
    screen_requests.debug_dump = true;
    screen_requests.home_enter = true;  // a screen change means nothing at shutdown
    screen_requests_shutdown();
    EXPECT_TRUE(path_is_file(SETTINGS_PATH));
    EXPECT_FALSE(screen_requests.debug_dump);
    EXPECT_EQ(flash_text(), "debug dump: start a map first");
    EXPECT_TRUE(screen_requests.home_enter);
}

// A request an event's handler raised is carried out before the event
// returns: the next event meets the screen it asked for.
TEST_F(Screen_Requests_Test, AnEventCarriesOutTheScreensRequests) {
    sim_request.in_flight = false;
    game_status.app_mode = App_Mode::Play;
    f32 (*const kept_scale)() = event_ui_scale;
    event_ui_scale = [] { return 1.0f; };
    loadout_ui.keyboard = true;
    screen_requests.loadout_clear = true;
    screen_requests.settings_save = true;
    App_Event e;
    e.type = App_Event_Type::Mouse_Move;
    event_handle(&e);
    event_ui_scale = kept_scale;
    EXPECT_FALSE(loadout_ui.keyboard);
    EXPECT_FALSE(screen_requests.loadout_clear);
    EXPECT_TRUE(screen_requests.settings_save);  // the frame writes it
    EXPECT_FALSE(path_exists(SETTINGS_PATH));
}

// A screen leaves the run for home at once; what it opens next (the editor
// from the console) is not taken back by a home request left pending.
TEST_F(Screen_Requests_Test, AScreensLeaveGoesHomeAtOnce) {
    game_status.app_mode = App_Mode::Play;
    globe_leave_run();
    EXPECT_FALSE(screen_requests.home_enter);
    EXPECT_EQ(game_status.app_mode, globe_data.loaded ? App_Mode::Globe : App_Mode::Menu);
    game_status.app_mode = App_Mode::Editor;
    screen_requests_run();
    EXPECT_EQ(game_status.app_mode, App_Mode::Editor);
}

}  // namespace
