/*
 * Builds small pools of units, corpses and airlift sites by hand, advances them by half steps or
 * by a single step function, and compares the shared units state with values worked out for 30
 * ticks a second. A tick is two half steps, the first preparing and the second resolving, so
 * run_ticks has to begin on a tick boundary. The params start zeroed, and a test sets just the
 * values it depends on.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include "sim/sim_driver.h"
#include "sim/tick.h"
#include "sim_fixture.h"

namespace {

struct TickTest : PoolFixture {
    Params p{};
    V2 world{500, 500};
    void SetUp() override {
        PoolFixture::SetUp();
        std::memset(&p, 0, sizeof p);
    }
    void run_ticks(i64 n) {
        for (i64 i = 0; i < n; i++) {
            sim_half_step(world, &p);
            sim_half_step(world, &p);
        }
    }
};

TEST_F(TickTest, SortsEveryFifteenthTick) {
    // The period is 30 over the argument and at least 1: 30 / 31 would be 0 in whole numbers, and
    // an argument of 0 gives the full 30.
    EXPECT_EQ(sort_period(2), 15);
    EXPECT_EQ(sort_period(31), 1);
    EXPECT_EQ(sort_period(0), 30);
    append_unit({400, 400}, Kind::Civilian, 0);
    append_unit({10, 10}, Kind::Civilian, 0);
    run_ticks(14);
    EXPECT_EQ(units.ids[0], 0);  // not sorted yet
    EXPECT_TRUE(units.sort_scratch.order_ready);  // the 14th resolve computed the order
    sim_half_step(world, &p);  // the 15th prepare applies it
    EXPECT_EQ(units.ids[0], 1);
    EXPECT_EQ(units.sort_age, 0);
    EXPECT_FALSE(units.sort_scratch.order_ready);
    sim_half_step(world, &p);
    run_ticks(14);
    EXPECT_EQ(units.sort_age, 14);
}

TEST_F(TickTest, RemovalsFromTheTopDown) {
    // Ids 0, 3 and 6 are snipers, so removing 3 leaves two guns. Rows still equal ids here; later
    // the ids are sorted before comparing, so the test does not depend on which row a survivor
    // ends in.
    for (int i = 0; i < 9; i++) append_unit({(f32)i, 0}, i % 3 ? Kind::Civilian : Kind::Sniper, 0);
    units.removals = {7, 3};
    removals_apply();
    EXPECT_EQ(units.count, 7);
    EXPECT_EQ(unit_index(7), -1);
    EXPECT_EQ(unit_index(3), -1);
    std::vector<i64> ids(units.ids.begin(), units.ids.end());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<i64>{0, 1, 2, 4, 5, 6, 8}));
    // Shooters are the gun rows, ascending.
    std::vector<i64> guns;
    for (i64 r = 0; r < units.count; r++)
        if (units.kinds[(size_t)r] == Kind::Sniper) guns.push_back(r);
    EXPECT_EQ(units.shooters, guns);
    EXPECT_EQ(guns.size(), 2u);
}

TEST_F(TickTest, CorpsesFadeOut) {
    Corpses& c = units.corpses;
    c.positions = {{1, 1}, {2, 2}, {3, 3}};
    c.colors = {1, 2, 3};
    // The first step leaves 0.5 / 30 of the first entry and the second takes it below zero. The
    // zero entry is not counted in fading, hence 2.
    c.fade = {1.5f / 30, 0, 10};  // gone after two ticks / stays / fades slowly
    c.fading = 2;
    corpses_fade_step();
    EXPECT_EQ(c.positions.size(), 3u);
    corpses_fade_step();
    ASSERT_EQ(c.positions.size(), 2u);
    EXPECT_EQ(c.fading, 1);
    EXPECT_EQ(c.colors[0], 3u);  // the last moved into the freed slot
    EXPECT_EQ(c.fade[1], 0.0f);
}

TEST_F(TickTest, HordeHealthGrowsASecondAtATime) {
    p.zombie_hp = 10;
    p.zombie_hp_max = 11.5f;
    p.zombie_hp_growth = 1;  // per second
    p.zombie_hp_growth_delay = 0.5f;
    run_ticks(1);
    EXPECT_EQ(units.zombie_hp_now, 10.0f);
    // This ends at tick 44. Tick 45, after 15 of delay and 30 of growth, adds the first whole 1;
    // the next second would reach 12, so the cap lets through 0.5, and the one after adds nothing.
    run_ticks(14 + 29);  // the rest of the 15-tick delay, then just short of a second
    EXPECT_EQ(units.zombie_hp_now, 10.0f);
    run_ticks(1);
    EXPECT_NEAR(units.zombie_hp_now, 11.0f, 1e-4);
    EXPECT_NEAR(units.zombie_hp_grow, 1.0f, 1e-4);
    run_ticks(30);
    EXPECT_EQ(units.zombie_hp_now, 11.5f);  // capped
    run_ticks(30);
    EXPECT_EQ(units.zombie_hp_grow, 0.0f);
}

TEST_F(TickTest, AirliftTakesTheNearestCivilians) {
    p.evacuate_radius = 50;
    p.evacuate_seconds = 10;
    p.evacuate_count = 5;
    units.specials.airlift.push_back(Airlift_Site{{100, 100}, 10, 0, true, -1, 0});
    // Nearest first, that is 5, 5, 10, 20 and 30, so ids 1, 3, 5, 2 and 0 fill the five places. Id
    // 4 at 40 is within the radius but finds no place left.
    const f32 dist[] = {30, 5, 20, 5, 40, 10};
    for (f32 d : dist) append_unit({100 + d, 100}, Kind::Civilian, 0);  // ids 0-5
    append_unit({101, 100}, Kind::Civilian, 0);  // id 6: bitten, never lifted
    units.converting[6] = 1;
    append_unit({100, 100}, Kind::Zombie, 1);    // id 7
    append_unit({200, 100}, Kind::Civilian, 0);  // id 8: out of reach
    tick_prepare(world, &p);
    EXPECT_EQ(units.specials.airlift[0].lifted, 5);
    EXPECT_EQ(units.specials.evacuated, 5);
    EXPECT_NEAR(units.specials.airlift[0].timer, 10.0f - 1.0f / 30, 1e-5);  // reloaded from -1/30
    for (i64 id : {1, 3, 5, 2, 0}) EXPECT_EQ(unit_index(id), -1) << id;
    for (i64 id : {4, 6, 7, 8}) EXPECT_GE(unit_index(id), 0) << id;
}

TEST_F(TickTest, QuietResolveReportsNoChange) {
    append_unit({10, 10}, Kind::Civilian, 0);
    append_unit({20, 10}, Kind::Zombie, 5);
    sim_half_step(world, &p);
    EXPECT_EQ(sim_half_step(world, &p), SIM_TICK_DONE);
}

}  // namespace
