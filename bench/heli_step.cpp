// Ten helicopter gunships hunting among 100,000 zombies on an open 4 km
// square: the hunt's centroids, the reticle's densest-spot aim and motion,
// the gatling's rounds and the burst damage, through the vehicles tick on the
// simulation's zombie grid (rebuilt once; the zombies are too tough to die,
// so every tick meets the same crowd). Reported in microseconds per tick.
#include <benchmark/benchmark.h>

#include "config/config.h"
#include "sim/heli.h"
#include "sim/params.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "sim/zombie_targets.h"

namespace {

constexpr i64 ZOMBIES = 100000;
constexpr i64 HELIS = 10;

void BM_HeliStep(benchmark::State& state) {
    const V2 world{4000, 4000};
    units_reset();
    vehicles_clear();
    config_defaults(config);
    Params p = params_from_config();
    p.heli_magazine = 0;  // firing all the time
    p.vehicle_zgrid = true;
    u32 s = 7;
    auto draw = [&]() { return (f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f); };
    for (i64 i = 0; i < ZOMBIES; i++) append_unit({draw() * world.x, draw() * world.y}, Kind::Zombie, 1e30f);
    units_recount();
    for (i64 k = 0; k < HELIS; k++) {
        const V2 at{world.x * (0.1f + 0.08f * (f32)k), world.y * (0.5f + 0.03f * (f32)k)};
        vehicles_spawn_heli(at, at, p, world, 0);
        vehicles.list.back().heli_has_order = false;
    }
    zombie_grid_update(world, &p);
    for (auto _ : state) {
        units.tick++;
        units.zgrid_tick = units.tick;
        benchmark::DoNotOptimize(vehicles_tick(&p, world));
        units.fires.clear();
    }
    i64 hunting = 0;
    for (const Vehicle& h : vehicles.list) hunting += h.alive && !h.leaving;
    state.counters["hunting"] = (f64)hunting;
    units_reset();
    vehicles_clear();
}

BENCHMARK(BM_HeliStep)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(600);

}  // namespace
