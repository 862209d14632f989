// The CRT tuning panel: its click bands and drags, DEFAULTS, and SAVE (the
// [crt] lines rewritten in place through an atomic write; a config.ini that
// cannot be read or has no line for a value is reported as a failure and
// left as it was).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "core/game_status.h"
#include "hud/crt_panel.h"
#include "lang/lang.h"
#include "menus/widgets.h"
#include "platform/files.h"
#include "render/scene.h"
#include "state/flash.h"
#include "support/temp_dir.h"
#include "text/ui_layers.h"

namespace {

const char* STOCK =
    "# top\r\n"
    "[crt]\r\n"
    "# The CRT post-effect.\r\n"
    "enabled = false\r\n"
    "warp = 0    # screen curvature\r\n"
    "mask_dark = 0.5\r\n"
    "mask_light = 1.5\r\n"
    "mask_size = 1 # output pixels per shadow-mask cell\r\n"
    "brightness = 1.2\r\n"
    "flip_y = true\r\n"
    "[dots]\r\n"
    "warp = 7\r\n";

struct Crt_Panel : ::testing::Test {
    Temp_Cwd cwd;
    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini());
        crt_switch_init(false);
        hud_flash = Hud_Flash{};
        game_status = Game_Status{};
        game_status.app_mode = App_Mode::Play;
        ui_layers.crt_panel_open = false;
    }
    void TearDown() override {
        ui_layers.crt_panel_open = false;
        crt_switch_init(false);
        config_defaults(config);
        game_status = Game_Status{};
    }
    static std::string read(const char* path = "config.ini") {
        std::string s;
        file_read_all(path, &s);
        return s;
    }
    static bool failed() {
        for (const char* k : {"hud.crt_save_unreadable", "hud.crt_save_no_keys", "hud.crt_save_unwritable"})
            if (flash_text() == lang_get(k)) return true;
        return false;
    }
};

