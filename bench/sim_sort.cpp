// Spatial sort and the hunt-grid rebuild at 100k and 300k units: ns per unit
// with the worker_threads setting 1 (no pool: the serial forms, the counting
// sort and the serial grid), then 2, 3, 4 and every core (the parallel forms
// on that many pool threads plus the calling one), and the speed-up of each
// over the serial form measured in the same run.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include "config/config.h"
#include "sim/grids.h"
#include "sim/infection.h"
#include "sim/params.h"
#include "sim/sim_driver.h"
#include "sim/spatial_sort.h"
#include "sim/units.h"
#include "sim/worker_pool.h"

namespace {

const V2 WORLD{6000, 6000};

i64 all_cores() {
    i64 n = (i64)std::thread::hardware_concurrency();
    return n > 2 ? n - 1 : 1;  // pool threads besides the calling one
}

void seed(i64 n) {
    units_reset();
    u32 s = 42;
    for (i64 i = 0; i < n; i++) {
        V2 p{(f32)(xorshift32_next(s) % 60000) * 0.1f, (f32)(xorshift32_next(s) % 60000) * 0.1f};
        append_unit(p, (xorshift32_next(s) & 3) ? Kind::Civilian : Kind::Zombie, 1);
    }
    units_recount();
}

void use_threads(i64 worker_threads) {
    sim_thread_stop();
    sim_pool_init_with(worker_threads, false);
}

std::map<std::pair<int, i64>, f64> one_thread_ns;  // (bench, units) -> ns per unit on one thread

i64 now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ns per unit from the timed work, and the speed-up over the serial form
// (which is registered, and so run, first).
void report(benchmark::State& state, int bench, i64 n, bool parallel, i64 work_ns) {
    f64 per_unit = state.iterations() ? (f64)work_ns / (f64)state.iterations() / (f64)n : 0;
    state.counters["ns_per_unit"] = per_unit;
    state.counters["threads"] = (f64)(sim_pool.threads + 1);
    // 1 when the pool ended the run counting the machine as crowded: the
    // parallel forms then give way to the serial ones.
    if (parallel) state.counters["crowded"] = pool_crowded(&sim_pool) ? 1 : 0;
    if (!parallel) one_thread_ns[{bench, n}] = per_unit;
    else if (one_thread_ns.count({bench, n}) && per_unit > 0) state.counters["speedup"] = one_thread_ns[{bench, n}] / per_unit;
}

void shuffle_rows() {
    // A cheap deterministic disorder: reverse the table so the sort has work.
    std::reverse(units.positions.begin(), units.positions.end());
}

// Worker threads for the "threads" argument (0: every core).
i64 pool_setting(i64 arg) { return arg == 0 ? all_cores() : arg; }

void BM_SpatialSort(benchmark::State& state) {
    i64 n = state.range(0);
    bool parallel = state.range(1) != 1;
    use_threads(pool_setting(state.range(1)));
    seed(n);
    i64 work = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shuffle_rows();
        state.ResumeTiming();
        i64 t0 = now_ns();
        sort_radix(WORLD);
        units_sort_spatial(WORLD);
        work += now_ns() - t0;
    }
    report(state, 0, n, parallel, work);
    sim_thread_stop();
    sim_pool_destroy();
}

// The hunt grid's rebuild as the tick calls it (forced every time).
void BM_HuntGridRebuild(benchmark::State& state) {
    i64 n = state.range(0);
    bool parallel = state.range(1) != 1;
    use_threads(pool_setting(state.range(1)));
    seed(n);
    units_sort_spatial(WORLD);
    config_defaults(config);
    Params p = params_from_config();
    i64 t0 = now_ns();
    for (auto _ : state) {
        units.hgrid_count = -1;
        hunt_grid_update(WORLD, &p);
        benchmark::DoNotOptimize(units.hgrid.order.data());
    }
    report(state, 1, n, parallel, now_ns() - t0);
    sim_thread_stop();
    sim_pool_destroy();
}

}  // namespace

// The "pool" argument is the worker_threads setting (0: every core).
BENCHMARK(BM_SpatialSort)->ArgsProduct({{100000, 300000}, {1, 2, 3, 4, 0}})->ArgNames({"units", "pool"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HuntGridRebuild)->ArgsProduct({{100000, 300000}, {1, 2, 3, 4, 0}})->ArgNames({"units", "pool"})->Unit(benchmark::kMicrosecond);
