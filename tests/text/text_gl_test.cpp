// Text on the real GL path (SDL_VIDEODRIVER=offscreen, Mesa): a line in each
// built-in font, in DejaVu Sans and in the Thai font, read back from the
// window. The picture is written to the build folder as text_gl.png.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <string>
#include <vector>

#include "lang/font_files.h"
#include "lang/glyphs.h"
#include "lang/lang.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "support/test_paths.h"
#include "text/font_slots.h"
#include "text/glyph_atlas.h"
#include "text/text.h"
#include "text/text_gpu.h"

namespace {

// At 16 pixels a cell the window holds 40 columns and 12.5 rows, so a longer line or a ninth
// evenly spaced one needs a bigger window.
constexpr i32 W = 640, H = 200;

// A plain TEST instead of Text_Test, whose SetUp opens the call-log backend; this one needs real
// pixels, so it does its own setup and teardown.
TEST(Text_Gl, EachFontPrintsItsLine) {
    ASSERT_TRUE(gl_headless_open(W, H)) << "no GL 3.3 core context (SDL_VIDEODRIVER=offscreen?)";
    Gpu_Desc d;
    d.buffer_pool_size = GFX_BUFFER_POOL;
    ASSERT_TRUE(gpu_setup(d));
    gfx_objects_setup();
    text_state.fonts_folder = std::string(test_source_dir) + "/fonts";
    font_slots_reset();
    text_setup();
    atlas_wipe();
    ASSERT_TRUE(text_state.ready);
    text_set_target(W, H);
    text_canvas(W / 2.0f, H / 2.0f);  // cells of 16 pixels
    text_layer(0);

    const char* names[6] = {"C64", "CPC", "KC853", "KC854", "Z1013", "ORIC"};
    for (int f = 0; f < 6; f++) {
        text_font(f);
        text_color((u8)255, (u8)255, (u8)255);
        // Lines step 1.25 cells, or 20 pixels, from pixel row 8: font 2 sits at row 3.0, pixel 48.
        // The bands checked at the end repeat these numbers, so change both together.
        text_pos(1, 0.5f + 1.25f * (f32)f);
        text_print(cp_from_utf8_in(Codepage::Latin, std::string(names[f]) + ": Zombies at the gate! Łódź Ça ßü"));
    }
    lang_table.codepage = Codepage::Latin;
    lang_table.generation++;
    for (size_t i = 0; i < font_files.files.size(); i++) {
        if (font_files.files[i].name != "DejaVuSans.ttf") continue;
        // File fonts are indexed after the six built-in ones: the first listed file is 6.
        text_font(font_slot_in(6 + (i64)i, Codepage::Latin));
        text_color((u8)255, (u8)220, (u8)80);
        text_pos(1, 7.9f);
        text_print(cp_from_utf8_in(Codepage::Latin, "DejaVu Sans: Zombies at the gate! Łódź"));
    }
    i64 thai = cjk_font_slot(3);
    ASSERT_GE(thai, FIRST_FONT_SLOT);
    text_font(thai);
    text_color((u8)120, (u8)255, (u8)160);
    text_pos(1, 9.4f);
    text_print("\xE0\xB8\x8B\xE0\xB8\xAD\xE0\xB8\xA1\xE0\xB8\x9A\xE0\xB8\xB5\xE0\xB9\x89 \xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x88\xE0\xB8\x87");

    Gpu_Pass_Action a;
    a.colors[0].clear[0] = 0.08f;
    a.colors[0].clear[1] = 0.08f;
    a.colors[0].clear[2] = 0.12f;
    a.colors[0].clear[3] = 1;
    gfx_begin_swapchain_pass(a);
    text_draw();
    gfx_end_pass();
    // Four bytes a pixel in tightly packed rows, which is why the PNG stride below is W * 4.
    std::vector<u8> px((size_t)W * H * 4);
    ASSERT_TRUE(gpu_read_pixels(0, 0, 0, W, H, px.data()));
    commit();
    EXPECT_EQ(gpu_error_count(), 0) << gpu_last_error();
    stbi_write_png((std::string(test_binary_dir) + "/text_gl.png").c_str(), W, H, 4, px.data(), W * 4);

    // Every line has lit pixels in its band of rows.
    auto lit_rows = [&](i32 y0, i32 y1) {
        // Counts green values above 128: each text colour has green of at least 220, while the
        // background's is about 20. Row 0 is the top.
        i64 n = 0;
        for (i32 y = y0; y < y1; y++)
            for (i32 x = 0; x < W; x++) n += px[((size_t)y * W + x) * 4 + 1] > 128;
        return n;
    };
    // Each band is one 16-pixel cell high, leaving 4 rows before the next.
    for (int f = 0; f < 6; f++) EXPECT_GT(lit_rows(8 + 20 * f, 24 + 20 * f), 200) << names[f];
    EXPECT_GT(lit_rows(124, 146), 200);  // DejaVu
    // The line starts at 9.4 * 16 = pixel 150; it is much shorter, hence the lower bar.
    EXPECT_GT(lit_rows(146, 175), 40);  // Thai

    // Teardown runs from the text layer down, with the GL context closed last.
    text_gpu_release();
    font_slots_reset();
    gfx_objects_release();
    gfx_recorder_reset();
    gpu_shutdown();
    gl_headless_close();
}

}  // namespace
