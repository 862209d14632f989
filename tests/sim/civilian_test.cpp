// Civilians through whole ticks: flee speeds, panic by danger and the calm
// safe cell, flight, crossing gates, corridors and holds, the home and refuge
// ways, and the calm stagger.
#include <gtest/gtest.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>
#include "config/config.h"
#include "core/sin_cos4.h"
#include "sim/chunk_turn.h"
#include "sim/danger.h"
#include "sim/evac.h"
#include "sim/move_pass.h"
#include "sim/movement.h"
#include "sim/params.h"
#include "sim/units.h"
#include "sim/steer.h"
#include "sim_fixture.h"
#include "zone_world.h"

namespace {

struct CivilianTest : TickFixture {
    void SetUp() override {
        TickFixture::SetUp();
        sim_fields_free();
        config_defaults(config);
        p = params_from_config();
        p.horde_coordination = 0;
        world = {100, 100};
    }
    void TearDown() override {
        sim_fields_free();
        TickFixture::TearDown();
    }
    // A zombie that stands where it is put (a long pause), raising danger.
    i64 zombie(V2 at) {
        i64 id = add(at, Kind::Zombie);
        units.timers[row(id)] = 1e9f;
        return id;
    }
    i64 civilian(V2 at, V2 dir = {0, 1}, f32 panic = 0) {
        i64 id = add(at, Kind::Civilian, dir);
        units.hp[row(id)] = 0;
        units.contact[row(id)] = panic;
        return id;
    }
    V2 pos(i64 id) const { return units.positions[row(id)]; }
    f32 panic(i64 id) const { return units.contact[row(id)]; }
};

TEST_F(CivilianTest, FleeSpeedsFromTheShippedValues) {
    world = {4000, 4000};
    p.zombie_speed = 26, p.zombie_speed_jitter = 12;
    p.civilian_flee_below = 1, p.civilian_flee_above = 3, p.civilian_flee_fast_percent = 15;
    // The slowest zombie (speed less jitter) splits the band at 14; with a
    // wider jitter it lies below the band, which then spreads evenly (half
    // of 12 to 16 runs at 14 or more); an empty band runs at its middle.
    struct Case {
        f32 below, above, jitter;
        f32 lo, hi, fast_share;
    } cases[] = {{1, 3, 12, 12, 16, 0.15f}, {1, 3, 20, 12, 16, 0.5f}, {0, 0, 12, 13, 13, 0}};
    for (const Case& c : cases) {
        units_reset();
        p.civilian_flee_below = c.below, p.civilian_flee_above = c.above, p.zombie_speed_jitter = c.jitter;
        const i64 n = 2000;
        for (i64 k = 0; k < n; k++) civilian({1000 + (f32)(k % 50) * 20, 1000 + (f32)(k / 50) * 20}, {1, 0}, 1.0f);
        std::vector<V2> before(units.positions.begin(), units.positions.end());
        ticks(1);
        i64 fast = 0;
        f32 lo = 1e9f, hi = 0;
        for (i64 k = 0; k < n; k++) {
            f32 v = std::sqrt(v2_len2(units.positions[(size_t)k] - before[(size_t)k])) * 30.0f;
            lo = std::min(lo, v), hi = std::max(hi, v);
            if (v >= 14.0f + 0.01f) fast++;
        }
        EXPECT_GE(lo, c.lo - 0.01f) << c.below;
        EXPECT_LE(hi, c.hi + 0.01f) << c.below;
        EXPECT_NEAR((f32)fast / (f32)n, c.fast_share, 0.025f) << c.below;
    }
}

TEST_F(CivilianTest, PanicByDangerButNeverInACalmZoneCell) {
    world = {200, 200};
    buildings_grid_alloc(&buildings, world);
    danger_build(&danger, world, 40);
    // Zone cells x 40..60, y 40..70; calm below y 56, breached above.
    Safe_Cells& s = buildings.safe;
    s.x0 = 20, s.y0 = 20, s.w = 10, s.h = 15;
    s.inside.assign(3, 0), s.calm.assign(3, 0);
    for (i64 b = 0; b < s.w * s.h; b++) {
        bit_set(s.inside, b);
        if (b / s.w < 8) bit_set(s.calm, b);
    }
    i64 calm = civilian({50, 50}), breached = civilian({50, 60}), outside = civilian({70, 50});
    zombie({55, 72}), zombie({56, 72});
    f32 start = std::sqrt(v2_len2(pos(outside) - V2{55, 72}));
    ticks(20);
    EXPECT_EQ(panic(calm), 0.0f);
    EXPECT_GE(panic(breached), p.panic_threshold);
    EXPECT_GE(panic(outside), p.panic_threshold);
    ticks(40);
    EXPECT_GT(std::sqrt(v2_len2(pos(outside) - V2{55, 72})), start + 10.0f);
    EXPECT_EQ(panic(calm), 0.0f);
}

// Civilians round an outbreak of hunting zombies: with flight on, those still
// civilians moved well away from the zombies' spot on average in two seconds;
// with it off they run about, and only those caught drop out.
TEST_F(CivilianTest, CiviliansRoundAnOutbreakMoveAway) {
    world = {240, 240};
    const V2 spot{120, 120};
    std::vector<f32> moved_away;  // mean metres moved straight away from the spot, flight on then off
    for (f32 flee : {0.9f, 0.0f}) {
        units_reset();
        sim_fields_free();
        buildings_grid_alloc(&buildings, world);
        danger_build(&danger, world, 40);
        p.civilian_flee_strength = flee;
        add(spot, Kind::Zombie), add(spot + V2{3, 0}, Kind::Zombie);
        std::vector<i64> ids;
        std::vector<V2> start, away;
        for (i64 k = 0; k < 48; k++) {
            f32 a = (f32)k * 0.1309f, r = 20 + (f32)(k % 3) * 8;  // 48 bearings, 20-36 m out
            V2 out{std::cos(a), std::sin(a)};
            start.push_back(spot + out * r);
            ids.push_back(civilian(start.back(), {-out.y, out.x}));  // walking round, not away
            away.push_back(out);
        }
        ticks(60);
        f32 sum = 0;
        i64 n = 0;
        for (size_t k = 0; k < ids.size(); k++) {
            size_t r = row(ids[k]);
            if (units.kinds[r] != Kind::Civilian || units.converting[r]) continue;
            sum += v2_dot(units.positions[r] - start[k], away[k]);
            n++;
        }
        ASSERT_GT(n, 24) << flee;
        moved_away.push_back(sum / (f32)n);
    }
    EXPECT_GT(moved_away[0], 8.0f);
    EXPECT_GT(moved_away[0], moved_away[1] + 5.0f);
}

TEST_F(CivilianTest, GatesLetCiviliansInAndHoldThemInAStandingZone) {
    p.calm_move_every = 1;
    struct Case {
        const char* what;
        Zone_Layout z;
        V2 at, dir;
        bool ends_inside;
    } cases[] = {
        {"outside walks in", {}, {41, 38.5f}, {0, 1}, true},
        {"inside is held", {}, {41, 43.5f}, {0, -1}, true},
        {"a breached part lets it out", {.breach_all = true}, {41, 43.5f}, {0, -1}, false},
    };
    for (const Case& c : cases) {
        units_reset();
        zone_world_lay(&buildings, c.z);
        i64 id = civilian(c.at, c.dir);
        bool left = false;
        for (i64 t = 0; t < 80; t++) {
            ticks(1);
            if (c.ends_inside && c.at.y > 42 && pos(id).y < 42) left = true;
        }
        EXPECT_FALSE(left) << c.what;
        EXPECT_EQ(pos(id).y > 42, c.ends_inside) << c.what << " at " << pos(id).x << "," << pos(id).y;
    }
}

TEST_F(CivilianTest, PanickedCivilianFleesInThroughTheGate) {
    zone_world_lay(&buildings, {});
    danger_build(&danger, world, 40);
    zombie({41, 2}), zombie({45, 2});
    i64 id = civilian({41, 22}, {1, 0}, 1.0f);
    ticks(90);
    EXPECT_GT(pos(id).y, 42) << pos(id).x << "," << pos(id).y;
}

TEST_F(CivilianTest, CorridorFunnelsAtFleeSpeed) {
    zone_world_lay(&buildings, {});
    ASSERT_TRUE(evac_place_corridor(&buildings, {41, 2}, {41, 11}, 40, 1));
    i64 id = civilian({30, 6}, {-1, 0});
    V2 at = pos(id);
    ticks(1);
    EXPECT_GT(std::sqrt(v2_len2(pos(id) - at)) * 30.0f, 11.9f);  // its flee speed, not a walk
    ticks(150);
    EXPECT_GT(pos(id).y, 42) << pos(id).x << "," << pos(id).y;
}

TEST_F(CivilianTest, FlightIgnoresACorridorTowardTheZombies) {
    buildings_grid_alloc(&buildings, world);
    danger_build(&danger, world, 40);
    zombie({50, 95}), zombie({52, 95});
    ASSERT_TRUE(evac_place_corridor(&buildings, {50, 40}, {50, 80}, 40, 1));
    i64 id = civilian({50, 50}, {1, 0}, 1.0f);
    ticks(30);
    EXPECT_LT(pos(id).y, 45) << pos(id).x << "," << pos(id).y;
}

TEST_F(CivilianTest, HoldPullsInAndKeeps) {
    buildings_grid_alloc(&buildings, world);
    ASSERT_TRUE(evac_place_hold(&buildings, {60, 60}, {60, 65}, 50, 4, 1));
    i64 id = civilian({75, 60}, {0, 1});
    ticks(250);
    EXPECT_LE(std::sqrt(v2_len2(pos(id) - V2{60, 60})), 5.0f);
    for (i64 t = 0; t < 100; t++) {
        ticks(1);
        ASSERT_LE(std::sqrt(v2_len2(pos(id) - V2{60, 60})), 5.0f) << t;
    }
}

TEST_F(CivilianTest, CalmWaysHomeAndOutOfABreach) {
    struct Case {
        const char* what;
        Zone_Layout z;
        V2 at;
        bool (*arrived)(V2);
    } cases[] = {
        {"calm gate lure", {}, {20, 30}, [](V2 q) { return q.y > 42; }},
        {"refuge", {.inner_wall = true, .breach_east = true}, {80, 69}, [](V2 q) { return q.x < 60; }},
    };
    for (const Case& c : cases) {
        units_reset();
        zone_world_lay(&buildings, c.z);
        i64 id = civilian(c.at, {0, -1});
        ticks(400);
        EXPECT_TRUE(c.arrived(pos(id))) << c.what << " at " << pos(id).x << "," << pos(id).y;
    }
}

TEST_F(CivilianTest, CalmCiviliansMoveOnTheirOwnStaggeredTicks) {
    p.calm_move_every = 8;  // every fourth tick, four ticks' worth
    for (i64 k = 0; k < 4; k++) civilian({50, 20 + 10 * (f32)k}, {1, 0});
    std::vector<i64> moves(4, 0);
    for (i64 t = 0; t < 12; t++) {
        std::vector<V2> before(units.positions.begin(), units.positions.end());
        ticks(1);
        for (i64 k = 0; k < 4; k++) {
            f32 d = std::sqrt(v2_len2(units.positions[(size_t)k] - before[(size_t)k]));
            if (d == 0) continue;
            moves[(size_t)k]++;
            EXPECT_NEAR(d, 4 * p.calm_speed / 30.0f, 1e-4f);
            EXPECT_EQ(((k - units.tick) & 3), 0) << k << " moved in tick " << units.tick;
        }
    }
    for (i64 m : moves) EXPECT_EQ(m, 3);
}

// Panicked civilians, several hundred to a chunk and on every re-aim phase,
// and calm ones among them, round zombies on a built-up map with a wall,
// gated or not: the move pass, which holds them back and moves them at the
// end of their window of rows (the calm ones whose heading stays, off a gated
// map, in a window of their own), leaves every position and heading with the
// bits of the split form (a pool with its crowding check off), whose second
// job heads and moves each civilian in row order. Two chunks: the window fills up several times in the first and
// is left part full at the end of the second.
TEST_F(CivilianTest, HeldBackPanickedCiviliansMoveAsInTheSplitForm) {
    world = {240, 240};
    p.civilian_flee_strength = 0.9f;
    p.crowd_align = 0.5f;
    auto run = [&](bool gate, i64 crowd, i64 threads, i64* panicked, f32 margin) {
        units_reset();
        sim_fields_free();
        buildings_free(&buildings);
        buildings_grid_alloc(&buildings, world);
        for (i64 y = 0; y < buildings.rows; y++)
            for (i64 x = 0; x < buildings.cols; x++)
                if (x % 24 >= 16 && y % 24 >= 16) zone_cell(&buildings, x, y, Cell_Building);
        for (i64 x = 0; x < 60; x++) zone_cell(&buildings, x, 90, Cell_Wall);
        if (gate) zone_gate(&buildings, {61, 181}, {1, 0}, {0, 1}, 26, 90, 32, 90);
        danger_build(&danger, world, 40);
        if (threads > 0) {
            start_pool(threads);
            sim_pool.crowd_watch = false;
        }
        const V2 spot{120, 120};
        for (i64 k = 0; k < 6; k++) zombie(spot + V2{(f32)k, 0});
        u32 s = 99;
        while (units.count < crowd) {
            const u32 span = (u32)((world.x - 2 * margin) * 100);
            V2 at{margin + (f32)(xorshift32_next(s) % span) / 100.0f, margin + (f32)(xorshift32_next(s) % span) / 100.0f};
            if (move_cell_kind_at(&buildings, at) != Cell_Open) continue;
            civilian(at, v2_normalise(at - spot + V2{0.5f, 0.25f}), units.count % 4 == 0 ? 0.0f : 1.0f);
        }
        std::vector<u32> bits;
        for (i64 t = 0; t < 20; t++) {
            ticks(1);
            for (i64 r = 0; r < units.count; r++) {
                V2 a = units.positions[(size_t)r], d = units.dirs[(size_t)r];
                for (f32 v : {a.x, a.y, d.x, d.y}) bits.push_back(std::bit_cast<u32>(v));
            }
        }
        *panicked = units.n_panicked;
        sim_pool_destroy();
        return bits;
    };
    // With a gate the window runs each fleeing civilian's whole flight in
    // turn; without one it aims the whole window first, then steers, and
    // works the flee speeds out four at a time. The shipped flee band, then
    // one reaching below zero (those speeds stop at zero); then a crowd out
    // to the world's edges, where the danger field's outer cells give many
    // of the window's aims one at a time among those made four at a time.
    const i64 crowd = 2600;
    const f32 below = p.civilian_flee_below;
    struct Case {
        bool gate;
        f32 flee_below, margin;
    };
    for (auto [gate, flee_below, margin] : {Case{true, below, 24}, Case{false, below, 24}, Case{false, p.zombie_speed, 24},
                                            Case{false, below, 2}}) {
        SCOPED_TRACE(testing::Message() << (gate ? "gated" : "no gate") << ", band from " << flee_below << " below, "
                                        << margin << " m from the edges");
        p.civilian_flee_below = flee_below;
        i64 panicked = 0, pool_panicked = 0;
        std::vector<u32> one = run(gate, crowd, 0, &panicked, margin);
        std::vector<u32> split = run(gate, crowd, 3, &pool_panicked, margin);
        EXPECT_GT(panicked, crowd / 2);
        EXPECT_EQ(pool_panicked, panicked);
        ASSERT_EQ(split.size(), one.size());
        for (size_t k = 0; k < one.size(); k++) ASSERT_EQ(split[k], one[k]) << "value " << k;
    }
}

// The civilians' bookkeeping four rows at a time (with each row's random
// turn threshold) leaves every panic, turn side, health, timer, position,
// heading and kind and the danger field with the bits of the one-row form,
// and the same counts of civilians, panicked, converting, zombies and
// corpses, among walking zombies that draw from the same generator and
// corpses: on danger cell
// borders and just off them, at -0 and off the grid, from every panic about
// the threshold and the calm stagger's zero (and below it), with turn sides
// kept, with timers that run on, end in conversion, or run on for some ticks
// and then end in conversion, converting with no timer running, over more
// rows than a block, with the calm stagger on and off; with no obstacle
// grid, and on an open one (where the rows done four at a time take the
// pass's plain form and their flee speeds are made four at a time in the block);
// with a swimmer among the zombies, and with none (where the block does the
// zombie rows too and its walkers draw and wait in the run of rows).
TEST_F(CivilianTest, FourRowBookkeepingMatchesOneRow) {
    world = {200, 200};
    const f32 xs[] = {-3.0f, -0.0f, 0.0f, 1e-30f, 39.999f, 40.0f, 40.001f, 79.99f, 120.0f, 199.99f, 200.0f, 207.0f};
    const f32 panics[] = {0.0f, -0.0f, 1e-30f, 0.2f, 0.4999f, 0.5f, 0.7f, 0.9999f, 1.0f, -1.0f};
    auto run = [&](bool four, bool grid, bool swimmer, std::vector<i64>* counts) {
        units_reset();
        sim_fields_free();
        buildings_free(&buildings);
        if (grid) buildings_grid_alloc(&buildings, world);
        danger_build(&danger, world, 40);
        for (i64 k = 0; k < 6; k++) zombie({100 + (f32)k, 100});
        for (i64 k = 0; k < 3; k++) zombie({20, 180 + (f32)k});
        i64 n = 0;
        for (f32 x : xs) {
            for (f32 y : xs) {
                for (i64 t = 0; t < 3; t++, n++) {
                    i64 id = civilian({x, y}, v2_normalise(V2{(f32)(n % 7) - 3, (f32)(n % 5) - 2}), panics[n % 10]);
                    units.hp[row(id)] = (f32)(n % 3) - 1.0f;  // a turn side kept
                    if (n % 23 == 0) units.timers[row(id)] = 0.5f / 30.0f, units.converting[row(id)] = 1;
                    if (n % 29 == 0) units.timers[row(id)] = 2.0f;
                    // Runs on for some ticks, then ends in conversion.
                    if (n % 41 == 3) units.timers[row(id)] = 0.15f + 0.01f * (f32)(n % 5), units.converting[row(id)] = 1;
                    if (n % 37 == 5) units.converting[row(id)] = 1;
                    if (n % 31 == 0) zombie({x + 1, y});
                }
            }
        }
        // Walking zombies of every type (the swimmer last): health above, at
        // and below zero (growing at the first tick), in recovery, with
        // timers running, on and off the grid.
        const Zombie_Type types[] = {Zombie_Type::Normal, Zombie_Type::Explosive, Zombie_Type::Moshing,
                                     Zombie_Type::Shielded, Zombie_Type::Giant, Zombie_Type::Cured,
                                     Zombie_Type::Swimmer};
        const i64 n_types = swimmer ? 7 : 6;
        for (i64 z = 0; z < 90; z++) {
            const i64 id = add({xs[z % 12], xs[(z * 5) % 12]}, Kind::Zombie, v2_normalise(V2{1, (f32)(z % 3) - 1}));
            units.ztypes[row(id)] = types[z % n_types];
            units.hp[row(id)] = (f32)(z % 3) * 20.0f - 1.0f * (f32)(z % 2);
            if (z % 5 == 0) units.contact[row(id)] = 0.3f;
            if (z % 11 == 0) units.timers[row(id)] = 0.1f;
        }
        // Corpses whose count-down ends on some tick, has ended, or runs past
        // the last tick.
        for (i64 c = 0; c < 40; c++) {
            const i64 id = add({xs[(c * 7) % 12], xs[c % 12]}, Kind::Corpse);
            units.hp[row(id)] = c % 8 == 0 ? -1.0f : c % 8 == 1 ? 0.0f : (f32)c * 0.011f;
        }
        p.zombie_hp_growth = 2, p.zombie_hp_growth_delay = 0, p.zombie_hp_max = 1e6f;
        units.zombie_hp_clock = 0.99f;
        move_ticks4 = four;
        std::vector<u32> bits;
        for (i64 t = 0; t < 12; t++) {
            ticks(1);
            for (i64 r = 0; r < units.count; r++) {
                V2 a = units.positions[(size_t)r], d = units.dirs[(size_t)r];
                for (f32 v : {units.contact[(size_t)r], units.hp[(size_t)r], units.timers[(size_t)r], a.x, a.y, d.x, d.y})
                    bits.push_back(std::bit_cast<u32>(v));
                bits.push_back((u32)units.kinds[(size_t)r]);
            }
            for (f32 v : danger.score) bits.push_back(std::bit_cast<u32>(v));
            counts->insert(counts->end(),
                           {units.n_civilian, units.n_panicked, units.n_converting, units.n_zombie, units.n_corpse});
        }
        move_ticks4 = true;
        return bits;
    };
    struct Case {
        i64 every;
        bool grid, swimmer;
    };
    for (Case c : {Case{8, false, true}, Case{1, false, true}, Case{8, true, true}, Case{1, true, true},
                   Case{8, true, false}, Case{1, true, false}}) {
        const auto [every, grid, swimmer] = c;
        SCOPED_TRACE(testing::Message() << "calm move every " << every << (grid ? ", open grid" : "")
                                        << (swimmer ? "" : ", no swimmer"));
        p.calm_move_every = every;
        std::vector<i64> counts_one;
        const std::vector<u32> one = run(false, grid, swimmer, &counts_one);
        EXPECT_GT(counts_one[counts_one.size() - 4], 20);  // panicked at the end
        EXPECT_GT(counts_one[counts_one.size() - 3], 0);   // converting at the end
        // Each form the processor runs: four lanes, and sixteen in the EVEX encoding.
        const int level_was = ticks4_vector_level;
        for (int level = 0; level <= level_was; level++) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            ticks4_vector_level = level;
            std::vector<i64> counts_four;
            const std::vector<u32> four = run(true, grid, swimmer, &counts_four);
            EXPECT_EQ(counts_four, counts_one);
            ASSERT_EQ(four.size(), one.size());
            for (size_t k = 0; k < one.size(); k++) ASSERT_EQ(four[k], one[k]) << "value " << k;
        }
        ticks4_vector_level = level_was;
    }
}

