#include <unistd.h>

#include <cstring>

#include "platform/files.h"
#include "support/temp_dir.h"
#include "text/font_face.h"
#include "text_fixture.h"

namespace {

using Font_Slots = Text_Test;
using Glyph_Atlas = Text_Test;

TEST_F(Font_Slots, BuiltInAndFileSlotsByLanguage) {
    // A built-in setting with a Latin language: itself, no fallback.
    font_files.index = 2;
    EXPECT_EQ(font_current_slot(), 2);
    EXPECT_EQ(font_current_fallback(), -1);
    // With a Cyrillic language the first listed file covering its letters.
    lang_table.codepage = Codepage::Cyrillic;
    lang_table.high_bytes_used[224] = true;  // а
    lang_table.generation++;
    i64 slot = font_current_slot();
    EXPECT_GE(slot, FIRST_FONT_SLOT);
    EXPECT_EQ(font_current_fallback(), dejavu_index());
    // A Cyrillic and a Latin slot of one file share its bytes.
    i64 latin = font_slot_in(dejavu_index(), Codepage::Latin);
    ASSERT_NE(latin, slot);
    EXPECT_EQ(font_slot_get(latin)->bytes, font_slot_get(slot)->bytes);
    EXPECT_EQ(font_slot_in(dejavu_index(), Codepage::Latin), latin);
    // The advance of U+FFFD is a space's; control bytes advance 0.
    Font_Slot* s = font_slot_get(latin);
    EXPECT_FLOAT_EQ(font_cp_advance(latin, 0xFFFD), s->advances[32]);
    EXPECT_EQ(s->advances[10], 0);
    EXPECT_GT(s->advances['W'], s->advances['i']);
}

TEST_F(Font_Slots, LanguageNamesEachInAFontThatHasTheirLetters) {
    // The current language stays English; each name picks its own font.
    font_files.index = 2;
    EXPECT_EQ(font_slot_for_text("English", Codepage::Latin, 0), 2);
    EXPECT_EQ(font_slot_for_text("Fran\xe7" "ais", Codepage::Latin, 0), 2);  // the built-in fonts draw Latin letters
    // A Cyrillic name in a built-in font: the first file that has its letters.
    i64 cyr = font_slot_for_text("\xd0\xf3\xf1\xf1\xea\xe8\xe9", Codepage::Cyrillic, 0);
    EXPECT_EQ(cyr, font_slot_in(dejavu_index(), Codepage::Cyrillic));
    EXPECT_GE(cyr, FIRST_FONT_SLOT);
    // A name in a wide script: that script's font, whatever the setting.
    i64 thai = font_slot_for_text("\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2", Codepage::Unicode, 3);
    EXPECT_EQ(thai, cjk_font_slot(3));
    ASSERT_GE(thai, FIRST_FONT_SLOT);
    EXPECT_TRUE(font_slot_get(thai)->unicode);
    // With a font file chosen, a Latin name uses it.
    font_files.index = dejavu_index();
    EXPECT_EQ(font_slot_for_text("Deutsch", Codepage::Latin, 0), font_slot_in(dejavu_index(), Codepage::Latin));
    // The current language's own slot is not disturbed.
    EXPECT_EQ(font_current_slot(), font_slot_in(dejavu_index(), Codepage::Latin));
}

TEST_F(Font_Slots, MissingFilesAnswerTheBuiltInFontOnce) {
    Temp_Dir tmp;
    text_state.fonts_folder = tmp.path;
    ASSERT_TRUE(file_write_all(tmp.path + "/broken.ttf", "not a font"));
    ASSERT_TRUE(file_write_all(tmp.path + "/gone.ttf", "x"));
    font_files_scan(tmp.path);
    ASSERT_EQ(font_files.files.size(), 2u);
    EXPECT_EQ(font_slot_in(6, Codepage::Latin), 4);
    ASSERT_TRUE(file_delete(tmp.path + "/gone.ttf"));
    EXPECT_EQ(font_slot_in(7, Codepage::Latin), 4);
    EXPECT_EQ(font_files.files[1].slot, -1);
    // Remembered: even a good file put there later is not read again.
    ASSERT_TRUE(file_write_all(tmp.path + "/gone.ttf", "still not read"));
    EXPECT_EQ(font_slot_in(7, Codepage::Latin), 4);
    EXPECT_TRUE(text_state.slots.empty());
    // A wide font that is missing answers 4 too.
    EXPECT_EQ(cjk_font_slot(0), 4);
}

// Files that are there but are no usable font: each answers the built-in
// font and leaves a console line naming the file.
TEST_F(Font_Slots, DamagedFontFilesAreRefusedWithAMessage) {
    std::string good;
    ASSERT_TRUE(file_read_all(text_state.fonts_folder + "/DejaVuSans.ttf", &good, 1 << 22));
    auto be32 = [](const std::string& b, size_t at) {
        return (u32)(u8)b[at] << 24 | (u32)(u8)b[at + 1] << 16 | (u32)(u8)b[at + 2] << 8 | (u32)(u8)b[at + 3];
    };
    // Each table's directory record: tag, checksum, offset, length.
    auto table = [&](const char* tag, size_t* offset, size_t* length) {
        size_t tables = (size_t)((u8)good[4] << 8 | (u8)good[5]);
        for (size_t i = 0; i < tables; i++) {
            size_t r = 12 + i * 16;
            if (good.compare(r, 4, tag) != 0) continue;
            *offset = be32(good, r + 8);
            *length = be32(good, r + 12);
            return;
        }
        FAIL() << tag << " not found";
    };
    size_t head = 0, head_len = 0;
    table("head", &head, &head_len);
    std::string bad_head = good;
    memset(&bad_head[head], 0xFF, head_len);
    std::string no_tables = good;
    no_tables[4] = no_tables[5] = (char)0xFF;  // 65,535 tables in a 760 KB file
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"cut in its header", good.substr(0, 10)},
        {"damaged directory", no_tables},
        {"damaged header table", bad_head},
        {"not a font", "just some text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Dir tmp;
        text_state.fonts_folder = tmp.path;
        ASSERT_TRUE(file_write_all(tmp.path + "/bad.ttf", c.bytes));
        font_slots_reset();
        font_files_scan(tmp.path);
        testing::internal::CaptureStdout();
        EXPECT_EQ(font_slot_in(6, Codepage::Latin), 4);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("bad.ttf is not a usable font file"), std::string::npos) << out;
        EXPECT_TRUE(text_state.slots.empty());
    }
}

