#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include "world/safezone_records.h"
#include "world/buildings.h"
#include "sim/grids.h"
#include "sim/infection.h"
#include "sim/unit_blasts.h"
#include "sim/zombie_targets.h"
#include "sim/spatial_sort.h"
#include "world/hazards.h"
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
    sim_pool.crowd_watch = false;  // a busy machine would choose the serial form
    u32 seed = 12345;
    for (int i = 0; i < 40000; i++) {
        f32 x = (f32)(xorshift32_next(seed) % 2100) - 50;  // some off the world
        f32 y = (f32)(xorshift32_next(seed) % 1300) - 50;
        Kind k = (Kind)(xorshift32_next(seed) % 4);
        append_unit({x, y}, k, 1);
        // Runs of rows in one cell, as after a spatial sort.
        if (i % 7 == 0) append_unit({x, y}, Kind::Civilian, 1);
    }
    units_recount();
    // Cell keys of one pass, of a top digit with a narrow and the widest rest,
    // and one cell for all; the people and the zombies (few enough to be
    // picked before they are keyed), and every row (keyed in table order).
    // Then the same table sorted by place, as the tick keeps it, so that
    // each thread's rows lie in a band of cells.
    const f32 cells[] = {0.75f, 3.0f, 17.5f, 64.0f, 5000.0f};
    for (bool sorted : {false, true}) {
        if (sorted) units_sort_spatial({2000, 1200});
        for (u32 set : {PREY, kind_bit((u8)Kind::Zombie), PREY | kind_bit((u8)Kind::Zombie) | kind_bit((u8)Kind::Corpse)}) {
            for (f32 cell : cells) {
                Grid serial, parallel;
                grid_rebuild_serial(serial, units, set, {2000, 1200}, cell);
                grid_rebuild_set(parallel, units, set, {2000, 1200}, cell);
                SCOPED_TRACE(testing::Message() << (sorted ? "sorted, " : "") << "cell " << cell);
                expect_same(serial, parallel);
            }
        }
    }
    // A set no unit belongs to, into a grid that held units before.
    Grid g;
    grid_rebuild_set(g, units, PREY, {2000, 1200}, 17.5f);
    grid_rebuild_set(g, units, kind_bit((u8)Kind::Sniper), {2000, 1200}, 17.5f);
    EXPECT_TRUE(g.order.empty());
    EXPECT_TRUE(std::all_of(g.starts.begin(), g.starts.end(), [](i32 s) { return s == 0; }));
}