// A 4 x 3 grid holding every kind (the unused value 2 and an out-of-range
// byte included), and points about it: cell borders, points just below zero
// (which truncate to column 0) and past the last column and row.
Buildings kinds_grid() {
    Buildings b;
    b.cols = 4;
    b.rows = 3;
    b.cell_size = CELL_SIZE;
    b.inv_cell = INV_CELL;
    const u8 kinds[12] = {Cell_Open, Cell_Building, 2, Cell_Wall, Cell_Water, Cell_Sealed,
                          Cell_Open, 200,           Cell_Wall, Cell_Open, Cell_Water, Cell_Building};
    b.cells.assign(kinds, kinds + 12);
    return b;
}
const std::vector<f32> GRID_XS = {-2.5f, -1.0f, -0.5f, -1e-30f, -0.0f, 0.0f, 1e-30f, 1.0f, 1.999f, 2.0f, 3.0f,
                                  4.0f,  5.5f,  6.0f,  7.999f,  8.0f,  9.0f, 1e6f};

// The move step's cell test on its per-chunk copy of the grid answers as the
// grid's own test for walkers and swimmers at every point. Without a grid
// everything is open.
TEST(MoveStep, CellTestMatchesTheGrid) {
    const Buildings b = kinds_grid();
    Move_Chunk k{};
    move_grid_setup(&k, &b);
    for (f32 x : GRID_XS) {
        for (f32 y : GRID_XS) {
            for (bool swimmer : {false, true}) {
                bool want = move_cell_solid(&b, {x, y}, swimmer);
                bool got = move_solid(k, x, y, swimmer ? MOVE_SOLID_SWIMMER : MOVE_SOLID_WALKER);
                ASSERT_EQ(got, want) << x << "," << y << (swimmer ? " swimmer" : " walker");
            }
        }
    }
    Buildings none;
    Move_Chunk e{};
    move_grid_setup(&e, &none);
    for (f32 x : GRID_XS) EXPECT_FALSE(move_solid(e, x, x, MOVE_SOLID_WALKER)) << x;
}

