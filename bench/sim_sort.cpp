// Spatial sort (the order and the copy) and the hunt-grid rebuild at 35k (the
// bundled city's crowd), 100k and 300k units, serial form against parallel
// form on pools of 3 threads and of every core (the worker_threads settings 2
// and all but one core, plus the calling thread). Every iteration times both
// forms on the same table, the serial one first with the pool set aside (its
// threads asleep, so the same code runs as without a pool), so a busy machine
// slows both alike: ns per unit is the median of each form, speedup the ratio
// of the medians, speedup_best that of the fastest runs and speedup_mean that
// of the means (the slow runs counted). With watch:1 the pool judges the
// machine's crowding as in the game, and on a crowded machine the parallel
// forms give way to the serial ones; crowded is the share of parallel runs
// after which it counted the machine as crowded. With watch:0 the parallel
// forms always run. With watch:1 the step picks the faster form as it does in
// the game (timing both as it goes), so ns_per_unit is the game's cost.
// load:10 runs ten spinning threads beside the benchmark (load_gen.h).
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include "bundled_city.h"
#include "load_gen.h"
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

i64 now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void nothing(i64, i64, i64, i32, void*) {}

// Reads every cache line of the unit columns, so both forms start with the
// table in cache as far as it fits.
void warm() {
    u32 sum = 0;
#define U(type, name, hash)                                                           \
    for (size_t i = 0; i < units.name.size(); i += 64 / sizeof(type) + (sizeof(type) > 64)) \
        sum += *(const u8*)&units.name[i];
#include "sim/unit_columns.inc"
    benchmark::DoNotOptimize(sum);
}

