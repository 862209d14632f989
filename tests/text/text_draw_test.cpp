// Text layers through the graphics layer's call log: the order of layers as
// flushed, one upload a frame, the per-commit reset, UI rectangles, the UI
// batches made at start-up and the play frame's fixed layer flushes.
#include <cstring>

#include "text/ui_layers.h"
#include "text_fixture.h"

namespace {

using Text_Draws = Text_Test;

struct Seen {
    u32 vbuf;
    i32 base, count, instances;
};

std::vector<Seen> draws_seen() {
    std::vector<Seen> out;
    for (const Gpu_Call* c : gpu_log_draws())
        out.push_back({c->bindings.vertex_buffers[0], c->args[0], c->args[1], c->args[2]});
    return out;
}

i64 updates_of(u32 id, Gpu_Call_Kind kind) {
    i64 n = 0;
    for (const Gpu_Call& c : gpu_log.calls) n += c.kind == kind && c.id == id;
    return n;
}

// Prints a frame: built-in text in layers 0 and 1, font-file text in 2.
void print_frame(i64 dejavu_slot) {
    text_layer(1);
    text_font(4);
    text_print("menu");
    text_layer(2);
    text_font(dejavu_slot);
    text_print("HUD");
    text_layer(0);
    text_font(0);
    text_print("ab");
}

void draw_layers() {
    gfx_begin_swapchain_pass(Gpu_Pass_Action{});
    text_draw();
    text_draw_layer(2);
    text_draw_layer(1);
    gfx_end_pass();
    commit();
}

TEST_F(Text_Draws, LayersDrawInFlushOrderWithOneUpload) {
    ASSERT_TRUE(text_state.ready);
    i64 dejavu = font_slot_in(dejavu_index(), Codepage::Latin);
    print_frame(dejavu);
    gpu_log_clear();
    draw_layers();
    std::vector<Seen> d = draws_seen();
    ASSERT_EQ(d.size(), 3u);
    u32 bitmap_vbuf = d[0].vbuf;
    EXPECT_NE(bitmap_vbuf, gfx_objects.text_vbuf);
    EXPECT_EQ(d[0].base, 24);  // layer 0: "ab" after the 4 characters of layer 1
    EXPECT_EQ(d[0].count, 12);
    EXPECT_EQ(d[1].vbuf, gfx_objects.text_vbuf);  // layer 2: the font-file quads
    EXPECT_EQ(d[1].count, 18);
    EXPECT_EQ(d[2].vbuf, bitmap_vbuf);  // layer 1 last, as flushed
    EXPECT_EQ(d[2].base, 0);
    EXPECT_EQ(d[2].count, 24);
    EXPECT_EQ(updates_of(gfx_objects.text_vbuf, Gpu_Call_Kind::Update_Buffer), 1);
    EXPECT_EQ(updates_of(bitmap_vbuf, Gpu_Call_Kind::Update_Buffer), 1);
    EXPECT_EQ(updates_of(gfx_objects.atlas_img, Gpu_Call_Kind::Update_Image), 1);
    EXPECT_EQ(gpu_error_count(), 0);
    // The commit emptied the frame.
    EXPECT_TRUE(text_state.vertices.empty());
    EXPECT_TRUE(text_state.bitmap.vertices.empty());
    EXPECT_FALSE(text_state.uploaded);
    // The uploaded vertices are the font-file quads, 20 bytes each.
    EXPECT_EQ(gpu_log_buffer_bytes(gfx_objects.text_vbuf).size(), (size_t)TEXT_VBUF_BYTES);

    // A second frame with the same glyphs: the atlas is not uploaded again.
    print_frame(dejavu);
    gpu_log_clear();
    draw_layers();
    EXPECT_EQ(updates_of(gfx_objects.atlas_img, Gpu_Call_Kind::Update_Image), 0);
    EXPECT_EQ(draws_seen().size(), 3u);
}

TEST_F(Text_Draws, RecordedFrameReplaysTheSameDraws) {
    i64 dejavu = font_slot_in(dejavu_index(), Codepage::Latin);
    print_frame(dejavu);
    gpu_log_clear();
    draw_layers();
    std::vector<Seen> direct = draws_seen();
    print_frame(dejavu);
    gpu_log_clear();
    frame_record_begin();
    draw_layers();
    frame_replay();
    std::vector<Seen> replayed = draws_seen();
    ASSERT_EQ(replayed.size(), direct.size());
    for (size_t i = 0; i < direct.size(); i++) {
        EXPECT_EQ(replayed[i].base, direct[i].base);
        EXPECT_EQ(replayed[i].count, direct[i].count);
    }
}

TEST_F(Text_Draws, UiRectanglesThenTheirTextLayer) {
    Ui_Canvas cv = ui_canvas(1280, 800, 1, 1);
    ui_rects = {};
    push_ui_rect(0, 0, 100, 50, 0xFF0000FF);
    push_ui_rect(10, 10, 20, 20, 0xFFFFFFFF);
    text_layer(5);
    text_print("ok");
    gpu_log_clear();
    gfx_begin_swapchain_pass(Gpu_Pass_Action{});
    ui_rects_flush(cv);
    ui_layer_flush(ui_main_batch, 5, cv);
    gfx_end_pass();
    std::vector<const Gpu_Call*> d = gpu_log_draws();
    // The same batch flushed twice draws its one upload twice, then the text.
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0]->pipeline, gfx_objects.rect_pip);
    EXPECT_EQ(d[0]->args[1], 6);
    EXPECT_EQ(d[0]->args[2], 2);
    EXPECT_EQ(d[1]->pipeline, gfx_objects.rect_pip);
    EXPECT_EQ(d[2]->pipeline, gfx_objects.text_pip);
    EXPECT_EQ(d[2]->args[1], 12);
    EXPECT_EQ(ui_main_batch.capacity, 2);
    EXPECT_EQ(gpu_error_count(), 0);
    commit();
    ui_rects = {};
}

