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
// pool). Before the first iteration the battle runs WARM_TICKS ticks in the
// game's form, so that every step's form picks have warmed up and retried on
// a sorted crowd (the ticks before the first sort cost several times what
// later ones do). Each iteration restores the snapshot, places the outbreak
// and runs SETTLE_TICKS ticks to settle, then timed blocks of TICK_BLOCK
// ticks that take turns at the forms (serial, game, then four held), so that
// other programs on the machine slow them alike. A block spans whole periods
// of the steps that do their work every few ticks (the sort, the order, the
// hunt grid, the danger field), so its sums compare like with like. The held
// form holds one step a block: of sep_prepare (the control, below) and every
// step other than the move pass that took 5 us a tick or more while
// settling, the one held in the fewest blocks so far.
// speedup_<step>: the step's serial form over the game's form, both amid
// game-form steps (at 1 or more the form the game runs is never slower than
// the serial one): over pairs of runs, a run of each form back to back (the
// first form drawn), the serial run's ns over the game run's; per held
// block the median of its pairs (a step that works once in many ticks gives
// a pair a block, one that works every tick fifteen), and over the blocks
// the median of those. lo_<step> and hi_<step> bound it (95 %, by the ranks
// of the blocks' figures: the pairs of one block met the same load, so they
// are not many draws but one, and bounds by their own ranks came out too
// narrow, 0.947 [0.898, 0.992] for a step picked serial in both runs of its
// pairs): a step whose hi is below 1 truly runs slower in the game's form;
// pairs_<step> and blocks_<step>: how many of each. For the move pass, speedup_move
// is the all-serial form's over the game's (block medians), with no bounds.
// sep_prepare has no parallel form (both runs of a pair are the same code):
// its figures show what noise alone gives. A step that picks its form and
// runs serial in the game's form still reads a little below 1: the game's
// form pays for the pick (par_pick before the run and the note after it,
// their state and code out of cache after the move pass: a few hundred ns
// in all), which the held form skips. On two cores at load 0 that was the
// separation build's whole gap, its held runs 6 to 9 % faster than the
// game's serial runs of 8 to 12 us beside them.
// par_<step>: the share of the step's form picks in the game form that took
// the parallel form. cold_<step>: the all-serial form's over the game's
// (below 1 where the step pays for reading what the parallel steps before it
// left in other cores' caches, whichever form it runs). ms_<step>: the
// game's form's ms per tick; speedup and ms_tick: the whole tick's, against
// all serial. Other steps under 5 us a tick are left out (nothing to split).
constexpr int TICK_BLOCK = 30;
constexpr int SETTLE_TICKS = 30;
constexpr int WARM_TICKS = 300;
constexpr int TICK_BLOCKS = 12;  // timed blocks per iteration

f64 median_of(std::vector<i64> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t h = v.size() / 2;
    return v.size() % 2 ? (f64)v[h] : 0.5 * ((f64)v[h - 1] + (f64)v[h]);
}

// The median of v and the ranks that bound it at 95 % (the k-th smallest
// and largest with k the binomial's lower 2.5 % point, by its normal
// approximation), sorted in place.
struct Median_Bounds {
    f64 median = 0, lo = 0, hi = 0;
};
Median_Bounds median_bounds(std::vector<f64>* v) {
    Median_Bounds m;
    const i64 n = (i64)v->size();
    if (n == 0) return m;
    std::sort(v->begin(), v->end());
    const i64 h = n / 2;
    m.median = n % 2 ? (*v)[(size_t)h] : 0.5 * ((*v)[(size_t)h - 1] + (*v)[(size_t)h]);
    const i64 k = std::clamp<i64>((i64)std::floor(0.5 * (f64)n - 0.98 * std::sqrt((f64)n)), 0, h);
    m.lo = (*v)[(size_t)k];
    m.hi = (*v)[(size_t)(n - 1 - k)];
    return m;
}

enum Tick_Form { Form_Serial, Form_Game, Form_Held, FORM_COUNT };
// The blocks' forms in turn: the held form has the most, as each of its
// blocks serves one step.
const Tick_Form block_forms[6] = {Form_Serial, Form_Game, Form_Held, Form_Held, Form_Held, Form_Held};
// A tick in which the held step took less than this did nothing worth a run.
constexpr i64 HELD_RUN_MIN_NS = 2000;

// One tick (both half-steps) of the battle; its ns.
i64 whole_tick(V2 world, const Params* p) {
    i64 t0 = now_ns();
    sim_half_step(world, p);
    sim_half_step(world, p);
    i64 ns = now_ns() - t0;
    sim_stepper.sim_time = (f32)units.tick / 30.0f;
    return ns;
}

