// The scenario veil's fade measure and mesh: the ring, the data rectangle's
// own fade, a fade distance of zero, and the mesh's cells, colours and limits.
#include <gtest/gtest.h>

#include <vector>

#include "draw/scenario_veil.h"
#include "config/config.h"

namespace {

struct Scenario_Veil : testing::Test {
    std::vector<V2> outline = {{400, 400}, {600, 400}, {600, 600}, {400, 600}};
    Play_Fade f;
    void SetUp() override {
        f.outline = outline;
        f.ring = 50;
        f.fade = 100;
        f.lower = {0, 0};
        f.upper = {1000, 1000};
    }
    void TearDown() override {
        overlay_batch_clear(&veil_batch);
        config_defaults(config);
    }
};

TEST_F(Scenario_Veil, FadeMeasure) {
    // Inside the outline nothing is veiled, even against the data edge.
    std::vector<V2> wide = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    Play_Fade edge = f;
    edge.outline = wide;
    EXPECT_FLOAT_EQ(playarea_fade_at(edge, {2, 500}), 0);
    // The ring stays shown; past it the fade eases in; beyond, solid.
    EXPECT_FLOAT_EQ(playarea_fade_at(f, {640, 500}), 0);
    EXPECT_FLOAT_EQ(playarea_fade_at(f, {700, 500}), 0.5f);
    EXPECT_FLOAT_EQ(playarea_fade_at(f, {760, 500}), 1);
    // Within the ring but near the data rectangle's edge: that edge fades it.
    std::vector<V2> near_edge = {{10, 400}, {200, 400}, {200, 600}, {10, 600}};
    Play_Fade g = f;
    g.outline = near_edge;
    EXPECT_NEAR(playarea_fade_at(g, {5, 500}), 0.99275f, 1e-5f);
    // A fade of 0 or less counts as 1 m.
    f.fade = 0;
    f.ring = 0;
    EXPECT_FLOAT_EQ(playarea_fade_at(f, {600.5f, 500}), 0.5f);
    f.fade = -5;
    EXPECT_FLOAT_EQ(playarea_fade_at(f, {602, 500}), 1);
}

TEST_F(Scenario_Veil, MeshCoversOnlyTheFadingAndTheBackground) {
    config.col_background[0] = 1.5f;   // above 1: 255
    config.col_background[1] = -0.2f;  // below 0: 0
    config.col_background[2] = 0.5f;   // 128
    veil_build(f, 0, 0, 1000, 1000);
    ASSERT_FALSE(veil_batch.positions.empty());
    ASSERT_EQ(veil_batch.positions.size(), veil_batch.colors.size());
    EXPECT_EQ(veil_batch.positions.size() % 6, 0u);
    bool solid_far = false;
    for (size_t i = 0; i < veil_batch.positions.size(); i++) {
        EXPECT_EQ(veil_batch.colors[i] & 0xffffffu, 255u | 0u << 8 | 128u << 16);
        const V2 p = veil_batch.positions[i];
        // The cell is 12.5 m (fade / 8): no triangle lies wholly inside the shown ring.
        if (p.x == 0 && p.y == 0) solid_far = (veil_batch.colors[i] >> 24) == 255;
    }
    EXPECT_TRUE(solid_far);
    for (size_t t = 0; t < veil_batch.positions.size(); t += 3) {
        bool all_shown = true;
        for (size_t k = 0; k < 3; k++) all_shown &= (veil_batch.colors[t + k] >> 24) == 0;
        const V2 c = (veil_batch.positions[t] + veil_batch.positions[t + 1] + veil_batch.positions[t + 2]) * (1.0f / 3);
        EXPECT_FALSE(all_shown && c.x > 420 && c.x < 580 && c.y > 420 && c.y < 580) << "cell inside the play area";
    }
    // No veil: fewer than three points, or an empty area.
    veil_build(f, 0, 0, 0, 1000);
    EXPECT_TRUE(veil_batch.positions.empty());
    veil_build(f, 0, 10, 1000, 10);
    EXPECT_TRUE(veil_batch.positions.empty());
    f.outline = std::span<const V2>(outline.data(), 2);
    veil_build(f, 0, 0, 1000, 1000);
    EXPECT_TRUE(veil_batch.positions.empty());
    EXPECT_FLOAT_EQ(playarea_fade_at(f, {0, 0}), 0);
}

}  // namespace
