// Zombie glow: the parameters, the passes' order and targets, and the
// composite's bindings, through the call log.
#include <cmath>
#include <vector>

#include "log_fixture.h"
#include "render/glow.h"

namespace {

// Checks the glow by the calls it records rather than by pixels. A test builds parameters,
// gather() issues the offscreen passes, and passes() folds the log into one record per pass to
// compare with the expected chain. The glow state, the config and the call log are shared globals,
// so a test that gathers again first commits the frame and clears the log; otherwise the earlier
// passes would be counted too.
struct ZombieGlow : Log_Gfx {
    void SetUp() override {
        Log_Gfx::SetUp();
        glow_release();
    }
    void TearDown() override {
        // The targets go before the base class closes the log backend they were made on.
        glow_release();
        Log_Gfx::TearDown();
    }
    static Glow_Params params(f32 zoom = 1) {
        Glow_Inputs in;
        in.on = true;
        in.zoom = zoom;
        in.width = 1280;
        in.height = 800;
        in.dot_size_m = 6;  // splat 12 m
        return glow_params_make(in);
    }
    // Two glowing units of three.
    static void gather(const Glow_Params& p) {
        const std::vector<V2> pos = {{10, 10}, {20, 20}, {30, 30}};
        // The top byte decides who glows: 0xFF and 0x80 do, 0x7F falls just short, so the draws
        // carry 2 instances.
        const std::vector<u32> col = {0xFF00FF00u, 0x7F00FF00u, 0x80FFFFFFu};
        glow_gather(mat4_identity(), pos, col, 3, p);
    }
    struct Pass_Seen {
        u32 attachment;
        bool clear;
        i32 viewport[2];
        u32 pipeline;
        i32 instances;
    };
    // Viewport and draw calls are credited to the latest pass begun, and those before the first
    // pass are dropped. With several draws in one pass only the last would show. Any load action
    // other than Load counts as a clear.
    static std::vector<Pass_Seen> passes() {
        std::vector<Pass_Seen> out;
        for (const Gpu_Call& c : gpu_log.calls) {
            if (c.kind == Gpu_Call_Kind::Begin_Pass)
                out.push_back({c.pass.attachments.colors[0], c.pass.action.colors[0].load != Gpu_Load_Action::Load,
                               {0, 0}, 0, 0});
            if (c.kind == Gpu_Call_Kind::Apply_Viewport && !out.empty()) {
                out.back().viewport[0] = c.args[2];
                out.back().viewport[1] = c.args[3];
            }
            if (c.kind == Gpu_Call_Kind::Draw && !out.empty()) {
                out.back().pipeline = c.pipeline;
                out.back().instances = c.args[2];
            }
        }
        return out;
    }
};

TEST_F(ZombieGlow, ParamsFollowBrightnessAndCloseZoom) {
    // The base SetUp loads the config anew, so this value does not leak into later tests.
    config.glow_halo = 0.04f;
    Glow_Inputs in;
    in.on = true;
    in.zoom = 1;
    in.width = 100;
    in.height = 100;
    // Brightness above 1 strengthens the tint and leaves the halo at 0.04; below 1 the tint stays
    // and the halo shrinks, here 0.04 * 0.5 = 0.02.
    in.brightness = 2;
    Glow_Params p = glow_params_make(in);
    EXPECT_FLOAT_EQ(p.tint[1], config.glow_color[1] * 2);
    EXPECT_FLOAT_EQ(p.halo, 0.04f);
    in.brightness = 0.5f;
    p = glow_params_make(in);
    EXPECT_FLOAT_EQ(p.tint[1], config.glow_color[1]);
    EXPECT_FLOAT_EQ(p.halo, 0.02f);
    in.brightness = 0;
    EXPECT_FALSE(glow_params_make(in).active);
    in.brightness = 1;
    in.zoom = 2;  // 1 + (2 - 1) * (0.2 - 1) / (3 - 1)
    EXPECT_NEAR(glow_params_make(in).tint[1], config.glow_color[1] * 0.6f, 1e-5f);
    in.zoom = 0.5f;
    // At zoom 0.5 a metre is half a pixel, so 2 pixels span 2 / 0.5 = 4 m, far more than so small
    // a dot would get.
    in.dot_size_m = 0.1f;  // the 2-pixel floor: 4 m across
    EXPECT_FLOAT_EQ(glow_params_make(in).splat, 4.0f);
}

TEST_F(ZombieGlow, PassesRunSharpHaloThenBloomDownAndUp) {
    Glow_Params p = params();
    ASSERT_EQ(p.splat, 12.0f);
    ASSERT_EQ(glow_halo_factor(p), 7);  // D = 40, ceil(40 / 6)
    p.bloom_levels = 3;
    gather(p);
    EXPECT_TRUE(glow.done);
    // The image is allocated at a quarter of the screen, but only the part given by the factor of
    // 7 is drawn. Each bloom level halves both, rounding down: 183 x 115 used becomes 91 x 57,
    // then 45 x 28, then 22 x 14.
    EXPECT_EQ(glow.halo.width, 320);  // 1280 / 4
    EXPECT_EQ(glow.halo.height, 200);
    EXPECT_EQ(glow.halo_used[0], 183);  // ceil(1280 / 7)
    EXPECT_EQ(glow.halo_used[1], 115);
    EXPECT_EQ(glow.bloom[1].width, 160);
    EXPECT_EQ(glow.bloom_used[1][0], 91);
    const Gfx_Objects& o = gfx_objects;
    const auto seen = passes();
    // Must stop the test on a mismatch, since the loop below indexes seven entries.
    ASSERT_EQ(seen.size(), 7u);
    struct Want {
        u32 target;
        bool clear;
        i32 vw, vh;
        u32 pipeline;
        i32 instances;
    };
    // The upward passes load instead of clearing, because they add to what the downward passes
    // left in the same image.
    const Want want[7] = {
        {glow.sharp.attachment, true, 1280, 800, o.glow_splat_pip, 2},  // only the two glowing units
        {glow.halo.attachment, true, 183, 115, o.glow_splat_pip, 2},
        {glow.bloom[1].attachment, true, 91, 57, o.glow_bloom_pip, 1},     // prefilter
        {glow.bloom[2].attachment, true, 45, 28, o.glow_bloom_pip, 1},     // down
        {glow.bloom[3].attachment, true, 22, 14, o.glow_bloom_pip, 1},
        {glow.bloom[2].attachment, false, 45, 28, o.glow_bloom_add_pip, 1},  // up, added
        {glow.bloom[1].attachment, false, 91, 57, o.glow_bloom_add_pip, 1},
    };
    for (size_t i = 0; i < 7; i++) {
        EXPECT_EQ(seen[i].attachment, want[i].target) << i;
        EXPECT_EQ(seen[i].clear, want[i].clear) << i;
        EXPECT_EQ(seen[i].viewport[0], want[i].vw) << i;
        EXPECT_EQ(seen[i].viewport[1], want[i].vh) << i;
        EXPECT_EQ(seen[i].pipeline, want[i].pipeline) << i;
        EXPECT_EQ(seen[i].instances, want[i].instances) << i;
    }
    commit();
    gpu_log_clear();
    p.bloom_levels = 9;  // treated as 6
    gather(p);
    // Sharp and halo, the prefilter, then five steps down and five up between six levels: 13
    // passes.
    EXPECT_EQ(passes().size(), 2u + 1u + 5u + 5u);
    EXPECT_EQ(passes().back().attachment, glow.bloom[1].attachment);
    commit();
}

TEST_F(ZombieGlow, HaloAndBloomAreSkippedWhenNothingNeedsThem) {
    Glow_Params p = params();
    // Without a halo radius the bloom goes too, leaving the sharp pass alone.
    p.halo_radius = 0;
    gather(p);
    EXPECT_EQ(passes().size(), 1u);
    EXPECT_FALSE(glow.halo_drawn);
    commit();
    gpu_log_clear();
    p = params();
    // Here the radius is kept, but with these strengths the halo and bloom passes are still left
    // out.
    p.halo = 0;
    p.lone = 1;
    gather(p);
    EXPECT_EQ(passes().size(), 1u);
    commit();
    gpu_log_clear();
    // Nobody glowing: no pass at all, and no composite.
    const std::vector<V2> pos = {{1, 1}};
    // One below the glowing threshold in the top byte, with every colour bit set, so colour alone
    // does not make a unit glow.
    const std::vector<u32> col = {0x7FFFFFFFu};
    glow_gather(mat4_identity(), pos, col, 1, params());
    EXPECT_FALSE(glow.done);
    begin();
    // Cleared after the pass is opened, so an empty log means the composite itself added nothing.
    gpu_log_clear();
    glow_composite();
    EXPECT_TRUE(gpu_log.calls.empty());
    end();
}

TEST_F(ZombieGlow, CompositeReadsTheSharpImageInPlaceOfMissingOnes) {
    Glow_Params p = params();
    p.halo_radius = 0;
    gather(p);
    begin();
    gpu_log_clear();
    glow_composite();
    auto draws = gpu_log_draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->pipeline, gfx_objects.glow_comp_pip);
    // All three slots stay bound even when no halo or bloom was drawn.
    EXPECT_EQ(draws[0]->bindings.views[0], glow.sharp.texture);
    EXPECT_EQ(draws[0]->bindings.views[1], glow.sharp.texture);
    EXPECT_EQ(draws[0]->bindings.views[2], glow.sharp.texture);
    end();
    // Targets are remade only when their size changes.
    gpu_log_clear();
    // The sharp target already has this size, so the images made here are those the gather without
    // a halo had not needed.
    gather(params());
    const i64 made = gpu_log_count(Gpu_Call_Kind::Make_Image);
    commit();
    gpu_log_clear();
    gather(params());
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Make_Image), 0);
    // Guards the zero above: it proves that image creation does show up in the log.
    EXPECT_GT(made, 0);
    commit();
}

}  // namespace