// DejaVu Sans measured and boxed exactly as before the font engine changed:
// advances in cells are font units over the ascent-descent span (1901 + 483),
// pixel boxes are the outline's bounds scaled and rounded outwards.
TEST_F(Font_Slots, RealFontMeasuresAsBefore) {
    i64 slot = font_slot_in(dejavu_index(), Codepage::Latin);
    ASSERT_GE(slot, FIRST_FONT_SLOT);
    Font_Slot* s = font_slot_get(slot);
    const f32 span = 1901 + 483;
    EXPECT_FLOAT_EQ(s->advances[' '], 651 / span);
    EXPECT_FLOAT_EQ(s->advances['W'], 2025 / span);
    EXPECT_FLOAT_EQ(s->advances['i'], 569 / span);
    EXPECT_FLOAT_EQ(font_cp_advance(slot, 0x416), 2206 / span);  // Ж
    f32 scale = font_face_scale_for_height(s->face.get(), 200);
    EXPECT_FLOAT_EQ(scale, 200 / span);
    struct Box {
        u32 cp;
        int x0, y0, x1, y1;
    };
    const Box boxes[] = {
        {'M', 16, -126, 132, 0}, {'g', 9, -97, 94, 36}, {'j', -4, -131, 32, 36}, {0xE9, 9, -138, 97, 3},
    };
    for (const Box& b : boxes) {
        int x0, y0, x1, y1;
        font_face_box(s->face.get(), b.cp, scale, &x0, &y0, &x1, &y1);
        EXPECT_EQ(x0, b.x0) << b.cp;
        EXPECT_EQ(y0, b.y0) << b.cp;
        EXPECT_EQ(x1, b.x1) << b.cp;
        EXPECT_EQ(y1, b.y1) << b.cp;
    }
    // A set at a 16-pixel cell: baseline at the ascent, an "A" 10 x 11 pixels
    // standing on it with its coverage inside its box (apex at the top row,
    // feet on the bottom row, the hollow under the bar empty).
    text_font(slot);
    text_canvas(1280.0f / 2, 800.0f / 2);  // 8 canvas pixels = 16 pixels
    Glyph_Set* set = current_set();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->pixel_size, 16);
    EXPECT_FLOAT_EQ(set->baseline, 1901 * set->scale);
    const Glyph& a = set->glyphs['A'];
    ASSERT_TRUE(a.present);
    EXPECT_EQ(a.width, 10);
    EXPECT_EQ(a.height, 11);
    EXPECT_FLOAT_EQ(a.y_offset, -11 + set->baseline);
    auto alpha = [&](int x, int y) {
        return text_state.atlas_pixels[((size_t)(a.atlas_y + y) * (size_t)text_state.atlas_size + (size_t)(a.atlas_x + x)) * 4 + 3];
    };
    EXPECT_GT(alpha(4, 1), 200);  // apex
    EXPECT_GT(alpha(0, 10), 100);  // left foot
    EXPECT_GT(alpha(8, 10), 200);  // right foot
    EXPECT_EQ(alpha(4, 10), 0);
    int sum = 0;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) sum += alpha(x, y);
    EXPECT_NEAR(sum, 7794, 7794 / 20);
}

