// The player's settings file: every key's rule from one table of cases, the
// written file read back to the same settings, the atomic write, and a
// failed save that keeps the last good file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "audio/mixer.h"
#include "config/keybinds.h"
#include "lang/font_files.h"
#include "map/countries.h"
#include "menus/settings.h"
#include "online/usage.h"
#include "platform/files.h"
#include "render/scene.h"
#include "shell/startup.h"
#include "support/temp_dir.h"

namespace {

// Runs lines and whole files through the settings reader and writer and compares the outcome with
// the globals they work on. settings_apply_key spreads its values over player_settings, the audio
// volumes, usage_state, startup, font_files, crt_on and the key binds, and settings_text builds
// the file's text from that state. The fixture therefore resets all of them before and after each
// test. Tests that read or write the file make a Temp_Cwd first, so that SETTINGS_PATH leads into
// a folder of their own.
struct Settings_File : ::testing::Test {
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Static and free of gtest calls, so tests can also use it midway: between the rows of the
    // case table and between saving and reading back. The volumes are the defaults that the
    // damaged-number rows expect.
    static void reset() {
        player_settings = Player_Settings{};
        usage_state = Usage_State{};
        startup = Startup_State{};
        font_files = Font_Files_State{};
        crt_on = false;
        audio_set_volumes(0.8f, 0.6f, 0.9f);
        binds_reset_defaults();
    }
};

// A reference at namespace scope needs no capture, which lets the table's lambdas read the live
// settings through a short name.
const Player_Settings& ps = player_settings;

// The text of the defaults, as the case table's changes-nothing rows compare.
std::string base_text() {
    // settings_text takes no argument and reads the global, so the defaults are swapped in for the
    // call and the current settings put back afterwards.
    Player_Settings keep = player_settings;
    player_settings = Player_Settings{};
    std::string t = settings_text();
    player_settings = keep;
    return t;
}

TEST_F(Settings_File, EachKeyByItsRule) {
    // A row applies one line and then asks holds about the result. The optional earlier line gives
    // the setting another value first, which tells a bad value that falls back to the default from
    // one that leaves the setting alone.
    struct Case {
        const char* key;
        const char* value;
        std::function<bool()> holds;
        const char* before_key = nullptr;  // a line applied first
        const char* before_value = nullptr;
    };
    // Bad values end in one of three ways. Out of range is clamped: a volume of 1.5 becomes 1. A
    // float that cannot be read takes its default: "loud" after 0.5 gives 0.8. A whole number that
    // cannot be read keeps what was there: assist_level "lots" after 7 stays 7. tutorial_done
    // takes the largest 64-bit value, ignores the one above it, and reads an empty value as 0.
    const Case cases[] = {
        {"master_volume", "1.5", [] { return audio_volumes().master == 1.0f; }},
        {"master_volume", "-1", [] { return audio_volumes().master == 0.0f; }},
        {"master_volume", "loud", [] { return audio_volumes().master == 0.8f; }, "master_volume", "0.5"},
        // A value that is no finite number takes the setting's default.
        {"master_volume", "nan", [] { return audio_volumes().master == 0.8f; }, "master_volume", "0.5"},
        {"music_volume", "inf", [] { return audio_volumes().music == 0.6f; }},
        {"sfx_volume", "-nan", [] { return audio_volumes().sfx == 0.9f; }},
        {"sfx_volume", "-2", [] { return audio_volumes().sfx == 0.0f; }},
        {"music_volume", "0.25", [] { return audio_volumes().music == 0.25f; }},
        {"ui_scale", "5", [] { return ps.ui_scale == 2.0f; }},
        {"ui_scale", "0.5", [] { return ps.ui_scale == 0.75f; }},
        {"ui_scale", "abc", [] { return ps.ui_scale == 1.0f; }, "ui_scale", "1.5"},
        {"ui_scale", "nan", [] { return ps.ui_scale == 1.0f; }, "ui_scale", "1.5"},
        {"ui_scale", "1e999", [] { return ps.ui_scale == 1.0f; }},
        {"font_size", "0.5", [] { return ps.font_size == 1.0f; }},
        {"font_size", "0.9", [] { return ps.font_size == 1.0f; }},
        {"flag_size", "9", [] { return ps.flag_size == 3.0f; }},
        {"flag_size", "-inf", [] { return ps.flag_size == 1.0f; }},
        {"flag_brightness", "NAN", [] { return ps.flag_brightness == 1.0f; }, "flag_brightness", "2"},
        {"glow_brightness", "nan", [] { return ps.glow_brightness == 1.0f; }, "glow_brightness", "0.5"},
        {"font_size", "infinity", [] { return ps.font_size == 1.0f; }, "font_size", "2"},
        {"unit_size", "7", [] { return ps.unit_size == 7.0f; }},
        {"unit_size", "x", [] { return ps.unit_size == 1.0f; }, "unit_size", "2"},
        {"unit_size", "inf", [] { return ps.unit_size == 1.0f; }},
        {"assist_level", "-10", [] { return ps.assist_level == -3; }},
        {"assist_level", "250", [] { return ps.assist_level == 100; }},
        {"assist_level", "lots", [] { return ps.assist_level == 7; }, "assist_level", "7"},
        {"assist_wins", "-4", [] { return ps.assist_wins == 0; }},
        {"tips_zone_shows", "3", [] { return ps.tips_zone_shows == 3; }},
        {"tutorial", "no", [] { return !ps.tutorial; }},
        {"tutorial", "TRUE", [] { return !ps.tutorial; }},
        {"camera_intro", "0", [] { return !ps.camera_intro; }},
        {"screen_shake", "on", [] { return ps.screen_shake; }, "screen_shake", "false"},
        {"crt_filter", "TRUE", [] { return !crt_on && ps.crt_chosen; }},
        {"crt_filter", "yes", [] { return crt_on && ps.crt_chosen; }},
        {"difficulty", "Normal", [] { return ps.difficulty == Difficulty::Unset; }, "difficulty", "challenging"},
        {"difficulty", "normal", [] { return ps.difficulty == Difficulty::Adaptive; }},
        {"tutorial_done", "12a4", [] { return ps.tutorial_done == 5; }, "tutorial_done", "5"},
        {"tutorial_done", "", [] { return ps.tutorial_done == 0; }, "tutorial_done", "5"},
        {"tutorial_done", "18446744073709551615", [] { return ps.tutorial_done == UINT64_MAX; }},
        {"tutorial_done", "18446744073709551616", [] { return ps.tutorial_done == 5; }, "tutorial_done", "5"},
        {"tutorial_new", " Sniper , Mortar ,Bogus", [] {
             // Blanks around the commas are trimmed, and the unknown name is dropped without being
             // counted.
             return ps.tutorial_new_count == 2 && ps.tutorial_new[0] == Tool::Sniper && ps.tutorial_new[1] == Tool::Mortar;
         }},
        {"roster_battle", "Bomber Bomber Heli", [] {
             // A tool may stand in a roster once. The second Bomber leaves its slot empty, and
             // Heli keeps the third slot instead of moving up.
             return ps.roster_battle == Roster{Tool::Bomber, Tool::None, Tool::Heli, Tool::None, Tool::None, Tool::None, Tool::None};
         }},
        {"roster_plan", "Heli Sniper ATTeam", [] {
             // Heli, which the battle roster accepts, is refused here and leaves the first slot
             // empty, while Sniper stays second. ATTeam is read as Railgun. The line also sets
             // roster_set, as even an empty one does.
             return ps.roster_plan == Roster{Tool::None, Tool::Sniper, Tool::Railgun} && ps.roster_set;
         }},
        {"roster_plan", "", [] { return ps.roster_plan == Roster{} && ps.roster_set; }},
        {"font", "9", [] { return font_files.index == 5; }},
        {"font_file", "gone.ttf", [] { return font_files.index == 2; }, "font", "2"},
        {"custom_country", "ZZ", [] { return ps.custom_country == -1; }},
        {"custom_country", "US", [] { return ps.custom_country == 0; }},
        // A code the table does not hold is written back as read; one that is
        // no plain word is not (the line must stay one line of one word).
        {"custom_country", "DE", [] { return settings_text().find("\ncustom_country = DE\n") != std::string::npos; }},
        {"custom_country", "US", [] { return settings_text().find("\ncustom_country = US\n") != std::string::npos; },
         "custom_country", "DE"},
        {"custom_country", "D E", [] { return settings_text().find("\ncustom_country = US\n") != std::string::npos; }},
        {"custom_country", "TOOLONGCODE", [] { return settings_text().find("\ncustom_country = US\n") != std::string::npos; }},
        {"usage_id", "0123456789abcdef0123456789abcdef", [] { return usage_state.id.size() == 32; }},
        {"usage_id", "0123456789abcdef0123456789abcde", [] { return usage_state.id.empty(); }},
        {"usage_id", "0123456789abcdef0123456789abcdef0", [] { return usage_state.id.empty(); }},
        {"usage_id", "0123456789ABCDEF0123456789abcdef", [] { return usage_state.id.empty(); }},
        {"tutorial_step", "4", [] { return ps.readied_once; }},
        {"tutorial_step", "3", [] { return !ps.readied_once; }},
        {"window_mode", "windowed", [] { return startup.fullscreen && !startup.window_mode_chosen; }},
        {"bind_ready", "F", [] { return bind_text_format(binds_state.binds[(int)Bind::Ready]) == "F"; }},
        {"welcome_seen", "true", [] { return settings_text() == base_text(); }},
        {"toggle_views", "1", [] { return settings_text() == base_text(); }},
        {"crt", "true", [] { return settings_text() == base_text(); }},
        {"no_such_key", "1", [] { return settings_text() == base_text(); }},
    };
    for (const Case& c : cases) {
        // Each row starts from the defaults, so the order of the rows doesn't matter.
        reset();
        if (c.before_key) settings_apply_key(c.before_key, c.before_value, nullptr);
        settings_apply_key(c.key, c.value, nullptr);
        // The key and value are printed on a failure, since the line number is the same for every
        // row.
        EXPECT_TRUE(c.holds()) << c.key << " = " << c.value;
    }
}

TEST_F(Settings_File, WrittenFileReadsBackTheSame) {
    Temp_Cwd cwd;
    Player_Settings& p = player_settings;
    audio_set_volumes(0.25f, 0.6f, 0.9f);
    p.ui_scale = 1.5f;
    p.unit_size = 2.5f;
    p.camera_intro = false;
    // The highest and lowest of the 64 bits are set: a trip through a double, which holds 53
    // significant bits, would lose the lowest one.
    p.tutorial_done = 0x8000000000000001ull;
    p.tutorial_new_count = 2;
    p.tutorial_new[0] = Tool::Nest;
    p.tutorial_new[1] = Tool::Napalm;
    p.difficulty = Difficulty::Challenging;
    p.assist_level = -2;
    p.tips_units_shows = 4;
    p.roster_battle = Roster{Tool::AC130, Tool::None, Tool::Nuke};
    p.roster_plan = Roster{Tool::Railgun, Tool::Oil};
    p.roster_set = true;
    // The filter and the window mode are written only once they count as chosen, so these flags
    // must be set for their lines to reach the file.
    p.crt_chosen = true;
    crt_on = true;
    usage_state.sharing = true;
    usage_state.id = "00112233445566778899aabbccddeeff";
    startup.window_mode_chosen = true;
    startup.fullscreen = false;
    // An action without a key has to survive the round trip too, and must not come back with its
    // default key.
    binds_state.binds[(int)Bind::Ready] = Key_Bind{};
    ASSERT_TRUE(settings_save());
    std::string first;
    ASSERT_TRUE(file_read_all(SETTINGS_PATH, &first));
    EXPECT_EQ(first, settings_text());
    EXPECT_NE(first.find("\nwindow_mode = windowed\n"), std::string::npos);
    EXPECT_NE(first.find("\nroster_plan = Railgun Oil - - - - -\n"), std::string::npos);
    EXPECT_NE(first.find("\ndifficulty = challenging\n"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the file opens with its heading.
    EXPECT_EQ(first.rfind("# Brindlemark player settings", 0), 0u);

    reset();
    // Set to the opposite of the saved value, so that the false expected below can only have come
    // from the file.
    startup.fullscreen = true;
    // The window mode has a reader of its own, and settings_apply_key leaves that key alone.
    // Restoring everything therefore takes two passes over the file.
    settings_read(early_key_window_mode, nullptr);
    settings_read(settings_apply_key, nullptr);
    // Comparing the whole text covers every setting that is written, including those without a
    // check of their own.
    EXPECT_EQ(settings_text(), first);
    EXPECT_EQ(player_settings.tutorial_done, 0x8000000000000001ull);
    EXPECT_FALSE(startup.fullscreen);

    // Nothing but the file itself is left in the folder.
    std::vector<Dir_Entry> names;
    dir_list("steam_cloud", &names);
    // A temporary file left behind by the save would show up as a second entry.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].name, "settings.ini");
}

// A float line that is no finite number is named on the console, and the
// file written back holds the default, not a silent 0.
TEST_F(Settings_File, DamagedNumberIsNamedAndSavedAsItsDefault) {
    Temp_Cwd cwd;
    // C's own number parsing accepts both words as floats, so they have to be caught by a test for
    // finite values and not as unreadable text.
    put_file(SETTINGS_PATH, "master_volume = nan\nui_scale = inf\n");
    testing::internal::CaptureStdout();
    settings_read(settings_apply_key, nullptr);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("settings: master_volume = nan is not a number; it keeps its default 0.800"), std::string::npos)
        << said;
    EXPECT_NE(said.find("settings: ui_scale = inf is not a number; it keeps its default 1.000"), std::string::npos)
        << said;
    const std::string text = settings_text();
    EXPECT_NE(text.find("\nmaster_volume = 0.800\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nui_scale = 1.000\n"), std::string::npos) << text;
}

TEST_F(Settings_File, UnsetChoicesAreNotWritten) {
    std::string t = settings_text();
    EXPECT_EQ(t.find("window_mode"), std::string::npos);
    EXPECT_EQ(t.find("crt_filter"), std::string::npos);
    EXPECT_EQ(t.find("difficulty"), std::string::npos);
    EXPECT_EQ(t.find("usage_id"), std::string::npos);
    // The roster is written even though nobody has chosen one, unlike the four settings above.
    EXPECT_NE(t.find("\nroster_plan = Garrison Sniper Mortar Nest Mine C4 Battleship\n"), std::string::npos);
    EXPECT_NE(t.find("\ntutorial_new = \n"), std::string::npos);
    // Only the lower-case word counts as true, so this turns the filter off. It still counts as a
    // choice, which is why the line now appears.
    settings_apply_key("crt_filter", "TRUE", nullptr);
    EXPECT_NE(settings_text().find("\ncrt_filter = false\n"), std::string::npos);
    // The size stays 7 in memory, as the case table shows, and is limited to 3 only when the text
    // is written.
    player_settings.unit_size = 7;
    EXPECT_NE(settings_text().find("\nunit_size = 3.000\n"), std::string::npos);
}

TEST_F(Settings_File, FailedSaveKeepsTheLastFile) {
    Temp_Cwd cwd;
    // The last good file has to be in place before the limit below is set.
    put_file(SETTINGS_PATH, "ui_scale = 1.250\n");
    // A file size limit below the text's size makes the write fail part-way.
    struct rlimit old;
    // Kept so that the whole process gets its old limit back; the limit applies to every file it
    // writes, not just this one.
    getrlimit(RLIMIT_FSIZE, &old);
    struct sigaction ign = {}, prev = {};
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error that settings_save can report.
    ign.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ign, &prev);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, so the old value can be restored without
    // special rights.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStdout();
    bool saved = settings_save();
    // The limit is lifted before the output is collected and before any check runs, because gtest
    // catches stdout in a file that the limit would cover as well.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &prev, nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(saved);
    EXPECT_NE(out.find("save: could not write steam_cloud/settings.ini"), std::string::npos) << out;
    std::string text;
    ASSERT_TRUE(file_read_all(SETTINGS_PATH, &text));
    // The old content is whole, so the failed write never touched the file itself.
    EXPECT_EQ(text, "ui_scale = 1.250\n");
    std::vector<Dir_Entry> names;
    dir_list("steam_cloud", &names);
    // The half-written text is gone too, leaving the settings file as the only entry.
    EXPECT_EQ(names.size(), 1u);
}

TEST_F(Settings_File, CountrySelectSavesOnChange) {
    Temp_Cwd cwd;
    settings_apply_key("custom_country", "ZZ", nullptr);  // kept as read while unknown
    // Reading an unknown code gives -1, so the selection that follows is a real change and must
    // save.
    ASSERT_EQ(ps.custom_country, -1);
    country_select("DE");
    EXPECT_EQ(ps.custom_country, country_index("DE"));
    std::string text;
    ASSERT_TRUE(file_read_all(SETTINGS_PATH, &text));
    EXPECT_NE(text.find("\ncustom_country = DE\n"), std::string::npos);
    // The same country again writes nothing.
    std::remove(SETTINGS_PATH);
    // The file was removed first, so its absence afterwards proves that nothing was saved.
    country_select("DE");
    EXPECT_FALSE(file_read_all(SETTINGS_PATH, &text));
    // A code the table does not hold selects the first row.
    country_select("ZZ");
    // Selecting an unknown code differs from reading one: it falls to row 0, which is US, and
    // being a change it is saved at once.
    EXPECT_EQ(ps.custom_country, 0);
    ASSERT_TRUE(file_read_all(SETTINGS_PATH, &text));
    EXPECT_NE(text.find("\ncustom_country = US\n"), std::string::npos);
}

}  // namespace
