// The tick's speed beside the machine's memory bandwidth, in one run: a
// STREAM-style triad (a[i] = b[i] + s c[i] over three 64 MB arrays; GB/s on
// one thread and on every core) and whole ticks of the bundled city's crowd
// (35,000 civilians) with an outbreak of one zombie in twenty among them, on
// 1, 3, 4 and 8 threads (the worker_threads settings 1, 2, 3 and 7: a pool
// of that many threads besides the calling one, none for 1): ns per unit per tick, ticks per second and the
// speed-up over one thread, and each step's ms per tick (ms_<step>, as
// sim_run names them). Every run starts from the install's snapshot
// with the same outbreak, settles for 30 ticks and times the next 90.
// Then 300,000 units (the city's crowd made up to 285,000 civilians and
// 15,000 zombies): one thread's ns per unit per tick, eight threads, and two
// cores with and without a pool. With a pool, crowded: the share of timed
// ticks after which the pool counted the machine as crowded (other programs
// took its threads' cores), as a run's figures mean little without it; and
// the CPU the ticks cost, the pool threads' spin and the jobs that waited on
// a late thread. The move step, separation and the hunt grid's rebuild at
// 300,000 units on one thread each have a case of their own, timed by their
// own clocks.
// With a pool, each benchmark first runs its battle untimed (WARM_TICKS) so
// that no form pick's warm-up turns fall in the timed ticks.
// Run from the build folder (it reads game/maps/neubrandenburg.map).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include "bundled_city.h"
#include "install/worldsnap.h"
#include "sim/params.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"
#include "shell/install_frame.h"