// Small tables at the edges, serial against parallel: no rows, one row, every
// row in one cell, every row off the grid (clamped into its edge cells), and
// coordinates far past the world. Each table is binned for the people (half
// the rows) and for the zombies (one row in ten, or runs of sixteen in forty):
// few enough that the serial form keys them after picking them, sixteen at
// a time; and for all but the corpses, nine rows in ten, which the serial
// form keys in table order, those left out with them. Both forms give the
// same grid in each encoding they are built with.
TEST_F(PoolFixture, GridFormsAgreeAtTheEdges) {
    start_pool(3);
    sim_pool.crowd_watch = false;
    const struct {
        const char* name;
        i64 n;
        V2 at, step;
        bool far;
        bool runs;  // zombies in runs of sixteen rows of every forty
    } cases[] = {
        {"empty", 0, {0, 0}, {0, 0}, false, false},
        {"one row", 1, {55, 33}, {0, 0}, false, false},
        {"one cell", 20000, {47.5f, 12.5f}, {0, 0}, false, false},
        {"off the grid", 20000, {-40, 1300}, {0.25f, -0.125f}, false, false},
        {"far coordinates", 20003, {0, 0}, {0, 0}, true, false},
        {"zombies in runs", 20011, {3, 2}, {0.2f, 0.11f}, false, true},
    };
    // Coordinates far past the world and past 32-bit integers, and those at
    // the cells' edges: clamped into the edge cells as they truncate.
    const f32 far[] = {9e18f, -9e18f, 1e12f, -1e12f, 3e9f, -3e9f, 2.2e9f, 199.99f, 120.0f, -0.5f, 4.99f, 5.0f, 0.0f};
    enum Mix { Four_Kinds, Zombies_Among_People, Corpse_In_Ten };
    const struct {
        const char* name;
        u32 kinds;
        Mix mix;
    } sets[] = {{"people", PREY, Four_Kinds},
                {"zombies", kind_bit((u8)Kind::Zombie), Zombies_Among_People},
                {"all but corpses", PREY | kind_bit((u8)Kind::Zombie), Corpse_In_Ten}};
    for (const auto& set : sets) {
        for (const auto& c : cases) {
            units_reset();
            i64 in_set = 0;
            for (i64 i = 0; i < c.n; i++) {
                V2 at = c.at + c.step * (f32)(i % 997);
                if (c.far) at = {far[i % 13], far[(i / 13) % 13]};
                const bool zombie = c.runs ? (i + 5) % 40 < 16 : i % 10 == 3;
                Kind k = set.mix == Four_Kinds             ? (Kind)(i % 4)
                         : set.mix == Zombies_Among_People ? (zombie ? Kind::Zombie : Kind::Civilian)
                         : i % 10 == 3                     ? Kind::Corpse
                                                           : (Kind)(i % 3);
                in_set += (set.kinds >> (u8)k) & 1;
                append_unit(at, k, 1);
            }
            units_recount();
            Grid serial, parallel, rows;
            grid_rebuild_serial(serial, units, set.kinds, {200, 120}, 5);
            grid_rebuild_set(parallel, units, set.kinds, {200, 120}, 5);
            // The form that reads the set's rows alone, whatever their share.
            grid_rebuild_rows_of_set(rows, units, set.kinds, {200, 120}, 5);
            SCOPED_TRACE(std::string(set.name) + ": " + c.name);
            expect_same(serial, parallel);
            expect_same(serial, rows);
            // The serial forms and the pooled one in each encoding the
            // processor runs below the one it uses.
            const int level_was = grid_vector_level;
            for (int level = 0; level < level_was; level++) {
                grid_vector_level = level;
                Grid lower, lower_pooled, lower_rows;
                grid_rebuild_serial(lower, units, set.kinds, {200, 120}, 5);
                grid_rebuild_set(lower_pooled, units, set.kinds, {200, 120}, 5);
                grid_rebuild_rows_of_set(lower_rows, units, set.kinds, {200, 120}, 5);
                SCOPED_TRACE(testing::Message() << "level " << level);
                expect_same(serial, lower);
                expect_same(serial, lower_pooled);
                expect_same(serial, lower_rows);
            }
            grid_vector_level = level_was;
            EXPECT_EQ((i64)serial.order.size(), in_set);
            EXPECT_EQ(serial.starts.back(), (i32)serial.order.size());
            // Every row sits in the cell the one-point look-up gives it, in row order.
            for (i64 cell = 0; cell < serial.ncells; cell++)
                for (i32 s = serial.starts[(size_t)cell]; s < serial.starts[(size_t)cell + 1]; s++) {
                    ASSERT_EQ(grid_cell_of(serial, units.positions[(size_t)serial.order[(size_t)s]]), cell) << s;
                    if (s > serial.starts[(size_t)cell]) {
                        ASSERT_LT(serial.order[(size_t)s - 1], serial.order[(size_t)s]) << s;
                    }
                }
        }
    }
}

