// The danger update's two routes: without burning ground one pass folds the
// deposits in as it reads them, blurs and takes the gradients; with fire the
// fold, the fire splats and the blur run as separate passes. On the same
// field both must leave every array bit for bit alike, on the calling thread
// and on the pool, with deposits dense or only in a few blocks; plain loops
// over every cell must give the same field, update after update; deposits
// spread over several thread slots' counters must update the field as the
// same words in one slot do; and no deposit is read twice.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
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

// A field with its deposit words, one per cell.
struct Seeded {
    Danger d;
    std::vector<u64> words;
};

// A field over 4 km (101 x 101 cells of 40 m, enough for the pool's form,
// and a cell count that is no whole number of blocks, nor rows of a whole
// number of groups of four) with scores, stored corpses, and deposits (each
// counter up to its 21-bit limit, zombie counts past 65,535 included) either on about one cell in five or only on cells at
// the edges of the counters' blocks and of the rows, so that most blocks
// and rows hold none.
Seeded seeded_field(u32 seed, bool corpses, bool sparse = false) {
    danger_build(&danger, {4000, 4000}, 40);
    Seeded f{danger, std::vector<u64>(danger.score.size(), 0)};
    Danger& d = f.d;
    u32 s = seed;
    auto next = [&s] { return xorshift32_next(s); };
    const size_t n = d.score.size(), cols = (size_t)d.cols;
    for (size_t c = 0; c < n; c++) {
        if (next() % 3 == 0) {
            d.score[c] = (f32)(next() % 1000) * 0.01f;
            d.zscore[c] = next() % 2 ? d.score[c] * 0.5f : 0.0f;
        } else if (next() % 16 == 0) {
            d.score[c] = d.zscore[c] = 1e-29f;  // blurs below 1e-30 in zscore
        }
        const size_t in_block = c % DANGER_MARK_CELLS;
        const bool edge = in_block == 0 || in_block == DANGER_MARK_CELLS - 1 || c % cols == 0 ||
                          c % cols == cols - 1 || c == n - 1;
        const bool take = sparse ? edge && c % 7 < 2 : next() % 5 == 0;
        if (take) {
            const u64 full = (1ull << 21) - 1;
            const u64 z = next() % 4 == 0 ? full : next() % 90;
            const u64 corpse = next() % 8 == 0 ? full : next() % 7, panic = next() % 8 == 0 ? full : next() % 40;
            f.words[c] = z * DANGER_DEP_ZOMBIE + corpse * DANGER_DEP_CORPSE + panic * DANGER_DEP_PANIC;
        }
    }
    if (sparse) f.words[n - 1] = 3 * DANGER_DEP_ZOMBIE;
    Corpses& cs = units.corpses;
    cs = Corpses{};
    if (corpses) {
        cs.cell_cols = d.cols;
        cs.cell_rows = d.rows;
        cs.cell_inv = d.inv_cell;
        cs.cells.assign(d.score.size(), 0);
        for (u32& k : cs.cells) k = next() % 9 == 0 ? next() % 5 : 0;
    }
    return f;
}

// Hands every word to thread slot 0.
void deposit_in_slot0(const std::vector<u64>& words) {
    Danger_Cache a(0);
    for (size_t c = 0; c < words.size(); c++)
        if (words[c] != 0) a.add_cell(&danger, (i64)c, words[c]);
}

