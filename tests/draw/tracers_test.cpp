// Tracers, rail beams and muzzle flashes: the shots step turning fired rounds
// into records, their ageing frame by frame, and the triangles the tracer
// builder makes of them (widths, alphas, lengths and heights by zoom, speed
// and view).
#include <gtest/gtest.h>

#include <cmath>

#include "abilities/tracers.h"
#include "config/config.h"
#include "draw/overlay.h"
#include "draw/tracers.h"
#include "sim/units.h"

namespace {

struct Tracers : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini());
        bullets_clear();
        units_reset();
        tracer_heli_altitude = 0;
    }
    void TearDown() override {
        bullets_clear();
        units_reset();
    }
    static Bullet_Tracer round(V2 origin, V2 head, V2 target, f32 streak = 2) {
        Bullet_Tracer b;
        b.origin = origin;
        b.head = head;
        b.target = target;
        f32 l = std::sqrt(v2_len2(target - origin));
        b.dir = (target - origin) * (1 / l);
        b.speed = 700;
        b.streak = streak;
        return b;
    }
    static u32 alpha(u32 c) { return c >> 24; }
    static f32 dist(V2 a, V2 b) { return std::sqrt(v2_len2(a - b)); }
};

TEST_F(Tracers, ShotsBecomeRoundsBeamsAndFlashesWithinTheirCaps) {
    units.fires.push_back({{10, 10}, {110, 10}, Fire_Source::Default, Kill_Source::Paratrooper, true, 7, false});
    units.fires.push_back({{0, 0}, {300, 0}, Fire_Source::Railgun, Kill_Source::Railgun, false, -1, false});
    units.fires.push_back({{5, 5}, {5, 50}, Fire_Source::Heli, Kill_Source::Heli, false, -1, false});
    shots_add(1 / 60.0f, 2, 0.01f);  // catch-up: min(1/60, 0.01) s
    const Shot_Effects& fx = shot_effects;
    ASSERT_EQ(fx.bullets.size(), 2u);
    ASSERT_EQ(fx.beams.size(), 1u);
    ASSERT_EQ(fx.flashes.size(), 2u);  // none for the helicopter
    const Bullet_Tracer& b = fx.bullets[0];
    EXPECT_EQ(b.origin.x, 10);
    EXPECT_EQ(b.height, 0);  // no building: fired from the ground
    EXPECT_FLOAT_EQ(b.dir.x, 1);
    EXPECT_EQ(b.speed, config.bullet_speed);
    EXPECT_EQ(b.streak, config.bullet_length);
    EXPECT_FLOAT_EQ(b.first_step, 0.01f);
    EXPECT_TRUE(b.homing);
    EXPECT_EQ(b.target_id, 7);
    EXPECT_TRUE(fx.bullets[1].heli);
    EXPECT_EQ(fx.bullets[1].speed, config.heli_bullet_speed);
    EXPECT_FLOAT_EQ(fx.beams[0].length, 300);
    EXPECT_FLOAT_EQ(fx.beams[0].head, 0.01f * 3000);
    EXPECT_FALSE(fx.flashes[0].window);
    EXPECT_FLOAT_EQ(fx.flashes[0].time_left, config.muzzle_flash_seconds);
    const u32 h = shot_hash({10, 10}, units.tick, 0);
    EXPECT_FLOAT_EQ(fx.flashes[0].angle, (f32)(h >> 20) / 4096.0f * 6.2831853f);
    // Full lists take no more; no flashes when they last no time.
    bullets_clear();
    units.fires.assign(300, {{0, 0}, {10, 0}, Fire_Source::Railgun, Kill_Source::Railgun, false, -1, false});
    shots_add(0, 2, 0);
    EXPECT_EQ((i64)shot_effects.beams.size(), RAIL_BEAMS_MAX);
    config.muzzle_flash_seconds = 0;
    bullets_clear();
    shots_add(0, 2, 0);
    EXPECT_TRUE(shot_effects.flashes.empty());
}

