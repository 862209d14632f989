// The frame command recorder over the call-log backend: recorded frames
// replay exactly the calls immediate mode makes, with the data they had.
#include <gtest/gtest.h>

#include <cstring>

#include "render/cmd.h"
#include "render/gfx.h"
#include "support/gfx_log.h"
#include "render/shaders.h"

namespace {

struct Recorder_Fixture : ::testing::Test {
    u32 shd = 0, pip = 0, vbuf = 0, cbuf = 0, mask_view = 0, smp = 0;
    void SetUp() override {
        Gpu_Desc d;
        d.backend = gpu_log_backend();
        ASSERT_TRUE(gpu_setup(d));
        gpu_set_swapchain_size(640, 480);
        gfx_recorder_reset();
        shd = gpu_make_shader(tracer_shader_desc());
        Gpu_Pipeline_Desc p;
        p.shader = shd;
        p.attrs[0].format = Gpu_Vertex_Format::Float2;
        p.attrs[1].buffer_index = 1;
        p.attrs[1].format = Gpu_Vertex_Format::Ubyte4N;
        pip = gpu_make_pipeline(p);
        Gpu_Buffer_Desc b;
        b.size = 1024;
        b.usage = Gpu_Usage::Stream;
        vbuf = gpu_make_buffer(b);
        cbuf = gpu_make_buffer(b);
        static const u8 zero = 0;
        Gpu_Image_Desc im;
        im.width = im.height = 1;
        im.format = Gpu_Pixel_Format::R8;
        im.data[0] = {&zero, 1};
        Gpu_View_Desc v;
        v.image = gpu_make_image(im);
        mask_view = gpu_make_view(v);
        smp = gpu_make_sampler({});
    }
    void TearDown() override {
        gfx_recorder_reset();
        gpu_shutdown();
    }
    Gpu_Bindings bindings() const {
        Gpu_Bindings b;
        b.vertex_buffers[0] = vbuf;
        b.vertex_buffers[1] = cbuf;
        b.views[0] = mask_view;
        b.samplers[0] = smp;
        return b;
    }
    // One frame of drawing through the wrappers.
    void draw_frame() {
        Gpu_Pass_Action a;
        a.colors[0].clear[0] = 0.25f;
        gfx_begin_swapchain_pass(a);
        gfx_apply_viewport(1, 2, 300, 200, true);
        gfx_apply_pipeline(pip);
        gfx_apply_bindings(bindings());
        f32 mvp[16] = {};
        for (int i = 0; i < 16; i++) mvp[i] = (f32)i;
        gfx_apply_uniforms(0, mvp, sizeof mvp);
        f32 tint[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        gfx_apply_uniforms(1, tint, sizeof tint);
        gfx_draw(0, 6, 1);
        gfx_end_pass();
        commit();
    }
    // The calls of the frame, from its pass start on.
    static std::vector<Gpu_Call> frame_calls() {
        std::vector<Gpu_Call> out;
        bool in = false;
        for (auto& c : gpu_log.calls) {
            if (c.kind == Gpu_Call_Kind::Begin_Pass && !c.flag) in = true;  // the swapchain pass
            if (in) out.push_back(c);
        }
        return out;
    }
};

void expect_same_calls(const std::vector<Gpu_Call>& a, const std::vector<Gpu_Call>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_EQ(a[i].kind, b[i].kind) << i;
        EXPECT_EQ(a[i].id, b[i].id) << i;
        EXPECT_EQ(0, memcmp(a[i].args, b[i].args, sizeof a[i].args)) << i;
        EXPECT_EQ(a[i].data, b[i].data) << i;
        EXPECT_EQ(a[i].flag, b[i].flag) << i;
    }
}

TEST_F(Recorder_Fixture, RecordedFrameReplaysTheCallsOfImmediateMode) {
    draw_frame();
    std::vector<Gpu_Call> immediate = frame_calls();
    ASSERT_EQ(immediate.size(), 9u);  // pass, viewport, pipeline, bindings, 2 uniforms, draw, end, commit
    EXPECT_EQ(0, gpu_error_count()) << gpu_last_error();

    gpu_log_clear();
    frame_record_begin();
    draw_frame();
    // Only the probe pass reached the backend while recording.
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Draw), 0);
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Begin_Pass), 1);
    ASSERT_EQ(gfx_rec.cmds.size(), 9u);
    EXPECT_EQ(gfx_rec.cmds.back().kind, Gfx_Cmd_Kind::Commit);
    gpu_log_clear();
    frame_replay();
    expect_same_calls(immediate, frame_calls());
    EXPECT_FALSE(gfx_rec.recording);
    EXPECT_EQ(0, gpu_error_count()) << gpu_last_error();
}

