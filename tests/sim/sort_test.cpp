#include <gtest/gtest.h>
#include <algorithm>
#include <numeric>
#include "sim/radix_sort.h"
#include "sim/spatial_sort.h"
#include "sim_fixture.h"

namespace {

void seed_units(i64 n, f32 size, u32 seed) {
    for (i64 i = 0; i < n; i++) {
        f32 x = (f32)(xorshift32_next(seed) % 100000) * 0.0001f * (size + 100) - 50;
        f32 y = (f32)(xorshift32_next(seed) % 100000) * 0.0001f * (size + 100) - 50;
        append_unit({x, y}, Kind::Civilian, 0);
    }
}

TEST_F(PoolFixture, RadixOrderEqualsCountingOrder) {
    start_pool(4);
    sim_pool.crowd_watch = false;  // a busy machine would choose the counting sort
    seed_units(70000, 3000, 99);
    V2 world{3000, 3000};
    i64 cols, rows;
    sort_grid_size(world, &cols, &rows);
    EXPECT_EQ(cols, 94);
    EXPECT_EQ(rows, 94);
    sort_counting(world);
    std::vector<u32> counting = units.sort_scratch.perm;
    units.sort_scratch.perm.clear();
    sort_radix(world);
    EXPECT_FALSE(units.sort_scratch.keys2.empty());  // took the parallel path
    EXPECT_EQ(units.sort_scratch.perm, counting);
    EXPECT_TRUE(units.sort_scratch.order_ready);
    EXPECT_EQ(units.sort_scratch.order_count, 70000);
}

// Every path of the sort on the pool (one pass; top digit and bucket sort,
// with a narrow and a wide rest; low passes first), with many repeats and
// with keys of nkeys or more left out: the kept places in the order of a
// stable sort, the keys sorted, and the starts of every key.
TEST_F(PoolFixture, RadixSortIsStable) {
    start_pool(5);
    const i64 n = 50000;
    struct Case {
        i64 bits, nkeys;
    };
    for (Case c : {Case{7, 100}, Case{16, 1 << 16}, Case{20, 700000}, Case{22, 3000000}, Case{24, (1 << 23) + 3},
                   Case{32, (i64)1 << 32}}) {
        u32 seed = (u32)c.bits;
        std::vector<u32> keys((size_t)n);
        for (u32& k : keys) k = (u32)((u64)xorshift32_next(seed) % 997 * 4409 % ((u64)1 << c.bits));
        std::vector<u32> want;
        for (i64 i = 0; i < n; i++)
            if (keys[(size_t)i] < c.nkeys) want.push_back((u32)i);
        std::stable_sort(want.begin(), want.end(), [&](u32 a, u32 b) { return keys[a] < keys[b]; });
        std::vector<u32> work = keys, k2((size_t)n), i1((size_t)n), i2((size_t)n), counts, perm((size_t)n), sorted((size_t)n);
        std::vector<i32> starts(c.bits < 32 ? (size_t)c.nkeys + 1 : 0, -1);
        Radix_Sort rs;
        rs.n = n;
        rs.nkeys = c.nkeys;
        rs.perm = perm.data();
        rs.sorted_keys = c.bits == 24 ? nullptr : sorted.data();  // 24: the starts come from the sort's own copy
        rs.starts = starts.empty() ? nullptr : starts.data();
        i64 kept = radix_sort(&sim_pool, rs, Radix_Buffers{work.data(), k2.data(), i1.data(), i2.data(), &counts});
        ASSERT_EQ(kept, (i64)want.size()) << c.bits << " bits";
        perm.resize((size_t)kept);
        EXPECT_EQ(perm, want) << c.bits << " bits";
        for (i64 k = 0; k < kept && rs.sorted_keys; k++) ASSERT_EQ(sorted[(size_t)k], keys[want[(size_t)k]]);
        for (i64 k = 0, below = 0; k < (i64)starts.size(); k++) {
            while (below < kept && keys[want[(size_t)below]] < k) below++;
            ASSERT_EQ(starts[(size_t)k], below) << c.bits << " bits, key " << k;
        }
    }
}

TEST_F(PoolFixture, SortKeepsCellOrderAndMovesIds) {
    // Cells of 32 m: rows 0 and 2 share a cell, as do 1 and 3.
    append_unit({40, 5}, Kind::Civilian, 0);  // id 0, cell 1
    append_unit({5, 5}, Kind::Zombie, 0);     // id 1, cell 0
    append_unit({50, 20}, Kind::Police, 0);   // id 2, cell 1
    append_unit({-9, 1}, Kind::Zombie, 0);    // id 3, cell 0 (clamped)
    append_unit({1e6, 1e6}, Kind::Zombie, 0); // id 4, last cell
    units.paths[2] = Path{};
    units_sort_spatial({100, 100});
    EXPECT_EQ(units.ids, (std::vector<i64>{1, 3, 0, 2, 4}));
    for (i64 r = 0; r < units.count; r++) EXPECT_EQ(unit_index(units.ids[(size_t)r]), r);
    EXPECT_EQ(units.kinds[2], Kind::Civilian);
    EXPECT_EQ(units.positions[3].x, 50.0f);
    EXPECT_TRUE(units.paths.count(2));  // side maps follow ids, not rows
    EXPECT_EQ(units.hgrid_age, 4);
    EXPECT_EQ(units.zgrid_tick, -1);
}

TEST_F(PoolFixture, SortMovesCorpsesToStore) {
    units.corpses.cell_cols = 2;
    units.corpses.cell_rows = 1;
    units.corpses.cell_inv = 1.0f / 50;
    units.corpses.cells.assign(2, 0);
    append_unit({60, 5}, Kind::Corpse, 4);   // id 0
    append_unit({5, 5}, Kind::Civilian, 0);  // id 1
    append_unit({10, 5}, Kind::Corpse, 0);   // id 2: fade 0 stays for good
    append_unit({70, 5}, Kind::Zombie, 9);   // id 3
    i64 gen = units.corpses.gen;
    i64 removed = units.removed_total;
    units_sort_spatial({100, 100});
    EXPECT_EQ(units.count, 2);
    EXPECT_EQ(units.ids, (std::vector<i64>{1, 3}));
    EXPECT_EQ(unit_index(0), -1);
    EXPECT_EQ(unit_index(2), -1);
    ASSERT_EQ(units.corpses.positions.size(), 2u);
    EXPECT_EQ(units.corpses.positions[0].x, 10.0f);  // in sorted order: cell 0 first
    EXPECT_EQ(units.corpses.fade[0], 0.0f);
    EXPECT_EQ(units.corpses.fade[1], 4.0f);
    EXPECT_EQ(units.corpses.fading, 1);
    EXPECT_EQ(units.corpses.cells, (std::vector<u32>{1, 1}));
    EXPECT_EQ(units.corpses.gen, gen + 1);
    EXPECT_EQ(units.removed_total, removed + 2);

    // Only corpses: the table empties.
    units_reset();
    removed = units.removed_total;
    for (int i = 0; i < 5; i++) append_unit({(f32)i, 0}, Kind::Corpse, 1);
    units_sort_spatial({100, 100});
    EXPECT_EQ(units.count, 0);
    EXPECT_EQ(units.corpses.positions.size(), 5u);
    EXPECT_EQ(units.removed_total, removed + 5);
}

TEST_F(PoolFixture, OneUnitIsNotSorted) {
    append_unit({1, 1}, Kind::Corpse, 1);
    units_sort_spatial({100, 100});
    EXPECT_EQ(units.count, 1);
    EXPECT_TRUE(units.corpses.positions.empty());
}

TEST_F(PoolFixture, StaleOrderIsDiscarded) {
    append_unit({90, 5}, Kind::Civilian, 0);
    append_unit({5, 5}, Kind::Civilian, 0);
    sort_radix({100, 100});
    append_unit({50, 5}, Kind::Civilian, 0);  // a spawn after the order was computed
    units_sort_spatial({100, 100});
    EXPECT_EQ(units.ids, (std::vector<i64>{1, 2, 0}));
    EXPECT_FALSE(units.sort_scratch.order_ready);
}

}  // namespace