// The random turn's draws with no branch leave the generator, the choice and
// the angle as the plain draws (a second draw only on a turn) leave them, and
// hand back the second draw's state either way: for
// chances of zero (and -0) or below, below, at and past one step of the draw
// (2^-24), about 1 and past it, infinite or not a number, with first draws at
// both ends and just below, at and just above each chance's step.
// The generator state whose step (chunk_draw) gives x: each xorshift undone.
u32 unstep(u32 x) {
    auto undo_left = [](u32 y, int s) {
        u32 v = y;
        for (int i = 0; i < 32 / s + 1; i++) v = y ^ (v << s);
        return v;
    };
    auto undo_right = [](u32 y, int s) {
        u32 v = y;
        for (int i = 0; i < 32 / s + 1; i++) v = y ^ (v >> s);
        return v;
    };
    return undo_left(undo_right(undo_left(x, 5), 17), 13);
}

TEST(MoveStep, TurnDrawMatchesThePlainDraws) {
    const f32 step = 1.0f / 16777216.0f, inf = std::numeric_limits<f32>::infinity();
    const f32 turns[] = {0.0f, -0.0f, -1.0f, 1e-45f, 1e-30f, std::nextafter(step, 0.0f), step, std::nextafter(step, 1.0f),
                         3 * step, 0.02f, 0.1492f, 0.5f, std::nextafter(1.0f, 0.0f), 1.0f, 1.5f, 1e30f, inf,
                         std::numeric_limits<f32>::quiet_NaN()};
    i64 taken = 0;
    for (f32 turn : turns) {
        const u32 below = turn_threshold(turn);
        // The draw's bits about the chance's step (none for a chance that is not a number).
        const f32 t = std::isnan(turn) ? 0.0f : std::clamp(turn * 16777216.0f, 0.0f, 16777215.0f);
        const i64 at = (i64)t;
        for (i64 v : {(i64)0, (i64)1, at - 1, at, at + 1, (i64)std::ceil(t), (i64)16777215}) {
            if (v < 0 || v > 16777215) continue;
            for (u32 low : {0u, 0x5Au, 0xFFu}) {
                const u32 first = (u32)v << 8 | low;
                if (first == 0) continue;
                const u32 state = unstep(first);
                u32 plain = state, fast = state;
                ASSERT_EQ(unstep(first), state);
                bool want = chunk_draw(&plain) < turn;
                ASSERT_EQ(plain, first);
                f32 angle = 0;
                if (want) angle = 1.4f * (2.0f * chunk_draw(&plain) - 1.0f);
                const Turn_Draw got = turn_draw(&fast, below, 1.4f);
                SCOPED_TRACE(testing::Message() << "turn " << turn << ", first draw's bits " << v);
                ASSERT_EQ(got.take, want);
                ASSERT_EQ(fast, plain);
                // The second draw's state, made either way.
                u32 second = first;
                chunk_draw(&second);
                ASSERT_EQ(got.second, second);
                if (!want) continue;
                ASSERT_EQ(std::bit_cast<u32>(got.angle), std::bit_cast<u32>(angle));
                taken++;
            }
        }
    }
    EXPECT_GT(taken, 20);
}

