// The gun fire step with 500 guns (garrisons, Turrets, railguns and snipers,
// a quarter each) among 50,000 zombies on a block city: every pass and the
// queued deaths, serially (no pool) and with every core (the first target
// lookups on the pool), over the zombie grid the officers' step built.
// Reported in ns per shot fired and per zombie of the battle. Zombies are too
// tough to die, and every gun is made ready before each step, so every step
// fires the same way.
#include <benchmark/benchmark.h>
#include "block_city.h"
#include <chrono>
#include <thread>
#include "config/config.h"
#include "sim/guns.h"
#include "sim/params.h"
#include "sim/placed_units.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "sim/zombie_targets.h"
#include "world/buildings.h"

namespace {

constexpr i64 ZOMBIES = 50000;
constexpr i64 GUNS = 500;

i64 all_cores() {
    i64 n = (i64)std::thread::hardware_concurrency();
    return n > 2 ? n - 1 : 1;
}

// Blocks of 56 m on an 80 m street grid, zombies on open ground, guns on the
// block centres spread over the city.
V2 lay_scene(Params* p) {
    V2 world{4000, 4000};
    std::vector<Rect> rects = lay_block_city(world);
    const Buildings* b = &buildings;
    units_reset();
    config_defaults(config);
    *p = params_from_config();
    u32 s = 7;
    while (units.count < ZOMBIES) {
        V2 q{(f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f) * world.x,
             (f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f) * world.y};
        i64 c = (i64)(q.y * b->inv_cell) * b->cols + (i64)(q.x * b->inv_cell);
        if (b->cells[(size_t)c] == Cell_Open) append_unit(q, Kind::Zombie, 1e30f);
    }
    for (i64 k = 0; k < GUNS; k++) {
        const Rect& r = rects[(size_t)(k * (i64)rects.size() / GUNS)];
        V2 c{(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f};
        if (k % 4 == 0) {
            spawn_garrison(k * (i64)rects.size() / GUNS, 1, bldg_site_plain(k * (i64)rects.size() / GUNS));
            continue;
        }
        append_unit(c, k % 4 == 3 ? Kind::Sniper : Kind::Nest, 0);
        if (k % 4 == 2) set_unit_payload(units.count - 1, Payload::Railgun);
    }
    units_recount();
    // The shooter list as the prepare half-step builds it.
    units.shooters.clear();
    for (i64 i = 0; i < units.count; i++)
        if (units.kinds[(size_t)i] != Kind::Zombie) units.shooters.push_back(i);
    return world;
}

i64 now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void fire_step(benchmark::State& state, i64 threads) {
    sim_pool_init_with(threads, false);
    // The crowding watch stays on: on a machine busy with other work the
    // step looks its targets up in order, as it does in the game.
    Params p;
    V2 world = lay_scene(&p);
    units.zgrid_tick = -1;
    zombie_grid_update(world, &p);
    i64 shots = 0, steps = 0, ns = 0;
    for (auto _ : state) {
        for (i64 row : units.shooters) units.timers[(size_t)row] = 0;
        units.fires.clear();
        i64 t0 = now_ns();
        guns_fire(world, &p);
        credit_kill(&p);
        ns += now_ns() - t0;
        shots += (i64)units.fires.size();
        steps++;
    }
    state.counters["shots_per_step"] = (f64)shots / (f64)std::max<i64>(steps, 1);
    state.counters["ns_per_shot"] = (f64)ns / (f64)std::max<i64>(shots, 1);
    state.counters["ns_per_zombie"] = (f64)ns / (f64)std::max<i64>(ZOMBIES * steps, 1);
    units_reset();
    buildings_free(&buildings);
    sim_thread_stop();
    sim_pool_destroy();
}

void BM_GunsFireSerial(benchmark::State& state) { fire_step(state, 1); }
void BM_GunsFireParallel(benchmark::State& state) { fire_step(state, all_cores()); }
void BM_GunsFireThreeThreads(benchmark::State& state) { fire_step(state, 3); }

BENCHMARK(BM_GunsFireSerial)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GunsFireParallel)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GunsFireThreeThreads)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