// Times one run of `work` in its serial form (the pool set aside once its
// threads have gone to sleep) or its parallel form (the threads woken first,
// as they are between a tick's jobs), after `prepare`.
template <typename Prepare, typename Work>
i64 time_form(bool parallel, Prepare prepare, Work work) {
    if (parallel) {
        sim_pool.ready = true;
        par_for(&sim_pool, 64, 1, nullptr, nothing);
    } else {
        sim_pool.ready = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    prepare();
    warm();
    i64 t0 = now_ns();
    work();
    i64 ns = now_ns() - t0;
    sim_pool.ready = true;
    return ns;
}

f64 median(std::vector<i64> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (f64)v[v.size() / 2];
}

// Both forms every iteration, taking turns at going first.
template <typename Prepare, typename Work>
void compare_forms(benchmark::State& state, Prepare prepare, Work work) {
    i64 n = state.range(0);
    std::vector<i64> serial, parallel;
    i64 crowded = 0;
    for (auto _ : state) {
        bool serial_first = serial.size() % 2 == 0;
        if (serial_first) serial.push_back(time_form(false, prepare, work));
        parallel.push_back(time_form(true, prepare, work));
        crowded += pool_crowded(&sim_pool);
        if (!serial_first) serial.push_back(time_form(false, prepare, work));
        state.SetIterationTime((f64)parallel.back() * 1e-9);
    }
    f64 s = median(serial), p = median(parallel);
    state.counters["serial_ns_per_unit"] = s / (f64)n;
    state.counters["ns_per_unit"] = p / (f64)n;
    state.counters["speedup"] = p > 0 ? s / p : 0;
    f64 s_best = (f64)*std::min_element(serial.begin(), serial.end());
    f64 p_best = (f64)*std::min_element(parallel.begin(), parallel.end());
    state.counters["speedup_best"] = p_best > 0 ? s_best / p_best : 0;
    // The ratio of the means, slow runs and all: what the forms cost over many runs.
    f64 s_sum = 0, p_sum = 0;
    for (i64 v : serial) s_sum += (f64)v;
    for (i64 v : parallel) p_sum += (f64)v;
    state.counters["speedup_mean"] = p_sum > 0 ? (s_sum / (f64)serial.size()) / (p_sum / (f64)parallel.size()) : 0;
    state.counters["threads"] = (f64)(sim_pool.threads + 1);
    state.counters["crowded"] = (f64)crowded / (f64)std::max<size_t>(serial.size(), 1);
}

Load_Gen load;

// Pool threads for the "threads" argument (0: every core), set up with a table
// of n units, and the load started.
void setup(const benchmark::State& state) {
    i64 n = state.range(0), threads = state.range(1);
    load_start(&load, state.range(3));
    sim_thread_stop();
    sim_pool_init_with(threads == 0 ? all_cores() : threads - 1, false);
    sim_pool.crowd_watch = state.range(2) != 0;
    seed(n);
    units_sort_spatial(WORLD);
}

void teardown() {
    load_stop(&load);
    sim_thread_stop();
    sim_pool_destroy();
}

void BM_SpatialSort(benchmark::State& state) {
    setup(state);
    // A cheap deterministic disorder: reverse the positions so the sort has work.
    auto shuffle = [] { std::reverse(units.positions.begin(), units.positions.end()); };
    compare_forms(state, shuffle, [] {
        sort_radix(WORLD);
        units_sort_spatial(WORLD);
    });
    teardown();
}

// The hunt grid's rebuild as the tick calls it (forced every time).
void BM_HuntGridRebuild(benchmark::State& state) {
    setup(state);
    config_defaults(config);
    Params p = params_from_config();
    compare_forms(state, [] { units.hgrid_count = -1; }, [&] {
        hunt_grid_update(WORLD, &p);
        benchmark::DoNotOptimize(units.hgrid.order.data());
    });
    teardown();
}

// Every step of whole ticks of the bundled city (35,000 civilians, an
// outbreak of one in twenty) in three forms, with `load` spinning threads
// beside it (load_gen.h): the game's (the pool in use, each step picking its
// form by its own timings as the game does); one step held (the pool's
// serial_steps: each run of that step takes its serial form and the game's
// form by turns, while every other step runs as in the game's form, so the
// held step finds its data where the game's step finds it); and all serial
// (the pool set aside: the whole tick on the calling thread, as without a
// pool). Each iteration restores the snapshot, places the outbreak and runs
// 30 ticks to settle, then 270 timed ticks in blocks of TICK_BLOCK that take
// turns at the three forms, so that other programs on the machine slow them
// alike. A block spans whole periods of the steps that do their work every
// few ticks (the sort, the order, the hunt grid, the danger field), so its
// sums compare like with like. The held form holds one step a block, in
// turn each step other than the move pass that took 5 us a tick or more
// while settling. Each figure is a median over blocks, so that a block in
// which a thread lost its core does not decide.
// speedup_<step>: the step's serial form over the game's form, both amid
// game-form steps (at 1 or more the form the game runs is never slower than
// the serial one): per held block, the mean of its serial runs over the
// mean of its game-form runs, which met the same load a run apart; for the
// move pass, the all-serial form's over the game's. A step with no parallel
// form (sep_prepare: both runs are the same code) shows how far the figure
// strays by noise alone: for steps of a few microseconds a tick, and for
// steps that work once in many ticks (the order: one pair of runs a held
// block), a quarter or more either way. par_<step>: the share of the step's
// form picks in the game form that took the parallel form.
// cold_<step>: the all-serial form's over the game's (below 1 where the step
// pays for reading what the parallel steps before it left in other cores'
// caches, whichever form it runs). ms_<step>: the game's form's ms per tick;
// speedup and ms_tick: the whole tick's, against all serial. Steps under
// 5 us a tick are left out (nothing to split).
constexpr int TICK_BLOCK = 30;
constexpr int TICK_BLOCKS = 9;  // timed blocks per iteration

f64 median_of(std::vector<i64> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t h = v.size() / 2;
    return v.size() % 2 ? (f64)v[h] : 0.5 * ((f64)v[h - 1] + (f64)v[h]);
}

enum Tick_Form { Form_Serial, Form_Game, Form_Held, FORM_COUNT };
// A tick in which the held step took less than this did nothing worth a run.
constexpr i64 HELD_RUN_MIN_NS = 2000;

void BM_TickSteps(benchmark::State& state) {
    if (!bench_bundled_city_install()) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return;
    }
    i64 threads = state.range(0);
    load_start(&load, state.range(1));
    sim_thread_stop();
    sim_pool_init_with(threads == 0 ? all_cores() : threads - 1, false);
    // [form][step]: each block's ns; [form][TICK_STEP_COUNT]: the whole ticks'
    std::vector<i64> blocks[FORM_COUNT][TICK_STEP_COUNT + 1];
    // [step]: each held block's ratio of its held runs' mean ns to its game
    // runs' (in thousandths, for median_of).
    std::vector<i64> held_ratio[TICK_STEP_COUNT];
    std::vector<i64> held_steps;  // the steps the held form takes in turn
    i64 round = 0, turn = 0;
    for (auto _ : state) {
        sim_pool.ready = true;
        if (!bench_bundled_outbreak()) {
            state.SkipWithError("the install's snapshot did not restore");
            break;
        }
        V2 world = install_world.world_size;
        Params p = params_from_config();
        i64 block[TICK_STEP_COUNT + 1] = {};
        i64 held = -1;
        bool hold = false;
        i64 held_ns[2] = {}, held_runs[2] = {};  // [held]: the held step's ns and runs in this block
        for (int t = 0; t < 30 + TICK_BLOCKS * TICK_BLOCK; t++) {
            const bool timed = t >= 30;
            const int form = timed ? (int)(((t - 30) / TICK_BLOCK + round) % FORM_COUNT) : Form_Game;
            if (t == 30 && held_steps.empty()) {
                for (i64 k = 0; k < TICK_STEP_COUNT; k++)
                    if (k != Step_Move && block[k] >= 5000 * 30) held_steps.push_back(k);
                if (held_steps.empty()) held_steps.push_back(Step_Sort);
            }
            if (t == 30) std::fill(block, block + TICK_STEP_COUNT + 1, 0);
            if (timed && (t - 30) % TICK_BLOCK == 0) {
                held = form == Form_Held ? held_steps[(size_t)(turn % (i64)held_steps.size())] : -1;
                hold = form == Form_Held && (turn++ / (i64)held_steps.size()) % 2 == 0;
                held_ns[0] = held_ns[1] = held_runs[0] = held_runs[1] = 0;
            }
            sim_pool.ready = form != Form_Serial;
            sim_pool.step_stats = timed && form == Form_Game;
            sim_pool.serial_steps = held >= 0 && hold ? 1u << held : 0u;
            i64 before[TICK_STEP_COUNT];
            std::copy(sim_stepper.step_ns, sim_stepper.step_ns + TICK_STEP_COUNT, before);
            i64 t0 = now_ns();
            sim_half_step(world, &p);
            sim_half_step(world, &p);
            i64 t1 = now_ns();
            sim_stepper.sim_time = (f32)units.tick / 30.0f;
            block[TICK_STEP_COUNT] += t1 - t0;
            for (i64 k = 0; k < TICK_STEP_COUNT; k++) block[k] += sim_stepper.step_ns[k] - before[k];
            if (held >= 0) {
                // The held step runs its serial form and the game's form by
                // turns, a run of each, so that both meet the same load and the
                // same place in the battle. A tick in which the step had
                // nothing to do (a step that works every few ticks) is no run.
                const i64 ns = sim_stepper.step_ns[held] - before[held];
                if (ns >= HELD_RUN_MIN_NS) {
                    held_ns[hold] += ns;
                    held_runs[hold]++;
                    hold = !hold;
                }
            }
            if (!timed || (t - 30) % TICK_BLOCK != TICK_BLOCK - 1) continue;
            for (i64 k = 0; k <= TICK_STEP_COUNT; k++) {
                if (form != Form_Held) blocks[form][k].push_back(block[k]);
                block[k] = 0;
            }
            if (held >= 0 && held_runs[0] > 0 && held_runs[1] > 0 && held_ns[0] > 0)
                held_ratio[held].push_back((i64)std::llround(1000.0 * ((f64)held_ns[1] / (f64)held_runs[1]) /
                                                             ((f64)held_ns[0] / (f64)held_runs[0])));
        }
        sim_pool.ready = true;
        sim_pool.serial_steps = 0;
        round++;
    }
    for (i64 k = 0; k <= TICK_STEP_COUNT; k++) {
        f64 serial = median_of(blocks[Form_Serial][k]), game = median_of(blocks[Form_Game][k]);
        if (k == TICK_STEP_COUNT) {
            state.counters["speedup"] = serial / std::max(game, 1.0);
            state.counters["ms_tick"] = game / 1e6 / TICK_BLOCK;
            continue;
        }
        if (std::max({serial, game}) < 5000.0 * TICK_BLOCK) continue;
        std::string name = tick_step_names[k];
        state.counters["ms_" + name] = game / 1e6 / TICK_BLOCK;
        f64 held = median_of(held_ratio[k]) / 1000.0;
        if (k == Step_Move) state.counters["speedup_move"] = serial / std::max(game, 1.0);
        else if (held > 0) state.counters["speedup_" + name] = held;
        if (k != Step_Move) state.counters["cold_" + name] = serial / std::max(game, 1.0);
        if (i64 picks = sim_pool.picks_parallel[k] + sim_pool.picks_serial[k]; picks > 0)
            state.counters["par_" + name] = (f64)sim_pool.picks_parallel[k] / (f64)picks;
    }
    state.counters["threads"] = (f64)(sim_pool.threads + 1);
    teardown();
}

}  // namespace

// The "threads" argument counts the calling thread (0: every core).
// Time is the parallel form's mean; a fixed count of iterations, as each
// serial run waits for the pool's threads to fall asleep.
static void forms_args(benchmark::internal::Benchmark* b) {
    b->ArgsProduct({{35000, 100000, 300000}, {3, 0}, {0, 1}, {0, 10}})
        ->ArgNames({"units", "threads", "watch", "load"})
        ->UseManualTime()
        ->Iterations(100)
        ->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_SpatialSort)->Apply(forms_args);
BENCHMARK(BM_HuntGridRebuild)->Apply(forms_args);
BENCHMARK(BM_TickSteps)
    ->ArgsProduct({{3, 0}, {0, 10}})
    ->ArgNames({"threads", "load"})
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond);