TEST_F(Font_Slots, ThaiUsesItsWideFontWhateverTheSetting) {
    use_unicode(3);
    font_files.index = 1;
    i64 a = font_current_slot();
    ASSERT_GE(a, FIRST_FONT_SLOT);
    EXPECT_TRUE(font_slot_get(a)->unicode);
    EXPECT_EQ(cjk_font_slot(3), a);
    EXPECT_EQ(text_state.slots.size(), 1u);
    // Marks of the Thai font advance by 0.
    EXPECT_EQ(font_cp_advance(a, 0x0E48), 0);
    EXPECT_GT(font_cp_advance(a, 0x0E01), 0);
}

TEST_F(Glyph_Atlas, RowPackingAndEmptyGlyphs) {
    i64 slot = font_slot_in(dejavu_index(), Codepage::Latin);
    ASSERT_GE(slot, FIRST_FONT_SLOT);
    Font_Slot* s = font_slot_get(slot);
    f32 scale = font_face_scale_for_height(s->face.get(), 200);
    // A glyph about 20+ pixels wide near the right edge.
    int x0, y0, x1, y1;
    font_face_box(s->face.get(), 'M', scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0;
    Glyph g{};
    text_state.pen_x = 1024 - w;  // pen + w + 1 > 1024: new row
    text_state.pen_y = 0;
    text_state.row_height = 10;
    ASSERT_TRUE(raster_glyph(slot, 'M', scale, 0, &g));
    EXPECT_EQ(g.atlas_x, 1);
    EXPECT_EQ(g.atlas_y, 12);
    text_state.pen_x = 1024 - w - 1;  // still fits: its last column is the atlas's last
    text_state.pen_y = 0;
    ASSERT_TRUE(raster_glyph(slot, 'M', scale, 0, &g));
    EXPECT_EQ(g.atlas_x + g.width, 1024);
    EXPECT_EQ(g.atlas_y, 1);
    // A space: present, no atlas room taken.
    i32 pen = text_state.pen_x;
    ASSERT_TRUE(raster_glyph(slot, ' ', scale, 0, &g));
    EXPECT_EQ(g.present, 1);
    EXPECT_EQ(text_state.pen_x, pen);
    // Nothing fits below the last row.
    text_state.pen_y = 1024 - 5;
    EXPECT_FALSE(raster_glyph(slot, 'M', scale, 0, &g));
    EXPECT_EQ(g.present, 0);
}

TEST_F(Glyph_Atlas, SetsPerSizeGrowOnSecondOverflowInAFrame) {
    text_font(font_slot_in(dejavu_index(), Codepage::Latin));
    Glyph_Set* a = current_set();
    ASSERT_NE(a, nullptr);
    i32 size = a->pixel_size;
    EXPECT_EQ(current_set(), a);
    text_set_target(1280, 1000);  // another cell height: a second set
    Glyph_Set* b = current_set();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->pixel_size, size);
    EXPECT_EQ(text_state.sets.size(), 2u);
    // Overflows: the first in a frame wipes, the second enlarges to 2048.
    atlas_full();
    EXPECT_TRUE(text_state.sets.empty());
    EXPECT_EQ(text_state.atlas_size, 1024);
    text_frame_reset();
    atlas_full();
    EXPECT_EQ(text_state.atlas_size, 1024);
    atlas_full();
    EXPECT_EQ(text_state.atlas_size, 2048);
    atlas_full();
    EXPECT_EQ(text_state.atlas_size, 2048);
    // A huge cell height does not fit even a fresh atlas.
    text_canvas(4, 4);
    text_set_target(8000, 8000);
    EXPECT_EQ(current_set(), nullptr);
}