// turn_draw_ahead gives turn_draw's answers and leaves the generator where it
// does, draw after draw: at chances from never to always (so runs of one
// step, of two, and both mixed), first through every state it made and
// past their end (fills in a row), then with other draws stepping the
// generator on between turns by up to four steps (found again) and by more
// (filled again), and with the generator set anew (a new chunk's seed). So
// does turn_draw_synced, with the generator's state kept only as its place
// among the states ahead, and draw_ahead_sync only where other draws or a
// new seed stepped it.
TEST(MoveStep, TurnDrawAheadMatchesTurnDraw) {
    const u32 belows[] = {0u, turn_threshold(0.02f), turn_threshold(0.2256f), turn_threshold(0.5f), 16777216u};
    const i32 gaps[] = {0, 0, 1, 0, 2, 3, 0, 4, 5, 0, 9, 0, 0, 64, 0, 300};
    auto bits = [](f32 v) { return std::bit_cast<u32>(v); };
    for (bool synced : {false, true}) {
        for (u32 seed : {1u, 0x9E3779B9u, 0xFFFFFFFFu}) {
            Draw_Ahead ahead;
            i32 at = DRAW_AHEAD;
            u32 plain = seed, fast = seed;
            for (i32 n = 0; n < 5000; n++) {
                const u32 below = belows[(n / 7) % 5];
                // Other draws between turns, on the generator alone.
                const i32 gap = n < 3000 || n % 100 == 99 ? 0 : gaps[(n / 3) % 16];
                for (i32 g = 0; g < gap; g++) chunk_draw(&plain);
                fast = plain;
                if (n == 4000) plain = fast = seed ^ 0x5A5A5A5Au;
                if (synced && (n == 0 || gap > 0 || n == 4000)) at = draw_ahead_sync(&ahead, at, fast);
                const Turn_Draw want = turn_draw(&plain, below, 1.05f);
                const Turn_Draw got = synced ? turn_draw_synced(&ahead, &at, below, 1.05f)
                                             : turn_draw_ahead(&ahead, &at, &fast, below, 1.05f);
                if (synced) fast = ahead.s[at];
                SCOPED_TRACE(testing::Message() << (synced ? "synced" : "ahead") << ", seed " << seed << ", draw " << n
                                                << ", gap " << gap);
                ASSERT_EQ(got.take, want.take);
                ASSERT_EQ(got.second, want.second);
                ASSERT_EQ(bits(got.angle), bits(want.angle));
                ASSERT_EQ(fast, plain);
            }
        }
    }
}

