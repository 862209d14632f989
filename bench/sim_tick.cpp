// Fixed cost of a half-step with nothing to do: an empty table, the tick's
// steps run in order, on the calling thread and with the pool.
#include <benchmark/benchmark.h>
#include <cstring>
#include <thread>
#include "sim/params.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/worker_pool.h"

namespace {

void BM_EmptyHalfStep(benchmark::State& state) {
    bool parallel = state.range(0) != 0;
    i64 n = (i64)std::thread::hardware_concurrency();
    sim_pool_init_with(parallel && n > 2 ? n - 1 : 1, false);
    units_reset();
    Params p = params_from_config();
    V2 world{2000, 2000};
    for (auto _ : state) benchmark::DoNotOptimize(sim_half_step(world, &p));
    state.counters["threads"] = (f64)(sim_pool.threads + 1);
    sim_thread_stop();
    sim_pool_destroy();
}

}  // namespace

BENCHMARK(BM_EmptyHalfStep)->Arg(0)->Arg(1)->ArgName("parallel");