TEST_F(Glyph_Atlas, WideGlyphsAreMadeOnceIncludingMissingOnes) {
    use_unicode(3);
    text_font(font_current_slot());
    Glyph_Set* set = current_set();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->cp_map.size(), 65536u);
    text_print("\xE0\xB8\x81\xE4\xB8\xAD");  // ก and a Chinese letter the Thai font lacks
    set = current_set();
    ASSERT_EQ(set->wide.size(), 2u);
    EXPECT_TRUE(set->wide[set->cp_map[0x0E01] - 1].present);
    EXPECT_FALSE(set->wide[set->cp_map[0x4E2D] - 1].present);
    text_print("\xE0\xB8\x81\xE4\xB8\xAD");
    EXPECT_EQ(current_set()->wide.size(), 2u);
    EXPECT_EQ(text_state.vertices.size(), 12u);  // two drawn ก, no Chinese
}

TEST_F(Glyph_Atlas, ThaiMarksAreLiftedAndLowered) {
    use_unicode(3);
    text_font(font_current_slot());
    auto mark_top = [](const char* s) {
        text_frame_reset();
        text_pos(0, 0);
        text_print(s);
        return text_state.vertices[text_state.vertices.size() - 6].y;
    };
    // Tone mark U+0E48 after U+0E34 sits higher than after a plain consonant.
    f32 plain = mark_top("\xE0\xB8\x81\xE0\xB9\x88");
    f32 lifted = mark_top("\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x88");
    Glyph_Set* set = current_set();
    f32 px = 177 * set->scale / (f32)text_state.target_h;
    EXPECT_NEAR(plain - lifted, px, 1.5f / (f32)text_state.target_h);
    // Below vowel U+0E38 under U+0E0E goes 189 units lower than under U+0E01.
    f32 under_plain = mark_top("\xE0\xB8\x81\xE0\xB8\xB8");
    f32 under_low = mark_top("\xE0\xB8\x8E\xE0\xB8\xB8");
    EXPECT_NEAR(under_low - under_plain, 189 * set->scale / (f32)text_state.target_h, 1.5f / (f32)text_state.target_h);
}

}  // namespace
