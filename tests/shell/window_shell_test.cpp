/*
 * Checks the window-side helpers by setting global state, calling one function and reading back
 * the globals, its result or what it left outside the process. Text scaling, message conversion
 * and closing the picker are checked in memory. The folder opener is run for real against a script
 * put first on PATH, and the title passes through a live SDL window whose frame callback stores it
 * in seen_title. Tests put back shared state such as PATH or the title text where they changed it.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>

#include "tips/difficulty_picker.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/process.h"
#include "menus/settings_screen.h"
#include "state/window_shell.h"

namespace {

TEST(Window_Shell, TextScaleRebuildsOnlyOnChange) {
    text_frame = Text_Frame_State{};
    const f32 nan = std::nanf("");
    // Steps run in order on one text_frame, since each result depends on the scale applied before
    // it. The product is clamped before it is compared: 0.1 gives 0.25 and rebuilds, then 0.2 also
    // gives 0.25 and does not.
    struct Step {
        f32 hud, font_height;
        bool rebuilt;
        f32 scale;  // applied scale afterwards (NaN skipped)
    } steps[] = {
        {1, 1, true, 1},        // first panel always applies one
        {1, 1, false, 1},       // unchanged
        {2, 0.5f, false, 1},    // same product
        {1, 2, true, 2},
        {0.1f, 1, true, 0.25f}, // clamped low
        {0.2f, 1, false, 0.25f},
        {10, 1, true, 4},       // clamped high
        {8, 1, false, 4},
        {nan, 1, true, nan},    // not a number: always re-applied
        {nan, 1, true, nan},
        {1, 1, true, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(text_frame_begin(s.hud, s.font_height), s.rebuilt) << s.hud << " x " << s.font_height;
        // NaN equals nothing, itself included, so EXPECT_EQ would fail even when text_scale holds
        // NaN.
        if (!std::isnan(s.scale)) {
            EXPECT_EQ(text_frame.text_scale, s.scale);
        }
    }
}

TEST(Window_Shell, GpuLostWideConverts) {
    lang_table.codepage = Codepage::Unicode;
    // Starts non-empty to show that an empty message clears the output instead of leaving it
    // alone.
    std::string out = "junk";
    EXPECT_TRUE(gpu_lost_wide("", &out));
    EXPECT_EQ(out, "");
    // The literal is split because a hex escape takes in every hex digit after it, and the f of
    // "fik" is one.
    EXPECT_TRUE(gpu_lost_wide("Gr\xC3\xA4" "fik", &out));
    EXPECT_EQ(out, "Gr\xC3\xA4" "fik");
}

TEST(Window_Shell, DifficultyPickerCloseReturnsToSettings) {
    difficulty_picker.open = true;
    settings_screen = Settings_Screen_State{};
    settings_page = Settings_Page{};
    // The grab and the hidden pointer start opposite to the expected result, so closing must clear
    // both.
    settings_page.slider_grabbed = true;
    pointer_hidden = true;
    difficulty_picker_close();
    EXPECT_FALSE(difficulty_picker.open);
    EXPECT_TRUE(settings_screen.open);
    EXPECT_FALSE(settings_page.slider_grabbed);
    EXPECT_FALSE(pointer_hidden);
    EXPECT_TRUE(app_mouse_shown());
    settings_screen = Settings_Screen_State{};
    settings_page = Settings_Page{};
}

TEST(Window_Shell, OpenFolderSpawnsOpenerWithoutShell) {
    char tmpl[] = "/tmp/bm_open_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    // Copied into a string because a later setenv may invalidate the pointer getenv returned.
    std::string old_path = getenv("PATH") ? getenv("PATH") : "";
    // No opener on PATH: false.
    setenv("PATH", dir.c_str(), 1);
    EXPECT_FALSE(open_folder_windows("/tmp"));
    // A stand-in opener that records its arguments, one per line.
    std::string log = dir + "/args.txt";
    // Appending lets both openers write to one log without either wiping the other's lines.
    std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " + log + "; done\n";
    ASSERT_TRUE(file_write_all(dir + "/xdg-open", script));
    chmod((dir + "/xdg-open").c_str(), 0755);
    setenv("PATH", (dir + ":" + old_path).c_str(), 1);
    EXPECT_FALSE(open_folder_windows(""));
    EXPECT_TRUE(open_folder_windows("/some folder/$(touch x); y"));
    EXPECT_TRUE(open_folder_windows("--help"));
    setenv("PATH", old_path.c_str(), 1);
    std::string got;
    // The two openers run detached and may finish in either order: wait for both.
    auto both_seen = [&] {
        // "--help\n" also matches "./--help\n", so the wait ends with either form and the check
        // below decides which one arrived.
        return file_read_all(log, &got) && got.find("--help\n") != std::string::npos &&
               got.find("; y\n") != std::string::npos;
    };
    // Gives up after 500 waits of 10 ms, about 5 s; the checks below then fail and print the log.
    for (int i = 0; i < 500 && !both_seen(); i++) SDL_Delay(10);
    // Arguments arrive untouched, one each; an option-like path cannot pose as an option.
    EXPECT_NE(got.find("/some folder/$(touch x); y\n"), std::string::npos) << got;
    EXPECT_NE(got.find("./--help\n"), std::string::npos) << got;
    EXPECT_FALSE(path_exists(dir + "/x"));
    dir_remove_tree(dir);
}

// The title is set on a live (offscreen) window and read back.
std::string seen_title;
// Runs inside app_run, while the window exists. The title is copied before app_quit ends the loop,
// as SDL owns the returned text.
void title_frame() {
    window_title_update();
    seen_title = SDL_GetWindowTitle((SDL_Window*)app_native_window());
    app_quit();
}

TEST(Window_Shell, TitleCutToWholeCharactersWithin255Bytes) {
    // Must be set before app_run, because SDL picks its video driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    lang_table.codepage = Codepage::Unicode;
    std::string long_title;
    for (int i = 0; i < 150; i++) long_title += "\xC3\xA9";  // 300 bytes of e-acute
    // Each character takes 2 bytes, so 127 of them make 254 and a 128th would need 256. With a
    // leading "a" the same 127 fill exactly 255.
    struct Case {
        std::string text;
        std::string want;
    } cases[] = {
        {"Brindlemark", "Brindlemark"},
        {long_title, long_title.substr(0, 254)},  // 255 would split a character
        {"a" + long_title, ("a" + long_title).substr(0, 255)},
    };
    for (const Case& c : cases) {
        lang_table.texts["game.window_title"] = std::make_unique<std::string>(c.text);
        App_Desc d;
        d.frame_cb = title_frame;
        d.width = 64;
        d.height = 64;
        // Stops here on failure, since seen_title could still hold the previous row's title.
        ASSERT_EQ(app_run(&d), 0);
        EXPECT_EQ(seen_title, c.want);
    }
    lang_table.texts.erase("game.window_title");
}

}  // namespace
