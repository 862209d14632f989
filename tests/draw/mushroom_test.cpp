// Mushroom clouds: the cloud list (seeds, the cap of eight, ageing, the
// repeat), the layout's counts and sizes by puff scale and cloud scale, the
// fade's thinning and swell, the white-hot start, and the console commands.
#include <gtest/gtest.h>

#include <cmath>

#include "draw/mushroom.h"
#include "config/config.h"
#include "devtools/console_commands.h"
#include "install/install.h"
#include "state/camera_view.h"
#include "state/flash.h"

namespace {

struct Mushroom : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini());
        mushroom_free();
        install_world.world_size = {1000, 1000};
    }
    void TearDown() override {
        mushroom_free();
        install_world.world_size = {};
    }
    // Only the cap's ring of puffs.
    static void cap_only() {
        config.mushroom_dome_puffs = 0;
        config.mushroom_stem_puffs = 0;
        config.mushroom_collar_puffs = 0;
        config.mushroom_skirt_puffs = 0;
    }
    static std::vector<Mushroom_Puff> emit(const Mushroom_Cloud& c) {
        std::vector<Mushroom_Puff> out;
        mushroom_emit(c, &out);
        return out;
    }
    static f32 mean_size(const std::vector<Mushroom_Puff>& v) {
        f32 s = 0;
        for (const Mushroom_Puff& p : v) s += p.size;
        return v.empty() ? 0 : s / (f32)v.size();
    }
};

TEST_F(Mushroom, NinthCloudPushesOutTheOldestAndSeedsFollowTheGenerator) {
    u32 seed = 0;
    std::vector<u32> seeds;
    for (int i = 0; i < 9; ++i) {
        mushroom_spawn({(f32)i, 0}, 1);
        seed = seed * 1664525u + 1013904223u;
        seeds.push_back(seed);
    }
    const auto& cl = mushroom_state.clouds;
    ASSERT_EQ((i64)cl.size(), MUSHROOM_CLOUDS_MAX);
    EXPECT_EQ(cl.front().centre.x, 1);
    EXPECT_EQ(cl.front().seed, seeds[1]);
    EXPECT_EQ(cl.back().seed, seeds[8]);
}

TEST_F(Mushroom, AgeingDropsCloudsAtTheirDurationAndStandsStillWhilePaused) {
    config.mushroom_duration = 15;
    mushroom_spawn({0, 0}, 1);
    mushroom_advance(0);
    EXPECT_EQ(mushroom_state.clouds[0].age, 0);
    mushroom_advance(14.9f);
    ASSERT_EQ(mushroom_state.clouds.size(), 1u);
    mushroom_advance(0.2f);
    EXPECT_TRUE(mushroom_state.clouds.empty());
    // The repeat puts one up again at its point as soon as the last is gone.
    mushroom_state.repeat = true;
    mushroom_state.repeat_point = {5, 6};
    mushroom_advance(0);
    ASSERT_EQ(mushroom_state.clouds.size(), 1u);
    EXPECT_EQ(mushroom_state.clouds[0].centre.y, 6);
    mushroom_clear();
    EXPECT_TRUE(mushroom_state.clouds.empty());
    EXPECT_FALSE(mushroom_state.repeat);
}

TEST_F(Mushroom, PuffScaleQuadruplesTheCountsAndHalvesThePuffs) {
    cap_only();
    Mushroom_Cloud c{{0, 0}, 12, 1234, 1};  // risen in full
    config.mushroom_puff_scale = 1;
    const auto whole = emit(c);
    config.mushroom_puff_scale = 0.5f;
    const auto half = emit(c);
    EXPECT_EQ(whole.size(), 140u);
    EXPECT_EQ(half.size(), 560u);
    EXPECT_NEAR(mean_size(half) / mean_size(whole), 0.5f, 0.03f);
    // Every part's count goes the same way.
    config_parse(config_builtin_ini());
    config.mushroom_puff_scale = 1;
    config.mushroom_skirt_puffs = 0;
    config.mushroom_stem_puffs = 0;
    EXPECT_EQ(emit(c).size(), 140u + 90 + 70);
    // A cloud's scale moves its puffs out and grows them alike.
    cap_only();
    Mushroom_Cloud big = c;
    big.scale = 3;
    const auto scaled = emit(big);
    ASSERT_EQ(scaled.size(), whole.size());
    EXPECT_FLOAT_EQ(scaled[7].offset.z, 3 * whole[7].offset.z);
    EXPECT_FLOAT_EQ(scaled[7].size, 3 * whole[7].size);
}

