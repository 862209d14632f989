// The vehicles tick with 20 ground vehicles (five of each kind) among 100,000
// zombies on the bundled city: the lures, the vehicles' own zombie grid, the
// shared route search (5,000 work units an update), the drives with their A*
// legs, the kinds' own work and the shells. Reported in microseconds per
// tick, with the route search's largest update in work units, once with the
// vehicles' own zombie grid rebuilt every tick and once on the simulation's. Zombies are too
// tough to die, so every tick meets the same crowd. Run from the build folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bundled_city.h"
#include "sim/params.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "sim/zombie_targets.h"
#include "world/buildings.h"

namespace {

constexpr i64 ZOMBIES = 100000;
constexpr i64 GROUND_VEHICLES = 20;

V2 lay_scene(Params* p) {
    const Buildings* b = &buildings;
    V2 world{(f32)b->cols * b->cell_size, (f32)b->rows * b->cell_size};
    units_reset();
    vehicles_clear();
    *p = params_from_config();
    u32 s = 11;
    auto point = [&]() {
        return V2{(f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f) * world.x,
                  (f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f) * world.y};
    };
    while (units.count < ZOMBIES) {
        V2 q = point();
        i64 c = (i64)(q.y * b->inv_cell) * b->cols + (i64)(q.x * b->inv_cell);
        if (b->cells[(size_t)c] == Cell_Open) append_unit(q, Kind::Zombie, 1e30f);
    }
    units_recount();
    const Apc_Kind kinds[4] = {Apc_Kind::APC, Apc_Kind::Tank, Apc_Kind::Dozer, Apc_Kind::Bus};
    for (i64 k = 0; k < GROUND_VEHICLES; k++) {
        // Spread over the middle of the map, where the streets are.
        V2 at{world.x * (0.25f + 0.5f * (f32)(k % 5) / 4), world.y * (0.25f + 0.5f * (f32)(k / 5) / 3)};
        // Off the lake: the nearest open ground within 1 km.
        i64 i = apc_spawn(bldg_nearest_empty_cell(b, at, 500), {1, 0});
        vehicles.apcs[(size_t)i].kind = kinds[k % 4];
    }
    return world;
}

// own_grid: the vehicles rebuild their own zombie grid every tick (the
// simulation's was not rebuilt this tick); else they take the simulation's.
void vehicles_tick_bench(benchmark::State& state, bool own_grid) {
    if (!bench_bundled_city_install()) {
        state.SkipWithError("no game/maps/neubrandenburg.map here");
        return;
    }
    Params p;
    V2 world = lay_scene(&p);
    p.vehicle_zgrid = true;
    if (!own_grid) zombie_grid_update(world, &p);
    i64 ticks = 0;
    for (auto _ : state) {
        units.tick++;
        if (!own_grid) units.zgrid_tick = units.tick;
        benchmark::DoNotOptimize(vehicles_tick(&p, world));
        vehicles.tank_blasts.clear();
        vehicles.apc_dry.clear();
        units.fires.clear();
        ticks++;
    }
    const Apc_Scratch& s = vehicles.apc_scratch;
    i64 alive = 0;
    for (const Apc& a : vehicles.apcs) alive += a.alive;
    state.counters["search_work_max"] = (f64)s.work_max;
    state.counters["searches"] = (f64)s.searches;
    state.counters["astar_paths"] = (f64)s.paths;
    state.counters["alive"] = (f64)alive;
    state.counters["search_us_per_tick"] = (f64)s.search_ns / 1e3 / (f64)std::max<i64>(ticks, 1);
    units_reset();
    vehicles_clear();
}

void BM_VehiclesTickOwnGrid(benchmark::State& state) { vehicles_tick_bench(state, true); }
void BM_VehiclesTickSimGrid(benchmark::State& state) { vehicles_tick_bench(state, false); }

BENCHMARK(BM_VehiclesTickOwnGrid)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(600);
BENCHMARK(BM_VehiclesTickSimGrid)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(600);

}  // namespace
