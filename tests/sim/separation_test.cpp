#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>
#include "sim/separation.h"
#include "sim/params.h"
#include "sim/separation_runs.h"
#include "sim/worker_pool.h"
#include "sim_fixture.h"

namespace {

struct Sep_Copy {
    bool active;
    std::vector<i32> starts, idx;
    std::vector<f32> px, py;
    std::vector<std::pair<i32, i32>> order;  // the push's (slot, row)
};

Sep_Copy sep_copy() {
    const Sep_Grid& g = units.sep;
    Sep_Copy c{g.active, g.starts, {}, {}, {}, {}};
    if (g.active) c.idx = g.idx, c.px = g.px, c.py = g.py;
    if (g.active)
        for (const Sep_Push_At& a : sep_push_order()) c.order.push_back({a.slot, a.row});
    return c;
}

// The push's settings in the tests below: one metre apart, piles rest three ticks.
Params push_params() {
    Params p;
    std::memset(&p, 0, sizeof p);
    p.zombie_spacing = 1;
    p.zombie_speed = 1.2f;
    p.zombie_move_every = 2;
    p.zombie_pile_rest_ticks = 3;
    return p;
}

// n zombies with random headings in a square of `size` at `corner`; all but
// every `same_spot_every`-th stand on the zombie before (0: none do). With
// `civilians_between` a civilian follows each zombie, so rows and slots differ
// in order.
void push_crowd(V2 corner, f32 size, i64 n, i64 same_spot_every, bool civilians_between, u32* seed) {
    auto rnd = [&](f32 s) { return (f32)(xorshift32_next(*seed) % 100000) * 1e-5f * s; };
    units_reset();
    const i64 stride = civilians_between ? 2 : 1;
    for (i64 i = 0; i < n; i++) {
        bool same = same_spot_every > 0 && i % same_spot_every != 0;
        V2 at = same ? units.positions[(size_t)(units.count - stride)] : corner + V2{rnd(size), rnd(size)};
        append_unit(at, Kind::Zombie, 1);
        f32 a = rnd(6.2831853f);
        units.dirs[(size_t)(units.count - 1)] = {std::cos(a), std::sin(a)};
        if (civilians_between) append_unit(corner + V2{rnd(size), rnd(size)}, Kind::Civilian, 1);
    }
    units_recount();
}

// The build on this thread and its form on the pool bin the same zombies
// into the same slots, with the same starts and the same push order, on
// crowds that reach every edge: nothing to bin, a lone zombie (its gate cell
// too thin), a crowd on one spot, zombies off the world (the bins wrap), a
// dense crowd among thin ones and civilians (rows in no order of place, so
// every listing block holds keys of every part of key space), and crowds in
// rows sorted by place, as the table is (each block's keys in one part or
// two, some parts without a zombie). The pooled form runs twice: first with
// no last build to cut key space by, then cut by the serial build's starts.
TEST_F(PoolFixture, SeparationBuildFormsAgree) {
    start_pool(4);
    sim_pool.crowd_watch = false;  // a busy machine would choose the serial form
    const V2 world{600, 400};
    u32 seed = 7;
    auto rnd = [&](u32 m) { return (f32)(xorshift32_next(seed) % m); };
    const struct {
        const char* name;
        bool binned;
        std::function<void()> add;
    } cases[] = {
        {"none", false, [] {}},
        {"one zombie", false, [] { append_unit({50, 50}, Kind::Zombie, 1); }},
        {"one spot", true,
         [] {
             for (int i = 0; i < 40; i++) {
                 append_unit({100.25f, 100.25f}, Kind::Zombie, 1);
                 append_unit({100.25f, 100.25f}, Kind::Civilian, 1);
             }
         }},
        {"off the world", true,
         [&] {
             for (int i = 0; i < 60; i++) append_unit({-3 - rnd(5), 700 + rnd(9) * 0.25f}, Kind::Zombie, 1);
             for (int i = 0; i < 60; i++) append_unit({620 + rnd(7), -2 - rnd(3)}, Kind::Zombie, 1);
         }},
        {"dense and thin", true,
         [&] {
             for (int i = 0; i < 30000; i++) {
                 if (i % 3 == 0) append_unit({rnd(6000) * 0.1f, rnd(4000) * 0.1f}, Kind::Zombie, 1);
                 else if (i % 3 == 1) append_unit({200 + rnd(600) * 0.1f, 150 + rnd(600) * 0.1f}, Kind::Zombie, 1);
                 else append_unit({rnd(600), rnd(400)}, Kind::Civilian, 1);
             }
         }},
        {"sorted by place", true,
         [&] {
             for (int y = 0; y < 400; y += 2)
                 for (int x = 0; x < 600; x += 3) append_unit({x + rnd(100) * 0.01f, y + rnd(100) * 0.01f}, Kind::Zombie, 1);
         }},
        {"sorted, two crowds", true,
         [&] {
             for (int i = 0; i < 12000; i++) append_unit({10 + rnd(4000) * 0.01f, 20 + i * 0.002f}, Kind::Zombie, 1);
             for (int i = 0; i < 12000; i++) append_unit({500 + rnd(4000) * 0.01f, 300 + i * 0.008f}, Kind::Zombie, 1);
         }},
    };
    for (const auto& c : cases) {
        units_reset();
        c.add();
        // Civilians enough for the pool's form to run.
        for (int i = 0; i < 8200; i++) append_unit({rnd(600), rnd(400)}, Kind::Civilian, 1);
        units_recount();
        units.sep.starts.clear();
        sep_build(world, 0.8f);
        const Sep_Copy first = sep_copy();
        sim_pool.ready = false;
        sep_build(world, 0.8f);
        const Sep_Copy serial = sep_copy();
        sim_pool.ready = true;
        sep_build(world, 0.8f);
        const Sep_Copy again = sep_copy();
        EXPECT_EQ(serial.active, c.binned) << c.name;
        for (const Sep_Copy* pooled : {&first, &again}) {
            const char* run = pooled == &first ? " (first pooled build)" : " (pooled build after the serial one)";
            EXPECT_EQ(pooled->active, c.binned) << c.name << run;
            EXPECT_EQ(serial.starts, pooled->starts) << c.name << run;
            EXPECT_EQ(serial.idx, pooled->idx) << c.name << run;
            EXPECT_EQ(serial.px, pooled->px) << c.name << run;
            EXPECT_EQ(serial.py, pooled->py) << c.name << run;
            EXPECT_EQ(serial.order, pooled->order) << c.name << run;
        }
    }
}

// A chunk's listing holds its zombies in row order, leaving out those on its
// fire list, whatever the mix of kinds and wherever the chunk's bounds fall
// against the sixteen-row steps of the pick: no zombie, all zombies, every
// third row, runs across the steps' edges, and a fire list.
TEST_F(PoolFixture, ListingPicksTheChunksZombiesInRowOrder) {
    const V2 world{600, 400};
    const i64 n = 700;
    const struct {
        const char* name;
        std::function<bool(i64)> zombie;
        i64 first, end;
        std::vector<i64> fire;
    } cases[] = {
        {"none", [](i64) { return false; }, 0, n, {}},
        {"all", [](i64) { return true; }, 3, n - 5, {}},
        {"every third", [](i64 i) { return i % 3 == 0; }, 17, 17 + 257, {}},
        {"runs at the edges", [](i64 i) { return i % 16 == 0 || i % 16 == 15 || (i / 40) % 2 == 1; }, 1, n, {}},
        {"fire", [](i64 i) { return i % 2 == 0; }, 30, 600, {30, 31, 64, 200, 598, 650}},
    };
    for (const auto& c : cases) {
        units_reset();
        std::vector<i32> want;
        for (i64 i = 0; i < n; i++) {
            const bool z = c.zombie(i);
            append_unit({(f32)(i % 300) * 2.0f, (f32)(i / 300) * 30.0f}, z ? Kind::Zombie : Kind::Civilian, 1);
            if (z && i >= c.first && i < c.end && std::find(c.fire.begin(), c.fire.end(), i) == c.fire.end())
                want.push_back((i32)i);
        }
        Sep_Grid g;
        sep_gate_clear(&g, world);
        g.stretch = n;
        g.zlist.assign((size_t)n, -1);
        g.zgate.assign((size_t)n, -1);
        g.zpos.assign((size_t)n, V2{});
        g.zn.assign(1, 0);
        sep_list_chunk(&g, &units, &units.lod, c.first, c.end, 0, c.fire.data(), (i64)c.fire.size());
        std::vector<i32> got(g.zlist.begin() + c.first, g.zlist.begin() + c.first + g.zn[0]);
        EXPECT_EQ(got, want) << c.name;
        i64 gated = 0;
        for (i32 k : g.gate_count) gated += k;
        EXPECT_EQ(gated, (i64)want.size()) << c.name;
    }
}

// The push's four-wide scan, in its plain and (where the processor has it)
// its AVX-encoded form, moves and rests every zombie exactly as the
// one-at-a-time scan does (the grid without its padding past the last slot
// takes the latter): a crowd packed closer than the spacing, piles on one
// spot, a crowd across bin edges, a thin one, and a heap whose neighbourhoods
// each hold about a thousand slots.
TEST_F(PoolFixture, PushFormsAgree) {
    const Params p = push_params();
    const V2 world{300, 200};
    u32 seed = 11;
    const struct {
        const char* name;
        V2 corner;
        f32 size;
        i64 n, same_spot_every;
        bool pushes;
    } cases[] = {
        {"packed", {100.3f, 100.7f}, 6, 400, 0, true},
        {"piles", {40, 40}, 3, 90, 3, true},
        {"bin edges", {60, 60}, 20, 300, 7, true},
        {"thin", {160.5f, 0.5f}, 30, 60, 0, false},
        {"heap", {50.2f, 80.6f}, 1.5f, 1200, 0, true},
    };
    for (const auto& c : cases) {
        push_crowd(c.corner, c.size, c.n, c.same_spot_every, false, &seed);
        const std::vector<V2> start = units.positions;
        // The scalar scan, the plain four-wide one, the AVX-encoded one and
        // the EVEX one eight slots a group (runs longer than eight, groups
        // with more than four pushers in the packed and heap crowds).
        enum { Scalar, Plain, Avx, Avx512, FORMS };
        const int forms = sep_push_avx512_able() ? FORMS : sep_push_avx_able() ? Avx512 : Avx;
        std::vector<V2> moved[FORMS];
        std::vector<f32> rests[FORMS];
        const bool avx_was = sep_push_avx_on, avx512_was = sep_push_avx512_on;
        for (int f = 0; f < forms; f++) {
            units.positions = start;
            std::fill(units.timers.begin(), units.timers.end(), 0.0f);
            sep_build(world, p.zombie_spacing);
            ASSERT_TRUE(units.sep.active) << c.name;
            if (f == Scalar) units.sep.px.resize(units.sep.idx.size());
            sep_push_avx_on = f == Avx;
            sep_push_avx512_on = f == Avx512;
            sep_push(world, &p);
            moved[f] = units.positions;
            rests[f] = units.timers;
        }
        sep_push_avx_on = avx_was, sep_push_avx512_on = avx512_was;
        if (c.pushes) {
            EXPECT_NE(moved[Scalar], start) << c.name;
        }
        // The first row the forms disagree on (the count when none).
        auto differ_at = [](const auto& a, const auto& b) {
            size_t k = 0;
            while (k < a.size() && a[k] == b[k]) k++;
            return k;
        };
        for (int f = Plain; f < forms; f++) {
            EXPECT_EQ(differ_at(moved[Scalar], moved[f]), start.size()) << c.name << " form " << f;
            EXPECT_EQ(differ_at(rests[Scalar], rests[f]), start.size()) << c.name << " form " << f;
        }
    }
}

// Each zombie's push reads only the slots' positions and its own row, so the
// order the zombies are taken in changes nothing: the build's (row order),
// slot order, reversed, shuffled, and none (a stale length: slot order), on
// piles, crowds across bin edges and a heap.
TEST_F(PoolFixture, PushResultDoesNotDependOnTheOrder) {
    const Params p = push_params();
    const V2 world{300, 200};
    u32 seed = 23;
    const struct {
        const char* name;
        V2 corner;
        f32 size;
        i64 n, same_spot_every;
    } crowds[] = {
        {"piles", {40, 40}, 3, 120, 3},
        {"bin edges", {60, 60}, 20, 400, 7},
        {"heap", {150.2f, 80.6f}, 1.5f, 600, 0},
    };
    enum { Built, Slots, Reversed, Shuffled, None, ORDERS };
    for (const auto& c : crowds) {
        push_crowd(c.corner, c.size, c.n, c.same_spot_every, true, &seed);
        const std::vector<V2> start = units.positions;
        std::vector<V2> moved[ORDERS];
        std::vector<f32> rests[ORDERS];
        for (int o = 0; o < ORDERS; o++) {
            units.positions = start;
            std::fill(units.timers.begin(), units.timers.end(), 0.0f);
            sep_build(world, p.zombie_spacing);
            ASSERT_TRUE(units.sep.active) << c.name;
            std::vector<Sep_Push_At>& order = sep_push_order();
            const i32 n = (i32)units.sep.idx.size();
            ASSERT_EQ((i32)order.size(), n) << c.name;
            if (o == Built) {
                for (i32 k = 0; k < n; k++) ASSERT_EQ(order[(size_t)k].row, units.sep.idx[(size_t)order[(size_t)k].slot]);
                for (i32 k = 1; k < n; k++) ASSERT_LT(order[(size_t)(k - 1)].row, order[(size_t)k].row);
            }
            if (o == Slots)
                for (i32 k = 0; k < n; k++) order[(size_t)k] = {k, units.sep.idx[(size_t)k]};
            if (o == Reversed) std::reverse(order.begin(), order.end());
            if (o == Shuffled)
                for (i32 k = n - 1; k > 0; k--) std::swap(order[(size_t)k], order[(size_t)(xorshift32_next(seed) % (u32)(k + 1))]);
            if (o == None) order.clear();
            sep_push(world, &p);
            moved[o] = units.positions;
            rests[o] = units.timers;
        }
        EXPECT_NE(moved[Built], start) << c.name;
        for (int o = 1; o < ORDERS; o++) {
            EXPECT_EQ(moved[o], moved[Built]) << c.name << " order " << o;
            EXPECT_EQ(rests[o], rests[Built]) << c.name << " order " << o;
        }
    }
}

// A zombie's push reads the binned positions and its own row alone, so a
// resting zombie stays where it is with its rest, and every other zombie
// moves and rests as it does when none rests: none, all, every other, a run
// across two of the push's blocks (a job's chunk each) and a random third
// rest, among civilians (rows and slots in different orders).
TEST_F(PoolFixture, RestingZombiesLeaveTheOthersPushesAlone) {
    const Params p = push_params();
    const V2 world{300, 200};
    u32 seed = 31;
    // Zombie k stands in row 2k and, all of them binned, comes k-th in the
    // push's order: more zombies than a block holds, as thick as above.
    const i64 zombies = TICK_CHUNK + 1000;
    push_crowd({100.3f, 60.7f}, 9 * std::sqrt((f32)zombies / 1500), zombies, 5, true, &seed);
    const std::vector<V2> start = units.positions;
    auto push_with = [&](const std::function<bool(i64)>& rests) {
        units.positions = start;
        for (i64 r = 0; r < units.count; r++) units.timers[(size_t)r] = rests(r) ? 0.5f : 0.0f;
        sep_build(world, p.zombie_spacing);
        EXPECT_TRUE(units.sep.active);
        EXPECT_EQ((i64)units.sep.idx.size(), zombies);
        sep_push(world, &p);
    };
    push_with([](i64) { return false; });
    const std::vector<V2> free_moved = units.positions;
    const std::vector<f32> free_rests = units.timers;
    EXPECT_NE(free_moved, start);
    const struct {
        const char* name;
        std::function<bool(i64)> rests;
    } cases[] = {
        {"none", [](i64) { return false; }},
        {"all", [](i64) { return true; }},
        {"every other zombie", [](i64 r) { return r % 4 == 0; }},
        {"a run across blocks", [](i64 r) { return r >= 2 * (TICK_CHUNK - 600) && r < 2 * (TICK_CHUNK + 300); }},
        {"a random third", [](i64 r) { return (r * 2654435761u) % 3 == 0; }},
    };
    for (const auto& c : cases) {
        push_with(c.rests);
        i64 wrong = 0, first_wrong = -1;
        for (i64 r = 0; r < units.count; r++) {
            const bool ok = c.rests(r) ? units.positions[(size_t)r] == start[(size_t)r] && units.timers[(size_t)r] == 0.5f
                                       : units.positions[(size_t)r] == free_moved[(size_t)r] &&
                                             units.timers[(size_t)r] == free_rests[(size_t)r];
            if (!ok && first_wrong < 0) first_wrong = r;
            wrong += !ok;
        }
        EXPECT_EQ(wrong, 0) << c.name << ", first at row " << first_wrong;
    }
}

// A push longer than the cap is cut to the cap's length along its own
// direction, and a shorter one is left whole (without obstacles the cap is one
// metre at these settings): the zombie faces +x with its pushers just ahead,
// and six others stand apart in its gate cell so that the grid is built.
TEST_F(TickFixture, PushIsCutToTheCap) {
    const Params pp = push_params();
    const struct {
        const char* name;
        i32 pushers;
        V2 gap;   // from the zombie to each pusher
        V2 want;  // the zombie's step
    } cases[] = {
        {"one ahead, under the cap", 1, {0.8f, 0}, {-0.2f, 0}},
        {"a pile ahead, over it", 6, {0.1f, 0}, {-1, 0}},
        {"four aslant, over it", 4, {0.3f, 0.4f}, {-0.6f, -0.8f}},
    };
    for (const auto& c : cases) {
        units_reset();
        const V2 at{10.5f, 10.5f};
        const i64 z = add(at, Kind::Zombie, {1, 0});
        for (i32 k = 0; k < c.pushers; k++) add(at + c.gap, Kind::Zombie, {0, 1});
        for (i32 k = 0; k < 6; k++) add({18.0f + 2.5f * (f32)k, 25}, Kind::Zombie, {0, 1});
        sep_build(world, pp.zombie_spacing);
        ASSERT_TRUE(units.sep.active) << c.name;
        sep_push(world, &pp);
        const V2 step = units.positions[row(z)] - at;
        EXPECT_NEAR(step.x, c.want.x, 1e-5f) << c.name;
        EXPECT_NEAR(step.y, c.want.y, 1e-5f) << c.name;
    }
}

// The prepare leaves every gate cell at zero for the next listing, whether
// the last listing's cells are cleared one by one (few listed) or all at once
// (many).
TEST_F(PoolFixture, PrepareClearsEveryGateCount) {
    Params p;
    std::memset(&p, 0, sizeof p);
    p.zombie_spacing = 1;
    const V2 world{900, 640};  // 29 x 21 gate cells
    const struct {
        const char* name;
        i64 zombies;
    } cases[] = {{"one", 1}, {"few", 20}, {"many", 5000}};
    for (const auto& c : cases) {
        units_reset();
        u32 seed = 3;
        for (i64 i = 0; i < c.zombies; i++)
            append_unit({(f32)(xorshift32_next(seed) % 900), (f32)(xorshift32_next(seed) % 640)}, Kind::Zombie, 1);
        units_recount();
        sep_prepare(world, &p);
        Sep_Grid& g = units.sep;
        ASSERT_TRUE(g.listing) << c.name;
        for (i64 b = 0; b < (i64)g.zn.size(); b++)
            sep_list_chunk(&g, &units, &units.lod, b * g.stretch, std::min((b + 1) * g.stretch, units.count), b, nullptr, 0);
        i64 listed = 0;
        for (i32 k : g.gate_count) listed += k;
        ASSERT_EQ(listed, c.zombies) << c.name;
        sep_prepare(world, &p);
        EXPECT_EQ(std::count(g.gate_count.begin(), g.gate_count.end(), 0), (i64)g.gate_count.size()) << c.name;
    }
}

// The runs round every cell of a bin and its edges, in grids of one bin
// (each row and column wrapping onto itself), two, four and eight bins across,
// match the cells taken one by one in scan order with neighbours in key order
// merged (their keys worked out here by the plain rule: bin row times bins
// across plus bin column).
TEST(SeparationRuns, RunsMatchTheCellsOneByOne) {
    const struct {
        i64 bcols, brows;
    } shapes[] = {{1, 1}, {2, 1}, {1, 2}, {4, 4}, {8, 2}};
    for (const auto& shape : shapes) {
        Sep_Grid g;
        g.bcols = shape.bcols;
        g.brows = shape.brows;
        const i64 keys = g.bcols * g.brows * 64;
        g.starts.assign((size_t)keys + 1, 0);
        u32 seed = 5;
        for (i64 k = 1; k <= keys; k++) g.starts[(size_t)k] = g.starts[(size_t)k - 1] + (i32)(xorshift32_next(seed) % 3);
        auto key = [&](i64 u, i64 v) {
            i64 bx = (u >> 3) & (g.bcols - 1), by = (v >> 3) & (g.brows - 1);
            return ((by * g.bcols + bx) << 6) + ((v & 7) << 3) + (u & 7);
        };
        for (i64 cv = -1; cv <= 17; cv++) {
            for (i64 cu = -1; cu <= 17; cu++) {
                std::vector<std::pair<i32, i32>> want;
                i32 slots = 0;
                for (i64 v = cv - 1; v <= cv + 1; v++) {
                    i64 k0 = key(cu - 1, v), k1 = k0 + 1;
                    for (i64 u = cu; u <= cu + 1; u++) {
                        i64 k = key(u, v);
                        if (k == k1) {
                            k1++;
                            continue;
                        }
                        if (g.starts[(size_t)k0] < g.starts[(size_t)k1]) want.push_back({g.starts[(size_t)k0], g.starts[(size_t)k1]});
                        k0 = k, k1 = k + 1;
                    }
                    if (g.starts[(size_t)k0] < g.starts[(size_t)k1]) want.push_back({g.starts[(size_t)k0], g.starts[(size_t)k1]});
                }
                for (const auto& w : want) slots += w.second - w.first;
                Slot_Runs r;
                sep_neighbour_runs(&g, cu, cv, &r);
                std::vector<std::pair<i32, i32>> got;
                for (i32 q = 0; q < r.n; q++) got.push_back({r.s[q][0], r.s[q][1]});
                ASSERT_EQ(got, want) << shape.bcols << "x" << shape.brows << " bins, cell " << cu << "," << cv;
                ASSERT_EQ(r.slots, slots);
            }
        }
    }
}

// The build's keys, four at a time, are those worked out one by one: at cell
// and bin edges, past the world's edges either way, and where a cell number
// does not fit 32 bits, with every awkward value in each of a group's four
// lanes. (Cell numbers past 64 bits, NaN and infinities are keyed one by one
// too, but their one-by-one keys are no defined conversion to test against.)
TEST(SeparationKeys, FourAtATimeMatchOneByOne) {
    const struct {
        f32 spacing;
        i64 bcols, brows;
    } grids[] = {{1, 1, 1}, {1, 4, 2}, {0.75f, 128, 64}, {1.7f, 2, 256}};
    for (const auto& shape : grids) {
        Sep_Grid g;
        g.spacing = shape.spacing;
        g.inv_cell = 1.0f / shape.spacing;
        g.bcols = shape.bcols;
        g.brows = shape.brows;
        std::vector<f32> at = {0.0f, -0.0f, 1e-40f, -1e-40f};
        const i64 wrap = 8 * std::max(shape.bcols, shape.brows);
        for (i64 k : {-wrap - 1, -wrap, -9L, -8L, -1L, 1L, 7L, 8L, 9L, 63L, 64L, wrap - 1, wrap, wrap + 1}) {
            const f32 edge = (f32)k * shape.spacing;
            at.insert(at.end(), {edge, std::nextafter(edge, -INFINITY), std::nextafter(edge, INFINITY)});
        }
        // Cell numbers round 2^31 (the edge of 32-bit lanes) and well past it, either sign.
        for (f32 cells : {2147483520.0f, 2147483648.0f, 2147483904.0f, 4294967296.0f, 1e18f}) {
            const f32 p = cells * shape.spacing;
            at.insert(at.end(), {p, -p, std::nextafter(p, 0.0f), -std::nextafter(p, 0.0f)});
        }
        std::vector<V2> pos;
        for (f32 y : at)
            for (f32 x : at) pos.push_back({x, y});
        const i64 n = (i64)pos.size();
        std::vector<u32> one((size_t)n), four((size_t)n);
        for (i64 i = 0; i < n; i++) sep_keys_of(&g, &pos[(size_t)i], 1, &one[(size_t)i]);
        for (i64 lane = 0; lane < 4; lane++) {
            std::fill(four.begin(), four.end(), 0xDEADBEEFu);
            sep_keys_of(&g, pos.data() + lane, n - lane, four.data() + lane);
            for (i64 i = lane; i < n; i++)
                ASSERT_EQ(four[(size_t)i], one[(size_t)i]) << shape.bcols << "x" << shape.brows << " bins, spacing " << shape.spacing
                                                           << ", position " << pos[(size_t)i].x << "," << pos[(size_t)i].y
                                                           << " in lane " << (i - lane) % 4;
        }
    }
}

}  // namespace
