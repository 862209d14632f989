// Helicopter gunships: rounds per tick and the 128 cap, magazines, reloads,
// running dry, flying off and rearming, the fly-in, hovering with nothing to
// shoot, blasts, and the vehicles tick's view of what is active.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/heli.h"
#include "sim/vehicles.h"
#include "sim_fixture.h"

namespace {

struct HeliTest : TickFixture {
    void SetUp() override {
        TickFixture::SetUp();
        vehicles_clear();
        p.heli_speed = 260;
        p.heli_turn_rate = 1.6f;
        p.heli_accel = 200;
        p.heli_fire_rate = 50;
        p.heli_magazine = 0;
        p.heli_max_reloads = 3;
        p.heli_reload_seconds = 3;
        p.heli_rearm_seconds = 30;
        p.heli_leash_radius = 560;
        p.heli_reticle_radius = 14;
        p.heli_damage = 0;
        p.heli_reticle_speed = 120;
        p.corpse_fade_seconds = 10;
        units.zgrid_tick = -1;
    }
    void TearDown() override {
        vehicles_clear();
        TickFixture::TearDown();
    }
    // A helicopter already hunting over (100, 100), its reticle there too.
    Vehicle& hunter(V2 at = {100, 100}) {
        vehicles_spawn_heli(at, at, p, world, 0);
        Vehicle& h = vehicles.list.back();
        h.heli_has_order = false;
        h.vel = {0, 0};
        h.ret_pos = h.ret_aim = at;
        return h;
    }
    // A tough zombie under the reticle.
    i64 target(V2 at = {100, 100}) {
        i64 z = add(at, Kind::Zombie);
        units.hp[row(z)] = 1e9f;
        return z;
    }
    // Rounds the helicopters fire in one vehicles tick.
    i64 tick_rounds() {
        units.fires.clear();
        units.zgrid_tick = -1;
        vehicles_tick(&p, world);
        return (i64)units.fires.size();
    }
};

// 50 rounds a second fire one or two a tick, five every three ticks; at
// 3000 a tick fires 100; at 6000 only 128 and the rest stays owed; a rate of
// 0 or less fires one every 0.033 s.
TEST_F(HeliTest, RoundsPerTickFollowTheRateUpToTheCap) {
    p.heli_fire_rate = 3000;
    hunter();
    target();
    i64 total = 0;
    for (int t = 0; t < 3; t++) total += tick_rounds();
    EXPECT_GE(total, 300);
    EXPECT_LE(total, 302);
    vehicles_clear();
    units_reset();
    p.heli_fire_rate = 6000;
    hunter();
    target();
    for (int t = 0; t < 3; t++) EXPECT_EQ(tick_rounds(), 128);
    EXPECT_NEAR(vehicles.list[0].cooldown, -3 * (1.0f / 30 - 128.0f / 6000), 1e-4f);  // the rest stays owed
    for (f32 rate : {50.0f, 0.0f}) {
        vehicles_clear();
        units_reset();
        p.heli_fire_rate = rate;
        hunter();
        target();
        total = 0;
        for (int t = 0; t < 30; t++) {
            const i64 n = tick_rounds();
            EXPECT_TRUE(n == 1 || n == 2) << rate << " tick " << t;
            total += n;
        }
        // One second: the rate's rounds, plus the one fired at once.
        const f32 per_second = rate > 0 ? rate : 1 / 0.033f;
        EXPECT_NEAR((f32)total, per_second + 1, 1.0f) << rate;
    }
    for (const Fire& f : units.fires) {
        EXPECT_EQ(f.source, Fire_Source::Heli);
        EXPECT_LE(std::fabs(f.to.x - 100), 2.0f);
        EXPECT_LE(std::fabs(f.to.y - 100), 2.0f);
    }
}

// An idle gun banks no time: with nothing under the reticle the cooldown
// goes back to 0; with no zombie anywhere it hovers and the reticle settles on it.
TEST_F(HeliTest, NoZombieAnywhereHoversWithoutFiring) {
    p.heli_fire_rate = 6000;
    Vehicle& h = hunter({120, 80});
    vehicles.list[0].cooldown = -5;
    h.vel = {30, 0};
    h.ret_pos = {60, 60};
    for (int t = 0; t < 90; t++) EXPECT_EQ(tick_rounds(), 0);
    const Vehicle& v = vehicles.list[0];
    EXPECT_EQ(v.cooldown, 0);
    EXPECT_LT(v2_len2(v.vel), 1.0f);
    EXPECT_LT(v2_len2(v.ret_pos - v.pos), 1e-6f);
}

// magazine 10 and one reload: a magazine, a reload marked on its last round,
// a second magazine whose last round is not marked, then off to the border;
// with rearm_seconds it comes back full, else it is gone.
TEST_F(HeliTest, MagazinesReloadThenItLeavesAndRearms) {
    p.heli_fire_rate = 3000;
    p.heli_magazine = 10;
    p.heli_max_reloads = 1;
    p.heli_reload_seconds = 0.5f;
    p.heli_rearm_seconds = 1;
    hunter({100, 60});
    target({100, 60});
    ASSERT_EQ(tick_rounds(), 10);
    EXPECT_TRUE(units.fires.back().reload);
    EXPECT_EQ(vehicles.list[0].mag, -1);
    EXPECT_EQ(vehicles.list[0].mags_used, 1);
    i64 ticks = 0;
    while (tick_rounds() == 0 && ticks < 60) ticks++;
    EXPECT_NEAR((f32)ticks, 0.5f * 30 - 1, 1.0f);
    ASSERT_EQ(units.fires.size(), 10u);
    EXPECT_FALSE(units.fires.back().reload);
    const Vehicle& h = vehicles.list[0];
    EXPECT_TRUE(h.leaving);
    EXPECT_EQ(h.exit.x, 100);  // the nearest border is y = 0
    EXPECT_EQ(h.exit.y, 0);
    EXPECT_FALSE(vehicles_any_active());
    for (int t = 0; t < 300 && h.rearm_t <= 0; t++) EXPECT_EQ(tick_rounds(), 0);
    EXPECT_GT(h.rearm_t, 0);
    EXPECT_LT(h.pos.y, 8.5f);
    for (int t = 0; t < 31 && h.leaving; t++) tick_rounds();
    EXPECT_FALSE(h.leaving);
    EXPECT_TRUE(h.alive);
    EXPECT_EQ(h.mag, 0);
    EXPECT_EQ(h.mags_used, 0);
    EXPECT_FLOAT_EQ(h.heli_target.x, h.home.x);
    EXPECT_GT(h.vel.y, 0);  // heading home at cruise speed

    vehicles_clear();
    units_reset();
    p.heli_rearm_seconds = 0;
    p.heli_max_reloads = 0;
    hunter({20, 100});
    target({20, 100});
    ASSERT_EQ(tick_rounds(), 10);
    EXPECT_FALSE(units.fires.back().reload);  // max_reloads 0: one magazine, no reload
    EXPECT_TRUE(vehicles.list[0].leaving);
    for (int t = 0; t < 120 && vehicles.list[0].alive; t++) tick_rounds();
    EXPECT_FALSE(vehicles.list[0].alive);
}

// Never leaving: no reload limit, or no magazine at all.
TEST_F(HeliTest, UnlimitedReloadsOrNoMagazineNeverLeave) {
    p.heli_fire_rate = 3000;
    p.heli_reload_seconds = 0;
    for (auto [magazine, reloads] : {std::pair<i64, i64>{5, -1}, {0, 3}}) {
        vehicles_clear();
        units_reset();
        p.heli_magazine = magazine;
        p.heli_max_reloads = reloads;
        hunter();
        target();
        for (int t = 0; t < 20; t++) tick_rounds();
        EXPECT_FALSE(vehicles.list[0].leaving) << magazine;
        EXPECT_TRUE(vehicles_any_active());
    }
}

// One burst's damage lands once, rounds times each round's, on every zombie
// under the reticle; the dead are the helicopter's kills.
TEST_F(HeliTest, BurstDamageKillsUnderTheReticle) {
    p.heli_fire_rate = 3000;
    p.heli_damage = 1;
    hunter();
    const i64 weak = add({100, 100}, Kind::Zombie);
    units.hp[row(weak)] = 50;
    const i64 tough = add({104, 100}, Kind::Zombie);
    units.hp[row(tough)] = 500;
    const i64 out = add({100, 150}, Kind::Zombie);
    units.hp[row(out)] = 50;
    const i64 rounds = tick_rounds();
    EXPECT_GE(rounds, 100);
    EXPECT_EQ(units.kinds[row(weak)], Kind::Corpse);
    EXPECT_FLOAT_EQ(units.hp[row(tough)], 500 - (f32)rounds);
    EXPECT_EQ(units.kinds[row(out)], Kind::Zombie);
    EXPECT_EQ(vehicles.list[0].kills, 1);
    EXPECT_EQ(units.kills[(size_t)Kill_Source::Heli], 1);
}

// Called from the edge: it flies in at its fly-in speed, brakes to a hover
// on the spot and only then hunts.
TEST_F(HeliTest, SpawnFliesInAndBrakesOnTheSpot) {
    world = {2000, 2000};
    target({1000, 1200});
    const i64 i = vehicles_spawn_heli({-50, 1000}, {1000, 1000}, p, world, 200);
    ASSERT_EQ(i, 0);
    const Vehicle& h = vehicles.list[0];
    EXPECT_EQ(h.pos.x, 0);  // clamped into the map
    EXPECT_FLOAT_EQ(h.vel.x, 200);
    EXPECT_TRUE(h.heli_has_order);
    EXPECT_STREQ(heli_state_name(h), "flying_in");
    int t = 0;
    while (h.heli_has_order && t < 600) {
        tick_rounds();
        t++;
    }
    EXPECT_FALSE(h.heli_has_order);
    EXPECT_LT(v2_len2(h.pos - V2{1000, 1000}), 16.0f);
    EXPECT_EQ(h.flyin_speed, 0);
    EXPECT_STREQ(heli_state_name(h), "hunting");
}

TEST_F(HeliTest, BlastsShootHelicoptersDown) {
    config.heli_hp = 40;
    hunter({50, 50});
    hunter({150, 150});
    helis_blast({50, 50}, 10, 30);
    EXPECT_TRUE(vehicles.list[0].alive);
    helis_blast({50, 50}, 10, 10);
    EXPECT_FALSE(vehicles.list[0].alive);
    EXPECT_TRUE(vehicles.list[1].alive);
    EXPECT_STREQ(heli_state_name(vehicles.list[0]), "gone");
}

}  // namespace
