// The scent and danger fields on small grids: deposits through the tick,
// zombie counts and their neighbours, fire splats, the blur and decay rates,
// scent kept to open ground and across block borders, and cells closing and
// opening as the world changes.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "sim/danger.h"
#include "sim/field_cells.h"
#include "sim/field_samples.h"
#include "sim/params.h"
#include "sim/scent.h"
#include "sim/scent_blur.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim_fixture.h"
#include "world/buildings.h"
#include "world/hazards.h"

namespace {

TEST(FieldFloor, SameBitsAsTheLibraryFloor) {
    const f32 cases[] = {0.0f,       -0.0f,       0.5f,       -0.5f,        1.0f,         -1.0f,
                         2.999999f,  -2.000001f,  8388607.5f, -8388607.5f,  8388608.0f,   -8388609.0f,
                         1e30f,      -1e30f,      1e-45f,     -1e-45f,      -1e-38f,      123456.78f,
                         INFINITY,   -INFINITY};
    for (f32 v : cases) {
        f32 got = field_floor(v), want = std::floor(v);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << v << ": " << got << " want " << want;
    }
    EXPECT_TRUE(std::isnan(field_floor(NAN)));
}

// The move pass's write-combining cache hands the grid the same entries, in
// the same order, as a plain eight-entry round-robin cache that looks each
// cell up one entry at a time: runs on one cell, neighbours taking turns,
// more cells than entries (evictions, a cell coming back after its eviction),
// every entry slot hit, and a far cell index.
TEST(DepositCache, FlushesAsAPlainRoundRobinCache) {
    struct Flushed {
        i64 cell;
        u64 val;
    };
    const std::vector<std::vector<i64>> cases = {
        {5, 5, 5, 5},
        {3, 4, 3, 4, 3, 4, 4, 3},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 2},
        {7, 6, 5, 4, 3, 2, 1, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 8},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 9, 2, 8, 3, 7, 4, 6, 5, 10, 11, 12, 13, 14, 15, 16, 17, 1},
        {(i64)1 << 40, 0, (i64)1 << 40, 3, ((i64)1 << 40) + 1},
    };
    for (size_t n = 0; n < cases.size(); n++) {
        std::vector<Flushed> got, want;
        auto keep = [&got](i64 c, u64 v) { got.push_back({c, v}); };
        Deposit_Cache<u64> cache;
        // The plain cache.
        i64 cell[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        u64 val[8] = {};
        i32 cursor = 0;
        for (size_t j = 0; j < cases[n].size(); j++) {
            const i64 c = cases[n][j];
            const u64 v = 1 + j * 3;
            cache.add(c, v, keep);
            i32 e = 0;
            while (e < 8 && cell[e] != c) e++;
            if (e < 8) {
                val[e] += v;
                continue;
            }
            if (cell[cursor] >= 0) want.push_back({cell[cursor], val[cursor]});
            cell[cursor] = c, val[cursor] = v;
            cursor = (cursor + 1) & 7;
        }
        cache.flush_all(keep);
        for (i32 e = 0; e < 8; e++)
            if (cell[e] >= 0) want.push_back({cell[e], val[e]});
        ASSERT_EQ(got.size(), want.size()) << "case " << n;
        for (size_t j = 0; j < got.size(); j++) {
            EXPECT_EQ(got[j].cell, want[j].cell) << "case " << n << " flush " << j;
            EXPECT_EQ(got[j].val, want[j].val) << "case " << n << " flush " << j;
        }
        // Emptied: the next flush hands nothing.
        got.clear();
        cache.flush_all(keep);
        EXPECT_TRUE(got.empty()) << "case " << n;
    }
}

// The tick fixture, with the hazard layer and the corpse rows emptied too.
struct FieldsTest : TickFixture {
    void SetUp() override {
        TickFixture::SetUp();
        units.hazards = Hazards{};
        units.corpses = Corpses{};
    }
    void TearDown() override {
        units.hazards = Hazards{};
        units.corpses = Corpses{};
        TickFixture::TearDown();
    }
    static size_t dcell(i64 x, i64 y) { return (size_t)(y * danger.cols + x); }
    static f32 sc(i64 x, i64 y) { return units.scent.score[(size_t)(y * units.scent.cols + x)]; }
};

