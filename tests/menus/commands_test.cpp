// The console's settings commands and their replies, and the low-frame-rate
// watchdog's one question.
#include <gtest/gtest.h>

#include "config/config.h"
#include "devtools/console_commands.h"
#include "menus/confirm.h"
#include "menus/low_fps.h"
#include "menus/settings.h"
#include "menus/settings_screen.h"
#include "online/bugreport.h"
#include "online/leaderboard.h"
#include "online/ui_idle.h"
#include "platform/app.h"
#include "platform/files.h"
#include "state/confirm_modal.h"
#include "state/dev_state.h"
#include "state/menu_status.h"
#include "state/flash.h"
#include "shell/startup.h"
#include "support/temp_dir.h"

namespace {

// Each test starts and ends with fresh settings, startup and settings-screen state, since these
// are globals that every console command writes to. `config`, `config_files` and `low_fps_watch`
// are not reset here: a test that changes one of them puts it back itself.
struct Console : ::testing::Test {
    Temp_Cwd cwd;  // every command but "controls" saves
    void SetUp() override {
        // A short window: the UI cannot grow past 100 % and the text stays at 100 %.
        app_set_headless_size(1280, 360);
        // This also clears `low_fps_asked`, so the watchdog's question counts as not yet asked.
        player_settings = Player_Settings{};
        startup = Startup_State{};
        settings_screen = Settings_Screen_State{};
        settings_page = Settings_Page{};
    }
    void TearDown() override {
        player_settings = Player_Settings{};
        startup = Startup_State{};
        settings_screen = Settings_Screen_State{};
        settings_page = Settings_Page{};
        confirm_modal = Confirm_Modal{};
    }
};

TEST_F(Console, SettingCommandsClampSaveAndReply) {
    // `field` points into the live `player_settings`, so reading it after the command sees the
    // value just stored. That value can differ from the one on display: "ui scale 5" is clamped to
    // 2.0 and stored, while the short window still shows 100%.
    struct Case {
        const char* line;
        const f32* field;
        f32 value;
        const char* reply;
    } cases[] = {
        {"ui scale", &player_settings.ui_scale, 1.0f, "UI scale: 100% (showing 100%)"},
        {"ui scale 5", &player_settings.ui_scale, 2.0f, "UI scale: 200% (showing 100%)"},
        {"ui scale 0.1", &player_settings.ui_scale, 0.75f, "UI scale: 75% (showing 75%)"},
        {"flag size 0", &player_settings.flag_size, 0.25f, "flag size: 25%"},
        {"flag brightness 1.5", &player_settings.flag_brightness, 1.5f, "flag brightness: 150%"},
        // "nan" is no number: the default applies.
        {"glow brightness nan", &player_settings.glow_brightness, 1.0f, "glow brightness: 100%"},
        {"unit size 7", &player_settings.unit_size, 3.0f, "unit size: 300%"},
        {"font size 1.5", &player_settings.font_size, 1.5f, "Font size: 150% (showing 100%)"},
    };
    for (const Case& c : cases) {
        // A true return means the line was recognised as a command, not that its number was taken
        // as typed: "unit size 7" succeeds and stores 3.0.
        ASSERT_TRUE(console_run(c.line)) << c.line;
        EXPECT_EQ(*c.field, c.value) << c.line;
        EXPECT_EQ(flash_text(), c.reply) << c.line;
    }
    // The last case left the font size at 1.5, and the file has to hold that setting, not the 100%
    // shown. The line break at the front of the search text ties the match to the start of a line.
    std::string saved;
    ASSERT_TRUE(file_read_all(SETTINGS_PATH, &saved));
    EXPECT_NE(saved.find("\nfont_size = 1.500\n"), std::string::npos);
    // "ui scales" begins with the letters of a real command, so matching on a prefix alone would
    // wrongly accept it.
    EXPECT_FALSE(console_run("ui scales 2"));
    EXPECT_FALSE(console_run("nothing"));
}

TEST_F(Console, ColourVisionSteps) {
    // Without a number the command moves one mode on from the fresh state and wraps after 3.
    for (u8 expect : {1, 2, 3, 0}) {
        console_run("colour vision");
        EXPECT_EQ(startup.color_vision, expect);
    }
    // With a number the mode is set directly: held to 0 through 3, and the fraction dropped, so
    // 2.9 gives 2 where rounding would give 3.
    struct Case {
        const char* line;
        u8 mode;
    } cases[] = {{"colour vision -2", 0}, {"colour vision 7", 3}, {"colour vision 2.9", 2}};
    for (const Case& c : cases) {
        console_run(c.line);
        EXPECT_EQ(startup.color_vision, c.mode) << c.line;
    }
    // Only the first 15 characters are compared, so the mode's own wording is left open.
    EXPECT_EQ(flash_text().substr(0, 15), "colour vision: ");
}

TEST_F(Console, TogglesResetAndControls) {
    console_run("toggle screen shake");
    EXPECT_FALSE(player_settings.screen_shake);
    EXPECT_EQ(flash_text(), "screen shake off");
    std::string saved;
    ASSERT_TRUE(file_read_all(SETTINGS_PATH, &saved));
    EXPECT_NE(saved.find("\nscreen_shake = false\n"), std::string::npos);
    console_run("toggle screen shake");
    EXPECT_TRUE(player_settings.screen_shake);
    ASSERT_TRUE(file_read_all(SETTINGS_PATH, &saved));
    EXPECT_NE(saved.find("\nscreen_shake = true\n"), std::string::npos);
    console_run("toggle reduce flashing");
    EXPECT_EQ(flash_text(), "reduce flashing on");
    // Both flags are raised first because the one command has to clear the two together.
    player_settings.tips_mosh_seen = player_settings.tips_swim_seen = true;
    console_run("reset mosh pit tip");
    EXPECT_FALSE(player_settings.tips_mosh_seen || player_settings.tips_swim_seen);
    EXPECT_EQ(flash_text(), "the mosh pit and swimmer tips show again");
    // A slider still marked as grabbed must be let go when the command opens the page.
    settings_page.slider_grabbed = 80;
    console_run("controls");
    EXPECT_TRUE(settings_screen.open);
    EXPECT_EQ(settings_page.tab, Settings_Tab::Controls);
    EXPECT_EQ(settings_page.slider_grabbed, 0);
}

// The quality toggle lays [graphics_low] over config.ini and takes it off
// again, replies with the new quality and saves it.
TEST_F(Console, LowGraphicsToggleLaysTheBlockOverAndBack) {
    const Config keep = config;
    const Config_Files keep_files = config_files;
    // Each key differs between its own section and the low block, so both laying the block over
    // and taking it off show in `config`.
    ASSERT_TRUE(file_write_all("config.ini", "[glow]\nenabled = true\n[view3d]\nlod_px = 1.5\n"
                                             "[graphics_low]\nglow.enabled = false\nview3d.lod_px = 3.0\n"));
    // The order matters: the second step toggles back from the low level the first one left, and
    // must bring back 1.5 from the file, not keep 3.0.
    struct Step {
        i64 level;
        const char* reply;
        bool glow;
        f32 lod_px;
        const char* saved;
    } steps[] = {{1, "graphics: low", false, 3.0f, "\ngraphics = low\n"},
                 {0, "graphics: high", true, 1.5f, "\ngraphics = high\n"}};
    for (const Step& s : steps) {
        ASSERT_TRUE(console_run("toggle low graphics"));
        EXPECT_EQ(startup.graphics_level, s.level) << s.reply;
        EXPECT_EQ(flash_text(), s.reply);
        EXPECT_EQ(hud_flash.jump_age, -1.0f) << s.reply;  // a plain warning line, no hop
        EXPECT_EQ(config.glow_enabled, s.glow) << s.reply;
        EXPECT_EQ(config.view3d_lod_px, s.lod_px) << s.reply;
        std::string saved;
        ASSERT_TRUE(file_read_all(SETTINGS_PATH, &saved));
        EXPECT_NE(saved.find(s.saved), std::string::npos) << saved;
    }
    config = keep;
    config_files = keep_files;
}

TEST_F(Console, LowFrameRateAsksOnce) {
    const f32 keep_fps = config.low_fps_prompt_fps, keep_s = config.low_fps_prompt_seconds;
    config.low_fps_prompt_fps = 25;
    config.low_fps_prompt_seconds = 60;
    // Feeds equal frames of 1/fps seconds; the extra one makes up for rounding. At 26 fps for 61
    // seconds that is 1587 frames, just past the 60-second window.
    auto play = [](f32 fps, f32 seconds) {
        for (int i = 0; i < (int)(fps * seconds) + 1; i++) low_fps_watchdog(1.0f / fps);
    };
    low_fps_watch = Low_Fps_Watchdog{};
    // 26 and, further down, 24 lie on either side of the limit of 25, so only the second run may
    // ask.
    play(26, 61);
    EXPECT_FALSE(confirm_modal.open);
    const i64 counted = low_fps_watch.frames;
    low_fps_watchdog(1.5f);  // a hitch is neither counted nor timed
    EXPECT_EQ(low_fps_watch.frames, counted);
    low_fps_watch.paused = true;  // the window is away
    low_fps_watchdog(0.5f);
    EXPECT_EQ(low_fps_watch.frames, counted);
    low_fps_watch.paused = false;
    play(24, 61);
    EXPECT_TRUE(confirm_modal.open);
    // The flag is set and saved as the question opens, before any answer.
    EXPECT_TRUE(player_settings.low_fps_asked);
    std::string saved;
    ASSERT_TRUE(file_read_all(SETTINGS_PATH, &saved));
    EXPECT_NE(saved.find("\nlow_fps_asked = true\n"), std::string::npos);
    confirm_answer(120);  // no: nothing changes, and it is never asked again
    EXPECT_EQ(startup.graphics_level, 0);
    play(10, 61);
    EXPECT_FALSE(confirm_modal.open);
    config.low_fps_prompt_fps = keep_fps;
    config.low_fps_prompt_seconds = keep_s;
}

}  // namespace