TEST_F(Crt_Panel, SaveRewritesTheCrtLinesInPlaceAtomically) {
    put_file("config.ini", STOCK);
    struct stat before {};
    ASSERT_EQ(stat("config.ini", &before), 0);
    config.crt_warp = 0.05f;
    config.crt_mask_size = 1;
    crt_on = true;
    ASSERT_TRUE(crt_panel_save());
    EXPECT_EQ(flash_text(), lang_get("hud.crt_saved"));
    // Each line keeps its own line end.
    EXPECT_EQ(read(),
              "# top\r\n"
              "[crt]\r\n"
              "# The CRT post-effect.\r\n"
              "enabled = true\r\n"
              "warp = 0.0500   # screen curvature\r\n"
              "mask_dark = 0.500\r\n"
              "mask_light = 1.500\r\n"
              "mask_size = 1.000   # output pixels per shadow-mask cell\r\n"
              "brightness = 1.200\r\n"
              "flip_y = true\r\n"
              "[dots]\r\n"
              "warp = 7\r\n");
    EXPECT_TRUE(config.crt_enabled);
    EXPECT_TRUE(crt_enabled_seen);
    // Written through a new file renamed over the old one, leaving nothing beside it.
    struct stat after {};
    ASSERT_EQ(stat("config.ini", &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    std::vector<Dir_Entry> files;
    ASSERT_TRUE(dir_list(".", &files));
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(Crt_Panel, SaveRewritesEveryLineTheConfigurationReadsAsACrtKeyAndKeepsLineEnds) {
    // Mixed line ends and none after the last line; a header written with
    // blanks, a key with blanks and a later [crt] block with its own warp: the
    // configuration reads each of those, so each is rewritten. A "[]" line
    // changes no section.
    put_file("config.ini",
             "[ crt ] # the effect\r\n"
             "enabled = false\n"
             "\twarp\t= 0\r\n"
             "mask_dark = 0.5\n"
             "[]\n"
             "mask_light = 1.5\r\n"
             "mask_size = 1\n"
             "brightness = 1.2\n"
             "flip_y = true\n"
             "[dots]\r\n"
             "warp = 7\n"
             "[crt]\n"
             "warp = 0.3");
    config.crt_warp = 0.05f;
    crt_on = true;
    ASSERT_TRUE(crt_panel_save());
    const std::string saved = read();
    EXPECT_EQ(saved,
              "[ crt ] # the effect\r\n"
              "enabled = true\n"
              "\twarp\t= 0.0500\r\n"
              "mask_dark = 0.500\n"
              "[]\n"
              "mask_light = 1.500\r\n"
              "mask_size = 1.000\n"
              "brightness = 1.200\n"
              "flip_y = true\n"
              "[dots]\r\n"
              "warp = 7\n"
              "[crt]\n"
              "warp = 0.0500");
    config_defaults(config);
    config_parse(saved);
    EXPECT_FLOAT_EQ(config.crt_warp, 0.05f);
    EXPECT_TRUE(config.crt_enabled);
}

TEST_F(Crt_Panel, SaveThatCannotKeepTheValuesFailsAndWritesNothing) {
    struct Case {
        const char* text;  // nullptr: no config.ini at all
    };
    const std::string capitals = std::string(STOCK).replace(std::string(STOCK).find("[crt]"), 5, "[CRT]");
    const std::string no_flip = std::string("[crt]\nwarp = 0\nenabled = false\nmask_dark = 0.5\nmask_light = 1.5\n") +
                                "mask_size = 1\nbrightness = 1.2\n";
    for (const char* text : {(const char*)nullptr, "[video]\nwidth = 3\n", capitals.c_str(), no_flip.c_str()}) {
        if (text) put_file("config.ini", text);
        hud_flash = Hud_Flash{};
        EXPECT_FALSE(crt_panel_save()) << (text ? text : "(none)");
        EXPECT_TRUE(failed()) << flash_text();
        if (text) { EXPECT_EQ(read(), text); }
    }
}

TEST_F(Crt_Panel, ClickBandsDragsAndDefaults) {
    const f32 x0 = ui_size().x - 16 - 388, xt = x0 + 130;
    EXPECT_EQ(crt_panel_click(xt + 75, 112), 0);  // the warp slider's band includes 112
    EXPECT_NEAR(config.crt_warp, 0.15f, 1e-5f);
    EXPECT_EQ(crt_panel_drag(), 0);
    EXPECT_FALSE(crt_on);
    EXPECT_EQ(crt_panel_click(x0 + 20, 112), -1);  // off the track: the enabled band
    EXPECT_TRUE(crt_on);
    EXPECT_TRUE(config.crt_enabled);
    // Dragging the brightness knob past the track's ends holds it there.
    ui_layers.crt_panel_open = true;
    EXPECT_EQ(crt_panel_click(xt, 240), 4);
    App_Event move;
    move.type = App_Event_Type::Mouse_Move;
    move.mouse_x = xt + 500;
    EXPECT_TRUE(crt_panel_event(&move));
    EXPECT_FLOAT_EQ(config.crt_brightness, 3.0f);
    move.mouse_x = xt - 500;
    crt_panel_event(&move);
    EXPECT_FLOAT_EQ(config.crt_brightness, 0.5f);
    App_Event up;
    up.type = App_Event_Type::Mouse_Up;
    up.mouse_button = App_Mouse_Button::Left;
    EXPECT_TRUE(crt_panel_event(&up));
    EXPECT_EQ(crt_panel_drag(), -1);
    // DEFAULTS puts back the built-in values and writes nothing.
    crt_panel_click(x0 + 300, 300);
    EXPECT_FLOAT_EQ(config.crt_brightness, 1.2f);
    EXPECT_FLOAT_EQ(config.crt_warp, 0.0f);
    EXPECT_FALSE(crt_on);
    EXPECT_FALSE(path_exists("config.ini"));
}

}  // namespace