// 70 zombies stand in danger cell (1, 1) and one stored corpse lies in (2, 2).
// Every tick's deposits are folded in at 0 Hz with e = 1/30 and the spread as
// set; at 20 Hz every second tick with e = 2/30 and the spread scaled by 20 e.
TEST_F(FieldsTest, DangerCountsZombiesCorpsesAndUpdatesOnItsRate) {
    struct Case {
        f32 hz;
        i64 ticks;
        f32 e, s;
    };
    for (Case c : {Case{0, 1, 1.0f / 30, 0.25f}, Case{20, 2, 2.0f / 30, 0.25f * 20 * 2.0f / 30}}) {
        SCOPED_TRACE(c.hz);
        units_reset();
        units.corpses = Corpses{};
        danger_build(&danger, world, 40);
        p.danger_update_hz = c.hz;
        p.danger_zombie_weight = 1;
        p.danger_corpse_weight = 0.3f;
        p.danger_spread = 0.25f;
        p.danger_decay_per_second = 1.5f;
        for (i64 i = 0; i < 70; i++) append_unit({45.0f + (f32)(i % 10) * 3, 45.0f + (f32)(i / 10) * 3}, Kind::Zombie, 10);
        units_recount();
        units.corpses.positions.push_back({100, 100});
        units.corpses.colors.push_back(0);
        units.corpses.fade.push_back(0);
        ticks(c.ticks - 1);
        EXPECT_EQ(danger.zcount[dcell(1, 1)], 0);
        EXPECT_FLOAT_EQ(danger.score[dcell(1, 1)], 0);
        ticks(1);
        EXPECT_EQ(danger.zcount[dcell(1, 1)], 70);
        EXPECT_EQ(danger.zseen[dcell(1, 1)], 70);
        EXPECT_EQ(danger.zseen[dcell(2, 1)], 70);
        EXPECT_EQ(danger.zseen[dcell(1, 2)], 70);
        EXPECT_EQ(danger.zseen[dcell(3, 1)], 0);
        f32 k = 1 - 1.5f * c.e;
        f32 own = 70 * c.e;
        EXPECT_NEAR(danger.score[dcell(1, 1)], ((own / 5 - own) * c.s + own) * k, 1e-5f);
        EXPECT_NEAR(danger.zscore[dcell(1, 1)], danger.score[dcell(1, 1)], 1e-6f);
        f32 corpse = 0.3f * c.e;
        EXPECT_NEAR(danger.score[dcell(2, 1)], (own + corpse) / 5 * c.s * k, 1e-5f);
        EXPECT_NEAR(danger.score[dcell(2, 2)], ((corpse / 5 - corpse) * c.s + corpse) * k, 1e-6f);
        EXPECT_FLOAT_EQ(danger.zscore[dcell(2, 2)], 0);  // corpses raise only the total
        EXPECT_FALSE(danger.dep_active);
    }
}

// A fire smaller than a cell is split bilinearly over the four cells round
// it; a wide one is shared among the cells whose centres it covers.
TEST_F(FieldsTest, FireRaisesDangerBilinearlyOrOverTheCellsItCovers) {
    danger_build(&danger, world, 40);
    field_deposit_bilinear(&danger, {50, 70}, 1);
    EXPECT_FLOAT_EQ(danger.score[dcell(0, 1)], 0.1875f);
    EXPECT_FLOAT_EQ(danger.score[dcell(1, 1)], 0.5625f);
    EXPECT_FLOAT_EQ(danger.score[dcell(0, 2)], 0.0625f);
    EXPECT_FLOAT_EQ(danger.zscore[dcell(1, 2)], 0.1875f);
    // Near the grid's corner the clamped indices keep the whole amount.
    danger_build(&danger, world, 40);
    field_deposit_bilinear(&danger, {1, 1}, 1);
    EXPECT_FLOAT_EQ(danger.score[dcell(0, 0)], 1);

    struct Case {
        V2 at;
        f32 r;
        i64 cells;
    };
    for (Case c : {Case{{50, 70}, 10, 4}, Case{{100, 100}, 50, 5}}) {
        SCOPED_TRACE(c.r);
        danger_build(&danger, world, 40);
        units.hazards = Hazards{};
        hazard_add(&units.hazards, Haz_Kind::Fire, c.at, c.r, 100, world, -1, Kill_Source::Fire);
        ASSERT_GT(units.hazards.fire_active, 0);
        p.danger_fire_weight = 3;
        p.danger_update_hz = 0;
        danger_window(&p);
        danger_update(&p);
        f32 a = 3 * (1.0f / 30) * 0.01f * 3.14159265f * c.r * c.r;
        f32 sum = 0;
        i64 raised = 0;
        for (size_t i = 0; i < danger.score.size(); i++) {
            sum += danger.score[i];
            raised += danger.score[i] > 0;
            EXPECT_FLOAT_EQ(danger.score[i], danger.zscore[i]);
        }
        EXPECT_NEAR(sum, a, a * 1e-5f);
        EXPECT_EQ(raised, c.cells);
        if (c.cells == 5) {
            EXPECT_NEAR(danger.score[dcell(2, 2)], a / 5, a * 1e-5f);
        }
    }
}

