// The danger update's two routes: without burning ground the blur folds the
// deposits in as it reads them and the gradient pass clears them; with fire
// the fold, the fire splats and the blur run as separate passes. On the same
// field both must leave every array bit for bit alike, on the calling thread
// and on the pool; and deposits spread over the thread slots' counters must
// update the field as the same words in dep do.
#include <gtest/gtest.h>
#include <algorithm>
#include "sim/danger.h"
#include "sim/params.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "sim_fixture.h"
#include "world/hazards.h"

namespace {

struct DangerUpdateTest : PoolFixture {
    void SetUp() override {
        PoolFixture::SetUp();
        units.hazards = Hazards{};
        units.corpses = Corpses{};
    }
    void TearDown() override {
        units.hazards = Hazards{};
        units.corpses = Corpses{};
        danger_free(&danger);
        PoolFixture::TearDown();
    }
};

// A field over 4 km (101 x 101 cells of 40 m, enough for the pool's form)
// with scores, deposits on about one cell in five (counters up to their
// 21-bit limit, zombie counts past 65,535 included) and stored corpses.
Danger seeded_field(u32 seed, bool corpses) {
    danger_build(&danger, {4000, 4000}, 40);
    Danger d = danger;
    u32 s = seed;
    auto next = [&s] { return xorshift32_next(s); };
    for (size_t c = 0; c < d.score.size(); c++) {
        if (next() % 3 == 0) {
            d.score[c] = (f32)(next() % 1000) * 0.01f;
            d.zscore[c] = next() % 2 ? d.score[c] * 0.5f : 0.0f;
        }
        if (next() % 5 == 0) {
            u64 z = next() % 4 == 0 ? (1ull << 21) - 1 : next() % 90;
            d.dep[c] = z * DANGER_DEP_ZOMBIE + (next() % 7) * DANGER_DEP_CORPSE + (next() % 40) * DANGER_DEP_PANIC;
        }
    }
    Corpses& cs = units.corpses;
    cs = Corpses{};
    if (corpses) {
        cs.cell_cols = d.cols;
        cs.cell_rows = d.rows;
        cs.cell_inv = d.inv_cell;
        cs.cells.assign(d.score.size(), 0);
        for (u32& n : cs.cells) n = next() % 9 == 0 ? next() % 5 : 0;
    }
    return d;
}

// One update of `start`; fire_route: burning ground is active (with no patch,
// so it adds nothing) and the passes run apart.
Danger updated(const Danger& start, const Params& p, bool fire_route) {
    danger = start;
    danger.dep_active = true;
    danger.pending_edt = 2.0f / 30.0f;
    danger.coarse = true;
    units.hazards.fire_active = fire_route ? 1 : 0;
    danger_update(&p);
    units.hazards.fire_active = 0;
    return danger;
}

void expect_same(const Danger& a, const Danger& b, const char* what) {
    EXPECT_TRUE(a.score == b.score) << what;
    EXPECT_TRUE(a.zscore == b.zscore) << what;
    EXPECT_TRUE(a.scratch == b.scratch) << what;
    EXPECT_TRUE(a.zscratch == b.zscratch) << what;
    EXPECT_TRUE(a.zcount == b.zcount) << what;
    EXPECT_TRUE(a.zseen == b.zseen) << what;
    EXPECT_TRUE(a.dep == b.dep) << what;
    ASSERT_EQ(a.grad.size(), b.grad.size()) << what;
    for (size_t c = 0; c < a.grad.size(); c++) {
        ASSERT_EQ(a.grad[c].x, b.grad[c].x) << what << " cell " << c;
        ASSERT_EQ(a.grad[c].y, b.grad[c].y) << what << " cell " << c;
    }
    EXPECT_EQ(a.grad_ok, b.grad_ok) << what;
}

// Weights, rate, spread and decay of the updates below.
Params update_params() {
    Params p{};
    p.danger_zombie_weight = 1;
    p.danger_corpse_weight = 0.3f;
    p.danger_panic_weight = 0.7f;
    p.danger_fire_weight = 2;
    p.danger_update_hz = 20;
    p.danger_spread = 0.25f;
    p.danger_decay_per_second = 1.5f;
    return p;
}

TEST_F(DangerUpdateTest, FoldingBlurMatchesSeparatePasses) {
    const Params p = update_params();
    struct Case {
        u32 seed;
        bool corpses;  // the corpse counts follow the grid's layout
    };
    const Case cases[] = {{11, true}, {12, false}, {13, true}};
    for (const Case& c : cases) {
        sim_pool_destroy();
        const Danger start = seeded_field(c.seed, c.corpses);
        const Danger reference = updated(start, p, true);
        EXPECT_TRUE(std::all_of(reference.dep.begin(), reference.dep.end(), [](u64 w) { return w == 0; }));
        expect_same(updated(start, p, false), reference, "calling thread");
        start_pool(4);
        sim_pool.crowd_watch = false;  // the parallel form every time
        expect_same(updated(start, p, false), reference, "pool, folding blur");
        expect_same(updated(start, p, true), reference, "pool, separate passes");
    }
}

// The seeded deposits split over dep and the counters of four thread slots
// (each word's three counters apart, and some words whole), by both routes,
// on the calling thread and on the pool: the same field as the words in dep
// alone, with every slot's counters emptied; and none left past danger_free.
TEST_F(DangerUpdateTest, SlotDepositsUpdateAsTheSameWordsInDep) {
    const Params p = update_params();
    const i32 slots[4] = {0, 1, 5, (i32)POOL_SLOTS - 1};
    const u64 field = (1ull << 21) - 1;
    const Danger start = seeded_field(21, true);
    const Danger reference = updated(start, p, false);
    auto slot_words_zero = [&] {
        for (i32 s : slots) {
            const u64* w = danger_slot_counters(&danger, s);
            if (!std::all_of(w, w + danger.cols * danger.rows, [](u64 v) { return v == 0; })) return false;
        }
        return true;
    };
    for (bool pool : {false, true}) {
        if (pool) {
            start_pool(4);
            sim_pool.crowd_watch = false;  // the parallel form every time
        }
        for (bool fire_route : {false, true}) {
            danger = start;
            for (size_t c = 0; c < start.dep.size(); c++) {
                const u64 w = start.dep[c];
                if (w == 0) continue;
                Danger_Cache a(slots[c % 4]), b(slots[(c + 1) % 4]);
                if (c % 3 == 0) {
                    danger.dep[c] = 0;
                    a.add_cell(&danger, (i64)c, w);
                    continue;
                }
                danger.dep[c] = w & (field << 42);
                a.add_cell(&danger, (i64)c, w & field);
                b.add_cell(&danger, (i64)c, w & (field << 21));
            }
            const Danger split = danger;
            const char* what = pool ? (fire_route ? "pool, separate passes" : "pool, folding blur")
                                    : (fire_route ? "calling thread, separate passes" : "calling thread, folding blur");
            expect_same(updated(split, p, fire_route), reference, what);
            EXPECT_TRUE(slot_words_zero()) << what;
        }
    }
    // Deposits the slots hold for a grid go with it.
    danger = start;
    Danger_Cache(slots[2]).add_cell(&danger, 7, DANGER_DEP_ZOMBIE);
    danger_free(&danger);
    danger_build(&danger, {4000, 4000}, 40);
    EXPECT_TRUE(slot_words_zero());
}

}  // namespace