// A command the recorder cannot take ends the frame's drawing there: the
// pass still ends and the frame still commits, and the console hears it once.
TEST_F(Recorder_Fixture, ACommandThatCannotBeRecordedEndsTheFrameCleanly) {
    for (int frame = 0; frame < 2; frame++) {
        frame_record_begin();
        gfx_rec.cmd_limit = 6;  // room for the pass start, 3 commands, the pass end and the commit
        testing::internal::CaptureStdout();
        draw_frame();
        gfx_begin_swapchain_pass({});  // a second pass after the cut: neither begun nor ended
        gfx_end_pass();
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(said, frame == 0 ? "graphics: a drawing command could not be recorded; the rest of the frame is "
                                     "not drawn\n"
                                   : "");
        ASSERT_EQ(gfx_rec.cmds.size(), 6u);
        EXPECT_EQ(gfx_rec.cmds[4].kind, Gfx_Cmd_Kind::End_Pass);
        EXPECT_EQ(gfx_rec.cmds[5].kind, Gfx_Cmd_Kind::Commit);
        gpu_log_clear();
        frame_replay();
        EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Begin_Pass), 1);
        EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::End_Pass), 1);
        EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Draw), 0);
        EXPECT_EQ(0, gpu_error_count()) << gpu_last_error();
    }
    // The next frame records whole again.
    gfx_rec.cmd_limit = 0;
    frame_record_begin();
    draw_frame();
    EXPECT_EQ(gfx_rec.cmds.size(), 9u);
    frame_replay();
}

TEST_F(Recorder_Fixture, UniformsAreCopiedAtTheCallAndPackedBackToBack) {
    frame_record_begin();
    gfx_begin_swapchain_pass({});
    gfx_apply_pipeline(pip);
    f32 block[24];
    for (int i = 0; i < 24; i++) block[i] = 1.0f;
    gfx_apply_uniforms(0, block, 96);
    for (int i = 0; i < 24; i++) block[i] = 9.0f;  // overwritten after the call
    gfx_apply_uniforms(1, block, 16);
    gfx_apply_uniforms(1, nullptr, 0);
    ASSERT_EQ(gfx_rec.cmds.size(), 5u);
    EXPECT_EQ(gfx_rec.cmds[2].index, 0);
    EXPECT_EQ(gfx_rec.cmds[2].size, 96);
    EXPECT_EQ(gfx_rec.cmds[3].index, 96);
    EXPECT_EQ(gfx_rec.cmds[3].size, 16);
    EXPECT_EQ(gfx_rec.cmds[4].size, 0);
    f32 first;
    memcpy(&first, gfx_rec.uniform_bytes.data(), 4);
    EXPECT_EQ(first, 1.0f);
    EXPECT_EQ(gfx_rec.uniform_bytes.size(), 112u);
}

TEST_F(Recorder_Fixture, SwapchainIsTakenAtReplay) {
    frame_record_begin();
    gfx_begin_swapchain_pass({});
    gfx_end_pass();
    commit();
    EXPECT_EQ(gfx_rec.passes[0].swapchain.width, 0);
    gpu_set_swapchain_size(800, 600);
    gpu_log_clear();
    frame_replay();
    ASSERT_EQ(gpu_log_count(Gpu_Call_Kind::Begin_Pass), 1);
    EXPECT_EQ(gpu_log.calls[0].args[0], 800);
    EXPECT_EQ(gpu_log.calls[0].args[1], 600);
}

TEST_F(Recorder_Fixture, OnlyTheFirstPassStartAfterACommitIsTimed) {
    frame_record_begin();
    EXPECT_TRUE(gfx_rec.first_pass_timed);  // the probe pass took the timing
    draw_frame();
    frame_replay();
    EXPECT_FALSE(gfx_rec.first_pass_timed);  // the replayed commit cleared it
    EXPECT_GE(gfx_rec.pass_wait_ms, 0.0);
    EXPECT_GE(gfx_rec.replay_ms, 0.0);
    // The probe target is made once and kept.
    u32 probe = gfx_rec.probe_view;
    frame_record_begin();
    EXPECT_EQ(gfx_rec.probe_view, probe);
    EXPECT_TRUE(gfx_rec.cmds.empty());
    frame_replay();
}

TEST_F(Recorder_Fixture, LayerRefusesWrongCallsAndSecondUpdates) {
    u8 bytes[16] = {};
    gpu_update_buffer(vbuf, {bytes, 16});
    EXPECT_EQ(gpu_error_count(), 0);
    gpu_update_buffer(vbuf, {bytes, 16});  // second update in one frame
    EXPECT_EQ(gpu_error_count(), 1);
    gpu_draw(0, 3, 1);  // outside a pass
    EXPECT_EQ(gpu_error_count(), 2);
    gpu_commit();
    gpu_update_buffer(vbuf, {bytes, 16});  // a new frame
    EXPECT_EQ(gpu_error_count(), 2);
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Update_Buffer), 2);
    // Stale ids are refused, not confused with new objects.
    gpu_destroy_buffer(cbuf);
    EXPECT_FALSE(gpu_buffer_alive(cbuf));
    Gpu_Buffer_Desc b;
    b.size = 64;
    b.usage = Gpu_Usage::Dynamic;
    u32 again = gpu_make_buffer(b);
    EXPECT_NE(again, cbuf);
    EXPECT_FALSE(gpu_buffer_alive(cbuf));
}

}  // namespace