// A street one scent row high between building blocks: a standing civilian's
// scent runs along the street and never into the blocks.
TEST_F(FieldsTest, ScentStaysOnTheStreet) {
    world = {200, 60};
    buildings_grid_alloc(&buildings, world);
    for (i64 y = 0; y < buildings.rows; y++)
        for (i64 x = 0; x < buildings.cols; x++)
            if (y < 12 || y >= 18) buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Building;
    Scent& s = units.scent;
    scent_build(&s, &buildings, world, 12, nullptr);
    ASSERT_EQ(s.cols, 17);
    ASSERT_EQ(s.rows, 6);
    append_unit({100, 30}, Kind::Civilian, 0);
    p.scent_civilian_weight = 1;
    p.scent_spread = 0.7f;
    p.scent_decay = 0.6f;
    p.scent_update_hz = 15;
    p.scent_blur_passes = 2;
    for (i64 t = 0; t < 60; t++) scent_update(&s, &units, &p, nullptr);
    for (i64 x = 0; x < s.cols; x++) {
        EXPECT_GT(sc(x, 2), 0) << x;
        for (i64 y : {0, 1, 3, 4, 5}) EXPECT_EQ(sc(x, y), -1) << x << "," << y;
    }
    EXPECT_GT(sc(8, 2), sc(4, 2));
    EXPECT_GT(sc(4, 2), sc(0, 2));
}

// The decay is applied once per update, over the time since the last one;
// a spread of 0 runs a single pass that only decays.
TEST_F(FieldsTest, ScentDecaysOncePerUpdate) {
    Scent& s = units.scent;
    p.scent_decay = 0.6f;
    p.scent_update_hz = 15;
    p.scent_blur_passes = 2;
    for (f32 spread : {0.0f, 0.7f}) {
        SCOPED_TRACE(spread);
        p.scent_spread = spread;
        scent_build(&s, nullptr, world, 12, nullptr);
        for (f32& v : s.score) v = 1;
        for (u8& a : s.act) a = 1;
        scent_update(&s, &units, &p, nullptr);
        EXPECT_FLOAT_EQ(s.score[40], 1);  // 1/30 s: not due yet
        scent_update(&s, &units, &p, nullptr);
        for (f32 v : s.score) ASSERT_FLOAT_EQ(v, 1 - 0.6f * (2.0f / 30));
    }
    // A lone peak with no spread stays alone.
    p.scent_spread = 0;
    scent_build(&s, nullptr, world, 12, nullptr);
    s.score[(size_t)(5 * s.cols + 5)] = 1;
    s.act[0] = 1;
    scent_update(&s, &units, &p, nullptr);
    scent_update(&s, &units, &p, nullptr);
    EXPECT_FLOAT_EQ(sc(5, 5), 1 - 0.6f * (2.0f / 30));
    EXPECT_EQ(sc(6, 5), 0);
}

// The blur four cells at a time gives the very bits of the blur cell by cell,
// on grids two to sixty-five cells across and two to eleven down (edges, rows
// short of four cells and their ends): closed cells among open ones and on the
// edges, empty cells, traces either side of the 1e-6 floor and strong scent,
// kept whole and decayed.
TEST_F(FieldsTest, ScentBlurFormsAgree) {
    u32 seed = 9;
    auto rnd = [&](f32 top) { return (f32)(xorshift32_next(seed) % 100000) * 1e-5f * top; };
    for (V2 w : {V2{12, 12}, V2{30, 40}, V2{50, 24}, V2{200, 130}, V2{770, 60}}) {
        Scent& s = units.scent;
        scent_build(&s, nullptr, w, 12, nullptr);
        for (f32& v : s.score) {
            const u32 r = xorshift32_next(seed) % 8;
            v = r == 0 ? -1.0f : r == 1 ? 0.0f : r < 5 ? rnd(3e-6f) : rnd(100);
        }
        for (f32 keep : {1.0f, 0.97f}) {
            std::vector<f32> out[2];
            for (int simd = 0; simd < 2; simd++) {
                std::fill(s.scratch.begin(), s.scratch.end(), 7.0f);
                scent_blur_pass(&s, 0.7f, keep, simd == 1);
                out[simd] = s.scratch;
            }
            size_t k = 0;
            while (k < out[0].size() && std::memcmp(&out[0][k], &out[1][k], sizeof(f32)) == 0) k++;
            EXPECT_EQ(k, out[0].size()) << s.cols << "x" << s.rows << " keep " << keep;
        }
    }
}