TEST_F(Tracers, AgeingMovesRoundsBeamsAndFlashes) {
    Shot_Effects& fx = shot_effects;
    // A first step of 0.02 s at 700 units a second starts 14 units down the path.
    Bullet_Tracer b = round({0, 0}, {0, 0}, {700, 0});
    b.first_step = 0.02f;
    fx.bullets.push_back(b);
    // A homing round whose zombie dies flies on to the last position and stops.
    append_unit({50, 0}, Kind::Zombie, 1);
    Bullet_Tracer hb = round({0, 0}, {0, 0}, {40, 0});
    hb.homing = true;
    hb.target_id = units.ids[0];
    fx.bullets.push_back(hb);
    advance_bullets(0);  // nothing for no time
    EXPECT_EQ(fx.bullets[0].head.x, 0);
    advance_bullets(0.01f);
    EXPECT_FLOAT_EQ(fx.bullets[0].head.x, 14);
    EXPECT_EQ(fx.bullets[0].first_step, -1);
    EXPECT_FLOAT_EQ(fx.bullets[1].head.x, 7);
    EXPECT_FLOAT_EQ(fx.bullets[1].target.x, 50);  // re-aimed at the zombie
    units.kinds[0] = Kind::Corpse;
    advance_bullets(0.1f);
    EXPECT_FALSE(fx.bullets[1].homing);
    EXPECT_TRUE(fx.bullets[1].arrived);
    EXPECT_FLOAT_EQ(fx.bullets[1].head.x, 50);
    advance_bullets(0.01f);  // drawn one frame at its target, then dropped
    ASSERT_EQ(fx.bullets.size(), 1u);
    EXPECT_FLOAT_EQ(fx.bullets[0].head.x, 14 + 70 + 7);

    // A 300 m beam at 3,000 units a second reaches its end in 0.1 s and glows 0.8 s more.
    Rail_Beam r;
    r.dir = {1, 0};
    r.length = 300;
    r.speed = 3000;
    fx.beams.push_back(r);
    advance_rail_beams(0.05f);
    EXPECT_FLOAT_EQ(fx.beams[0].head, 150);
    advance_rail_beams(0.05f);
    EXPECT_FLOAT_EQ(fx.beams[0].head, 300);
    EXPECT_EQ(fx.beams[0].glow, 0);
    for (int i = 0; i < 7; ++i) advance_rail_beams(0.1f);
    ASSERT_EQ(fx.beams.size(), 1u);
    advance_rail_beams(0.11f);
    EXPECT_TRUE(fx.beams.empty());

    Muzzle_Flash f;
    f.time_left = 0.08f;
    fx.flashes.push_back(f);
    age_muzzle_flashes(0);  // paused: frozen
    age_muzzle_flashes(0.05f);
    ASSERT_EQ(fx.flashes.size(), 1u);
    EXPECT_FLOAT_EQ(fx.flashes[0].time_left, 0.03f);
    age_muzzle_flashes(0.03f);
    EXPECT_TRUE(fx.flashes.empty());
}

TEST_F(Tracers, StreakWidthGlowAndLengthFollowZoomAndSpeed) {
    Shot_Effects& fx = shot_effects;
    fx.bullets.push_back(round({0, 0}, {100, 0}, {700, 0}));
    Tracer_Frame f;
    // Zoom 8: min(5, 0.6 × 8) = 4.8 pixels, glow alpha 0.45 × 2.8 / 3 = 0.42.
    f.zoom = 8;
    f.game_speed = 8;
    tracers_build(false, f);
    ASSERT_EQ(fill_batch.positions.size(), 18u);
    EXPECT_EQ(alpha(fill_batch.colors[4]), (u32)(0.42f * 255 + 0.5f));  // the head's centre glow
    // The streak: its tail 16 m behind the head at speed step 8, 4.8 px wide.
    const V2* s = &fill_batch.positions[12];
    EXPECT_NEAR(s[0].x, 84, 1e-3);
    EXPECT_NEAR(dist(s[0], s[1]), 4.8f / 8, 1e-4);
    EXPECT_EQ(fill_batch.colors[14], 0xFFFFFFFFu);  // white-hot head
    // Zoom 0.3: half a pixel, drawn one pixel wide at half alpha, and no glow.
    f.zoom = 0.3f;
    tracers_build(false, f);
    ASSERT_EQ(fill_batch.positions.size(), 6u);
    EXPECT_NEAR(dist(fill_batch.positions[0], fill_batch.positions[1]), 1 / 0.3f, 1e-3);
    EXPECT_EQ(alpha(fill_batch.colors[0]), (u32)(0.5f * 255 + 0.5f));
    // A round that has flown 1 m of a 700 m shot is 1 m long.
    fx.bullets[0].head = {1, 0};
    f.zoom = 8;
    tracers_build(false, f);
    EXPECT_NEAR(fill_batch.positions[12].x, 0, 1e-5);
    // At the hide zoom nothing is drawn of rounds; a round at its muzzle is skipped.
    f.zoom = config.bullet_hide_zoom;
    tracers_build(false, f);
    EXPECT_TRUE(fill_batch.positions.empty());
    fx.bullets[0].head = {0, 0};
    f.zoom = 8;
    tracers_build(false, f);
    EXPECT_TRUE(fill_batch.positions.empty());
}

