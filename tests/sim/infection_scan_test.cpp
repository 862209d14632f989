// The infection scan's two ways of picking hunt cells: only those within the
// touch radius of the zombie (a grid made this tick) and the whole 3 x 3
// cells round it (a grid made ticks before); and its candidate lists, from a
// handful of prey to more than a list holds.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "sim/infection.h"
#include "sim/params.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "sim_fixture.h"
#include "world/buildings.h"

namespace {

struct InfectionScanTest : PoolFixture {
    Params p{};
    const V2 world{100, 80};
    void SetUp() override {
        PoolFixture::SetUp();
        std::memset(&p, 0, sizeof p);
        buildings_free(&buildings);
        units.lod = Zombie_Lod{};
    }
    void TearDown() override {
        buildings_free(&buildings);
        PoolFixture::TearDown();
    }
    // The prey the zombie in row 0 bites: with the grid just made, then with
    // the same grid taken as made a tick before.
    std::pair<i64, i64> bites() {
        units.hgrid_count = -1;
        hunt_grid_update(world, &p);
        i64 got[2];
        for (int old = 0; old < 2; old++) {
            units.hgrid_age = old;
            units.infections.clear();
            par_dispatch(Dispatch_Infect, &p, world, units.count, nullptr, kind_colors, nullptr);
            got[old] = units.infections.empty() ? -1 : units.infections[0].prey;
        }
        return {got[0], got[1]};
    }
    // Every zombie (rows from zombies on) bites the nearest prey of rows
    // [0, zombies) whose squared distance is below reach2 (a tie to the
    // lower row), in every form of the scan the processor runs (the
    // four-wide one, and those built with the AVX and the EVEX encodings),
    // with the grid just made and taken as made a tick before.
    void expect_nearest_bites(i64 zombies, f32 reach2, const std::string& what) {
        std::vector<Infection> want;
        for (i64 z = zombies; z < units.count; z++) {
            f32 best = reach2;
            i64 prey = -1;
            for (i64 j = 0; j < zombies; j++) {
                const f32 d2 = v2_len2(units.positions[(size_t)j] - units.positions[(size_t)z]);
                if (d2 < best) best = d2, prey = j;
            }
            if (prey >= 0) want.push_back(Infection{z, prey});
        }
        ASSERT_FALSE(want.empty());
        units.hgrid_count = -1;
        hunt_grid_update(world, &p);
        const int level_was = infect_vector_level;
        for (int level = 0; level <= level_was; level++) {
            infect_vector_level = level;
            for (int old = 0; old < 2; old++) {
                units.hgrid_age = old;
                units.infections.clear();
                par_dispatch(Dispatch_Infect, &p, world, units.count, nullptr, kind_colors, nullptr);
                SCOPED_TRACE(testing::Message() << what << " old " << old << " level " << level);
                ASSERT_EQ(units.infections.size(), want.size());
                for (size_t k = 0; k < want.size(); k++) {
                    EXPECT_EQ(units.infections[k].zombie, want[k].zombie);
                    EXPECT_EQ(units.infections[k].prey, want[k].prey);
                }
            }
        }
        infect_vector_level = level_was;
    }
};

// A zombie stands on, a hair before and a hair past the line where its reach
// meets a cell edge (and off the world, in the edge cells), with one prey a
// hair inside or right on its reach along each axis and diagonal: both ways
// find the prey exactly when its squared distance is below the reach's.
TEST_F(InfectionScanTest, CellsWithinReachFindWhatTheWholeNeighbourhoodFinds) {
    for (f32 reach : {0.5f, 3.0f, 5.4f}) {
        p.infection_touch_radius = reach;
        units_reset();
        append_unit({0, 0}, Kind::Zombie, 0);
        append_unit({1, 1}, Kind::Civilian, 0);
        units_recount();
        hunt_grid_update(world, &p);
        const f32 cell = units.hgrid.cell_size;
        ASSERT_LT(reach, cell);
        const f32 edge = cell;
        ASSERT_LT(cell + reach, world.y);
        std::vector<f32> at;
        for (f32 line : {edge - reach, edge + reach}) at.insert(at.end(), {std::nextafter(line, -1e9f), line, std::nextafter(line, 1e9f)});
        at.insert(at.end(), {-reach / 2, world.x + reach / 2});
        const f32 dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.6f, 0.8f}, {-0.6f, 0.8f}, {0.6f, -0.8f}, {-0.6f, -0.8f}};
        for (f32 zx : at) {
            for (const auto& d : dirs) {
                for (f32 dist : {std::nextafter(reach, 0.0f), reach}) {
                    // The zombie tries the place on each axis the prey lies along.
                    const V2 z{d[0] != 0 ? zx : 30.0f, d[1] != 0 ? zx : 30.0f};
                    const V2 q{z.x + d[0] * dist, z.y + d[1] * dist};
                    units.positions[0] = z;
                    units.positions[1] = q;
                    const bool in = v2_len2(q - z) < reach * reach;
                    const auto [fresh, old] = bites();
                    EXPECT_EQ(fresh, old) << reach << " at " << z.x << "," << z.y << " prey " << q.x << "," << q.y;
                    EXPECT_EQ(old, in ? 1 : -1) << reach << " at " << z.x << "," << z.y << " prey " << q.x << "," << q.y;
                }
            }
        }
    }
}