// Scent at the last column of one activity block crosses into the next
// block, which held nothing, in the next update.
TEST_F(FieldsTest, ScentCrossesBlockBorders) {
    world = {1000, 100};
    Scent& s = units.scent;
    scent_build(&s, nullptr, world, 12, nullptr);
    ASSERT_EQ(s.bcols, 2);
    s.score[(size_t)(3 * s.cols + 63)] = 1;
    s.act[0] = 1;
    p.scent_spread = 0.7f;
    p.scent_blur_passes = 2;
    scent_update(&s, &units, &p, nullptr);
    EXPECT_GT(sc(64, 3), 0);
    EXPECT_GT(sc(65, 3), 0);
    EXPECT_EQ(s.act[1], 1);
    // Once everything has faded the blocks go quiet and stale buffers stay empty.
    p.scent_decay = 30;
    scent_update(&s, &units, &p, nullptr);
    scent_update(&s, &units, &p, nullptr);
    for (f32 v : s.score) ASSERT_EQ(v, 0);
    for (f32 v : s.scratch) ASSERT_LE(v, 0);
}

// A bridge falls: the scent cells of its span that hold no open ground close
// and the scent stops crossing; open ground brings them back.
TEST_F(FieldsTest, ScentCellsCloseWithAFallenBridgeAndReopen) {
    world = {120, 48};
    buildings_grid_alloc(&buildings, world);
    Scent& s = units.scent;
    scent_build(&s, &buildings, world, 12, nullptr);
    for (f32 v : s.score) ASSERT_EQ(v, 0);
    // Fine columns 24-29 (48-60 m) are scent column 4.
    for (i64 y = 0; y < buildings.rows; y++)
        for (i64 x = 24; x < 30; x++) {
            buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Water;
            scent_close_cells(&s, &buildings, y * buildings.cols + x);
        }
    for (i64 y = 0; y < s.rows; y++) {
        EXPECT_EQ(sc(4, y), -1);
        EXPECT_EQ(sc(3, y), 0);
        EXPECT_EQ(sc(5, y), 0);
    }
    append_unit({20, 20}, Kind::Civilian, 0);
    p.scent_civilian_weight = 1;
    p.scent_spread = 1;
    p.scent_blur_passes = 2;
    for (i64 t = 0; t < 40; t++) scent_update(&s, &units, &p, nullptr);
    EXPECT_GT(sc(3, 1), 0);
    for (i64 y = 0; y < s.rows; y++)
        for (i64 x = 5; x < s.cols; x++) EXPECT_EQ(sc(x, y), 0);
    i64 f = 10 * buildings.cols + 26;
    buildings.cells[(size_t)f] = Cell_Open;
    scent_reopen_cell(&s, &buildings, f);
    EXPECT_EQ(sc(4, 1), 0);
    EXPECT_EQ(sc(4, 2), -1);
}

// Through the tick: civilians and officers deposit while the horde hunts; the
// window drops counts when no update falls in the tick.
TEST_F(FieldsTest, TickDepositsScentWhileTheHordeHunts) {
    start_pool(3);
    p.scent_cell_size = 12;
    p.scent_update_hz = 15;
    p.scent_blur_passes = 2;
    p.scent_spread = 0.7f;
    p.scent_decay = 0.6f;
    p.scent_civilian_weight = 1;
    p.scent_strength = 1;
    append_unit({30, 30}, Kind::Civilian, 0);
    append_unit({150, 150}, Kind::Police, 0);
    units_recount();
    ticks(4);
    EXPECT_EQ(units.scent.cols, 0);  // no hunting, no field
    p.horde_coordination = 0.5f;
    ticks(4);
    Scent& s = units.scent;
    ASSERT_EQ(s.cols, 17);
    EXPECT_GT(sc(12, 12), 0);
    EXPECT_GT(sc(2, 2), 0);
    EXPECT_GT(sc(3, 2), 0);
    EXPECT_EQ(sc(8, 8), 0);
    for (u32 n : s.dep) ASSERT_EQ(n, 0u);
}

}  // namespace