// A turn's angle made again after its draws (turn_angle, and turn_angle4 as
// the held-back window makes them four at a time) from the generator's state
// and the civilian's panic has the bits of the angle drawn: for second draws
// at both ends of their range, about its middle and elsewhere, at panics
// about zero (with -0), between, at one and past it.
TEST(MoveStep, TurnAngleMadeAgainMatchesTheDraw) {
    const f32 panics[] = {0.0f, -0.0f, 1e-30f, 0.2f, 0.5f, 0.7f, 0.9999f, 1.0f, 1.5f, -1.0f};
    std::vector<u32> seconds = {0x1u, 0xFFu, 0x100u, 0x1FFu, 0x7FFFFF00u, 0x800000FFu, 0x80000000u, 0xFFFFFF00u, 0xFFFFFFFFu};
    for (u32 x = 0x9E3779B9u; seconds.size() < 40;) seconds.push_back(x = x * 0x85EBCA6Bu + 0xC2B2AE35u);
    auto bits = [](f32 v) { return std::bit_cast<u32>(v); };
    std::vector<std::pair<u32, f32>> turns;  // each turn's state after its draws and its panic
    for (u32 second : seconds) {
        for (f32 panic : panics) {
            // The state whose two steps give any first draw, then second.
            u32 rng = unstep(unstep(second));
            const Turn_Draw d = turn_draw(&rng, turn_threshold(1.0f), turn_reach(panic));
            ASSERT_TRUE(d.take);
            ASSERT_EQ(rng, second);
            ASSERT_EQ(d.second, second);
            SCOPED_TRACE(testing::Message() << "second draw " << second << ", panic " << panic);
            ASSERT_EQ(bits(turn_angle(rng, panic)), bits(d.angle));
            turns.push_back({rng, panic});
        }
    }
#if defined(__SSE4_1__)
    for (size_t g = 0; g + 4 <= turns.size(); g += 4) {
        const auto* t = &turns[g];
        f32 got[4];
        _mm_storeu_ps(got, turn_angle4(_mm_setr_epi32((i32)t[0].first, (i32)t[1].first, (i32)t[2].first, (i32)t[3].first),
                                       _mm_setr_ps(t[0].second, t[1].second, t[2].second, t[3].second)));
        for (size_t j = 0; j < 4; j++) ASSERT_EQ(bits(got[j]), bits(turn_angle(t[j].first, t[j].second))) << g + j;
    }
#endif
}

