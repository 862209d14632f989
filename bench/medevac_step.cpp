// The medevac step: 10 runs among 100,000 zombies and 20,000 civilians on an
// 8 km open map, through the vehicles tick (lures, the runs in order, the
// boarding). The runs hover, load, seek near and far, fly their riders off
// the map (there is no safe zone) and come back, so every phase is timed.
// The civilian grid is rebuilt outside the timing whenever a boarding asks
// for it, as the simulation would. Microseconds per tick.
#include <benchmark/benchmark.h>

#include "sim/grids.h"
#include "sim/medevac.h"
#include "sim/params.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/buildings.h"

namespace {

constexpr i64 ZOMBIES = 100000;
constexpr i64 CIVILIANS = 20000;
constexpr i64 RUNS = 10;

void civilian_grid(V2 world) { grid_rebuild_set(units.hgrid, units, kind_bit((u8)Kind::Civilian), world, 32); }

void BM_MedevacStep(benchmark::State& state) {
    const V2 world{8000, 8000};
    buildings_free(&buildings);
    units_reset();
    vehicles_clear();
    Params p = params_from_config();
    u32 s = 7;
    auto point = [&](f32 lo, f32 hi) {
        return V2{lo + (f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f) * (hi - lo),
                  lo + (f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f) * (hi - lo)};
    };
    for (i64 i = 0; i < ZOMBIES; i++) append_unit(point(0, 8000), Kind::Zombie, 1e30f);
    // The civilians gather in the middle, where the runs are called.
    for (i64 i = 0; i < CIVILIANS; i++) append_unit(point(2000, 6000), Kind::Civilian, 0);
    units_recount();
    civilian_grid(world);
    for (i64 k = 0; k < RUNS; k++) {
        const V2 spot{2500 + 300 * (f32)k, 2500 + 250 * (f32)(k % 4)};
        medevac_run_add(spot, {spot.x, 0}, world);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(vehicles_tick(&p, world));
        if (units.hgrid_count < 0) {
            state.PauseTiming();
            civilian_grid(world);
            units.hgrid_count = 0;
            state.ResumeTiming();
        }
    }
    i64 alive = 0;
    for (const Medevac& m : vehicles.medevacs) alive += m.alive;
    state.counters["alive"] = (f64)alive;
    state.counters["aboard"] = (f64)units.specials.medevac_aboard;
    state.counters["flown"] = (f64)units.specials.medevac_flown;
    units_reset();
    vehicles_clear();
}

BENCHMARK(BM_MedevacStep)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(900);

}  // namespace
