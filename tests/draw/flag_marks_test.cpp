// The logo's measure, the marker flags' size and fade, and which of the two
// flag looks (image or pole and ring) a frame draws.
#include <stb/stb_image_write.h>

#include <vector>

#include "campaign/marker_flags.h"
#include "state/dev_state.h"
#include "draw/flag_marks.h"
#include "draw/overlay.h"
#include "state/player_settings.h"
#include "render/log_fixture.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "support/temp_dir.h"
#include "text/logo_icons.h"

namespace {

struct Flags : Log_Gfx {
    // The tests write and load their images by relative path, so this has to outlive every draw in
    // the test body.
    Temp_Cwd cwd;
    void SetUp() override {
        Log_Gfx::SetUp();
        player_settings = Player_Settings{};
        camera = Camera{};
        camera.zoom = 4;
        camera_intro = Camera_Intro{};
        dev_state.cinematic = false;
        // Position and opacity. The faint second flag shows whether a marker's own opacity reaches
        // the colour drawn for it.
        marker_flags = {{{10, 20}, 1.0f}, {{30, 20}, 0.25f}};
        overlay_lines_reset();
        sprite_rows[0].quads.clear();
    }
    void TearDown() override {
        marker_flags.clear();
        overlay_lines_reset();
        sprite_rows[0].quads.clear();
        Log_Gfx::TearDown();
    }
    // Writes an opaque white RGBA image. The parent directory has to exist first, since
    // stbi_write_png creates none. A failed ASSERT here leaves only this helper, so the calling
    // test carries on without the image.
    static void image(const char* path, int w, int h) {
        std::vector<unsigned char> px((size_t)(w * h * 4), 255);
        dir_make_parent(path);
        ASSERT_TRUE(stbi_write_png(path, w, h, 4, px.data(), w * 4));
    }
};

TEST(Logo, NeverLargerThanOneImagePixelPerScreenPixel) {
    // A 390-pixel logo asked 300 tall at a UI scale of 2 is 195 units tall.
    Logo_Drawn d = logo_size(1300, 390, 300, 2);
    EXPECT_TRUE(d.ok);
    EXPECT_FLOAT_EQ(d.height, 195);
    // The width keeps the image's shape: 195 x 1300 / 390.
    EXPECT_FLOAT_EQ(d.width, 650);
    EXPECT_FLOAT_EQ(logo_size(1300, 390, 100, 2).height, 100);  // smaller asks are kept
    // Unclamped, 0.1 would allow 100 / 0.1 = 1000 units and the 500 asked for would stand; at 0.5
    // the limit is 100 / 0.5 = 200.
    EXPECT_FLOAT_EQ(logo_size(100, 100, 500, 0.1f).height, 200);  // the scale is at least 0.5
    EXPECT_FALSE(logo_size(0, 0, 100, 1).ok);
}

TEST_F(Flags, MissingLogoAsksForTheTitleText) {
    config.art_logo_sprite = "art/none.png";
    const Ui_Canvas c{1, 1280, 800};
    EXPECT_FALSE(logo_draw(c, 640, 20, 100, true, 1).ok);
    image("art/logo.png", 64, 10);
    config.art_logo_sprite = "art/logo.png";
    begin();
    const Logo_Drawn d = logo_draw(c, 640, 20, 5, true, 1);
    end();
    EXPECT_TRUE(d.ok);
    // The 5 units asked for are below the image's 10 pixels, so they stand: 5 x 64 / 10 = 32.
    EXPECT_FLOAT_EQ(d.width, 32);
    EXPECT_TRUE(sprite_rows[3].quads.empty());  // drawn at once, the row left empty
}

TEST(FlagLook, OpacityAndSizeFollowTheSettings) {
    struct Case {
        f32 alpha, brightness, want;
    };
    // Up to brightness 1 the opacity is scaled; from 1 to 2 it moves towards fully opaque, so 0.25
    // at 1.5 gives 0.25 + 0.75 x 0.5 = 0.625. Results stay within 0 to 1.
    const Case cases[] = {{0.8f, 0, 0}, {0.8f, 1, 0.8f}, {0.25f, 2, 1}, {0.25f, 1.5f, 0.625f}, {2, 1, 1}, {0.5f, -3, 0}};
    for (const Case& c : cases) EXPECT_NEAR(flag_opacity(c.alpha, c.brightness), c.want, 1e-6f) << c.alpha << " " << c.brightness;
    config_defaults(config);
    player_settings = Player_Settings{};
    EXPECT_FLOAT_EQ(flag_world_size(2), 16);  // 32 pixels at every zoom
    player_settings.flag_size = 10;
    EXPECT_FLOAT_EQ(flag_world_size(1), 96);  // as at 3
    player_settings.flag_size = 0.1f;
    EXPECT_FLOAT_EQ(flag_world_size(1), 8);   // as at 0.25
    // No fixture here, so the shared settings are put back by hand.
    player_settings = Player_Settings{};
}

TEST_F(Flags, ImageOrPoleAndRingNeverBoth) {
    config.art_flag_sprite = "";
    flag_sprites_draw();
    world_marks_draw();
    EXPECT_TRUE(sprite_rows[0].quads.empty());
    EXPECT_EQ(line_batch_alt.positions.size(), 2u * 2 * 13);  // a pole and twelve ring lines a flag
    EXPECT_TRUE(line_batch.positions.empty());
    // Left set, it would send later overlay lines to the alternate batch too.
    EXPECT_FALSE(lines_to_alt);

    overlay_lines_reset();
    image("art/flag.png", 16, 16);
    config.art_flag_sprite = "art/flag.png";
    flag_sprites_draw();
    world_marks_draw();
    ASSERT_EQ(sprite_rows[0].quads.size(), 2u);
    EXPECT_TRUE(line_batch_alt.positions.empty());
    EXPECT_EQ(sprite_rows[0].quads[0].color >> 24, 255u);
    // 0.25 x 255 = 63.75, rounded to 64.
    EXPECT_EQ(sprite_rows[0].quads[1].color >> 24, 64u);  // the later breach fades
}

// Each condition is switched on alone, so each must hold back the pole and ring by itself.
TEST_F(Flags, NothingDuringTheIntroOrCinematicMode) {
    config.art_flag_sprite = "";
    camera_intro.running = true;
    world_marks_draw();
    flag_sprites_draw();
    camera_intro.running = false;
    dev_state.cinematic = true;
    world_marks_draw();
    // TearDown does not reset this shared flag.
    dev_state.cinematic = false;
    EXPECT_TRUE(line_batch_alt.positions.empty());
    EXPECT_TRUE(sprite_rows[0].quads.empty());
}

}  // namespace
