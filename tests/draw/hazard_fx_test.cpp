// Hazard effects: flames and smoke of a fire patch, wisps of a gas and of a
// cure cloud, all derived from the patch, the effects clock and hashes; the
// caps shared over the fires in view, the effects clock's pace and pauses,
// and the mending of the hash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "config/config.h"
#include "draw/hazard_fx.h"
#include "install/install.h"
#include "render/particles.h"
#include "state/camera_view.h"
#include "sim/units.h"
#include "world/buildings.h"

namespace {

struct HazardFx : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini());
        units_reset();
        buildings_free(&buildings);
        hfx_clock = Hfx_Clock{};
        hfx_flame_share = hfx_smoke_share = 1;
        install_world.world_size = {4000, 4000};
        particle_atlas.made = true;
        for (Particle_Place& p : particle_atlas.places) {
            p.present = true;
            p.aspect = 1;
            p.rect[0] = 0, p.rect[1] = 0, p.rect[2] = 1000, p.rect[3] = 2000;
        }
    }
    void TearDown() override {
        units_reset();
        buildings_free(&buildings);
        particle_atlas = Particle_Atlas{};
        install_world.world_size = {};
        hfx_flames.clear();
        hfx_smoke.clear();
        hfx_wisps.clear();
    }
    static Camera_View view_at(V2 c, f32 zoom, f32 w = 800, f32 h = 600) {
        return view_make(c, zoom, 0, 0, w, h, 0, {4000, 4000});
    }
    static void patch(Haz_Kind kind, V2 c, f32 r, f32 start = 0, f32 until = 1000) {
        Haz_Patch p{};
        p.kind = kind;
        p.center = c;
        p.radius = r;
        p.start = start;
        p.until = until;
        p.shooter = -1;
        units.hazards.patches.push_back(p);
        if (kind == Haz_Kind::Fire) units.hazards.fire_active++;
    }
    // Runs the clock for s seconds of play in steps of 1/60 with the hazard time following.
    static void play(f32 s, i32 speed = 2) {
        for (f32 t = 0; t < s; t += 1 / 60.0f) {
            units.hazards.time += (f32)speed * 0.5f / 60.0f;
            hfx_clock_tick(1 / 60.0f, true, speed);
        }
    }
};

TEST_F(HazardFx, OneFireGasAndCureTile) {
    patch(Haz_Kind::Fire, {2000, 2000}, 48);
    patch(Haz_Kind::Gas, {2100, 2000}, 20);
    patch(Haz_Kind::Cure, {1900, 2000}, 20);
    // A patch lit this instant shows no flame yet: each waits for its first cycle.
    hfx_clock_tick(0, true, 2);
    hfx_build(view_at({2000, 2000}, 2));
    EXPECT_TRUE(hfx_flames.empty());
    EXPECT_TRUE(hfx_smoke.empty());
    play(20);
    hfx_build(view_at({2000, 2000}, 2));
    // A 48 m patch wants π × 48² × 0.1 ≈ 724 flames and × 0.015 ≈ 109 puffs; once
    // past one life each, nearly all show.
    EXPECT_GT(hfx_flames.size(), 600u);
    EXPECT_LE(hfx_flames.size(), 724u);
    EXPECT_GT(hfx_smoke.size(), 80u);
    EXPECT_LE(hfx_smoke.size(), 109u);
    for (const Particle_Instance& p : hfx_flames) {
        EXPECT_LE(std::hypot(p.pos[0] - 2000, p.pos[1] - 2000), 48 * 0.85f + 2.0f * 1.2f + 1);
        EXPECT_EQ(p.add, (u8)(0.6f * 255));
        EXPECT_EQ(p.width, (u8)(1.3f * 64));
        EXPECT_EQ(p.height, 0);
    }
    // Smoke is sorted far to near, and rises.
    EXPECT_GT(hfx_smoke.back().height, 0);
    // Gas wisps green-yellow, cure wisps blue.
    ASSERT_FALSE(hfx_wisps.empty());
    bool gas = false, cure = false;
    for (const Particle_Instance& p : hfx_wisps) {
        const u32 r = p.color & 255, b = (p.color >> 16) & 255;
        if (p.pos[0] > 2050) {
            gas = true;
            EXPECT_EQ(r, 175u);
        }
        if (p.pos[0] < 1950) {
            cure = true;
            EXPECT_EQ(b, 255u);
        }
    }
    EXPECT_TRUE(gas && cure);
    // The same moment draws the same picture; a pause freezes it.
    std::vector<Particle_Instance> before = hfx_flames;
    hfx_clock_tick(1 / 60.0f, false, 2);
    hfx_build(view_at({2000, 2000}, 2));
    ASSERT_EQ(hfx_flames.size(), before.size());
    EXPECT_EQ(std::memcmp(hfx_flames.data(), before.data(), before.size() * sizeof before[0]), 0);
    // At 0.4 px a metre flames (1.2 px) are left out, puffs (2.4 px) still show.
    hfx_build(view_at({2000, 2000}, 0.4f));
    EXPECT_TRUE(hfx_flames.empty());
    EXPECT_FALSE(hfx_smoke.empty());
    // A missing image leaves its kind out.
    particle_atlas.places[(int)Particle_Image::Smoke].present = false;
    hfx_build(view_at({2000, 2000}, 2));
    EXPECT_TRUE(hfx_smoke.empty());
    EXPECT_FALSE(hfx_flames.empty());
}

