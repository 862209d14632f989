#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include "world/safezone_records.h"
#include "world/buildings.h"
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

// A table of one chunk gives the pool nothing to split: whole ticks on it
// publish no job (not even the half-step's rousing one), so no sleeping
// thread wakes, and no step runs a parallel form. One more unit makes two
// chunks, and the pool is used.
TEST_F(TickTest, OneChunkTableNeverWakesThePool) {
    start_pool(3);
    ASSERT_TRUE(sim_pool.ready);
    u32 s = 11;
    p.zombie_spacing = 1;
    p.infection_touch_radius = 1;
    for (i64 i = 0; i < TICK_CHUNK; i++) {
        V2 at{(f32)(xorshift32_next(s) % 4900) * 0.1f, (f32)(xorshift32_next(s) % 4900) * 0.1f};
        append_unit(at, i % 10 ? Kind::Civilian : Kind::Zombie, 10);
    }
    units_recount();
    const u32 generation = sim_pool.generation.load();
    const i64 busy = sim_pool.busy_ns;
    run_ticks(40);
    EXPECT_EQ(sim_pool.generation.load(), generation);
    EXPECT_EQ(sim_pool.busy_ns, busy);
    append_unit({250, 250}, Kind::Civilian, 10);
    units_recount();
    run_ticks(1);
    EXPECT_NE(sim_pool.generation.load(), generation);
}

}  // namespace

namespace {

struct SiteTest : TickTest {
    void SetUp() override {
        TickTest::SetUp();
        buildings_grid_alloc(&buildings, {100, 100});
        Safe_Cells& s = buildings.safe;
        s.x0 = 0;
        s.y0 = 0;
        s.w = 8;
        s.h = 8;
        s.inside.assign(1, ~0ull);
        s.calm.assign(1, ~0ull);
        p.police_seconds = 1;
        p.police_max = 3;
        p.infection_touch_radius = 2;
        p.militia_radius = 10;
        p.militia_fraction = 0.5f;
    }
    void TearDown() override {
        buildings_free(&buildings);
        TickTest::TearDown();
    }
    void breach() { buildings.safe.calm.assign(1, 0); }
    // Officers in the table that a station sent.
    i64 station_officers() {
        i64 n = 0;
        for (i64 i = 0; i < units.count; i++) {
            auto it = units.specials.officers.find(units.ids[(size_t)i]);
            n += units.kinds[(size_t)i] == Kind::Police && it != units.specials.officers.end() &&
                 it->second == (u8)Kill_Source::Station;
        }
        return n;
    }
};

TEST_F(SiteTest, PoliceStationOverrunOnlyWhenBreached) {
    units.specials.police.push_back(Police_Site{{5, 5}, 0, 0, false, Squad_Mode::Hold});
    append_unit({5.5f, 5}, Kind::Zombie, 5);
    tick_prepare(world, &p);
    Police_Site& site = units.specials.police[0];
    EXPECT_FALSE(site.overrun);  // the zone holds: the zombie does not matter
    i64 sent = site.sent;
    EXPECT_EQ(sent, station_officers());
    EXPECT_NEAR(site.timer, 1 - 1.0f / 30, 1e-5);
    breach();
    for (int i = 0; i < 40; i++) tick_prepare(world, &p);
    EXPECT_TRUE(site.overrun);
    EXPECT_EQ(site.sent, sent);  // sends nothing more
}

// A station counts the officers that really arrived, up to its cap: a spawn
// that puts no unit down is not one sent.
TEST_F(SiteTest, PoliceStationCountsOnlySpawnedOfficersUpToItsCap) {
    units.specials.police.push_back(Police_Site{{50, 50}, 0, 0, false, Squad_Mode::Seek});
    for (int i = 0; i < 200; i++) tick_prepare(world, &p);
    EXPECT_EQ(units.specials.police[0].sent, station_officers());
    EXPECT_LE(units.specials.police[0].sent, 3);
}

TEST_F(SiteTest, MilitiaFiresOnceAfterBreach) {
    Militia_Site m{{5, 5}, Site{{5, 5}, 3}, false};
    units.specials.militia.push_back(m);
    units.specials.militia.push_back(Militia_Site{{90, 90}, Site{{90, 90}, 3}, false});  // outside the zone
    tick_prepare(world, &p);
    EXPECT_FALSE(units.specials.militia[0].fired);
    breach();
    tick_prepare(world, &p);
    EXPECT_TRUE(units.specials.militia[0].fired);  // even with no civilian in reach
    EXPECT_FALSE(units.specials.militia[1].fired);
}

}  // namespace