namespace {

i64 now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_Triad(benchmark::State& state) {
    const size_t n = 16u << 20;  // 64 MB per array
    i64 threads = state.range(0) == 0 ? (i64)std::thread::hardware_concurrency() : state.range(0);
    std::vector<f32> a(n, 0.0f), b(n, 1.0f), c(n, 2.0f);
    auto run = [&](size_t lo, size_t hi) {
        for (size_t i = lo; i < hi; i++) a[i] = b[i] + 3.0f * c[i];
    };
    i64 ns = 0;
    for (auto _ : state) {
        i64 t0 = now_ns();
        std::vector<std::thread> list;
        for (i64 k = 0; k < threads; k++)
            list.emplace_back(run, n * (size_t)k / (size_t)threads, n * (size_t)(k + 1) / (size_t)threads);
        for (std::thread& t : list) t.join();
        ns += now_ns() - t0;
        benchmark::DoNotOptimize(a.data());
    }
    state.counters["GB_per_s"] = (f64)(3 * n * sizeof(f32)) * (f64)state.iterations() / (f64)std::max<i64>(ns, 1);
    state.counters["threads"] = (f64)threads;
}

// Adds n units of a kind at random open cells of the installed grid.
void add_on_open_ground(Kind kind, i64 n, u32* s) {
    const Buildings* b = &buildings;
    V2 world = install_world.world_size;
    while (n > 0) {
        V2 q{(f32)(xorshift32_next(*s) >> 8) * (1.0f / 16777216.0f) * world.x,
             (f32)(xorshift32_next(*s) >> 8) * (1.0f / 16777216.0f) * world.y};
        i64 cx = (i64)(q.x * b->inv_cell), cy = (i64)(q.y * b->inv_cell);
        if (cx < 0 || cy < 0 || cx >= b->cols || cy >= b->rows || b->cells[(size_t)(cy * b->cols + cx)] != Cell_Open)
            continue;
        append_unit(q, kind, 10);
        n--;
    }
}

// The process's CPU time (ns), all threads.
i64 cpu_now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (i64)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

// What the pool's threads have spun for jobs since the pool started (ns).
i64 pool_spun_ns() {
    i64 spun = 0;
    for (i64 w = 1; w <= sim_pool.active; w++) spun += sim_pool.slots[w].spun_ns;
    return spun;
}

// What the timed ticks cost besides their wall time: the process's CPU, the
// pool threads' spin and the pool's jobs that waited on a late thread.
struct Tick_Cost {
    i64 cpu_ns = 0, spun_ns = 0, late_jobs = 0;
};

// Runs `settle` ticks, then times `timed` more: their ns, ticks and unit-ticks
// added to the totals, to *crowded the timed ticks after which the pool
// counted the machine as crowded, and their costs to *cost.
void run_ticks(V2 world, const Params& p, int settle, int timed, i64* ticks, i64* unit_ticks, i64* ns,
               i64* crowded, Tick_Cost* cost) {
    Params q = p;
    i64 cpu0 = 0, spun0 = 0, late0 = 0;
    for (int t = 0; t < settle + timed; t++) {
        if (t == settle) {
            for (i64& v : sim_stepper.step_ns) v = 0;  // each step's time over the timed ticks
            cpu0 = cpu_now_ns(), spun0 = pool_spun_ns(), late0 = sim_pool.late_jobs;
        }
        sim_pool.step_stats = t >= settle;  // the pool's step figures over the same ticks
        i64 t0 = now_ns(), n = units.count;
        sim_half_step(world, &q);
        sim_half_step(world, &q);
        sim_stepper.sim_time = (f32)units.tick / 30.0f;
        if (t < settle) continue;
        *ns += now_ns() - t0;
        *crowded += pool_crowded(&sim_pool);
        *unit_ticks += n;
        (*ticks)++;
    }
    if (timed > 0) {
        cost->cpu_ns += cpu_now_ns() - cpu0;
        cost->spun_ns += pool_spun_ns() - spun0;
        cost->late_jobs += sim_pool.late_jobs - late0;
    }
}

// With a pool, before the timed runs: the same battle run this many ticks
// untimed, so that the form picks of the steps that work every few ticks
// (the sort and the order, every fifteenth tick) have taken their warm-up
// turns, each form run by turns whichever is faster, before the timed ticks
// (as in a game that has run a while) and not inside them.
constexpr int WARM_TICKS = 120;

// Restores the install's snapshot and places the battle's units (place);
// false when the snapshot did not restore.
template <typename Place>
bool battle_start(benchmark::State& state, Place place) {
    if (!worldsnap_restore_all()) {
        state.SkipWithError("the install's snapshot did not restore");
        return false;
    }
    place();
    units_recount();
    return true;
}

// The warm-up run (WARM_TICKS), with a pool only.
template <typename Place>
bool battle_warm(benchmark::State& state, Place place) {
    if (!sim_pool.ready) return true;
    if (!battle_start(state, place)) return false;
    Params p = params_from_config();
    i64 ticks = 0, unit_ticks = 0, ns = 0, crowded = 0;
    Tick_Cost cost;
    run_ticks(install_world.world_size, p, WARM_TICKS, 0, &ticks, &unit_ticks, &ns, &crowded, &cost);
    return true;
}

std::map<i64, f64> one_thread_ns;  // ns per unit per tick on one thread

// Each step's ms per tick (ms_<step>, as sim_run names them), for the steps
// that took any time. With a pool, for the same steps: idle_<step>, the ms
// per tick the pool's threads that take jobs spent outside the step's chunks
// while it ran (summed over those threads), wait_<step>, the ms per tick the
// calling thread waited for other threads' chunks, join_us_<step>, the mean
// us from a job's publishing until a pool thread looked for its chunks, and
// par_<step>, the share of the step's form picks that chose the parallel form.
void step_counters(benchmark::State& state, const i64* step_ns, i64 ticks) {
    if (ticks == 0) return;
    const Worker_Pool& p = sim_pool;
    for (i64 k = 0; k < TICK_STEP_COUNT; k++) {
        if (step_ns[k] < 1000 * ticks) continue;
        const std::string name = tick_step_names[k];
        const f64 per_tick = 1e6 * (f64)ticks;
        state.counters["ms_" + name] = (f64)step_ns[k] / per_tick;
        if (!p.ready) continue;
        i64 idle = 0;
        for (i64 w = 1; w <= p.active; w++) idle += step_ns[k] - p.slots[w].work_ns[k];
        state.counters["idle_" + name] = (f64)idle / per_tick;
        i64 joins = 0, join_ns = 0;
        for (i64 w = 1; w <= p.active; w++) joins += p.slots[w].joins[k], join_ns += p.slots[w].join_ns[k];
        if (joins > 0) state.counters["join_us_" + name] = (f64)join_ns / 1e3 / (f64)joins;
        if (p.wait_ns[k] > 0) state.counters["wait_" + name] = (f64)p.wait_ns[k] / per_tick;
        if (i64 picks = p.picks_parallel[k] + p.picks_serial[k]; picks > 0)
            state.counters["par_" + name] = (f64)p.picks_parallel[k] / (f64)picks;
    }
}

// The battle both tick benchmarks time: the warm-up (with a pool), then each
// iteration the install restored and the battle placed (place), 30 ticks to
// settle and `timed` more timed, and the counters of those ticks. Returns the
// ns per unit per tick (0: none timed).
template <typename Place>
f64 timed_battle(benchmark::State& state, Place place, int timed) {
    i64 ticks = 0, unit_ticks = 0, ns = 0, crowded = 0;
    Tick_Cost cost;
    i64 step_ns[TICK_STEP_COUNT] = {};
    bool ok = battle_warm(state, place);
    for (auto _ : state) {
        if (!ok || !battle_start(state, place)) break;
        Params p = params_from_config();
        run_ticks(install_world.world_size, p, 30, timed, &ticks, &unit_ticks, &ns, &crowded, &cost);
        for (i64 k = 0; k < TICK_STEP_COUNT; k++) step_ns[k] += sim_stepper.step_ns[k];
    }
    step_counters(state, step_ns, ticks);
    const f64 per = unit_ticks ? (f64)ns / (f64)unit_ticks : 0;
    state.counters["ns_per_unit_tick"] = per;
    state.counters["ticks_per_s"] = ns ? (f64)ticks * 1e9 / (f64)ns : 0;
    // cpu_ns_per_unit_tick: the process's CPU over the same ticks (a parallel
    // form should cost no more of it than one thread does); with a pool,
    // spin: the share of that CPU the pool's threads spent spinning for
    // jobs, and late_per_tick: jobs a tick that waited on a late thread.
    state.counters["cpu_ns_per_unit_tick"] = unit_ticks ? (f64)cost.cpu_ns / (f64)unit_ticks : 0;
    if (sim_pool.ready) {
        state.counters["crowded"] = ticks ? (f64)crowded / (f64)ticks : 0;
        state.counters["spin"] = cost.cpu_ns ? (f64)cost.spun_ns / (f64)cost.cpu_ns : 0;
        state.counters["late_per_tick"] = ticks ? (f64)cost.late_jobs / (f64)ticks : 0;
    }
    state.counters["units"] = ticks ? (f64)unit_ticks / (f64)ticks : 0;
    state.counters["threads"] = (f64)(sim_pool.active + 1);  // threads that take jobs
    return per;
}

void BM_BundledCityTick(benchmark::State& state) {
    i64 threads = state.range(0);
    if (!bench_bundled_city_install()) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return;
    }
    sim_thread_stop();
    sim_pool_init_with(threads, false);
    auto place = [] {
        u32 s = 3;
        add_on_open_ground(Kind::Zombie, units.count / 20, &s);
    };
    const f64 per = timed_battle(state, place, 90);
    if (threads == 1) one_thread_ns[0] = per;
    else if (one_thread_ns.count(0) && per > 0) state.counters["speedup"] = one_thread_ns[0] / per;
}

