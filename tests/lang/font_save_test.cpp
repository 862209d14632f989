// Cycling the font saves the player's settings: the file then records the
// new font (a font file by name), keeps its other lines, and reads back to
// the same choice.
#include <gtest/gtest.h>

#include <string>

#include "lang/font_files.h"
#include "menus/settings.h"
#include "platform/files.h"
#include "shell/app_shell.h"
#include "support/temp_dir.h"

namespace {

TEST(FontSave, CycleWritesTheSettingsFile) {
    Temp_Cwd cwd;
    put_file(SETTINGS_PATH, "window_mode = 2\nfont = 1\nfont_file = gone.ttf\nvolume = 0.5\n");
    Font_Files_State saved = std::move(font_files);
    font_files = Font_Files_State{};
    font_files.files.resize(2);
    font_files.files[0].name = "a.TTF";
    font_files.files[1].name = "b.otf";
    font_cycle(7);
    EXPECT_EQ(font_files.save_asks, 1);
    settings_requests_follow();  // the shell's next step writes them
    EXPECT_EQ(font_files.save_asks, 0);
    std::string text;
    ASSERT_TRUE(file_read_all(SETTINGS_PATH, &text));
    EXPECT_EQ(text.find("font = 1"), std::string::npos) << text;
    EXPECT_EQ(text.find("gone.ttf"), std::string::npos) << text;
    EXPECT_NE(text.find("\nfont = 4\nfont_file = b.otf\n"), std::string::npos) << text;
    // A later start reads the same font back.
    font_files.index = 0;
    settings_read([](std::string_view k, std::string_view v, void*) { font_settings_apply(k, v); }, nullptr);
    EXPECT_EQ(font_files.index, 7);
    // A built-in font is recorded by its index alone.
    font_cycle(-7);
    EXPECT_EQ(font_files.save_asks, 1);
    settings_requests_follow();
    ASSERT_TRUE(file_read_all(SETTINGS_PATH, &text));
    EXPECT_NE(text.find("font = 1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("font_file"), std::string::npos) << text;
    font_files = std::move(saved);
}

}  // namespace