namespace {

// The watchdog counts no frame while any dialog, screen overlay or panel is
// up: the idle test the usage question waits on too.
TEST_F(Console, LowFrameRateWaitsWhileTheScreenIsNotIdle) {
    // Each flag is raised alone and lowered again before the next, so a failure names the one
    // overlay that was missed.
    const struct {
        const char* what;
        bool* flag;
    } cases[] = {
        {"confirm dialog", &confirm_modal.open}, {"pause menu", &ingame_menu_open},
        {"settings screen", &settings_screen.open}, {"bug report", &bugreport_state.open},
        {"console", &dev_state.console_open},   {"leaderboard screen", &lb_screen.open},
    };
    low_fps_watch = Low_Fps_Watchdog{};
    // The loop proves something only if the screen is idle and a frame counts beforehand; the
    // count of 1 is then the mark that must not move.
    ASSERT_TRUE(ui_idle());
    low_fps_watchdog(0.1f);
    ASSERT_EQ(low_fps_watch.frames, 1);
    for (const auto& c : cases) {
        *c.flag = true;
        EXPECT_FALSE(ui_idle()) << c.what;
        low_fps_watchdog(0.1f);
        EXPECT_EQ(low_fps_watch.frames, 1) << c.what;
        *c.flag = false;
    }
    EXPECT_TRUE(ui_idle());
    low_fps_watch = Low_Fps_Watchdog{};
}

}  // namespace
