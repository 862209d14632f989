// The mortar rescan: 500 idle mortars looking again for packs among 50,000
// zombies on a 2 km map (the mortar grid rebuilt, then one aim search per
// gun), serially (argument 0: no pool) and with every core; reports the time
// per rescan and per gun. The parallel run must never be the slower one.
#include <benchmark/benchmark.h>
#include <cstring>
#include <thread>
#include "sim/mortar.h"
#include "sim/params.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"

namespace {

constexpr i64 GUNS = 500, ZOMBIES = 50000;

void seed_battle(V2 world) {
    units_reset();
    buildings_free(&buildings);
    u32 s = 11;
    auto draw = [&] { return (f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f); };
    for (i64 i = 0; i < ZOMBIES; i++) {
        f32 x = draw() * world.x;
        append_unit({x, draw() * world.y}, Kind::Zombie, 50);
    }
    for (i64 i = 0; i < GUNS; i++) {
        f32 x = draw() * world.x;
        append_unit({x, draw() * world.y}, Kind::Mortar, 0);
        units.shooters.push_back(units.count - 1);
    }
    units_recount();
}

void BM_MortarRescan(benchmark::State& state) {
    i64 threads = state.range(0);
    if (threads > 0) sim_pool_init_with(threads, false);
    V2 world{2000, 2000};
    seed_battle(world);
    Params p;
    std::memset(&p, 0, sizeof p);
    p.mortar_range = 300;
    p.mortar_min_range = 30;
    p.mortar_blast_radius = 15;
    p.mortar_flight_seconds = 2;
    p.mortar_fire_cooldown = 3;
    p.mortar_damage = 0;
    p.zombie_speed = 1.5f;
    Units& u = units;
    u.tick = 7;  // a rescan tick
    i64 shells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (i64 row : u.shooters) {
            u.timers[(size_t)row] = 0;
            u.contact[(size_t)row] = 0.5f;  // idle: only a rescan tick looks again
        }
        u.n_mortar_ready = 0;
        u.n_mortar_idle = GUNS;
        u.mortar_shells.clear();
        state.ResumeTiming();
        mortars_update(world, &p);
        shells += (i64)u.mortar_shells.size();
    }
    state.counters["time_per_gun"] = benchmark::Counter((f64)state.iterations() * (f64)GUNS,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["shells_per_rescan"] = (f64)shells / (f64)std::max<i64>(state.iterations(), 1);
    units_reset();
    if (threads > 0) {
        sim_thread_stop();
        sim_pool_destroy();
    }
}

i64 all_cores() {
    i64 n = (i64)std::thread::hardware_concurrency();
    return n > 2 ? n - 1 : 1;
}

}  // namespace

BENCHMARK(BM_MortarRescan)->Arg(0)->Arg(all_cores())->Unit(benchmark::kMillisecond);