// Zombies in and round crowds of every size (fewer entries than one fixed
// copy, rows longer than it, more than a list holds), several to a cell, bite
// the nearest prey of all within reach (a tie to the lower row), with the
// grid just made and with it taken as made a tick before, in every form of
// the scan.
TEST_F(InfectionScanTest, CrowdsGiveEachZombieTheNearestPreyOfAll) {
    p.infection_touch_radius = 3.0f;
    u32 seed = 12345;
    auto next = [&](f32 lo, f32 hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * (f32)(seed >> 8) / (f32)(1u << 24);
    };
    for (i64 crowd : {3, 14, 200, 1500}) {
        units_reset();
        for (i64 k = 0; k < crowd; k++) append_unit({next(40, 60), next(30, 50)}, Kind::Civilian, 0);
        // Two prey at one spot: the tie goes to the lower row.
        append_unit({50.5f, 40.5f}, Kind::Civilian, 0);
        append_unit({50.5f, 40.5f}, Kind::Civilian, 0);
        const i64 zombies = units.count;
        for (i64 k = 0; k < 40; k++) append_unit({next(36, 64), next(26, 54)}, Kind::Zombie, 0);
        for (f32 dx : {0.0f, 0.25f, 0.5f}) append_unit({50 + dx, 40}, Kind::Zombie, 0);
        units_recount();
        expect_nearest_bites(zombies, 9.0f, "crowd " + std::to_string(crowd));
    }
}

// Prey so far off the world that their squared distance overflows to
// infinity (or stays a finite 1e36) lie in the edge cells among prey that can
// be bitten, and the reach is 3 m or infinite: in every form of the scan,
// with the grid just made and taken as made a tick before, a zombie bites the
// nearest prey whose squared distance is below the reach's (an infinite one
// never is), and none of the others.
TEST_F(InfectionScanTest, PreyBeyondEveryReachAreNeverNearest) {
    const V2 odd[] = {{3e19f, 2}, {-3e19f, 2}, {2, -3e19f}, {3e19f, 3e19f}, {1e18f, 2}, {-1e18f, -1e18f}};
    for (f32 reach : {3.0f, INFINITY}) {
        p.infection_touch_radius = reach;
        units_reset();
        // Ten or so candidates a cell row, so the groups of four and eight
        // both end part-filled.
        for (i64 k = 0; k < 3; k++)
            for (const V2& at : odd) append_unit(at, Kind::Civilian, 0);
        for (i64 k = 0; k < 6; k++) append_unit({0.4f * (f32)k, 1.5f + 0.3f * (f32)k}, Kind::Civilian, 0);
        const i64 zombies = units.count;
        for (const V2 z : {V2{0, 0}, V2{1, 1}, V2{2.5f, 2.5f}, V2{world.x, world.y}, V2{-5, world.y / 2}})
            append_unit(z, Kind::Zombie, 0);
        units_recount();
        expect_nearest_bites(zombies, reach * reach, "reach " + std::to_string(reach));
    }
}

// Zombies and their prey lie mixed in rows that do not fill the groups the
// pick reads (and past them): a zombie bites unless it is paused (its timer
// above zero; zero, below zero and NaN are not), and the bites come in row
// order.
TEST_F(InfectionScanTest, OnlyZombiesWithNoPauseLeftBite) {
    p.infection_touch_radius = 1.0f;
    const f32 timers[] = {0.0f, 0.5f, -1.0f, NAN, 1e-30f, -0.0f};
    for (i64 pairs : {1, 7, 8, 9, 21}) {
        units_reset();
        std::vector<Infection> want;
        for (i64 k = 0; k < pairs; k++) {
            // A pair to a spot 5 m apart; every third pair puts its prey first.
            const V2 at{5.0f + 5.0f * (f32)(k % 16), 5.0f + 5.0f * (f32)(k / 16)};
            const bool prey_first = k % 3 == 0;
            if (prey_first) append_unit({at.x + 0.5f, at.y}, Kind::Civilian, 0);
            const i64 z = units.count;
            append_unit(at, Kind::Zombie, 0);
            if (!prey_first) append_unit({at.x + 0.5f, at.y}, Kind::Civilian, 0);
            const f32 t = timers[k % 6];
            units.timers[(size_t)z] = t;
            if (!(t > 0)) want.push_back(Infection{z, prey_first ? z - 1 : z + 1});
        }
        units_recount();
        units.hgrid_count = -1;
        hunt_grid_update(world, &p);
        units.infections.clear();
        par_dispatch(Dispatch_Infect, &p, world, units.count, nullptr, kind_colors, nullptr);
        ASSERT_EQ(units.infections.size(), want.size()) << pairs;
        for (size_t k = 0; k < want.size(); k++) {
            EXPECT_EQ(units.infections[k].zombie, want[k].zombie) << pairs << " " << k;
            EXPECT_EQ(units.infections[k].prey, want[k].prey) << pairs << " " << k;
        }
    }
}

}  // namespace