#if defined(__SSE4_1__)
// Four walkers moved at once land, lane by lane, with the bits of one move
// each: from every point about the grid, along headings with -0 and zero
// parts, over distances that stay put, cross a cell border, reflect off the
// world's edges (here smaller than the grid) or overshoot it far.
TEST(MoveStep, FourWalkersMoveAsOneEach) {
    const Buildings b = kinds_grid();
    Move_Chunk k{};
    move_grid_setup(&k, &b);
    ASSERT_TRUE(k.grid4);
    k.world_x = 7.0f;
    k.world_y = 5.0f;
    const V2 heads[] = {{1, 0}, {-1, 0}, {0, 1}, {-0.0f, -1}, {0.6f, 0.8f}, {-0.6f, 0.8f}, {0.6f, -0.8f}, {0, 0}};
    const f32 dists[] = {0.0f, 0.5f, 1.0f, 2.5f, 9.0f, 3e9f};
    struct Lane {
        V2 p, d;
        f32 dist;
    };
    std::vector<Lane> lanes;
    for (f32 x : GRID_XS)
        for (f32 y : GRID_XS)
            for (V2 d : heads)
                for (f32 dist : dists) lanes.push_back({{x, y}, d, dist});
    auto bits = [](f32 v) { return std::bit_cast<u32>(v); };
    for (size_t g = 0; g + 4 <= lanes.size(); g += 4) {
        const Lane* l = &lanes[g];
        const Move4 m = move_walk4(walk4_of(k), _mm_setr_ps(l[0].p.x, l[1].p.x, l[2].p.x, l[3].p.x),
                                   _mm_setr_ps(l[0].p.y, l[1].p.y, l[2].p.y, l[3].p.y),
                                   _mm_setr_ps(l[0].d.x, l[1].d.x, l[2].d.x, l[3].d.x),
                                   _mm_setr_ps(l[0].d.y, l[1].d.y, l[2].d.y, l[3].d.y),
                                   _mm_setr_ps(l[0].dist, l[1].dist, l[2].dist, l[3].dist));
        f32 got[4][4];
        _mm_storeu_ps(got[0], m.x), _mm_storeu_ps(got[1], m.y), _mm_storeu_ps(got[2], m.dx), _mm_storeu_ps(got[3], m.dy);
        for (size_t j = 0; j < 4; j++) {
            const Move_Result want = move_once(k, l[j].p, l[j].d, l[j].dist, false, false);
            SCOPED_TRACE(testing::Message() << "from " << l[j].p.x << "," << l[j].p.y << " along " << l[j].d.x << ","
                                            << l[j].d.y << " by " << l[j].dist);
            ASSERT_EQ(bits(got[0][j]), bits(want.pos.x));
            ASSERT_EQ(bits(got[1][j]), bits(want.pos.y));
            ASSERT_EQ(bits(got[2][j]), bits(want.dir.x));
            ASSERT_EQ(bits(got[3][j]), bits(want.dir.y));
        }
    }
}