TEST_F(Text_Draws, ScreenFlushesDrawOnlyWhileTheirScreenIsOpen) {
    ui_layers = Ui_Layers{};
    ui_main_batch = Rect_Batch{};
    ui_batches_make();
    Ui_Canvas cv = ui_canvas(1280, 800, 1, 1);
    Ui_Rect_List two;
    push_rect(&two, 0, 0, 10, 10, 0xFFFFFFFF);
    push_rect(&two, 20, 0, 30, 10, 0xFFFFFFFF);
    rect_batch_upload(&ui_layers.custom_map, two);
    rect_batch_upload(&ui_layers.publish, two);
    auto rect_draws = [] {
        i64 n = 0;
        for (const Gpu_Call* c : gpu_log_draws()) n += c->pipeline == gfx_objects.rect_pip;
        return n;
    };
    gpu_log_clear();
    gfx_begin_swapchain_pass(Gpu_Pass_Action{});
    ui_layer5_9_flush(cv);
    ui_layer8_flush(cv);
    EXPECT_EQ(rect_draws(), 0);  // neither screen is open
    ui_layers.custom_map_open = true;
    ui_layers.custom_map_second = true;
    ui_layer5_9_flush(cv);
    EXPECT_EQ(rect_draws(), 1);  // the second list holds nothing yet
    rect_batch_upload(&ui_layers.custom_map2, two);
    gpu_log_clear();
    ui_layer5_9_flush(cv);
    EXPECT_EQ(rect_draws(), 2);
    ui_layers.custom_map_second = false;
    gpu_log_clear();
    ui_layer5_9_flush(cv);
    EXPECT_EQ(rect_draws(), 1);
    ui_layers.publish_open = true;
    gpu_log_clear();
    ui_layer8_flush(cv);
    EXPECT_EQ(rect_draws(), 1);
    gfx_end_pass();
    EXPECT_EQ(gpu_error_count(), 0);
    commit();
    ui_layers = Ui_Layers{};
    ui_main_batch = Rect_Batch{};  // its buffer goes with this test's backend
}

