/*
 * These tests drive the unit table through its free functions: appending, removing by swapping in
 * the last row, resetting, recounting the per-kind totals, and queueing a death for when the shot
 * arrives. Nearly all of them work on the one global `units`, where a unit has a lasting id and a
 * row that can change, with `unit_index` leading from id to row. The fixture therefore resets that
 * global before each test. The last test fills a `Units` of its own instead.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include "sim/units.h"

namespace {

// Cooldowns and colours are zeroed apart from `units_reset`, so a kind's values stay zero until a
// test sets them.
struct UnitsTest : ::testing::Test {
    void SetUp() override {
        units.fire_cooldowns = {};
        kind_colors = {};
        units_reset();
    }
};

TEST_F(UnitsTest, AppendBindsIdsAndDrawsHeadings) {
    // Xorshift turns 0 into 0 for ever, so an unreplaced zero state would give every unit the same
    // heading.
    units.rng = 0;  // a zero state is replaced before the draw
    kind_colors[(u8)Kind::Zombie] = 0x01020304;
    units.fire_cooldowns[(u8)Kind::Sniper] = 1.5f;
    append_unit({1, 2}, Kind::Zombie, 10);
    append_unit({3, 4}, Kind::Sniper, 0);
    ASSERT_EQ(units.count, 2);
    EXPECT_EQ(units.next_id, 2);
    EXPECT_EQ(unit_index(0), 0);
    EXPECT_EQ(unit_index(1), 1);
    EXPECT_EQ(unit_index(2), -1);
    EXPECT_EQ(unit_index(-1), -1);
    EXPECT_EQ(units.colors[0], 0x01020304u);
    EXPECT_EQ(units.timers[0], 0.0f);  // a zombie has no cooldown
    EXPECT_EQ(units.timers[1], 1.5f);  // a new gun waits one cooldown
    EXPECT_EQ(units.hp[0], 10.0f);
    // The first draw came from 0x2545F491, not from 0.
    u32 x = 0x2545F491u;
    // The top 24 bits scaled by 2^-24 give a fraction in [0, 1), which is then turned into
    // radians. For example, 4194304 / 16777216 = 0.25, a quarter turn.
    u32 first = xorshift32_next(x);
    f32 a = (f32)(first >> 8) * (1.0f / 16777216.0f) * 6.2831855f;
    EXPECT_NEAR(units.dirs[0].x, std::cos(a), 1e-5);
    EXPECT_NEAR(units.dirs[0].y, std::sin(a), 1e-5);
    EXPECT_FALSE(units.dirs[0].x == units.dirs[1].x && units.dirs[0].y == units.dirs[1].y);
    for (V2 d : units.dirs) EXPECT_NEAR(d.x * d.x + d.y * d.y, 1.0f, 1e-5);
}

TEST_F(UnitsTest, RemoveSwapsLastRowAndDropsSideState) {
    // Each unit's x and hp equal its id, so a row shows which unit it holds after the swap.
    for (int i = 0; i < 4; i++) append_unit({(f32)i, 0}, Kind::Sniper, (f32)i);
    // These are ids. They match the row numbers only until the first removal.
    i64 gone = 1, moved = 3;
    // The side tables are keyed by id, not by row, so the swap alone would leave these entries
    // behind.
    units.paths[gone] = Path{};
    units.reaims[gone] = Reaim{{0, 0}, 1};
    units.levels[gone] = 3;
    units.payloads[gone] = Payload::Gas;
    units.specials.medic_spent[gone] = true;
    units.ai[gone] = Officer_AI{};
    units.burn_taken[gone] = 2;
    units.unit_kills[gone] = 5;
    units.specials.officers[gone] = (u8)Kill_Source::Station;
    units.ships = {{0}, {gone}, {2}};
    // The total is compared as a difference, so its starting value does not matter.
    i64 removed = units.removed_total;
    unit_remove(unit_index(gone));
    EXPECT_EQ(units.count, 3);
    EXPECT_EQ(unit_index(gone), -1);
    EXPECT_EQ(unit_index(moved), 1);
    EXPECT_EQ(units.ids[1], moved);
    EXPECT_EQ(units.positions[1].x, 3.0f);
    EXPECT_EQ(units.hp[1], 3.0f);
    EXPECT_EQ(units.removed_total, removed + 1);
    EXPECT_FALSE(units.paths.count(gone) || units.reaims.count(gone) || units.levels.count(gone) ||
                 units.payloads.count(gone) || units.specials.medic_spent.count(gone) || units.ai.count(gone));
    // Kill and burn tallies outlive the unit.
    EXPECT_TRUE(units.burn_taken.count(gone) && units.unit_kills.count(gone) && units.specials.officers.count(gone));
    ASSERT_EQ(units.ships.size(), 2u);
    EXPECT_EQ(units.ships[0].id, 0);
    EXPECT_EQ(units.ships[1].id, 2);

    // Removing the last row moves nothing.
    i64 last_id = units.ids[2];
    // The rows now hold ids 0, 3 and 2, so row 2 is the last one. Id 3 must still be found in row
    // 1 afterwards.
    unit_remove(2);
    EXPECT_EQ(unit_index(last_id), -1);
    EXPECT_EQ(unit_index(0), 0);
    EXPECT_EQ(unit_index(3), 1);
    // The columns run parallel, so each must shrink with `count` or rows would stop lining up.
    for (auto* v : {&units.hp, &units.timers, &units.contact}) EXPECT_EQ((i64)v->size(), units.count);
}

TEST_F(UnitsTest, ResetStartsIdsOver) {
    append_unit({0, 0}, Kind::Civilian, 0);
    append_unit({0, 0}, Kind::Zombie, 5);
    units.tick = 99;
    units.half_done = true;
    units.corpses.positions.push_back({1, 1});
    units.corpses.colors.push_back(0);
    units.corpses.fade.push_back(3);
    units_reset();
    EXPECT_EQ(units.count, 0);
    EXPECT_EQ(units.tick, 0);
    EXPECT_FALSE(units.half_done);
    EXPECT_EQ(units.rng, 0x2545F491u);
    EXPECT_TRUE(units.corpses.positions.empty());
    EXPECT_EQ(units.bridge_killer, Kill_Source::Bomber);
    // The new unit takes id 0 again, while id 1 from before the reset must no longer lead to a
    // row.
    append_unit({0, 0}, Kind::Civilian, 0);
    EXPECT_EQ(units.ids[0], 0);
    EXPECT_EQ(unit_index(0), 0);
    EXPECT_EQ(unit_index(1), -1);
}

TEST_F(UnitsTest, RecountMortarReadiness) {
    // For a mortar, `hp` is its ammunition and `contact` its magazine state: negative while
    // reloading, with a half left over as the idle mark.
    struct Case {
        f32 contact, timer, hp;
        i64 ready, idle;
    };
    const Case cases[] = {
        {2.5f, 0, 3, 0, 1},   // half a round while it found no target: idle
        {-1, 0, 3, 1, 0},     // reloading counts as ready
        {2, 0, 3, 1, 0},      // whole rounds: ready
        {2.5f, 0.2f, 3, 0, 0},  // still cooling down: neither
        {2.5f, 0, -1, 0, 0},  // out of ammunition: neither
    };
    for (const Case& c : cases) {
        units_reset();
        append_unit({0, 0}, Kind::Mortar, c.hp);
        // Contact and timer are set after the append, because appending fills in the timer itself.
        units.contact[0] = c.contact;
        units.timers[0] = c.timer;
        units_recount();
        EXPECT_EQ(units.n_mortar, 1);
        EXPECT_EQ(units.n_mortar_ready, c.ready) << c.contact << " " << c.timer << " " << c.hp;
        EXPECT_EQ(units.n_mortar_idle, c.idle) << c.contact << " " << c.timer << " " << c.hp;
    }
}

TEST_F(UnitsTest, RecountCountsKindsAndStore) {
    const Kind kinds[] = {Kind::Civilian, Kind::Civilian, Kind::Zombie, Kind::Police, Kind::Corpse, Kind::Sniper,
                          Kind::Garrison, Kind::Nest, Kind::Mine, Kind::C4, Kind::Battleship};
    for (Kind k : kinds) append_unit({0, 0}, k, 1);
    // A converting civilian still counts as a civilian, so the expected totals are 2 and 1.
    units.converting[1] = 1;
    units.corpses.positions.resize(2);
    units.n_panicked = 7;
    units_recount();
    EXPECT_EQ(units.n_civilian, 2);
    EXPECT_EQ(units.n_converting, 1);
    EXPECT_EQ(units.n_zombie, 1);
    EXPECT_EQ(units.n_police, 1);
    // One corpse is a row in the table and two lie in the corpse store: 1 + 2 = 3.
    EXPECT_EQ(units.n_corpse, 3);
    EXPECT_EQ(units.n_sniper + units.n_garrison + units.n_nest + units.n_mine + units.n_c4 + units.n_battleship, 6);
    EXPECT_EQ(units.n_panicked, 7);  // left to the move pass
}

TEST_F(UnitsTest, QueueShotDeathFlightTicks) {
    append_unit({25, 0}, Kind::Zombie, 1);
    struct Case {
        V2 from;
        f32 speed;
        i32 ticks;
    };
    // A tick is 1/30 s, so 300 m/s covers 10 m a tick and 25 m takes 2.5 ticks, rounded up to 3.
    // Converting NaN or an oversized float to an integer is undefined in C++, so those flights
    // need an answer before any conversion.
    const Case cases[] = {
        {{0, 0}, 0, 1},      // no speed: next tick
        {{0, 0}, 300, 3},    // 25 m at 10 m a tick
        {{25, 0}, 300, 1},   // point blank still takes a tick
        {{5, 0}, 300, 2},    // exactly two ticks of flight
        {{0, 0}, -5, 1},
        {{NAN, 0}, 300, 1},                // no distance to fly: next tick
        {{0, 0}, NAN, 1},
        {{0, 0}, 1e-30f, INT32_MAX},       // a flight too long to count: the longest there is
        {{-INFINITY, 0}, 300, INT32_MAX},
    };
    for (const Case& c : cases) {
        units.pending_deaths.clear();
        queue_shot_death(0, c.from, c.speed, Kill_Source::Sniper, 7);
        ASSERT_EQ(units.pending_deaths.size(), 1u);
        EXPECT_EQ(units.pending_deaths[0].ticks, c.ticks) << c.from.x << " " << c.speed;
        EXPECT_EQ(units.pending_deaths[0].id, 0);
        EXPECT_EQ(units.pending_deaths[0].shooter, 7);
        EXPECT_EQ(units.pending_deaths[0].killer, Kill_Source::Sniper);
    }
}

TEST(CiviliansSaved, CountsEveryoneOutOfHarmsWay) {
    Units u;
    u.n_civilian = 100;
    u.specials.evacuated = 20;
    u.specials.bused = 3;
    u.specials.bus_landed = 50;      // already counted where they were set down
    u.specials.medevac_aboard = 4;
    u.specials.medevac_landed = 60;
    u.specials.medevac_flown = 5;
    // 100 + 20 + 3 + 4 + 5 = 132. Adding the 50 and 60 landed would count those people twice.
    EXPECT_EQ(civilians_saved(u), 132);
}

}  // namespace