TEST_F(HazardFx, FlameCapIsSharedOverTheFiresInView) {
    for (int i = 0; i < 10; i++) patch(Haz_Kind::Fire, {1000 + 100.0f * (f32)i, 2000}, 48);
    play(5);
    hfx_build(view_at({1450, 2000}, 1, 1600, 600));
    // Ten fires want about 7,240 flames: each draws 6000 / 7240 of its own.
    EXPECT_NEAR(hfx_flame_share, 6000 / (10 * 48 * 48 * 0.1f * 3.14159265f), 1e-3);
    EXPECT_LE(hfx_flames.size(), 6000u);
}

TEST_F(HazardFx, NoFlamesOverWaterUnlessAGreenspaceCell) {
    buildings_setup_meta(&buildings, {});
    buildings_grid_alloc(&buildings, {4000, 4000});
    std::fill(buildings.cells.begin(), buildings.cells.end(), (u8)Cell_Water);
    patch(Haz_Kind::Fire, {2000, 2000}, 30);
    play(5);
    hfx_build(view_at({2000, 2000}, 2));
    EXPECT_TRUE(hfx_flames.empty());
    EXPECT_TRUE(hfx_smoke.empty());
    units.hazards.patches[0].cell = true;
    hfx_build(view_at({2000, 2000}, 2));
    EXPECT_FALSE(hfx_flames.empty());
}

TEST_F(HazardFx, ClockRunsInRealTimeAndTheHashMultipliesInPlace) {
    patch(Haz_Kind::Fire, {0, 0}, 10);
    // At speed 16 the clock still runs one effect second a real second.
    play(2, 16);
    EXPECT_NEAR(hfx_clock.clock, 2, 0.05f);
    EXPECT_NEAR(hfx_clock.rate, 1 / 8.0f, 1e-3);
    size_t cursor = 0;
    EXPECT_NEAR(hfx_age(0, &cursor), 2, 0.05f);
    // The hash keeps its multiplications: a bare xor-shift would leave small inputs small.
    EXPECT_EQ(lowbias32(0), 0u);
    EXPECT_NE(lowbias32(1) >> 16, 0u);
    EXPECT_NE(lowbias32(1), lowbias32(2) ^ 3u);
    // wave_noise3 stays in −1..1 and changes smoothly.
    const f32 a = wave_noise3(7, {0, 0, 0}, 100), b = wave_noise3(7, {1, 0, 0}, 100);
    EXPECT_LE(std::abs(a), 1);
    EXPECT_LT(std::abs(a - b), 0.2f);
}

}  // namespace
