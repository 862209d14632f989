#include <array>
#include <cmath>
#include <string>

#include "text/text_measure.h"
#include "text/text_utf8.h"
#include "text/ui_layers.h"
#include "text_fixture.h"

namespace {

using Text_Measure = Text_Test;

TEST_F(Text_Measure, BuiltInFitAndWidth) {
    font_files.index = 4;
    EXPECT_EQ(text_fit("abcdef", 2.9999f), "ab");
    EXPECT_EQ(text_fit("abc", -1), "");
    EXPECT_EQ(text_fit("abc", 10), "abc");
    EXPECT_EQ(text_width(4, "abc\n"), 4);
    EXPECT_EQ(text_fit_len("", 3), 0);
    EXPECT_EQ(text_fit_len("abc", 0), 1);  // at least one character
}

TEST_F(Text_Measure, FontFileFitAllowsAThousandth) {
    font_files.index = dejavu_index();
    i64 slot = font_current_slot();
    ASSERT_GE(slot, FIRST_FONT_SLOT);
    Font_Slot* s = font_slot_get(slot);
    // Make W exactly one cell wide.
    s->advances['W'] = 1.0f;
    EXPECT_EQ(text_fit("WWWW", 2.9995f), "WWW");
    EXPECT_EQ(text_fit("WWWW", 2.998f), "WW");
    EXPECT_FLOAT_EQ(text_width(slot, "WWW"), 3.0f);
    // A first character wider than the width still makes one character.
    s->advances['M'] = 5.0f;
    EXPECT_EQ(text_fit_len("Mab", 2), 1);
}

TEST_F(Text_Measure, WrapBreaksAtSpacesAndFits) {
    font_files.index = 4;
    // A space exactly at the fitting length is a break.
    EXPECT_EQ(text_wrap_break("abcd efgh", 4), 4);
    EXPECT_EQ(text_wrap_break("ab cdefgh", 4), 2);
    EXPECT_EQ(text_wrap_break("abcdefgh", 4), -1);
    std::array<std::string_view, 4> lines;
    i64 n = 0;
    struct Case {
        const char* text;
        i64 width;
        std::vector<std::string> lines;
        bool more;
    } cases[] = {
        {"  \t \n ", 10, {}, false},                       // white space alone
        {"some words", 0, {}, false},                      // width 0
        {"  short  ", 10, {"short"}, false},
        {"one two three four", 8, {"one two", "three", "four"}, false},
        {"abcdefghijk", 4, {"abcd", "efgh", "ijk"}, false},  // a word longer than the width
        {"a b c d e f g h i j", 1, {"a", "b", "c", "d"}, true},
    };
    for (const Case& c : cases) {
        std::string_view rest;
        bool more = text_wrap_lines(c.text, c.width, lines, &n, &rest);
        EXPECT_EQ(more, c.more) << c.text;
        ASSERT_EQ(n, (i64)c.lines.size()) << c.text;
        for (i64 i = 0; i < n; i++) EXPECT_EQ(lines[(size_t)i], c.lines[(size_t)i]) << c.text;
        if (more) {
            EXPECT_EQ(rest, "e f g h i j");
        }
    }
}

TEST_F(Text_Measure, UnicodeBreaksAtZeroWidthSpacesAndThaiClusters) {
    use_unicode(3);
    i64 slot = font_current_slot();
    ASSERT_GE(slot, FIRST_FONT_SLOT);
    const std::string ka = "\xE0\xB8\x81", sara_e = "\xE0\xB9\x80", mai_ek = "\xE0\xB9\x88", zw = "\xE2\x80\x8B";
    // Make every character one cell for round numbers (marks still 0).
    Font_Slot* s = font_slot_get(slot);
    for (u32 c : {0x0E01u, 0x0E40u, 0x4E2Du, 0x200Bu}) s->advance_cache[c] = 1.0f;
    // A cut right after a leading vowel moves back before it.
    std::string t = ka + sara_e + ka + ka;
    EXPECT_EQ(text_fit(t, 2).size(), 6u);
    EXPECT_EQ(text_fit_len(t, 2), 3);
    // A cut right before a tone mark moves back; none left: the plain fit.
    std::string u = ka + ka + mai_ek + ka;
    EXPECT_EQ(text_fit(u, 1).size(), 3u);
    EXPECT_EQ(text_fit_len(u, 1), 3);  // the mark has no width: the fit takes it
    std::string v = sara_e + ka + ka;
    EXPECT_EQ(text_fit_len(v, 1), 3);  // no good cut before: the plain fit stands
    // The first character of a line is whole even when wider than the width.
    EXPECT_EQ(text_fit_len(ka + ka, 0), 3);
    // Chinese without spaces breaks at the last zero-width space that fits.
    std::string zh = "\xE4\xB8\xAD";
    std::string line = zh + zh + zw + zh + zh + zw + zh + zh;
    EXPECT_EQ(text_wrap_break(line, 6), 15);
    EXPECT_EQ(text_wrap_break(line, 5), 6);  // the next one is not wholly inside the fit + 1 byte
    EXPECT_EQ(text_wrap_break(zh + zh + zh + zh, 2), -1);
    std::array<std::string_view, 4> lines;
    i64 n = 0;
    EXPECT_FALSE(text_wrap_lines(line, 5, lines, &n));
    ASSERT_EQ(n, 3);
    EXPECT_EQ(lines[0], zh + zh);
    EXPECT_EQ(lines[1], zw + zh + zh);  // the zero-width space opens the next line
    EXPECT_EQ(lines[2], zw + zh + zh);
}

TEST_F(Text_Measure, ToUtf8WritesWholeCharacters) {
    lang_table.codepage = Codepage::Cyrillic;
    char buf[8];
    std::string in = {(char)224, 'a'};
    EXPECT_EQ(text_to_utf8(in, std::span<char>(buf, 2)), "\xD0\xB0");
    lang_table.codepage = Codepage::Latin;
    std::string z = {'a', '\0', 'b', (char)154};  // 154 has no character
    EXPECT_EQ(text_to_utf8(z, std::span<char>(buf, 8)), std::string_view("a\0b?", 4));
    lang_table.codepage = Codepage::Unicode;
    EXPECT_EQ(text_to_utf8("\xD0\xB0\xE4\xB8\xAD", std::span<char>(buf, 4)), "\xD0\xB0");
}

TEST(Ui_Scale, FollowsWindowDpiAndSetting) {
    struct Case {
        f32 w, h, dpi, setting, scale;
    } cases[] = {
        {1280, 800, 1, 1, 1},      {2560, 1600, 1, 1.5f, 1.5f}, {1024, 600, 1, 1, 1},
        {1024, 600, 1, 0.75f, 0.75f}, {1920, 1080, 1.25f, 1, 1.25f}, {1664, 1040, 1, 2, 1.25f},  // 1.3 -> 1.25
        {640, 400, 1, 0.1f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ui_scale(c.w, c.h, c.dpi, c.setting), c.scale) << c.w << "x" << c.h;
    Ui_Canvas cv = ui_canvas(2560, 1600, 1, 1.5f);
    EXPECT_NEAR(cv.w, 1706.67f, 0.01f);
    EXPECT_NEAR(cv.h, 1066.67f, 0.01f);
    std::array<f32, 16> m = ui_projection(1280, 800);
    // (640, 400) lands in the middle, (0, 0) top-left.
    EXPECT_FLOAT_EQ(640 * m[0] + m[12], 0);
    EXPECT_FLOAT_EQ(0 * m[5] + m[13], 1);
    EXPECT_FLOAT_EQ(800 * m[5] + m[13], -1);
}

TEST(Ui_Rects, DiscsPinsBoxesAndBatches) {
    ui_rects = {};
    ui_disc(10, 10, 2.5f, 0xFFFFFFFF);
    EXPECT_EQ(ui_rects.rects.size(), 4u);  // k = -3 and 2 are skipped
    EXPECT_FLOAT_EQ(ui_rects.rects[0][1], 10 - 2 + 0.5f);
    ui_rects = {};
    ui_pin_dot(0, 0, 6, Badge::None);
    size_t none = ui_rects.rects.size();
    EXPECT_EQ(ui_rects.colors.back(), 23u | (26u << 8) | (33u << 16) | (255u << 24));
    ui_rects = {};
    ui_pin_dot(0, 0, 6, Badge::Gold);
    EXPECT_GT(ui_rects.rects.size(), none);  // ring, face and highlight
    EXPECT_EQ(ui_rects.colors.back(), ui_pack_color(0.45f * 1.0f + 0.55f, 0.45f * 0.84f + 0.55f, 0.45f * 0.12f + 0.55f, 1));
    ui_rects = {};
    // A value past the known badges: the grey face, with face and highlight.
    ui_pin_dot(0, 0, 6, (Badge)9);
    EXPECT_GT(ui_rects.rects.size(), none);
    EXPECT_EQ(ui_rects.colors.back(), ui_pack_color(0.45f * 0.32f + 0.55f, 0.45f * 0.34f + 0.55f, 0.45f * 0.4f + 0.55f, 1));
    ui_rects = {};
    f32 border[4] = {1, 0, 0, 1}, fill[4] = {0, 0, 1, 0.5f};
    ui_box_bordered(0, 0, 10, 20, border, fill);
    ASSERT_EQ(ui_rects.rects.size(), 2u);
    EXPECT_EQ(ui_rects.rects[1], (std::array<f32, 4>{5, 10, 6, 16}));
    EXPECT_EQ(ui_rects.colors[0], 0xFF0000FFu);
    EXPECT_EQ(ui_rects.colors[1], 0x80FF0000u);
    Rect_Batch b;
    b.capacity = 256;
    Ui_Rect_List list;
    for (int i = 0; i < 300; i++) push_rect(&list, 0, 0, 1, 1, 0);
    rect_batch_upload(&b, list);
    EXPECT_EQ(b.capacity, 512);
    EXPECT_EQ(b.count, 300);
    rect_batch_upload(&b, Ui_Rect_List{});
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.capacity, 512);
    ui_rects = {};
}

TEST(Ui_Rects, RingsAreRowsOfOneUnitIntoTheirOwnList) {
    struct Case {
        f32 r, b;
        size_t rows;  // rectangles appended
    } cases[] = {
        {3, 3, 6},     // as thick as wide: a disc, rows -3..2
        {3, 5, 6},
        {3, 1.5f, 8},  // the two middle rows split in two
        {0.5f, 1, 0},  // below radius 1: nothing
    };
    ui_rects = {};
    for (const Case& c : cases) {
        Ui_Rect_List list;
        push_ring(&list, 100, 100, c.r, c.b, 0xffffffff);
        EXPECT_EQ(list.rects.size(), c.rows) << c.r << " " << c.b;
        for (const auto& q : list.rects) EXPECT_FLOAT_EQ(q[3], 1);
    }
    EXPECT_TRUE(ui_rects.rects.empty());  // the shared list is left alone
    Ui_Rect_List disc;
    push_ring(&disc, 100, 100, 3, 3, 0xffffffff);
    EXPECT_NEAR(disc.rects[3][2], 2 * std::sqrt(9 - 0.25f), 1e-4);  // the widest row, d = 0.5
}

}  // namespace
