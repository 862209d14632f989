// The vehicles tick with 20 ground vehicles (five of each kind) among 100,000
// zombies on the bundled city: the lures, the vehicles' own zombie grid, the
// shared route search (5,000 work units an update), the drives with their A*
// legs, the kinds' own work and the shells. Reported in microseconds per
// tick, with the route search's largest update in work units. Zombies are too
// tough to die, so every tick meets the same crowd. Run from the build folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bundled_city.h"
#include "sim/params.h"
#include "sim/units.h"
#include "sim/vehicles.h"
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

void BM_VehiclesTick(benchmark::State& state) {
    if (!bench_bundled_city_install()) {
        state.SkipWithError("no game/maps/neubrandenburg.map here");
        return;
    }
    Params p;
    V2 world = lay_scene(&p);
    p.vehicle_zgrid = true;
    i64 ticks = 0;
    for (auto _ : state) {
        units.tick++;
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

BENCHMARK(BM_VehiclesTick)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(600);

}  // namespace