// The 300,000 units' battle: the bundled city's crowd made up to 285,000
// civilians, and 15,000 zombies, at random open cells.
void place_300k() {
    u32 s = 5;
    add_on_open_ground(Kind::Civilian, std::max<i64>(0, 285000 - units.count), &s);
    add_on_open_ground(Kind::Zombie, 15000, &s);
}

// 300,000 units: the bundled city's crowd made up to 285,000 civilians with
// 15,000 zombies at random open cells, 30 ticks to settle, 60 timed (each
// step's ms per tick as ms_<step>, as in the city's runs), with the
// worker_threads setting given and the process held to the first `cores`
// processors it may use (0: all of them) while the pool starts and runs, as
// `taskset` would.
void tick_300k(benchmark::State& state, i64 worker_threads, i64 cores) {
    if (!bench_bundled_city_install()) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return;
    }
    cpu_set_t all, some;
    CPU_ZERO(&all);
    bool pinned = false;
    if (cores > 0 && sched_getaffinity(0, sizeof all, &all) == 0 && CPU_COUNT(&all) >= cores) {
        CPU_ZERO(&some);
        i64 k = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && k < cores; cpu++)
            if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &some), k++;
        pinned = sched_setaffinity(0, sizeof some, &some) == 0;
    }
    sim_thread_stop();
    sim_pool_init_with(worker_threads, false);
    const f64 per = timed_battle(state, place_300k, 60);
    if (worker_threads == 1 && cores == 0) one_thread_ns[300000] = per;
    else if (one_thread_ns.count(300000) && per > 0) state.counters["speedup"] = one_thread_ns[300000] / per;
    // The pool's threads keep the affinity they started with: a fresh pool
    // for whatever runs next.
    if (pinned) {
        sim_pool_destroy();
        sched_setaffinity(0, sizeof all, &all);
    }
}