// One update of `start` with its words deposited by `deposit`; fire_route:
// burning ground is active (with no patch, so it adds nothing) and the
// passes run apart.
template <class F = void (*)(const std::vector<u64>&)>
Danger updated(const Seeded& start, const Params& p, bool fire_route, F&& deposit = deposit_in_slot0) {
    danger = start.d;
    deposit(start.words);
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

// The field after one update of d with the given deposit words (and the
// corpses stored in units.corpses), by plain loops over every cell: the fold
// of each cell's word and stored corpses (left in scratch and zscratch, with
// the zombie counts), the blur with its clamps, and the central differences.
Danger plain_update(const Danger& d, const std::vector<u64>& words, const Params& p) {
    const f32 e = 2.0f / 30.0f;
    const f32 zw = p.danger_zombie_weight * e, cw = p.danger_corpse_weight * e, pw = p.danger_panic_weight * e;
    f32 spread = p.danger_spread;
    spread *= p.danger_update_hz * e;
    const f32 keep = 1.0f - e * p.danger_decay_per_second;
    const u64 field = (1ull << 21) - 1;
    const std::vector<u32>& stored = units.corpses.cells;
    const i64 cols = d.cols, rows = d.rows;
    Danger r = d;
    std::vector<f32>&s = r.scratch, &z = r.zscratch;
    s = d.score, z = d.zscore;
    std::vector<u16>& n = r.zcount;
    n.assign(s.size(), 0);
    for (size_t k = 0; k < s.size(); k++) {
        const u64 w = words[k], corpses = ((w >> 21) & field) + (stored.empty() ? 0 : stored[k]);
        if (w == 0 && corpses == 0) continue;
        const f32 zadd = (f32)(w & field) * zw;
        s[k] += zadd + (f32)corpses * cw + (f32)((w >> 42) & field) * pw;
        z[k] += zadd;
        n[k] = (u16)std::min<u64>(w & field, 0xFFFF);
    }
    for (i64 y = 0; y < rows; y++) {
        for (i64 x = 0; x < cols; x++) {
            const size_t k = (size_t)(y * cols + x);
            f32 sum = s[k], zsum = z[k], m = 1;
            u32 nsum = n[k];
            auto take = [&](i64 at) { sum += s[(size_t)at], zsum += z[(size_t)at], nsum += n[(size_t)at], m += 1; };
            if (x > 0) take((i64)k - 1);
            if (x + 1 < cols) take((i64)k + 1);
            if (y > 0) take((i64)k - cols);
            if (y + 1 < rows) take((i64)k + cols);
            r.score[k] = ((sum / m - s[k]) * spread + s[k]) * keep;
            const f32 v = ((zsum / m - z[k]) * spread + z[k]) * keep;
            r.zscore[k] = zsum > 0 && !(v < 1e-30f) ? v : 0.0f;
            r.zseen[k] = zsum > 0 ? (u16)std::min<u32>(nsum, 0xFFFF) : (u16)0;
        }
    }
    auto at = [&](i64 x, i64 y) {
        return r.zscore[(size_t)(std::clamp<i64>(y, 0, rows - 1) * cols + std::clamp<i64>(x, 0, cols - 1))];
    };
    r.grad.resize(s.size());
    for (i64 y = 0; y < rows; y++)
        for (i64 x = 0; x < cols; x++)
            r.grad[(size_t)(y * cols + x)] = V2{at(x + 1, y) - at(x - 1, y), at(x, y + 1) - at(x, y - 1)};
    r.grad_ok = true;
    return r;
}

// No deposit already read is read again: the next update with none is the
// plain update of the field with none.
void expect_nothing_pending(const Params& p, const char* what) {
    const Danger before = danger;
    const std::vector<u64> none(before.score.size(), 0);
    expect_same(updated(Seeded{before, none}, p, false), plain_update(before, none, p), what);
}

struct Field_Case {
    u32 seed;
    bool corpses;  // the corpse counts follow the grid's layout
    bool sparse;   // deposits only at block and row edges
};
const Field_Case field_cases[] = {{11, true, false}, {12, false, false}, {13, true, false},
                                  {14, false, true}, {15, true, true}};

TEST_F(DangerUpdateTest, FoldingBlurMatchesSeparatePasses) {
    const Params p = update_params();
    for (const Field_Case& c : field_cases) {
        SCOPED_TRACE(c.seed);
        sim_pool_destroy();
        const Seeded start = seeded_field(c.seed, c.corpses, c.sparse);
        const Danger reference = updated(start, p, true);
        expect_same(updated(start, p, false), reference, "calling thread");
        start_pool(4);
        sim_pool.crowd_watch = false;  // the parallel form every time
        expect_same(updated(start, p, false), reference, "pool, folding blur");
        expect_same(updated(start, p, true), reference, "pool, separate passes");
        expect_nothing_pending(p, "pool");
    }
}

// The update reads only the counters' marked blocks and works four cells at
// a time: whatever the route, on the calling thread and on the pool, it
// leaves the field as plain loops over every cell do; so does the next
// update, with other deposits through the same slot (which its taking
// empties of the words read before), and one with none.
TEST_F(DangerUpdateTest, UpdateMatchesPlainLoops) {
    const Params p = update_params();
    for (const Field_Case& c : field_cases) {
        SCOPED_TRACE(c.seed);
        sim_pool_destroy();
        const std::vector<u64> other = seeded_field(c.seed + 100, c.corpses, !c.sparse).words;
        const Seeded start = seeded_field(c.seed, c.corpses, c.sparse);
        const std::vector<u64> none(other.size(), 0);
        for (bool pool : {false, true}) {
            if (pool) {
                start_pool(4);
                sim_pool.crowd_watch = false;  // the parallel form every time
            }
            for (bool fire_route : {false, true}) {
                SCOPED_TRACE(testing::Message() << "pool " << pool << " fire route " << fire_route);
                const Danger first = updated(start, p, fire_route);
                expect_same(first, plain_update(start.d, start.words, p), "first");
                const Danger second = updated(Seeded{first, other}, p, fire_route);
                expect_same(second, plain_update(first, other, p), "second");
                expect_same(updated(Seeded{second, none}, p, fire_route), plain_update(second, none, p), "none");
            }
        }
    }
}

// The seeded deposits split over the counters of four thread slots (each
// word's three counters apart, and some words whole), by both routes, on the
// calling thread and on the pool: the same field as the words in one slot,
// with every slot's counters emptied; and none left past danger_free.
TEST_F(DangerUpdateTest, SlotDepositsUpdateAsTheSameWordsInOneSlot) {
    const Params p = update_params();
    const i32 slots[4] = {0, 1, 5, (i32)POOL_SLOTS - 1};
    const u64 field = (1ull << 21) - 1;
    for (bool sparse : {false, true}) {
        sim_pool_destroy();
        const Seeded start = seeded_field(21, true, sparse);
        const Danger reference = updated(start, p, false);
        auto split = [&](const std::vector<u64>& words) {
            for (size_t c = 0; c < words.size(); c++) {
                const u64 w = words[c];
                if (w == 0) continue;
                Danger_Cache a(slots[c % 4]), b(slots[(c + 1) % 4]), k(slots[(c + 2) % 4]);
                if (c % 3 == 0) {
                    a.add_cell(&danger, (i64)c, w);
                    continue;
                }
                a.add_cell(&danger, (i64)c, w & field);
                b.add_cell(&danger, (i64)c, w & (field << 21));
                k.add_cell(&danger, (i64)c, w & (field << 42));
            }
        };
        for (bool pool : {false, true}) {
            if (pool) {
                start_pool(4);
                sim_pool.crowd_watch = false;  // the parallel form every time
            }
            for (bool fire_route : {false, true}) {
                const char* what = pool ? (fire_route ? "pool, separate passes" : "pool, folding blur")
                                        : (fire_route ? "calling thread, separate passes" : "calling thread, folding blur");
                expect_same(updated(start, p, fire_route, split), reference, what);
                expect_nothing_pending(p, what);
            }
        }
    }
    // Deposits the slots hold for a grid go with it.
    danger_build(&danger, {4000, 4000}, 40);
    Danger_Cache(slots[2]).add_cell(&danger, 7, DANGER_DEP_ZOMBIE);
    danger_free(&danger);
    danger_build(&danger, {4000, 4000}, 40);
    expect_nothing_pending(p, "after danger_free");
}

}  // namespace
