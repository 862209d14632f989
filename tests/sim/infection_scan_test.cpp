// The infection scan's two ways of picking hunt cells: only those within the
// touch radius of the zombie (a grid made this tick) and the whole 3 x 3
// cells round it (a grid made ticks before).
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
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

}  // namespace