// Four headings turned at once land, lane by lane, with the bits of one turn
// each: at angles about every quadrant's border and zero (with -0), the
// widest random turn and far past it, from headings with -0 and zero parts,
// tiny, huge, infinite or not a number.
TEST(MoveStep, FourTurnsMatchOneEach) {
    const f32 quarter = 1.57079637f;
    std::vector<f32> angles = {0.0f, -0.0f, 1e-30f, -1e-30f, 0.35f, -0.35f, 1.4f, -1.4f, 3.14159274f, -3.14159274f,
                               100.0f, -2500.5f, 1e6f};
    for (f32 q : {0.5f, 1.0f, 1.5f, 2.0f, 3.0f, -0.5f, -1.0f, -2.0f})
        for (f32 a : {q * quarter, std::nextafter(q * quarter, 0.0f), std::nextafter(q * quarter, 10.0f)})
            angles.push_back(a);
    const f32 inf = std::numeric_limits<f32>::infinity(), nan = std::numeric_limits<f32>::quiet_NaN();
    const V2 heads[] = {{1, 0}, {-0.0f, -1}, {0, 0}, {-0.0f, 0.0f}, {0.6f, -0.8f}, {1e-30f, -1e30f}, {inf, 0}, {nan, 1}};
    std::vector<std::pair<f32, V2>> lanes;
    for (f32 a : angles)
        for (V2 h : heads) lanes.push_back({a, h});
    auto bits = [](f32 v) { return std::bit_cast<u32>(v); };
    for (size_t g = 0; g + 4 <= lanes.size(); g += 4) {
        const auto* l = &lanes[g];
        __m128 x = _mm_setr_ps(l[0].second.x, l[1].second.x, l[2].second.x, l[3].second.x);
        __m128 y = _mm_setr_ps(l[0].second.y, l[1].second.y, l[2].second.y, l[3].second.y);
        turn4(_mm_setr_ps(l[0].first, l[1].first, l[2].first, l[3].first), &x, &y);
        f32 got[2][4];
        _mm_storeu_ps(got[0], x), _mm_storeu_ps(got[1], y);
        for (size_t j = 0; j < 4; j++) {
            const V2 want = v2_rotate(l[j].second, l[j].first);
            SCOPED_TRACE(testing::Message() << l[j].second.x << "," << l[j].second.y << " by " << l[j].first);
            ASSERT_EQ(bits(got[0][j]), bits(want.x));
            ASSERT_EQ(bits(got[1][j]), bits(want.y));
        }
    }
}
#endif

}  // namespace