TEST_F(Tracers, RoofRoundsComeDownInTheDeepView) {
    Bullet_Tracer b = round({0, 0}, {200, 0}, {400, 0});
    b.height = 60;
    shot_effects.bullets.push_back(b);
    Bullet_Tracer h = round({0, 0}, {200, 0}, {400, 0});
    h.heli = true;
    shot_effects.bullets.push_back(h);
    tracer_heli_altitude = 100;
    Tracer_Frame f;
    f.zoom = 8;
    tracers_build(true, f);
    const auto& p = shot_effects.solid_positions;
    ASSERT_EQ(p.size(), 36u);
    EXPECT_TRUE(fill_batch.positions.empty());
    // Sniper round from a 60 m roof, 200 m into a 400 m shot: 30 m up.
    EXPECT_NEAR(p[12 + 2].z, 30, 1e-3);
    EXPECT_NEAR(p[18 + 12 + 2].z, 50, 1e-3);  // the helicopter's round from 100 m
    // The flat view keeps them on the ground.
    tracers_build(false, f);
    EXPECT_TRUE(shot_effects.solid_positions.empty());
    EXPECT_EQ(fill_batch.positions.size(), 36u);
}

TEST_F(Tracers, BeamsAndFlashesWithReduceFlashing) {
    Shot_Effects& fx = shot_effects;
    Rail_Beam r;
    r.dir = {1, 0};
    r.length = r.head = 300;
    fx.beams.push_back(r);
    Muzzle_Flash fl;
    fl.dir = {1, 0};
    fl.time_left = 0.04f;  // half of 0.08
    fl.window = true;
    fx.flashes.push_back(fl);
    Tracer_Frame f;
    f.zoom = 10;
    tracers_build(false, f);
    ASSERT_EQ(fill_batch.positions.size(), 18u + 36u);
    // The flash: 85 % of its radius (1.6 m) and half its alpha.
    const f32 rho = 0.85f * 1.6f;
    const V2 C = fill_batch.positions[18];
    EXPECT_NEAR(C.x, rho * 0.5f, 1e-4);
    EXPECT_NEAR(dist(C, fill_batch.positions[19]), 0.55f * rho, 1e-4);
    EXPECT_NEAR(dist(C, fill_batch.positions[18 + 24 + 2]), rho, 1e-4);
    const u32 full = (u32)(0.5f * 255 + 0.5f);
    EXPECT_EQ(alpha(fill_batch.colors[18]), full);
    const u32 beam_core = alpha(fill_batch.colors[12 + 2]);
    // Reduce flashing: beams and flashes at 35 %.
    f.reduce_flashing = true;
    tracers_build(false, f);
    EXPECT_EQ(alpha(fill_batch.colors[18]), (u32)(0.35f * 0.5f * 255 + 0.5f));
    EXPECT_EQ(alpha(fill_batch.colors[12 + 2]), (u32)(0.35f * 255 + 0.5f));
    EXPECT_EQ(beam_core, 255u);
    // Past the hide zoom only the beam is drawn, never thinner than its pixel floor.
    f.zoom = 0.1f;
    tracers_build(false, f);
    ASSERT_EQ(fill_batch.positions.size(), 18u);
    EXPECT_NEAR(dist(fill_batch.positions[12], fill_batch.positions[13]), 5 / 0.1f, 1e-2);
}

}  // namespace