// Some steps of the 300,000 units' battle on one thread: the battle of
// BM_Tick300kOneThread (30 ticks to settle, 60 timed), timed by those steps'
// own clocks, so the benchmark's time is theirs alone (manual time, per
// battle of 60 ticks). ns_per_unit_step: their ns per unit per tick;
// ms_per_tick: their ms per tick.
void steps_300k(benchmark::State& state, std::initializer_list<Tick_Step> steps) {
    if (!bench_bundled_city_install()) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return;
    }
    sim_thread_stop();
    sim_pool_init_with(1, false);
    i64 ticks = 0, unit_ticks = 0, ns = 0, crowded = 0, step_ns = 0;
    for (auto _ : state) {
        if (!battle_start(state, place_300k)) break;
        Params p = params_from_config();
        Tick_Cost cost;
        run_ticks(install_world.world_size, p, 30, 60, &ticks, &unit_ticks, &ns, &crowded, &cost);
        i64 these = 0;
        for (Tick_Step st : steps) these += sim_stepper.step_ns[st];
        step_ns += these;
        state.SetIterationTime((f64)these * 1e-9);
    }
    state.counters["ns_per_unit_step"] = unit_ticks ? (f64)step_ns / (f64)unit_ticks : 0;
    state.counters["ms_per_tick"] = ticks ? (f64)step_ns / 1e6 / (f64)ticks : 0;
    state.counters["units"] = ticks ? (f64)unit_ticks / (f64)ticks : 0;
}

}  // namespace

// The move step alone at 300,000 units, one thread: every unit's move, the
// flight and steering of the panicked civilians included.
void BM_MoveStep300k(benchmark::State& state) { steps_300k(state, {Step_Move}); }

// Separation alone at 300,000 units, one thread: the listing, the grid's
// build and refresh and the side-push.
void BM_Separation300k(benchmark::State& state) {
    steps_300k(state, {Step_SepPrepare, Step_SepBuild, Step_SepRefresh, Step_Push});
}

// The hunt grid's rebuild alone at 300,000 units, one thread.
void BM_HuntGrid300k(benchmark::State& state) { steps_300k(state, {Step_Hunt}); }

// One thread's cost per unit at 300,000 units.
void BM_Tick300kOneThread(benchmark::State& state) { tick_300k(state, 1, 0); }

// 300,000 units on eight threads (worker_threads 7) and on two cores: the
// default sizing (no pool on two processors) and a pool of two beside the
// caller (worker_threads 2). speedup: over BM_Tick300kOneThread.
void BM_Tick300k(benchmark::State& state) { tick_300k(state, state.range(0), state.range(1)); }

// 0: every core.
BENCHMARK(BM_Triad)->Arg(1)->Arg(0)->ArgName("threads")->Iterations(10)->Unit(benchmark::kMillisecond);
// The worker_threads setting: 1 runs without a pool, k > 1 a pool of k threads.
BENCHMARK(BM_BundledCityTick)
    ->Arg(1)->Arg(2)->Arg(3)->Arg(7)
    ->ArgName("worker_threads")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tick300kOneThread)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveStep300k)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Separation300k)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HuntGrid300k)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tick300k)
    ->Args({7, 0})->Args({0, 2})->Args({2, 2})
    ->ArgNames({"worker_threads", "cores"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
