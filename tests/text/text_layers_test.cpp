#include <string>

#include "text/text_gpu.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"
#include "text_fixture.h"

namespace {

using Text_Layers = Text_Test;

TEST_F(Text_Layers, LayerSwitchesMakeRangesInOrder) {
    // Built-in font: each printable character is one quad in its layer.
    text_layer(1);
    text_print("ab");
    text_layer(2);
    text_print("c");
    text_layer(1);
    text_print("d");
    std::vector<Text_Draw> one = text_layer_draws(1), two = text_layer_draws(2);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0].first, 0);
    EXPECT_EQ(one[0].count, 12);
    EXPECT_EQ(one[1].first, 18);
    EXPECT_EQ(one[1].count, 6);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].first, 12);
    EXPECT_TRUE(text_layer_draws(0).empty());
    // A layer call before any glyph of the new layer reuses the empty range.
    text_frame_reset();
    text_layer(3);
    text_print("x");
    text_layer(4);
    text_layer(5);
    text_print("y");
    EXPECT_EQ(text_state.bitmap.ranges.size(), 2u);
    EXPECT_EQ(text_layer_draws(5).size(), 1u);
    EXPECT_TRUE(text_layer_draws(4).empty());
}

TEST_F(Text_Layers, BuiltInCursorIsTheLibrarys) {
    text_canvas(640, 480);
    text_pos(2, 3);
    text_print("A\nB\tC");
    // The mirror's cursor stays where text_pos put it.
    EXPECT_EQ(text_state.cursor_x, 2);
    EXPECT_EQ(text_state.cursor_y, 3);
    const std::vector<Text_Vertex>& v = text_state.bitmap.vertices;
    ASSERT_EQ(v.size(), 18u);
    EXPECT_FLOAT_EQ(v[0].x, 2 * 8 / 640.0f);
    EXPECT_FLOAT_EQ(v[6].x, 0);            // B in column 0 of the next row
    EXPECT_FLOAT_EQ(v[6].y, 4 * 8 / 480.0f);
    EXPECT_FLOAT_EQ(v[12].x, 4 * 8 / 640.0f);  // tab from 1 to 4
}

TEST_F(Text_Layers, FontFileTabsLinesAndGlyphCap) {
    text_font(font_slot_in(dejavu_index(), Codepage::Latin));
    ASSERT_GE(text_state.font, FIRST_FONT_SLOT);
    struct Tab {
        f32 from, to;
    } tabs[] = {{8, 12}, {9.5f, 12}, {0, 4}, {-1, 0}};
    for (const Tab& t : tabs) {
        text_pos(t.from, 0);
        text_print("\t");
        EXPECT_FLOAT_EQ(text_state.cursor_x, t.to) << t.from;
    }
    text_pos(0, 0);
    text_print("A\nB");
    EXPECT_EQ(text_state.cursor_y, 1);
    ASSERT_EQ(text_state.vertices.size(), 12u);
    EXPECT_LT(text_state.vertices[6].x, text_state.vertices[0].x + 0.001f);  // B starts the next row
    EXPECT_GT(text_state.vertices[6].y, text_state.vertices[0].y);
    // The 16,385th glyph of a frame is dropped, its advance kept.
    text_frame_reset();
    std::string many(16384, 'W');
    text_pos(0, 0);
    text_print(many);
    EXPECT_EQ((i64)text_state.vertices.size(), TEXT_MAX_VERTICES);
    f32 before = text_state.cursor_x;
    text_print("W");
    EXPECT_EQ((i64)text_state.vertices.size(), TEXT_MAX_VERTICES);
    EXPECT_GT(text_state.cursor_x, before);
}

TEST_F(Text_Layers, FlushUploadsOnceAndDrawsBothPaths) {
    i64 dejavu = font_slot_in(dejavu_index(), Codepage::Latin);
    text_layer(1);
    text_font(0);
    text_print("bitmap");
    text_font(dejavu);
    text_print("file");
    std::vector<Text_Draw> d = text_layer_draws(1);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(d[0].bitmap);
    EXPECT_FALSE(d[1].bitmap);
    EXPECT_EQ(d[1].count, 24);
    EXPECT_FALSE(text_state.uploaded);
    text_flush_layer(1);
    EXPECT_TRUE(text_state.uploaded);
    EXPECT_FALSE(text_state.atlas_dirty);
    text_frame_reset();
    EXPECT_FALSE(text_state.uploaded);
    EXPECT_TRUE(text_layer_draws(1).empty());
}

// The graphics layer's text commands flush the text layer where they stand in
// the recorded frame, the commit empties the frame, and once the text layer is
// released a flush draws nothing.
TEST_F(Text_Layers, RecordedFlushRunsAtReplayAndCommitEmptiesTheFrame) {
    text_layer(12);
    text_print("later");
    frame_record_begin();
    text_draw_layer(12);
    EXPECT_FALSE(text_state.uploaded);
    frame_replay();
    EXPECT_TRUE(text_state.uploaded);
    gpu_commit();
    EXPECT_FALSE(text_state.uploaded);
    EXPECT_TRUE(text_layer_draws(12).empty());

    text_gpu_release();
    text_print("gone");
    text_draw_layer(12);  // immediate
    EXPECT_FALSE(text_state.uploaded);
}

TEST_F(Text_Layers, MeasuringAndHelpers) {
    text_measure_begin();
    text_print("ab \n");
    f32 w = 0, h = 0;
    text_measure_end(&w, &h);
    EXPECT_EQ(w, 2);  // the trailing space does not widen it
    EXPECT_EQ(h, 1);

    text_frame_reset();
    debug_text_line(0, 32, "x", 255, 0, 0);
    ASSERT_EQ(text_state.bitmap.vertices.size(), 12u);
    // Shadow at 17/16 cells, then the line at 16/16 = 1 cell.
    EXPECT_FLOAT_EQ(text_state.bitmap.vertices[6].x, 1 * 8 / text_state.canvas_w);
    EXPECT_EQ(text_state.bitmap.vertices[0].a, 210);
}

TEST_F(Text_Layers, LabelsSitAtUiPixelsAtAnyScale) {
    ui_frame_begin(1280, 800, 1, 1);  // UI canvas 1280 x 800, labels 640 x 400
    text_label_at(32, 48, 1, "a");
    text_label_at(32, 48, 2, "b");
    const std::vector<Text_Vertex>& v = text_state.bitmap.vertices;
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[0].x, 32 / 1280.0f);
    EXPECT_FLOAT_EQ(v[0].y, 48 / 800.0f);
    EXPECT_FLOAT_EQ(v[6].x, v[0].x);  // same top-left, twice the size
    EXPECT_FLOAT_EQ(v[7].x - v[6].x, 2 * (v[1].x - v[0].x));
    EXPECT_EQ(text_state.canvas_w, 640);  // the canvas is back
}

TEST_F(Text_Layers, BitmapTextureHoldsTheGlyphSets) {
    std::vector<u8> px = text_bitmap_texture_pixels();
    ASSERT_EQ(px.size(), (size_t)(BITMAP_TEX_W * BITMAP_TEX_H * 4));
    int lit = 0;
    for (size_t i = 3; i < px.size(); i += 4) lit += px[i] == 255;
    EXPECT_GT(lit, 6 * 95 * 8);
}

}  // namespace