TEST_F(Text_Draws, StartUpBatchesAndLayersThatDrawOnlyWhenMarked) {
    gpu_log_clear();
    ui_layers = Ui_Layers{};
    ui_main_batch = Rect_Batch{};
    ui_batches_make();
    // Thirteen batches, each a rectangle and a colour buffer of its capacity.
    std::vector<i64> sizes;
    for (const Gpu_Call& c : gpu_log.calls)
        if (c.kind == Gpu_Call_Kind::Make_Buffer) sizes.push_back(c.args[0]);
    const i64 caps[] = {256, 256, 64, 128, 64, 64, 16, 256, 16, 32, 128, 512, 128};
    ASSERT_EQ(sizes.size(), 26u);
    for (size_t i = 0; i < 13; i++) {
        EXPECT_EQ(sizes[2 * i], caps[i] * 16) << i;
        EXPECT_EQ(sizes[2 * i + 1], caps[i] * 4) << i;
    }
    EXPECT_EQ(ui_layers.console.capacity, 512);
    EXPECT_EQ(ui_layers.hud14.capacity, 0);  // made by its first upload

    Ui_Canvas cv = ui_canvas(1280, 800, 2, 1);  // UI scale 2: a 640 x 400 canvas
    Ui_Rect_List two;
    push_rect(&two, 0, 0, 10, 10, 0xFFFFFFFF);
    push_rect(&two, 20, 0, 30, 10, 0xFFFFFFFF);
    rect_batch_upload(&ui_layers.hud18, two);
    rect_batch_upload(&ui_layers.tweak, two);
    text_layer(18);
    text_print("hud");
    gpu_log_clear();
    gfx_begin_swapchain_pass(Gpu_Pass_Action{});
    ui_layer18_flush(cv);  // not drawn this frame: nothing
    ui_layer13_flush(cv);
    ui_layer12_flush(cv);
    ui_layer10_flush(cv);
    EXPECT_TRUE(gpu_log_draws().empty());
    ui_layers.drew18 = true;
    ui_layer18_flush(cv);
    EXPECT_FALSE(ui_layers.drew18);
    ui_layer18_flush(cv);  // the mark was used up
    std::vector<const Gpu_Call*> d = gpu_log_draws();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]->pipeline, gfx_objects.rect_pip);
    EXPECT_EQ(d[0]->args[2], 2);
    EXPECT_EQ(d[1]->pipeline, gfx_objects.text_pip);
    // The HUD's triangles under layer 12 draw once and are emptied.
    ui_layers.shapes12 = {{0, 0}, {10, 0}, {0, 10}};
    ui_layers.shape_colors12 = {1, 2, 3};
    ui_layer12_flush(cv);
    EXPECT_TRUE(ui_layers.shapes12.empty());
    EXPECT_EQ(gpu_log_draws().size(), 3u);
    // The tweak panel is laid out in window pixels: its projection spans 1280 x 800.
    ui_layers.tweak_open = true;
    gpu_log_clear();
    ui_layer10_flush(cv);
    const Gpu_Call* proj = nullptr;
    for (const Gpu_Call& c : gpu_log.calls)
        if (c.kind == Gpu_Call_Kind::Apply_Uniforms && c.args[0] == 0 && !proj) proj = &c;
    ASSERT_NE(proj, nullptr);
    f32 m[16];
    std::memcpy(m, proj->data.data(), 64);
    EXPECT_FLOAT_EQ(m[0], 2.0f / 1280);
    EXPECT_FLOAT_EQ(m[5], -2.0f / 800);
    gfx_end_pass();
    commit();
    ui_layers = Ui_Layers{};
    ui_main_batch = Rect_Batch{};
}

}  // namespace
