// The play-area veil and the outside mask on the call-log graphics layer: the
// mask's texels inside, on the ramp and far out, its texel size, the veil
// laid and drawn, and no veil or mask without an outline.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draw/scenario_veil.h"
#include "draw/playarea_veil.h"
#include "install/install.h"
#include "render/log_fixture.h"
#include "render/outside_mask.h"
#include "support/install_reset.h"

namespace {

struct Veil : Log_Gfx {
    void SetUp() override {
        Log_Gfx::SetUp();
        install_world_reset();
    }
    void TearDown() override {
        outside_mask_release();
        overlay_batch_clear(&veil_batch);
        install_world_reset();
        Log_Gfx::TearDown();
    }
    // A 40 x 40 m square play area in a 100 x 100 m world.
    static std::vector<V2> square() { return {{30, 30}, {70, 30}, {70, 70}, {30, 70}}; }
};

TEST_F(Veil, OutsideMaskInsideOnTheRampAndBeyond) {
    const std::vector<V2> o = square();
    const f32 box[4] = {0, 0, 100, 100};
    Outside_Mask m = outside_mask_build(o, box, 20);
    ASSERT_EQ(m.cols, 100);
    ASSERT_EQ(m.rows, 100);
    EXPECT_FLOAT_EQ(m.texel, 1);
    auto at = [&](i64 i, i64 j) { return (int)m.bytes[(size_t)(j * m.cols + i)]; };
    EXPECT_EQ(at(50, 50), 0);
    EXPECT_EQ(at(30, 50), 0) << "centre 30.5 lies inside";
    EXPECT_EQ(at(29, 50), (int)(0.5f / 20 * 255 + 0.5f)) << "half a metre out";
    EXPECT_EQ(at(19, 50), (int)(10.5f / 20 * 255 + 0.5f));
    EXPECT_EQ(at(5, 50), 255) << "past the ramp";
    EXPECT_EQ(at(29, 29), (int)(std::sqrt(0.5f) / 20 * 255 + 0.5f)) << "a corner measures to the corner";
    EXPECT_FLOAT_EQ(m.rect[2], 0.01f);

    // No ramp: a hard edge.
    m = outside_mask_build(o, box, 0);
    EXPECT_EQ(m.bytes[50 * 100 + 29], 255);
    EXPECT_EQ(m.bytes[50 * 100 + 30], 0);

    // A 5000 m side gives 2048 texels of 5000 / 2048 m.
    const f32 big[4] = {0, 0, 5000, 1000};
    m = outside_mask_build(o, big, 20);
    EXPECT_EQ(m.cols, 2048);
    EXPECT_EQ(m.rows, (i64)std::ceil(1000 / (5000.0f / 2048)));
    EXPECT_FLOAT_EQ(m.texel, 5000.0f / 2048);
}

TEST_F(Veil, BuiltFromTheStageOutlineAndDrawnInItsSlot) {
    Install_World& w = install_world;
    w.world_size = {100, 100};
    w.content_min = {0, 0};
    w.content_max = {100, 100};
    w.ring = square();
    build_playarea_veil();
    EXPECT_NE(batches.out_mask, 0u);
    EXPECT_FLOAT_EQ(batches.out_rect[2], 0.01f);
    ASSERT_EQ(gpu_log_count(Gpu_Call_Kind::Make_Image), 1);
    for (const Gpu_Call& c : gpu_log.calls)
        if (c.kind == Gpu_Call_Kind::Make_Image) {
            EXPECT_EQ(c.image_desc.format, Gpu_Pixel_Format::R8);
            EXPECT_EQ(c.image_desc.width, 100);
            ASSERT_EQ(c.data.size(), 100u * 100u);
            EXPECT_EQ(c.data[50 * 100 + 50], 0);
        }
    ASSERT_FALSE(veil_batch.positions.empty());
    EXPECT_EQ(veil_batch.positions.size() % 6, 0u);
    EXPECT_EQ(veil_batch.positions.size(), veil_batch.colors.size());
    // Vertices far outside (at the world's edge) are solid background.
    bool solid = false;
    for (size_t i = 0; i < veil_batch.positions.size(); ++i)
        if (veil_batch.positions[i].x == 0 && veil_batch.positions[i].y == 0) solid = (veil_batch.colors[i] >> 24) == 255;
    EXPECT_TRUE(solid);

    gpu_log_clear();
    begin();
    playarea_veil_draw(Mat4{});
    end();
    ASSERT_EQ(gpu_log_draws().size(), 1u);
    EXPECT_EQ(gpu_log_draws()[0]->args[1], (i32)veil_batch.positions.size());

    // Fewer than three points: no veil, the mask destroyed, nothing tinted.
    w.ring.resize(2);
    gpu_log_clear();
    build_playarea_veil();
    EXPECT_TRUE(veil_batch.positions.empty());
    EXPECT_EQ(batches.out_mask, 0u);
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Destroy_Image), 1);
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Destroy_View), 1);
}

TEST_F(Veil, FadeMeasure) {
    const std::vector<V2> o = square();
    Play_Fade f;
    f.outline = o;
    f.ring = 0;
    f.fade = 20;
    f.lower = {-1000, -1000};
    f.upper = {1000, 1000};
    EXPECT_FLOAT_EQ(playarea_fade_at(f, {50, 50}), 0);
    EXPECT_FLOAT_EQ(playarea_fade_at(f, {20, 50}), 0.5f) << "halfway out along the fade";
    EXPECT_FLOAT_EQ(playarea_fade_at(f, {5, 50}), 1);
    f.outline = std::span<const V2>(o.data(), 2);
    EXPECT_FLOAT_EQ(playarea_fade_at(f, {5, 50}), 0);
}

}  // namespace