// The hunt grid and the zombie grid made ahead of their steps (beside a
// pool job: on one thread, or by parts among the job's chunks) are the grids
// their updates would rebuild: the update takes one only while nothing it
// was made from changed, and makes its own when a step between them changed
// a kind, a count or the rows, or moved a unit and dropped the one made
// ahead (as the half-step does after such a step). The parts' places come
// out alike when a tail runs before any part was counted (it counts them).
TEST_F(PoolFixture, GridsMadeAheadAreTheUpdatesOwn) {
    start_pool(3);
    sim_pool.crowd_watch = false;  // every pick makes the grid beside
    const V2 world{300, 200};
    Params p{};
    std::memset(&p, 0, sizeof p);
    p.infection_touch_radius = 1.5f;
    p.police_range = 20;
    enum Change { Nothing, Person_Moved, Zombie_Moved, Civilian_Died, Officer_Died, Zombie_Died, Unit_Added, Unit_Removed };
    const struct {
        const char* name;
        Change change;
    } cases[] = {{"nothing", Nothing},          {"a civilian moved", Person_Moved}, {"a zombie moved", Zombie_Moved},
                 {"a civilian died", Civilian_Died}, {"an officer died", Officer_Died}, {"a zombie died", Zombie_Died},
                 {"a unit came", Unit_Added},   {"a unit went", Unit_Removed}};
    const u32 ZOMBIES = kind_bit((u8)Kind::Zombie);
    enum How { Beside, Parts_In_A_Job, Parts_In_Order, Tail_First };
    const char* how_names[] = {"beside the job", "by parts in a job", "by parts in order", "by parts, a tail first"};
    for (bool hunt : {true, false}) {
        for (How how : {Beside, Parts_In_A_Job, Parts_In_Order, Tail_First}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(hunt ? "hunt grid " : "zombie grid ") + how_names[how] + ": " + c.name);
                units_reset();
                u32 seed = 99;
                // Few zombies (the cell of the hunt grid does not hang on their
                // count), and many: the zombie grid's cell does.
                for (i64 i = 0; i < 6000; i++) {
                    const u32 r = xorshift32_next(seed) % 100;
                    const Kind k = r < 60 ? Kind::Civilian : r < 65 ? Kind::Police : r < 95 ? Kind::Zombie : Kind::Corpse;
                    append_unit({(f32)(xorshift32_next(seed) % 30000) * 0.01f, (f32)(xorshift32_next(seed) % 20000) * 0.01f},
                                k, 1);
                }
                units_recount();
                units.tick = 7;
                units.tick_scale = 2;
                units.hgrid_count = -1;  // both due
                units.zgrid_tick = -1;
                auto first_of = [](Kind k) {
                    i64 r = 0;
                    while (units.kinds[(size_t)r] != k) r++;
                    return r;
                };
                Grid_Ahead* ahead = hunt ? hunt_grid_ahead_begin(world, &p) : zombie_grid_ahead_begin(world, &p);
                ASSERT_NE(ahead, nullptr);
                const Side_Task task = grid_ahead_task(ahead);
                if (how == Beside) {
                    grid_ahead_side(ahead);
                } else if (how == Parts_In_A_Job) {
                    std::atomic<i64> ran{0};
                    const Par_Callback count = [](i64 first, i64 end, i64, i32, void* user) {
                        ((std::atomic<i64>*)user)->fetch_add(end - first);
                    };
                    ASSERT_TRUE(par_for_side(&sim_pool, 200, 1, &ran, count, &task));
                    EXPECT_EQ(ran.load(), 200);
                } else {
                    const i64 k = task.parts(task.user, 4);
                    ASSERT_GE(k, 2);
                    if (how == Tail_First) task.part(task.user, k);
                    for (i64 i = 0; i < 2 * k; i++)
                        if (!(how == Tail_First && i == k)) task.part(task.user, i);
                    task.finish(task.user);
                }
                switch (c.change) {
                    case Nothing: break;
                    case Person_Moved:
                    case Zombie_Moved:
                        units.positions[(size_t)first_of(c.change == Person_Moved ? Kind::Civilian : Kind::Zombie)] = {290, 190};
                        grid_ahead_drop(ahead);
                        break;
                    case Civilian_Died: unit_to_corpse(units, first_of(Kind::Civilian), 5, kind_colors); break;
                    case Officer_Died: unit_to_corpse(units, first_of(Kind::Police), 5, kind_colors); break;
                    case Zombie_Died: unit_to_corpse(units, first_of(Kind::Zombie), 5, kind_colors); break;
                    case Unit_Added:
                        append_unit({150, 100}, hunt ? Kind::Civilian : Kind::Zombie, 1);
                        units_recount();
                        break;
                    case Unit_Removed: unit_remove(first_of(hunt ? Kind::Civilian : Kind::Zombie)); break;
                }
                if (hunt) hunt_grid_update(world, &p);
                else ASSERT_TRUE(zombie_grid_update(world, &p));
                const Grid got = hunt ? units.hgrid : units.zgrid;
                // The update's own rebuild, nothing made ahead.
                Grid want;
                if (hunt) {
                    units.hgrid_count = -1;
                    hunt_grid_update(world, &p);
                    want = units.hgrid;
                } else {
                    units.zgrid_tick = -1;
                    ASSERT_TRUE(zombie_grid_update(world, &p));
                    want = units.zgrid;
                }
                EXPECT_EQ(got.cell_size, want.cell_size);
                expect_same(got, want);
                Grid serial;
                grid_rebuild_serial(serial, units, hunt ? PREY : ZOMBIES, world, want.cell_size);
                expect_same(want, serial);
            }
        }
    }
}

}  // namespace