TEST_F(Mushroom, LastSecondsThinAndSwellThePuffs) {
    cap_only();
    config.mushroom_duration = 15;
    config.mushroom_fade_seconds = 8;
    config.mushroom_fade_swell = 0.6f;
    config.mushroom_rise_seconds = 5;
    const auto before = emit({{0, 0}, 6.5f, 99, 1});   // before the fade
    const auto during = emit({{0, 0}, 11, 99, 1});     // x = 0.5: e = 0.75
    ASSERT_EQ(before.size(), during.size());
    EXPECT_NEAR(during[3].size / before[3].size, 1 + 0.75f * 0.6f, 1e-4f);
    EXPECT_LT(during[3].colour >> 24, before[3].colour >> 24);
    EXPECT_TRUE(emit({{0, 0}, 14.99f, 99, 1}).empty());  // thinned to nothing
}

TEST_F(Mushroom, BlastStartsWhiteHotAndHotPuffsGlow) {
    cap_only();
    const auto at_blast = emit({{0, 0}, 0, 7, 1});
    ASSERT_FALSE(at_blast.empty());
    const f32* fl = config.col_mushroom_flash;
    for (const Mushroom_Puff& p : at_blast) {
        EXPECT_GT(p.glow, 0.99f);
        // Shaded by the tube's side, never brighter than the flash colour.
        EXPECT_LE(p.colour & 0xFF, (u32)(fl[0] * 255 + 0.5f));
    }
    // Long after every cool time the smoke no longer glows.
    config.mushroom_duration = 100;
    config.mushroom_fade_seconds = 0;
    const auto cooled = emit({{0, 0}, 60, 7, 1});
    ASSERT_EQ(cooled.size(), at_blast.size());
    for (const Mushroom_Puff& p : cooled) EXPECT_LT(p.glow, 0.01f);
}

TEST_F(Mushroom, CloudsWithoutTheirImageAgeButBuildNothing) {
    config.art_mushroom_sprite = "";
    mushroom_spawn({100, 100}, 1);
    mushroom_build(view_make({100, 100}, 1, 0, 0, 1280, 800, 0, {1000, 1000}));
    EXPECT_TRUE(mushroom_batches.puffs.pos.empty());
    mushroom_advance(1);
    EXPECT_EQ(mushroom_state.clouds[0].age, 1);
}

TEST_F(Mushroom, FillSortsFarToNearCullsAndBloomsTheHotPuffs) {
    cap_only();
    config.mushroom_puff_scale = 1;
    const Camera_View v = view_make({500, 500}, 1, 0.8f, 0.4f, 1280, 800, 40, {1000, 1000});
    mushroom_spawn({500, 500}, 1);
    mushroom_spawn({50000, 500}, 1);  // far out of view: culled
    mushroom_fill(v);
    const Mushroom_Batch& p = mushroom_batches.puffs;
    const size_t n = mushroom_batches.puffs.pos.size() / 6;
    EXPECT_EQ(n, 140u);  // the second cloud gave none
    ASSERT_EQ(p.uv.size(), p.pos.size());
    // Each square's centre lies farther along the view than the next one's.
    auto depth = [&](size_t q) {
        const V3 a = p.pos[6 * q], c = p.pos[6 * q + 2];
        return (a.x + c.x) * 0.5f * v.forward.x + (a.y + c.y) * 0.5f * v.forward.y + (a.z + c.z) * 0.5f * v.forward.z;
    };
    for (size_t q = 1; q < n; ++q) EXPECT_GE(depth(q - 1) + 1e-2f, depth(q));
    // At the blast every puff is hot and blooms; without bloom strength none does.
    EXPECT_EQ(mushroom_batches.glow.pos.size(), p.pos.size());
    mushroom_batches = Mushroom_Batches{};
    config.mushroom_bloom_strength = 0;
    mushroom_fill(v);
    EXPECT_TRUE(mushroom_batches.glow.pos.empty());
}

TEST_F(Mushroom, ConsoleCommandsPutUpRepeatAndClear) {
    ASSERT_TRUE(console_run("mushroom cloud", {40, 50}));
    EXPECT_EQ(flash_text(), "mushroom cloud (1 up)");
    ASSERT_EQ(mushroom_state.clouds.size(), 1u);
    EXPECT_EQ(mushroom_state.clouds[0].centre.x, 40);
    ASSERT_TRUE(console_run("mushroom cloud repeat", {7, 8}));
    EXPECT_EQ(flash_text(), "mushroom cloud repeat on");
    EXPECT_TRUE(mushroom_state.clouds.empty());
    mushroom_advance(0);
    EXPECT_EQ(mushroom_state.clouds.size(), 1u);
    ASSERT_TRUE(console_run("mushroom cloud repeat", {7, 8}));
    EXPECT_EQ(flash_text(), "mushroom cloud repeat off");
    ASSERT_TRUE(console_run("clear mushroom clouds"));
    EXPECT_EQ(flash_text(), "mushroom clouds cleared");
    EXPECT_TRUE(mushroom_state.clouds.empty());
}

}  // namespace