void BM_TickSteps(benchmark::State& state) {
    if (!bench_bundled_city_install()) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return;
    }
    i64 threads = state.range(0);
    load_start(&load, state.range(1));
    sim_thread_stop();
    sim_pool_init_with(threads == 0 ? all_cores() : threads - 1, false);
    if (bench_bundled_outbreak()) {
        V2 world = install_world.world_size;
        Params p = params_from_config();
        for (int t = 0; t < WARM_TICKS; t++) whole_tick(world, &p);
    }
    pool_stats_clear(&sim_pool);
    // [form][step]: each block's ns; [form][TICK_STEP_COUNT]: the whole ticks'
    std::vector<i64> blocks[FORM_COUNT][TICK_STEP_COUNT + 1];
    // [step]: per held block, the median of its pairs' serial ns over game ns
    std::vector<f64> block_ratios[TICK_STEP_COUNT];
    i64 pairs[TICK_STEP_COUNT] = {}, held_blocks[TICK_STEP_COUNT] = {};
    std::vector<f64> ratios;  // the held block's pairs
    u32 coin = 7;  // which form a pair runs first
    std::vector<i64> held_steps;  // the steps the held form takes
    i64 round = 0;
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
        i64 first_ns = -1;  // the held step's run that waits for its pair's second
        for (int t = 0; t < SETTLE_TICKS + TICK_BLOCKS * TICK_BLOCK; t++) {
            const bool timed = t >= SETTLE_TICKS;
            const int b = (t - SETTLE_TICKS) / TICK_BLOCK;
            const int form = timed ? block_forms[(b + round) % 6] : Form_Game;
            if (t == SETTLE_TICKS && held_steps.empty()) {
                for (i64 k = 0; k < TICK_STEP_COUNT; k++)
                    if (k == Step_SepPrepare || (k != Step_Move && block[k] >= 5000 * SETTLE_TICKS)) held_steps.push_back(k);
            }
            if (t == SETTLE_TICKS) std::fill(block, block + TICK_STEP_COUNT + 1, 0);
            if (timed && (t - SETTLE_TICKS) % TICK_BLOCK == 0) {
                held = -1;
                if (form == Form_Held) {
                    for (i64 k : held_steps)
                        if (held < 0 || held_blocks[k] < held_blocks[held]) held = k;
                    held_blocks[held]++;
                    hold = (xorshift32_next(coin) & 1) != 0;
                }
                first_ns = -1;
                ratios.clear();
            }
            sim_pool.ready = form != Form_Serial;
            sim_pool.step_stats = timed && form == Form_Game;
            sim_pool.serial_steps = held >= 0 && hold ? 1u << held : 0u;
            i64 before[TICK_STEP_COUNT];
            std::copy(sim_stepper.step_ns, sim_stepper.step_ns + TICK_STEP_COUNT, before);
            block[TICK_STEP_COUNT] += whole_tick(world, &p);
            for (i64 k = 0; k < TICK_STEP_COUNT; k++) block[k] += sim_stepper.step_ns[k] - before[k];
            if (held >= 0) {
                // The held step runs its serial form and the game's form by
                // turns, so that the two runs of a pair meet the same load
                // and the same place in the battle; which runs first is
                // drawn for each pair, so that neither form keeps to the odd
                // or the even ticks (the hunt grid's rebuild, every other
                // tick, leaves the next tick's steps other caches). A tick
                // in which the step had nothing to do (a step that works
                // every few ticks) is no run.
                const i64 ns = sim_stepper.step_ns[held] - before[held];
                if (ns >= HELD_RUN_MIN_NS) {
                    if (first_ns < 0) {
                        first_ns = ns;
                    } else {
                        const i64 serial = hold ? ns : first_ns, game = hold ? first_ns : ns;
                        ratios.push_back((f64)serial / (f64)game);
                        pairs[held]++;
                        first_ns = -1;
                    }
                    hold = first_ns < 0 ? (xorshift32_next(coin) & 1) != 0 : !hold;
                }
            }
            if (!timed || (t - SETTLE_TICKS) % TICK_BLOCK != TICK_BLOCK - 1) continue;
            if (held >= 0 && !ratios.empty()) block_ratios[held].push_back(median_bounds(&ratios).median);
            for (i64 k = 0; k <= TICK_STEP_COUNT; k++) {
                if (form != Form_Held) blocks[form][k].push_back(block[k]);
                block[k] = 0;
            }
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
        if (k != Step_SepPrepare && std::max({serial, game}) < 5000.0 * TICK_BLOCK) continue;
        std::string name = tick_step_names[k];
        state.counters["ms_" + name] = game / 1e6 / TICK_BLOCK;
        if (k == Step_Move) {
            state.counters["speedup_move"] = serial / std::max(game, 1.0);
        } else if (!block_ratios[k].empty()) {
            Median_Bounds m = median_bounds(&block_ratios[k]);
            state.counters["speedup_" + name] = m.median;
            state.counters["lo_" + name] = m.lo;
            state.counters["hi_" + name] = m.hi;
            state.counters["pairs_" + name] = (f64)pairs[k];
            state.counters["blocks_" + name] = (f64)block_ratios[k].size();
        }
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
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
