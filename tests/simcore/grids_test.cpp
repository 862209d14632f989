#include <gtest/gtest.h>
#include "sim/grids.h"
#include "sim_fixture.h"

namespace {

const u32 PREY = kind_bit((u8)Kind::Civilian) | kind_bit((u8)Kind::Police);

void expect_same(const Grid& a, const Grid& b) {
    EXPECT_EQ(a.cols, b.cols);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.starts, b.starts);
    EXPECT_EQ(a.order, b.order);
}

TEST_F(PoolFixture, SerialGridListsRowsByCellInOrder) {
    append_unit({-5, -5}, Kind::Civilian, 0);   // row 0: clamped into cell 0
    append_unit({15, 5}, Kind::Zombie, 1);      // not in the set
    append_unit({1, 1}, Kind::Police, 0);       // row 2: cell 0
    append_unit({999, 999}, Kind::Civilian, 0); // row 3: the last cell
    append_unit({15, 5}, Kind::Civilian, 0);    // row 4: cell 1
    Grid g;
    grid_rebuild_serial(g, units, PREY, {30, 20}, 10);
    EXPECT_EQ(g.cols, 3);
    EXPECT_EQ(g.rows, 2);
    EXPECT_EQ(g.starts, (std::vector<i32>{0, 2, 3, 3, 3, 3, 4}));
    EXPECT_EQ(g.order, (std::vector<i32>{0, 2, 4, 3}));

    // A 0 x 0 world is one cell holding every unit; no unit of the set: empty.
    grid_rebuild_serial(g, units, PREY, {0, 0}, 10);
    EXPECT_EQ(g.ncells, 1);
    EXPECT_EQ(g.order.size(), 4u);
    grid_rebuild_serial(g, units, kind_bit((u8)Kind::Sniper), {30, 20}, 10);
    EXPECT_TRUE(g.order.empty());
    for (i32 s : g.starts) EXPECT_EQ(s, 0);
}

TEST_F(PoolFixture, ParallelGridEqualsSerial) {
    start_pool(6);
    ASSERT_TRUE(sim_pool.ready);
    u32 seed = 12345;
    for (int i = 0; i < 40000; i++) {
        f32 x = (f32)(xorshift32_next(seed) % 2100) - 50;  // some off the world
        f32 y = (f32)(xorshift32_next(seed) % 1300) - 50;
        Kind k = (Kind)(xorshift32_next(seed) % 4);
        append_unit({x, y}, k, 1);
        // Runs of rows in one cell, as after a spatial sort.
        if (i % 7 == 0) append_unit({x, y}, Kind::Civilian, 1);
    }
    const f32 cells[] = {3.0f, 17.5f, 64.0f, 5000.0f};
    for (f32 cell : cells) {
        Grid serial, parallel;
        grid_rebuild_serial(serial, units, PREY, {2000, 1200}, cell);
        grid_rebuild_set(parallel, units, PREY, {2000, 1200}, cell);
        expect_same(serial, parallel);
    }
}

}  // namespace