namespace {

struct WorldQueries : ::testing::Test {
    Buildings* b = &buildings;
    void SetUp() override {
        buildings_grid_alloc(b, {40, 40});  // 21 x 21 cells of 2 m
        std::fill(b->cells.begin(), b->cells.end(), (u8)Cell_Open);
        b->bridge.assign((b->cells.size() + 63) / 64, 0);
        b->safe = Safe_Cells{};
    }
    void TearDown() override { buildings_free(b); }
    i64 cell(i64 c, i64 r) { return r * b->cols + c; }
};

TEST_F(WorldQueries, BridgeCellNear) {
    bit_set(b->bridge, cell(5, 5));
    b->cells[(size_t)cell(5, 6)] = Cell_Water;  // a sunk span: bit set over water
    bit_set(b->bridge, cell(5, 6));
    EXPECT_EQ(bridge_cell_near({11, 11}, 3), cell(5, 5));
    EXPECT_EQ(bridge_cell_near({11, 13.5f}, 3), cell(5, 5));  // the water cell never counts
    EXPECT_EQ(bridge_cell_near({20, 20}, 3), -1);
    EXPECT_EQ(bridge_cell_near({-50, -50}, 3), -1);           // nothing of the grid in reach
    bit_set(b->bridge, cell(7, 5));                            // equally near: the later cell
    EXPECT_EQ(bridge_cell_near({13, 11}, 3), cell(7, 5));
    b->bridge.pop_back();                                      // bit set of the wrong size
    EXPECT_EQ(bridge_cell_near({11, 11}, 3), -1);
}

TEST_F(WorldQueries, GridCellsNearWalksRingsOfSafeOpenCells) {
    b->safe.x0 = 2;
    b->safe.y0 = 2;
    b->safe.w = 6;
    b->safe.h = 6;
    b->safe.inside.assign(1, ~0ull);  // all 36 cells of the window
    b->cells[(size_t)cell(4, 3)] = Cell_Building;
    V2 c;
    ASSERT_TRUE(grid_cells_near(b, {9, 9}, 3, 0, &c));  // cell (4, 4) itself
    EXPECT_EQ(c.x, 9.0f);
    EXPECT_EQ(c.y, 9.0f);
    ASSERT_TRUE(grid_cells_near(b, {9, 9}, 3, 1, &c));  // ring 1 from its top row: (3, 3)
    EXPECT_EQ(c.x, 7.0f);
    EXPECT_EQ(c.y, 7.0f);
    ASSERT_TRUE(grid_cells_near(b, {9, 9}, 3, 2, &c));  // (4, 3) is a building: (5, 3)
    EXPECT_EQ(c.x, 11.0f);
    EXPECT_EQ(c.y, 7.0f);
    ASSERT_TRUE(grid_cells_near(b, {9, 9}, 3, 3, &c));  // next row of the ring: its left cell
    EXPECT_EQ(c.x, 7.0f);
    EXPECT_EQ(c.y, 9.0f);
    EXPECT_FALSE(grid_cells_near(b, {39, 39}, 2, 0, &c));  // no safe cell within two rings
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_FALSE(grid_cells_near(b, {9, 9}, 1, 8, &c));    // the rings run out
}

TEST_F(WorldQueries, FireBurnsInItsCellsUntilItIsOut) {
    Hazards hz;
    EXPECT_FALSE(hazard_fire_at(&hz, {10, 10}, false));
    hazard_add(&hz, Haz_Kind::Fire, {10, 10}, 3, 2, {40, 40}, -1, Kill_Source::Fire);
    EXPECT_TRUE(hazard_fire_at(&hz, {10, 10}, false));
    EXPECT_FALSE(hazard_fire_at(&hz, {30, 30}, false));
    hz.time = 5;  // burnt out
    EXPECT_FALSE(hazard_fire_at(&hz, {10, 10}, false));
}

}  // namespace
