#include <gtest/gtest.h>
#include <sched.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <thread>
#include <cstring>
#include <mutex>
#include <tuple>
#include <vector>
#include "platform/clock.h"
#include "sim/infection.h"
#include "sim/sim_driver.h"
#include "sim/spatial_sort.h"
#include "sim/worker_pool.h"
#include "sim_fixture.h"

namespace {

TEST(PoolThreads, CountRule) {
    struct Case {
        i64 worker_threads, logical, physical;
        bool failed;
        i64 threads;
    };
    const Case cases[] = {
        {0, 16, 8, false, 11},   // SMT: 8 + 4 - 1
        {0, 4, 4, false, 3},
        {0, 2, 2, false, 2},     // two processors: a pool of two
        {0, 12, 12, false, 10},
        {0, 3, 3, false, 2},
        {0, 1, 1, false, 0},
        {0, 4, 2, false, 2},     // 2 + 1 - 1
        {0, 2, 1, false, 2},     // two processors on one core: still two
        {0, 128, 64, false, 32},
        {0, 64, 0, false, 32},   // cores unknown: from the logical count
        {0, 0, 0, false, 4},     // no processors reported
        {0, 16, 8, true, 4},     // query failed
        {1, 16, 8, false, 0},
        {2, 16, 8, false, 2},
        {64, 16, 8, false, 32},
        {-3, 6, 6, false, 4},    // negative means automatic
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pool_thread_count(c.worker_threads, c.logical, c.physical, c.failed), c.threads)
            << c.worker_threads << " " << c.logical << " " << c.physical << " " << c.failed;
    }
}

struct Range_Log {
    std::mutex lock;
    std::vector<std::tuple<i64, i64, i64>> calls;  // first, end, chunk
    std::vector<i32> workers;
};

void log_range(i64 first, i64 end, i64 chunk, i32 worker, void* user) {
    Range_Log* log = (Range_Log*)user;
    std::lock_guard<std::mutex> g(log->lock);
    log->calls.emplace_back(first, end, chunk);
    log->workers.push_back(worker);
}

std::vector<std::tuple<i64, i64, i64>> run_ranges(Worker_Pool* pool, i64 count, i64 chunk, std::vector<i32>* workers = nullptr) {
    Range_Log log;
    par_for(pool, count, chunk, &log, log_range);
    std::sort(log.calls.begin(), log.calls.end());
    if (workers) *workers = log.workers;
    return log.calls;
}

using Ranges = std::vector<std::tuple<i64, i64, i64>>;

TEST(ParFor, SerialChunks) {
    EXPECT_EQ(run_ranges(nullptr, 5000, 2048), (Ranges{{0, 2048, 0}, {2048, 4096, 1}, {4096, 5000, 2}}));
    EXPECT_EQ(run_ranges(nullptr, 3, 0), (Ranges{{0, 1, 0}, {1, 2, 1}, {2, 3, 2}}));  // chunk at least 1
    EXPECT_TRUE(run_ranges(nullptr, 0, 2048).empty());
}

TEST_F(PoolFixture, PoolChunksMatchSerial) {
    start_pool(4);
    ASSERT_TRUE(sim_pool.ready);
    EXPECT_EQ(sim_pool.threads, 4);  // the calling thread makes five
    i32 before = sim_pool.dispatches;
    for (int round = 0; round < 50; round++) {
        EXPECT_EQ(run_ranges(&sim_pool, 5000, 2048), (Ranges{{0, 2048, 0}, {2048, 4096, 1}, {4096, 5000, 2}}));
        EXPECT_EQ(run_ranges(&sim_pool, 100000, 777), run_ranges(nullptr, 100000, 777));
    }
    EXPECT_EQ(sim_pool.dispatches, before + 100);
    // One chunk runs on the caller even with a pool.
    std::vector<i32> workers;
    run_ranges(&sim_pool, 2048, 2048, &workers);
    EXPECT_EQ(workers, std::vector<i32>{0});
}

// What the threads spent on a job's chunks counts that job's alone: a long
// job just before it lends it nothing.
TEST_F(PoolFixture, JobWorkCountsItsOwnChunks) {
    start_pool(3);
    sim_pool.crowd_watch = false;  // the parallel form always
    const Par_Callback spin = [](i64 first, i64 end, i64, i32, void* user) {
        const i64 until = clock_steady_ns() + (end - first) * *(const i64*)user;
        while (clock_steady_ns() < until) {
        }
    };
    i64 per = 20000;  // 20 us an item: some 1.3 ms of chunks
    par_for(&sim_pool, 64, 1, &per, spin);
    EXPECT_GE(pool_job_work_ns(&sim_pool), 20000);
    // The threads fall asleep; the next job of two chunks wakes one of them.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    per = 1000;
    const i64 t0 = clock_steady_ns();
    par_for(&sim_pool, 2, 1, &per, spin);
    const i64 wall = clock_steady_ns() - t0;
    EXPECT_LE(pool_job_work_ns(&sim_pool), (sim_pool.active + 1) * wall);
    sim_pool.crowd_watch = true;
}

// Threads asleep wake for a job, for a half-step's start (an empty job
// that rouses them) or for a wake inside the step after they fell asleep
// again, and then take the step's jobs whole.
TEST_F(PoolFixture, SleepingThreadsWakeForNewJobs) {
    start_pool(3);
    sim_pool.crowd_watch = false;  // the pool's path, however the forms time
    run_ranges(&sim_pool, 10000, 100);
    struct Rouse {
        bool step, wake;
    };
    for (Rouse r : {Rouse{false, false}, Rouse{true, false}, Rouse{true, false}, Rouse{true, true}, Rouse{true, true}}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the short spin: threads sleep
        if (r.step) pool_step_begin(&sim_pool);
        if (r.wake) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the lent spin
            pool_wake(&sim_pool);
        }
        EXPECT_EQ(run_ranges(&sim_pool, 10000, 100), run_ranges(nullptr, 10000, 100)) << r.step << r.wake;
        EXPECT_EQ(run_ranges(&sim_pool, 5000, 2048), run_ranges(nullptr, 5000, 2048)) << r.step << r.wake;
        if (r.step) pool_step_end(&sim_pool);
    }
}

struct Meet_Job {
    std::atomic<u64> seen{0};  // a bit per thread that ran a chunk
    i32 threads = 0;           // the threads that take jobs
};

// Each chunk waits (a few seconds at most) until every thread of the pool
// has run one: the job ends at once only when all of them joined it.
void meet_range(i64, i64, i64, i32 worker, void* user) {
    Meet_Job* j = (Meet_Job*)user;
    j->seen.fetch_or(1ull << worker);
    const u64 all = (1ull << j->threads) - 1;
    for (int k = 0; k < 5000 && j->seen.load() != all; k++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Every thread joins a job with a chunk for each, whether it fell asleep
// between half-steps or inside one (the caller wakes one and each woken
// thread wakes more).
TEST_F(PoolFixture, EveryThreadJoinsAJobWithWorkForAll) {
    for (i64 threads : {2, 5, 7}) {
        start_pool(threads);
        sim_pool.crowd_watch = false;  // every job on the pool
        if (sim_pool.active < threads) continue;  // fewer processors than the pool: some stay parked
        for (bool step : {false, true, false, true}) {
            if (step) pool_step_begin(&sim_pool);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past every spin
            Meet_Job j;
            j.threads = (i32)threads + 1;
            par_for(&sim_pool, threads + 1, 1, &j, meet_range);
            EXPECT_EQ(j.seen.load(), (1ull << (threads + 1)) - 1) << threads << " " << step;
            if (step) pool_step_end(&sim_pool);
        }
    }
}

// A job in which pool thread 1 takes `us` microseconds longer than the rest.
void stagger_range(i64, i64, i64, i32 worker, void* user) {
    if (worker == 1) std::this_thread::sleep_for(std::chrono::microseconds(*(const i64*)user));
}

// Starts a pool of `threads` that runs every job on the pool; false where
// fewer processors than it needs leave some of its threads parked.
bool start_pool_for_all(i64 threads) {
    sim_pool_init_with(threads, false);
    sim_pool.crowd_watch = false;
    return sim_pool.active >= threads;
}

// Threads that came back from a job at different times wait for the next
// in different ways when it comes: the early ones asleep, the late ones
// still spinning. Every one of them joins it: a spinner never takes a
// wake-up that a sleeper needed.
TEST_F(PoolFixture, EveryThreadJoinsWhileOthersStillSpin) {
    const i64 threads = 3;
    if (!start_pool_for_all(threads)) GTEST_SKIP() << "fewer processors than the pool";
    u32 s = 1;
    for (int round = 0; round < 100; round++) {
        i64 late_us = xorshift32_next(s) % 4000;
        par_for(&sim_pool, threads + 1, 1, &late_us, stagger_range);
        // About when the late thread's spin ends.
        std::this_thread::sleep_for(std::chrono::microseconds(1500 + xorshift32_next(s) % 1000));
        Meet_Job j;
        j.threads = (i32)threads + 1;
        par_for(&sim_pool, threads + 1, 1, &j, meet_range);
        ASSERT_EQ(j.seen.load(), (1ull << (threads + 1)) - 1) << round << " " << late_us;
    }
}

// Notes `runs` runs of a form, each after the pick that the warm-up turns
// make (the form given).
void warm_runs(Par_Pick* pick, i64 n, bool parallel, i64 ns, i64 runs) {
    for (i64 k = 0; k < runs; k++) {
        EXPECT_EQ(par_pick(pick, &sim_pool, n, 8192), parallel) << k;
        par_pick_note(pick, n, parallel, ns);
    }
}

// Runs `picks` picks over n items, each noted with its form's ns per item
// as given; returns how many took the parallel form.
i64 timed_picks(Par_Pick* pick, i64 n, f32 serial, f32 parallel, i64 picks) {
    i64 taken = 0;
    for (i64 k = 0; k < picks; k++) {
        const bool p = par_pick(pick, &sim_pool, n, 8192);
        par_pick_note(pick, n, p, (i64)((p ? parallel : serial) * (f32)n));
        taken += p;
    }
    return taken;
}

// The choice between a step's two forms: untimed forms first, then both in
// turns until each has PAR_PICK_WARM runs (a cold first run does not
// decide), then the faster one, with the slower one tried again soon after
// the verdict and then ever less often; each size class on its own; no
// pool or too few items: serial; a pinned path: parallel.
TEST_F(PoolFixture, FormPickTakesTheFasterForm) {
    Par_Pick pick;
    EXPECT_FALSE(par_pick(&pick, &sim_pool, 100000, 8192));  // no pool yet
    start_pool(3);
    ASSERT_TRUE(sim_pool.ready);
    EXPECT_FALSE(par_pick(&pick, &sim_pool, 4000, 8192));
    const i64 n = 100000;
    EXPECT_TRUE(par_pick(&pick, &sim_pool, n, 8192));   // neither form timed
    par_pick_note(&pick, n, true, 3 * n);               // 3 ns per item
    EXPECT_FALSE(par_pick(&pick, &sim_pool, n, 8192));  // the serial form untimed
    par_pick_note(&pick, n, false, 2 * n);              // 2 ns per item: faster
    // A cold first parallel run, 30 ns per item, does not decide: the turns
    // go on until each form has its warm runs.
    Par_Pick cold;
    warm_runs(&cold, n, true, 30 * n, 1);
    warm_runs(&cold, n, false, 2 * n, 1);
    for (i64 k = 1; k < PAR_PICK_WARM; k++) {
        warm_runs(&cold, n, true, n, 1);
        warm_runs(&cold, n, false, 2 * n, 1);
    }
    EXPECT_TRUE(par_pick(&cold, &sim_pool, n, 8192));
    for (i64 k = 1; k < PAR_PICK_WARM; k++) {
        warm_runs(&pick, n, true, 3 * n, 1);
        warm_runs(&pick, n, false, 2 * n, 1);
    }
    // The parallel form, one and a half times as slow: tried again 6, 12 and
    // 24 picks after the verdict, then every 48th pick.
    EXPECT_EQ(timed_picks(&pick, n, 2, 3, 3 * PAR_PICK_RETRY), 4);
    // It gets faster (the load went away): its next retry, 48 picks after the
    // last, shows it, and from then on it runs, with the serial form tried
    // again on the same schedule (48 picks on).
    EXPECT_EQ(timed_picks(&pick, n, 2, 1, 42), 0);
    EXPECT_EQ(timed_picks(&pick, n, 2, 1, 1), 1);
    EXPECT_EQ(timed_picks(&pick, n, 2, 1, 96), 96 - 1);
    // Another size class knows nothing yet; a pinned path is always parallel.
    for (i64 k = 0; k < PAR_PICK_WARM; k++) {
        warm_runs(&pick, 300000, true, 300000 * 100, 1);
        warm_runs(&pick, 300000, false, 300000, 1);
    }
    // A hundred times slower: tried again PAR_PICK_BACKOFF times less often
    // (64, 128, 256 picks on, then every 512th).
    EXPECT_EQ(timed_picks(&pick, 300000, 1, 100, 2 * PAR_PICK_RETRY * PAR_PICK_BACKOFF), 4);
    // The parallel form four times as fast: its own runs show a machine
    // grown busier, so the serial form is tried again by the square of the
    // ratio less often (64, 128, 256 picks on, then every 512th), not four
    // times (ten retries in as many picks).
    const i64 big = 4000000;  // a class with no neighbour's verdict to start from
    for (i64 k = 0; k < PAR_PICK_WARM; k++) {
        warm_runs(&pick, big, true, big, 1);
        warm_runs(&pick, big, false, 4 * big, 1);
    }
    EXPECT_EQ(timed_picks(&pick, big, 4, 1, 2 * PAR_PICK_RETRY * PAR_PICK_BACKOFF), 2 * PAR_PICK_RETRY * PAR_PICK_BACKOFF - 4);
    // Ten times as fast (the move pass on seven threads): the square of the
    // ratio, held to PAR_PICK_SERIAL_BACKOFF, spaces the serial form's
    // retries 256, 512, 1024 and then 2048 picks apart.
    const i64 huge = 16000000;
    for (i64 k = 0; k < PAR_PICK_WARM; k++) {
        warm_runs(&pick, huge, true, huge, 1);
        warm_runs(&pick, huge, false, 10 * huge, 1);
    }
    const i64 span = 2 * PAR_PICK_RETRY * PAR_PICK_SERIAL_BACKOFF;
    EXPECT_EQ(timed_picks(&pick, huge, 10, 1, span), span - 4);
    sim_pool.crowd_watch = false;
    EXPECT_TRUE(par_pick(&pick, &sim_pool, 300000, 8192));
}

// A parallel run whose threads spent three times its wall time on its
// chunks or more shows the serial form slower without a run of its own: on
// a quiet machine its retries are skipped while that holds, and a few slow
// parallel runs do not turn the choice; with a smaller spread, or on a
// crowded machine (where a thread kept off its core inflates what it
// spent), the retries come as scheduled and slow runs turn it.
TEST_F(PoolFixture, FormPickSkipsRetriesTheSpreadRulesOut) {
    start_pool(3);
    const i64 n = 300000;
    for (const f32 spread : {4.0f, 2.0f}) {
        for (const bool crowded : {false, true}) {
            sim_pool.crowded_until.store(crowded ? clock_steady_ns() + 3600000000000ll : 0);
            Par_Pick pick;
            timed_picks(&pick, n, 10, 1, 2 * PAR_PICK_WARM);  // the turns
            i64 serial = 0;
            for (i64 k = 0; k < 400; k++) {
                const bool parallel = par_pick(&pick, &sim_pool, n, 8192);
                par_pick_note(&pick, n, parallel, (parallel ? 1 : 10) * n);
                if (parallel) par_pick_spread(&pick, n, spread);
                serial += !parallel;
            }
            // Ten times slower: retried 256 picks after the verdict.
            const bool sure = spread >= PAR_PICK_SURE_SPREAD && !crowded;
            EXPECT_EQ(serial, sure ? 0 : 1) << spread << " " << crowded;
            // A few parallel runs slower than the serial form's figure: the
            // choice holds while the spread rules the serial form out.
            for (i64 k = 0; k < PAR_PICK_KEEP; k++) par_pick_note(&pick, n, true, 12 * n);
            EXPECT_EQ(par_pick(&pick, &sim_pool, n, 8192), sure) << spread << " " << crowded;
        }
    }
    sim_pool.crowded_until.store(0);
}

// A verdict taken while the work changed from run to run (a battle's first
// ticks, before its crowd is sorted) is undone at the slower form's first
// retry, whatever its runs from that time said; a retry that wins by luck
// costs one more run of that form, no more.
TEST_F(PoolFixture, FormPickRetriesJudgeByRunsOfTheirOwnTime) {
    start_pool(3);
    const i64 n = 100000;
    Par_Pick pick;
    for (i64 k = 0; k < PAR_PICK_WARM; k++) {
        warm_runs(&pick, n, true, 3 * n, 1);
        warm_runs(&pick, n, false, 2 * n, 1);
    }
    // The parallel form now takes half the serial one's time: serial until
    // the first retry, 6 picks after the verdict, then parallel.
    EXPECT_EQ(timed_picks(&pick, n, 2, 1, 7), 1);
    EXPECT_EQ(timed_picks(&pick, n, 2, 1, 8), 8);

    Par_Pick luck;
    for (i64 k = 0; k < PAR_PICK_WARM; k++) {
        warm_runs(&luck, n, true, 3 * n, 1);
        warm_runs(&luck, n, false, 2 * n, 1);
    }
    EXPECT_EQ(timed_picks(&luck, n, 2, 3, 6), 0);
    EXPECT_TRUE(par_pick(&luck, &sim_pool, n, 8192));  // the retry
    par_pick_note(&luck, n, true, n);                   // by luck, the faster
    EXPECT_TRUE(par_pick(&luck, &sim_pool, n, 8192));   // so it runs again
    par_pick_note(&luck, n, true, 3 * n);               // as slow as it was
    EXPECT_EQ(timed_picks(&luck, n, 2, 3, 6), 0);       // the serial form again
}

// The work changes under a verdict that held (a battle's first ticks, before
// its crowd is sorted, cost both forms several times what later ones do and
// the parallel form no less than the serial one): the parallel form that ran
// gets slower than the serial form's runs from before, and the choice goes
// to the serial form. Once the work is back to what it was, the parallel
// form is tried again within a few picks, not at the retry the old verdict
// had scheduled, up to PAR_PICK_RETRY times the ratio further on, also when
// the serial form was retried just before the change; a retry that wins by
// luck still costs one run.
TEST_F(PoolFixture, FormPickRetriesSoonWhenTheWorkChanged) {
    start_pool(3);
    const i64 n = 300000;
    struct Case {
        i64 steady;    // picks before the change: the verdict held this long
        i64 changed;   // picks while the work costs more
        bool crowded;  // on a crowded machine: the old schedule holds
        i64 retried;   // >= 0: the change comes this many picks after the serial form's next retry
    } cases[] = {{200, 4, false, -1}, {200, 8, false, -1}, {200, 12, false, -1}, {200, 20, false, -1},
                 {500, 8, false, -1}, {333, 9, false, -1}, {90, 10, false, -1}, {200, 8, false, 0},
                 {200, 8, false, 1},  {200, 8, false, 2},  {200, 8, true, -1}};
    for (const Case& c : cases) {
        sim_pool.crowded_until.store(c.crowded ? clock_steady_ns() + 3600000000000ll : 0);
        Par_Pick pick;
        for (i64 k = 0; k < PAR_PICK_WARM; k++) {
            warm_runs(&pick, n, true, n, 1);
            warm_runs(&pick, n, false, 2 * n, 1);
        }
        EXPECT_GT(timed_picks(&pick, n, 2, 1, c.steady), c.steady * 9 / 10);
        if (c.retried >= 0) {
            while (timed_picks(&pick, n, 2, 1, 1) == 1) {
            }
            EXPECT_EQ(timed_picks(&pick, n, 2, 1, c.retried), c.retried);
        }
        EXPECT_LT(timed_picks(&pick, n, 3, 3.5f, c.changed), c.changed) << c.steady << " " << c.changed;
        // Serial picks after the change: about as many as the change lasted
        // (the retries after the new verdict come 4, 8, 16 ... picks apart,
        // times the ratio), a few at least.
        const i64 serial_max = std::max<i64>(2 * PAR_PICK_FIRST, c.changed);
        const i64 serial = 40 - timed_picks(&pick, n, 2, 1, 40);
        if (c.crowded) {
            EXPECT_GT(serial, serial_max) << c.steady << " " << c.changed;
        } else {
            EXPECT_LE(serial, serial_max) << c.steady << " " << c.changed << " " << c.retried;
        }
    }
    sim_pool.crowded_until.store(0);
}

// A crowd that grows or shrinks into the next size class: the class starts
// from its neighbour's verdict instead of the warm-up turns, so the slower
// form runs no more often there than the neighbour's retries would run it;
// the class's own runs take over once it has them. A neighbour without a
// verdict, a class two sizes away or the other machine state's timings of
// another class lend nothing: the turns run as in a class of its own.
TEST_F(PoolFixture, FormPickNewClassStartsFromItsNeighbour) {
    start_pool(3);
    struct Case {
        i64 from, to;         // item counts: the settled class and the one entered
        f32 serial, parallel; // ns per item in both
        i64 settle;           // picks in the first class after its turns (0: no verdict yet)
        bool crowded_first;   // the first class was timed on a crowded machine
        bool lent;            // the entered class starts from the first one's verdict
    } cases[] = {
        {100000, 140000, 2, 1, 60, false, true},   // growing, parallel faster
        {140000, 100000, 2, 1, 60, false, true},   // shrinking alike
        {100000, 140000, 1, 2, 60, false, true},   // serial faster
        {100000, 300000, 2, 1, 60, false, false},  // two classes away
        {100000, 140000, 2, 1, 0, false, false},   // no verdict to lend
        {100000, 140000, 2, 1, 60, true, false},   // crowded timings lend nothing to the quiet ones
    };
    for (const Case& c : cases) {
        Par_Pick pick;
        sim_pool.crowded_until.store(c.crowded_first ? clock_steady_ns() + 3600000000000ll : 0);
        par_pick(&pick, &sim_pool, c.from, 8192);  // the notes go to this state's timings
        for (i64 k = 0; k < PAR_PICK_WARM; k++) {
            par_pick_note(&pick, c.from, true, (i64)(c.parallel * (f32)c.from));
            par_pick_note(&pick, c.from, false, (i64)(c.serial * (f32)c.from));
        }
        timed_picks(&pick, c.from, c.serial, c.parallel, c.settle);
        sim_pool.crowded_until.store(0);
        const bool faster = c.parallel < c.serial;
        const bool first = par_pick(&pick, &sim_pool, c.to, 8192);
        par_pick_note(&pick, c.to, first, (i64)((first ? c.parallel : c.serial) * (f32)c.to));
        const i64 parallel = timed_picks(&pick, c.to, c.serial, c.parallel, 39) + first;
        const i64 slower = faster ? 40 - parallel : parallel;
        // Lent: the slower form's first two retries (4 and 12 picks on,
        // times the ratio); else the turns' PAR_PICK_WARM runs and then those.
        if (c.lent) {
            EXPECT_EQ(first, faster) << c.from << " " << c.to;
            EXPECT_LE(slower, 2) << c.from << " " << c.to << " " << c.serial;
        } else {
            EXPECT_TRUE(first) << c.from << " " << c.to;  // untimed: tried first
            EXPECT_GT(slower, PAR_PICK_WARM) << c.from << " " << c.to << " " << c.settle << " " << c.crowded_first;
        }
    }
    // The entered class's own runs decide: parallel faster next door but
    // slower here, and the class goes serial after its first parallel run
    // (then the parallel form runs only at its two retries).
    Par_Pick pick;
    par_pick(&pick, &sim_pool, 100000, 8192);
    for (i64 k = 0; k < PAR_PICK_WARM; k++) {
        par_pick_note(&pick, 100000, true, 100000);
        par_pick_note(&pick, 100000, false, 200000);
    }
    timed_picks(&pick, 100000, 2, 1, 60);
    EXPECT_LE(timed_picks(&pick, 140000, 1, 3, 40), 3);
}

// Two forms within noise of each other do not flap: the parallel form must
// win by the margin to be taken (on a crowded machine, by the wider one),
// and once taken it holds until the serial form is the faster; a tie goes
// to the serial form.
TEST_F(PoolFixture, FormPickHoldsItsChoiceWithinTheMargin) {
    start_pool(3);
    struct Case {
        f32 parallel;  // ns per item of the parallel form's last runs
        bool picked;   // the form most picks take (true: parallel)
    };
    const Case quiet[] = {
        {100, false},  // a tie: serial
        {97, false},   // faster, but within the margin: serial holds
        {90, true},    // past the margin
        {97, true},    // within the margin: parallel holds
        {99.9f, true},
        {101, false},  // slower: serial at once
        {97, false},
        {100, false},
    };
    const Case crowded[] = {
        {90, false},  // past the quiet margin, within the crowded one
        {75, true},
        {90, true},   // parallel holds
        {101, false},
    };
    for (bool busy : {false, true}) {
        sim_pool.crowded_until.store(busy ? clock_steady_ns() + 3600000000000ll : 0);
        Par_Pick pick;
        const i64 n = 100000;
        const f32 serial = 100;  // 10 ms a run: not small
        par_pick(&pick, &sim_pool, n, 8192);  // the notes go to this state's timings
        for (i64 k = 0; k < PAR_PICK_KEEP; k++) par_pick_note(&pick, n, false, (i64)(serial * (f32)n));
        for (const Case& c : busy ? std::span<const Case>(crowded) : std::span<const Case>(quiet)) {
            for (i64 k = 0; k < PAR_PICK_KEEP; k++) par_pick_note(&pick, n, true, (i64)(c.parallel * (f32)n));
            i64 parallel = 0;
            for (u32 k = 0; k < PAR_PICK_RETRY; k++) parallel += par_pick(&pick, &sim_pool, n, 8192);
            EXPECT_EQ(parallel > (i64)PAR_PICK_RETRY / 2, c.picked) << busy << " " << c.parallel;
        }
    }
    sim_pool.crowded_until.store(0);
}

// A crowded machine picks from timings of its own: the quiet machine's
// verdict stands in only until its own runs of each form come (no turns of
// both forms, whose runs of the slower one a transient crowding would pay
// for), and back on a quiet machine its own timings decide at once. With
// no verdict in either state the untimed form is tried first.
TEST_F(PoolFixture, CrowdedMachineKeepsTimingsOfItsOwn) {
    start_pool(3);
    const i64 n = 100000;
    const i64 crowded_for = 3600000000000ll;
    {
        Par_Pick fresh;
        sim_pool.crowded_until.store(clock_steady_ns() + crowded_for);
        EXPECT_TRUE(par_pick(&fresh, &sim_pool, n, 8192));  // nothing timed anywhere
        sim_pool.crowded_until.store(0);
    }
    Par_Pick pick;
    for (i64 k = 0; k < PAR_PICK_WARM; k++) {
        par_pick_note(&pick, n, true, 30 * n);  // quiet: parallel slower (1 ms a serial run: not small)
        par_pick_note(&pick, n, false, 10 * n);
    }
    EXPECT_FALSE(par_pick(&pick, &sim_pool, n, 8192));
    sim_pool.crowded_until.store(clock_steady_ns() + crowded_for);
    ASSERT_TRUE(pool_crowded(&sim_pool));
    EXPECT_FALSE(par_pick(&pick, &sim_pool, n, 8192));  // the quiet verdict, lent
    par_pick_note(&pick, n, false, 40 * n);             // crowded: serial slower than the lent parallel figure
    EXPECT_TRUE(par_pick(&pick, &sim_pool, n, 8192));
    par_pick_note(&pick, n, true, 10 * n);
    // Parallel from then on, but for the retry the lent verdict scheduled
    // (12 picks after it), which runs the serial form once.
    EXPECT_EQ(timed_picks(&pick, n, 40, 10, 20), 19);
    sim_pool.crowded_until.store(0);
    EXPECT_FALSE(par_pick(&pick, &sim_pool, n, 8192));
    // Quiet turns cut short by a crowded spell that reached a verdict: back
    // on the quiet machine the turns end there, and the serial form, five
    // times slower, runs no more.
    Par_Pick cut;
    EXPECT_EQ(timed_picks(&cut, n, 50, 10, 2), 1);
    sim_pool.crowded_until.store(clock_steady_ns() + crowded_for);
    EXPECT_EQ(timed_picks(&cut, n, 50, 10, 2 * PAR_PICK_WARM + 1), PAR_PICK_WARM + 1);  // the crowded turns, a verdict
    sim_pool.crowded_until.store(0);
    EXPECT_EQ(timed_picks(&cut, n, 50, 10, 10), 10);
}

// On a crowded machine a form costs its mean: parallel runs that are
// mostly fast but now and then wait a scheduler slice for a thread kept off
// its core lose to a steady serial form there, while a quiet machine, where
// such a run is noise, still goes by the medians.
TEST_F(PoolFixture, CrowdedMachineCountsEveryStall) {
    start_pool(3);
    const i64 n = 100000;  // serial runs of 300 us: above the small-step bound
    for (bool crowded : {true, false}) {
        sim_pool.crowded_until.store(crowded ? clock_steady_ns() + 3600000000000ll : 0);
        Par_Pick pick;
        EXPECT_TRUE(par_pick(&pick, &sim_pool, n, 0));  // untimed; the notes go to this state's timings
        for (i64 k = 0; k < PAR_PICK_KEEP; k++) {
            par_pick_note(&pick, n, true, (k == 2 ? 20 : 1) * n);
            par_pick_note(&pick, n, false, 3 * n);
        }
        EXPECT_EQ(par_pick(&pick, &sim_pool, n, 0), !crowded) << crowded;
    }
    sim_pool.crowded_until.store(0);
}

// On a crowded machine a step whose serial form takes less than
// PAR_PICK_CROWDED_SMALL_NS (its fastest kept run: slow runs among them,
// here most of them, do not make it large) keeps to that form, however fast its parallel
// runs were; a larger one, and any step on a quiet machine, picks the
// faster form.
TEST_F(PoolFixture, CrowdedMachineKeepsSmallStepsSerial) {
    start_pool(3);
    const i64 n = 10000;
    const f32 small = PAR_PICK_CROWDED_SMALL_NS / (f32)n;  // ns per item at the bound
    struct Case {
        bool crowded;
        f32 serial;     // ns per item of the serial runs
        f32 slow_run;   // ns per item of three more serial runs (0: none)
        bool picked;    // parallel picked, its runs a third of the serial ones
    } cases[] = {
        {true, 0.5f * small, 0, false},
        {true, 0.5f * small, 40 * small, false},
        {true, 0.99f * small, 0, false},
        {true, 1.01f * small, 0, true},
        {false, 0.5f * small, 0, true},
    };
    for (const Case& c : cases) {
        sim_pool.crowded_until.store(c.crowded ? clock_steady_ns() + 3600000000000ll : 0);
        ASSERT_EQ(pool_crowded(&sim_pool), c.crowded);
        Par_Pick pick;
        EXPECT_TRUE(par_pick(&pick, &sim_pool, n, 0));  // untimed; the notes go to this state's timings
        for (i64 k = 0; k < PAR_PICK_WARM; k++) {
            par_pick_note(&pick, n, true, (i64)(c.serial / 3 * (f32)n));
            par_pick_note(&pick, n, false, (i64)(c.serial * (f32)n));
        }
        for (i64 k = 0; k < 3 && c.slow_run > 0; k++) par_pick_note(&pick, n, false, (i64)(c.slow_run * (f32)n));
        EXPECT_EQ(par_pick(&pick, &sim_pool, n, 0), c.picked) << c.crowded << " " << c.serial / small;
    }
    sim_pool.crowded_until.store(0);
}

// A small step kept serial on a crowded machine times one run in
// PAR_PICK_CROWDED_SAMPLE (the rest read no clock), and those runs still
// show it when it grows past the bound: it then picks the faster form again.
TEST_F(PoolFixture, CrowdedSmallStepTimesSomeRuns) {
    start_pool(3);
    sim_pool.crowded_until.store(clock_steady_ns() + 3600000000000ll);
    const i64 n = 10000;
    Par_Pick pick;
    Par_Pick_Class& cl = pick.cls[1][13];  // 8192 <= n < 16384
    EXPECT_TRUE(par_pick(&pick, &sim_pool, n, 0));  // the notes go to the crowded timings
    for (i64 k = 0; k < PAR_PICK_WARM; k++) {
        par_pick_note(&pick, n, true, 1000);  // parallel runs of 1 us
        par_pick_note(&pick, n, false, 3000);  // serial ones of 3 us: small
    }
    const u8 noted = cl.next[0];
    Par_Step step;
    for (u32 k = 0; k < 2 * PAR_PICK_CROWDED_SAMPLE; k++) {
        EXPECT_EQ(par_step_begin(&step, &pick, &sim_pool, n, 0), nullptr) << k;
        par_step_end(&step);
    }
    EXPECT_EQ(cl.next[0], (noted + 2) % PAR_PICK_KEEP);
    // The step's work now takes longer than the bound.
    i64 serial_runs = 0;
    for (u32 k = 0; k < 8 * PAR_PICK_CROWDED_SAMPLE && !par_step_begin(&step, &pick, &sim_pool, n, 0); k++) {
        std::this_thread::sleep_for(std::chrono::nanoseconds((i64)PAR_PICK_CROWDED_SMALL_NS * 3 / 2));
        par_step_end(&step);
        serial_runs++;
    }
    par_step_end(&step);
    EXPECT_LE(serial_runs, (PAR_PICK_KEEP + 1) * PAR_PICK_CROWDED_SAMPLE);
    EXPECT_GE(serial_runs, (PAR_PICK_KEEP - 1) * PAR_PICK_CROWDED_SAMPLE);
    sim_pool.crowded_until.store(0);
}

// On a quiet machine too, a serial verdict that holds until the parallel
// form's next retry keeps the serial form with a look at one run in
// PAR_PICK_QUIET_SAMPLE, and the picks without a look still count toward
// the retry: a step picks its parallel form as often as a pick that looks
// every time.
TEST_F(PoolFixture, QuietSerialVerdictSkipsLooksOnSchedule) {
    start_pool(3);
    sim_pool.crowded_until.store(0);
    const i64 n = 10000, picks = 300;
    Par_Pick stepped, twin;
    i64 stepped_parallel = 0, twin_parallel = 0;
    for (i64 k = 0; k < picks; k++) {
        Par_Step step;
        const bool parallel = par_step_begin(&step, &stepped, &sim_pool, n, 0) != nullptr;
        if (parallel) std::this_thread::sleep_for(std::chrono::microseconds(200));  // slow
        par_step_end(&step);
        stepped_parallel += parallel;
        const bool p = par_pick(&twin, &sim_pool, n, 0);
        par_pick_note(&twin, n, p, p ? 200000 : 100);
        twin_parallel += p;
    }
    EXPECT_EQ(stepped_parallel, twin_parallel);
    EXPECT_GT(twin_parallel, PAR_PICK_WARM);  // retries came
    const Par_Pick_Class& cl = stepped.cls[0][13];
    EXPECT_LE(cl.picks, (u32)picks);  // the picks since the last look count at the next
    EXPECT_GT(cl.picks + PAR_PICK_QUIET_SAMPLE, (u32)picks);
    EXPECT_LT(cl.at[0][(cl.next[0] + PAR_PICK_KEEP - 1) % PAR_PICK_KEEP], (u32)picks);  // noted now and then
}

void held_range(i64 first, i64 end, i64, i32, void* user) {
    ((std::atomic<i64>*)user)->fetch_add(end - first, std::memory_order_relaxed);
}

// A step picks one form for all its jobs: in its parallel form every job
// runs on the pool (the pool's busy time grows) whatever the job's own
// timings say, and the job's own choice is left as it was; a step inside it
// runs parallel untimed; the serial form hands its jobs no pool.
TEST_F(PoolFixture, StepPicksOneFormForItsJobs) {
    start_pool(3);
    // The machine's state held fixed (crowded, for the whole test): a quiet
    // and a crowded machine keep timings of their own, so a state that
    // changed between two picks would start from untimed forms again.
    sim_pool.crowded_until.store(clock_steady_ns() + 3600000000000ll);
    std::atomic<i64> items{0};
    par_for(&sim_pool, 5000, 100, &items, held_range);  // the job's parallel form, timed
    i64 busy = sim_pool.busy_ns;
    Par_Pick step_pick, inner_pick;
    Par_Step step;
    ASSERT_EQ(par_step_begin(&step, &step_pick, &sim_pool, 5000, 1000), &sim_pool);  // untimed: parallel
    par_for(&sim_pool, 5000, 100, &items, held_range);  // the job alone would now time its serial form
    EXPECT_GT(sim_pool.busy_ns, busy);
    Par_Step inner;
    EXPECT_EQ(par_step_begin(&inner, &inner_pick, &sim_pool, 5000, 1000), &sim_pool);
    par_step_end(&inner);
    par_step_end(&step);
    busy = sim_pool.busy_ns;
    par_for(&sim_pool, 5000, 100, &items, held_range);  // outside: the job's serial form
    EXPECT_EQ(sim_pool.busy_ns, busy);
    // The step's parallel run was timed (its serial form comes next); the
    // inner step's was not (still untimed: parallel).
    EXPECT_EQ(par_step_begin(&inner, &inner_pick, &sim_pool, 5000, 1000), &sim_pool);
    par_step_end(&inner);
    EXPECT_EQ(par_step_begin(&step, &step_pick, &sim_pool, 5000, 1000), nullptr);
    par_for(nullptr, 5000, 100, &items, held_range);
    par_step_end(&step);
    EXPECT_EQ(sim_pool.busy_ns, busy);
    EXPECT_EQ(par_step_begin(&step, &step_pick, &sim_pool, 500, 1000), nullptr);  // too few items
    par_step_end(&step);
    EXPECT_EQ(items.load(), 4 * 5000);
    // A tick step held serial: while it runs no step or job reaches the
    // pool, and none is timed (the step's next pick is still its untimed
    // parallel form); other steps, and no step, are not held.
    Par_Pick fresh_pick;
    sim_pool.serial_steps = 1u << Step_Danger;
    sim_pool.step_now.store(Step_Danger);
    EXPECT_EQ(par_step_begin(&step, &fresh_pick, &sim_pool, 5000, 1000), nullptr);
    par_for(&sim_pool, 5000, 100, &items, held_range);
    par_step_end(&step);
    EXPECT_EQ(sim_pool.busy_ns, busy);
    for (i32 now : {(i32)Step_Danger, (i32)Step_Push, -1}) {
        Par_Pick other_pick;
        sim_pool.step_now.store(now);
        Par_Pick* pick = now == Step_Danger ? &fresh_pick : &other_pick;
        sim_pool.serial_steps = now == Step_Danger ? 0 : 1u << Step_Danger;
        EXPECT_EQ(par_step_begin(&step, pick, &sim_pool, 5000, 1000), &sim_pool) << now;
        par_step_end(&step);
    }
    sim_pool.serial_steps = 0;
    sim_pool.step_now.store(-1);
    EXPECT_EQ(items.load(), 5 * 5000);
}

void nap_range(i64 first, i64 end, i64, i32, void* user) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    ((std::atomic<i64>*)user)->fetch_add(end - first, std::memory_order_relaxed);
}

// The step figures a benchmark reads: chunk time goes to the step running
// now on the threads that ran the chunks, every pick counts its form there,
// a pool thread's wake-up counts only for jobs with chunks, nothing counts
// while the figures are off, and a clear empties them.
TEST_F(PoolFixture, StepFiguresGoToTheRunningStep) {
    start_pool(3);
    sim_pool.crowd_watch = false;  // every pick parallel
    std::atomic<i64> items{0};
    auto work = [](i64 step) {
        i64 ns = 0;
        for (const Thread_Slot& s : sim_pool.slots) ns += s.work_ns[step];
        return ns;
    };
    auto joins = [](i64 step) {
        i64 n = 0;
        for (const Thread_Slot& s : sim_pool.slots) n += s.joins[step];
        return n;
    };
    sim_pool.step_stats = true;
    sim_pool.step_now.store(Step_Push);
    pool_step_begin(&sim_pool);  // an empty job: no wake-up counted
    par_for(&sim_pool, 16, 1, &items, nap_range);
    pool_step_end(&sim_pool);
    EXPECT_GE(work(Step_Push), 16 * 200000);
    EXPECT_EQ(sim_pool.picks_parallel[Step_Push], 1);
    EXPECT_LE(joins(Step_Push), sim_pool.active);
    sim_pool.step_now.store(-1);
    Par_Pick pick;
    Par_Step step;
    Worker_Pool* pool = par_step_begin(&step, &pick, &sim_pool, 16, 1);
    par_for(pool, 16, 1, &items, nap_range);  // inside the step: no pick of its own
    par_step_end(&step);
    EXPECT_GE(work(POOL_STEP_NONE), 16 * 200000);
    EXPECT_EQ(sim_pool.picks_parallel[POOL_STEP_NONE], 1);
    for (i64 k = 0; k < POOL_STEP_STATS; k++) {
        if (k == Step_Push || k == POOL_STEP_NONE) continue;
        EXPECT_EQ(work(k) + joins(k) + sim_pool.picks_parallel[k] + sim_pool.picks_serial[k] + sim_pool.wait_ns[k], 0) << k;
    }
    sim_pool.step_stats = false;
    const i64 before = work(POOL_STEP_NONE);
    par_for(&sim_pool, 16, 1, &items, nap_range);
    EXPECT_EQ(work(POOL_STEP_NONE), before);
    EXPECT_EQ(sim_pool.picks_parallel[POOL_STEP_NONE], 1);
    pool_stats_clear(&sim_pool);
    EXPECT_EQ(work(Step_Push) + work(POOL_STEP_NONE) + joins(Step_Push) + sim_pool.picks_parallel[Step_Push], 0);
    EXPECT_EQ(items.load(), 3 * 16);
}

struct Stall_Job {
    std::atomic<i32> runs[64];
    std::atomic<bool> stalled{false};
};

void stall_range(i64, i64, i64 chunk, i32 worker, void* user) {
    Stall_Job* j = (Stall_Job*)user;
    // One pool thread stops for a long while in its first chunk, as one
    // that the machine took off its core: the others take the rest.
    if (worker == 1 && !j->stalled.exchange(true)) std::this_thread::sleep_for(std::chrono::milliseconds(60));
    else std::this_thread::sleep_for(std::chrono::microseconds(200));  // long enough for the pool to join in
    j->runs[chunk].fetch_add(1, std::memory_order_relaxed);
}

// Every chunk runs exactly once while a thread holding one stalls, with a
// pool of every kind (a pool of more threads than processors included).
TEST_F(PoolFixture, StalledWorkerEveryChunkOnce) {
    for (i64 threads : {2, 4, 7}) {
        for (bool over : {false, true}) {
            start_pool(threads);
            sim_pool.crowd_watch = false;  // every job on the pool
            sim_pool.oversubscribed = over;
            for (int round = 0; round < 3; round++) {
                Stall_Job j;
                for (auto& r : j.runs) r.store(0);
                par_for(&sim_pool, 64 * 50, 50, &j, stall_range);
                for (i64 c = 0; c < 64; c++) EXPECT_EQ(j.runs[c].load(), 1) << threads << " " << over << " " << c;
            }
        }
    }
}

// A side task in parts: each front and tail runs once, each on the thread
// whose run it heads or ends unless another took it over, beside every chunk
// of the job once; finish runs after them all and the callback not at all.
// Without parts (or with the job serial), the callback alone.
struct Side_Job {
    std::atomic<i32> chunk_runs[400];
    std::atomic<i32> part_runs[2 * POOL_SLOTS];
    i64 k = 0;
    bool tails = false;
    i32 callbacks = 0, finishes = 0;
    bool all_in_at_finish = false;
    i64 part_count() const { return tails ? 2 * k : k; }
};

void side_chunk(i64 first, i64 end, i64, i32, void* user) {
    for (i64 c = first; c < end; c++) ((Side_Job*)user)->chunk_runs[c].fetch_add(1);
}

TEST_F(PoolFixture, SidePartsRunOnceEachBesideTheJob) {
    start_pool(4);
    sim_pool.crowd_watch = false;  // the parallel form always
    const i64 threads = sim_pool.active + 1;
    for (i64 items : {3, 40, 400}) {       // runs too short for the tails, and long enough
        for (i64 k : {i64(0), i64(1), threads}) {
            for (bool tails : {false, true}) {
                SCOPED_TRACE(std::to_string(items) + " items, " + std::to_string(k) + " parts" + (tails ? ", tails" : ""));
                Side_Job j;
                for (auto& r : j.chunk_runs) r.store(0);
                for (auto& r : j.part_runs) r.store(0);
                j.k = k;
                j.tails = tails;
                Side_Task side{[](void* u) { ((Side_Job*)u)->callbacks++; }, &j,
                               [](void* u, i64) { return ((Side_Job*)u)->k; },
                               [](void* u, i64 i) { ((Side_Job*)u)->part_runs[i].fetch_add(1); },
                               [](void* u) {
                                   Side_Job* s = (Side_Job*)u;
                                   s->finishes++;
                                   bool all = true;
                                   for (i64 i = 0; i < s->part_count(); i++) all &= s->part_runs[i].load() == 1;
                                   s->all_in_at_finish = all;
                               },
                               tails};
                EXPECT_TRUE(par_for_side(&sim_pool, items, 1, &j, side_chunk, &side));
                for (i64 c = 0; c < items; c++) EXPECT_EQ(j.chunk_runs[c].load(), 1) << c;
                for (i64 i = 0; i < 2 * POOL_SLOTS; i++) EXPECT_EQ(j.part_runs[i].load(), i < j.part_count() ? 1 : 0) << i;
                EXPECT_EQ(j.callbacks, k == 0 ? 1 : 0);
                EXPECT_EQ(j.finishes, k == 0 ? 0 : 1);
                if (k > 0) {
                    EXPECT_TRUE(j.all_in_at_finish);
                }
            }
        }
    }
    sim_pool.crowd_watch = true;
}

// What of the caller's wait past its own last chunk counts as a wait on a
// late thread: more than three of its own chunks' time and 50 us, less the
// one chunk any thread may still be finishing.
TEST(PoolLate, WaitPastTheCallersChunks) {
    struct Case {
        i64 chunks, chunks_ns, wait_ns, late;
    };
    const Case cases[] = {
        {0, 0, 5000000, 0},               // the others took every chunk: no yardstick
        {4, 400000, 0, 0},                // nothing left when the caller was done
        {4, 400000, 350000, 0},           // a dear chunk or a late joiner: 3 chunks and the slack
        {4, 400000, 350001, 250001},      // past that: all but one chunk's time
        {1, 10000, 60000, 0},             // tiny chunks: the slack decides
        {1, 10000, 3000000, 2990000},     // a thread put aside for a scheduler slice
    };
    for (const Case& c : cases)
        EXPECT_EQ(pool_late_wait(c.chunks, c.chunks_ns, c.wait_ns), c.late) << c.chunks << " " << c.chunks_ns << " " << c.wait_ns;
}

// A job that waits on a thread stalled in mid-chunk counts as late, and a
// window whose parallel time went mostly into such waits makes the machine
// crowded, whatever else runs on it.
TEST_F(PoolFixture, StalledWorkerMakesTheMachineCrowded) {
    start_pool(3);
    if (sim_pool.active < 3) GTEST_SKIP() << "fewer processors than the pool";
    sim_pool.crowd_watch = false;  // the pool's path, however the forms time
    // Pool thread 1 stalls only in a job it joined before the others had
    // taken its chunks: try again until it has.
    Stall_Job j;
    i64 late0 = 0;
    for (int round = 0; round < 10 && !j.stalled.load(); round++) {
        sim_pool.window_start = 0;  // the window closes at this job's end
        sim_pool.crowded_until.store(0);
        late0 = sim_pool.late_jobs;
        sim_pool.late_ns = 0;
        par_for(&sim_pool, 64 * 50, 50, &j, stall_range);
    }
    ASSERT_TRUE(j.stalled.load());
    EXPECT_EQ(sim_pool.late_jobs, late0 + 1);
    // The stall less the caller's own share of the chunks, which a busy
    // machine stretches: a third of it at the least.
    EXPECT_GT(sim_pool.late_ns, 20000000);
    EXPECT_GT(sim_pool.crowded_until.load(), clock_steady_ns());
    sim_pool.crowd_watch = true;
    EXPECT_TRUE(pool_crowded(&sim_pool));
    sim_pool.crowded_until.store(0);
}

struct Away_Job {
    std::atomic<i32> runs[64];
    std::atomic<i32> by_caller{0};
    std::atomic<bool> away[POOL_SLOTS];
};

void away_range(i64, i64, i64 chunk, i32 worker, void* user) {
    Away_Job* j = (Away_Job*)user;
    // Every pool thread stops in its first chunk, as ones the machine put
    // aside: what is left of their runs falls to the caller.
    if (worker > 0 && !j->away[worker].exchange(true)) std::this_thread::sleep_for(std::chrono::milliseconds(40));
    if (worker == 0) j->by_caller.fetch_add(1, std::memory_order_relaxed);
    j->runs[chunk].fetch_add(1, std::memory_order_relaxed);
}

// Chunks no thread has started are never left to one held up: with every
// pool thread stalled in a chunk, the caller runs all the others, each once.
TEST_F(PoolFixture, UnclaimedChunksFallToTheCaller) {
    for (i64 threads : {2, 3, 5}) {
        start_pool(threads);
        sim_pool.crowd_watch = false;  // every job on the pool
        for (int round = 0; round < 2; round++) {
            Away_Job j;
            for (auto& r : j.runs) r.store(0);
            for (auto& a : j.away) a.store(false);
            par_for(&sim_pool, 64, 1, &j, away_range);
            i64 stalled = 0;
            for (i64 k = 1; k <= sim_pool.active; k++) stalled += j.away[k].load();
            for (i64 c = 0; c < 64; c++) EXPECT_EQ(j.runs[c].load(), 1) << threads << " " << c;
            EXPECT_EQ(j.by_caller.load(), 64 - stalled) << threads;
        }
    }
}

void brief_range(i64 first, i64 end, i64, i32, void* user) {
    std::this_thread::sleep_for(std::chrono::microseconds(20));
    ((std::atomic<i64>*)user)->fetch_add(end - first, std::memory_order_relaxed);
}

// Idle threads spin only a share of the time they worked: short jobs with
// long gaps between them (serial steps in a half-step) find them asleep, not
// spinning through every gap as a fixed spin would.
TEST_F(PoolFixture, IdleThreadsSpinAShareOfTheirWork) {
    start_pool(3);
    sim_pool.crowd_watch = false;  // every job on the pool
    std::atomic<i64> items{0};
    const int jobs = 40;
    pool_step_begin(&sim_pool);
    for (int k = 0; k < jobs; k++) {
        par_for(&sim_pool, 8, 1, &items, brief_range);
        std::this_thread::sleep_for(std::chrono::microseconds(1000));  // longer than a half-step's longest spin
    }
    pool_step_end(&sim_pool);
    EXPECT_EQ(items.load(), jobs * 8);
    for (i64 k = 1; k <= sim_pool.active; k++) {
        const Thread_Slot& s = sim_pool.slots[k];
        // A thread spinning through the gaps would spin 40 ms. The share
        // allows the first spin and a twenty-fifth of the work; a busy
        // machine that takes a thread off its core while it spins stretches
        // that by milliseconds, so the bound is half the gaps' time.
        EXPECT_LT(s.spun_ns, std::max<i64>(jobs * 1000000 / 2, 300000 + s.worked_ns / 25)) << k;
    }
}

void busy_range(i64 first, i64 end, i64, i32, void* user) {
    // 20 us on the core, not asleep: the work the spin's share is taken of.
    const i64 t0 = clock_steady_ns();
    while (clock_steady_ns() - t0 < 20000) {
    }
    ((std::atomic<i64>*)user)->fetch_add(end - first, std::memory_order_relaxed);
}

// A half-step's start wakes the threads and lends each a short spin for its
// first job; a thread repays it from its work's share before it is lent
// another, so steps whose jobs are too short to earn it (a small crowd) do
// not spin it at every start.
TEST_F(PoolFixture, HalfStepStartsLendSpinWithinTheShare) {
    start_pool(3);
    sim_pool.crowd_watch = false;  // every job on the pool
    std::atomic<i64> items{0};
    const int steps = 200;
    for (int k = 0; k < steps; k++) {
        pool_step_begin(&sim_pool);
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // serial steps before the first job
        par_for(&sim_pool, 8, 1, &items, busy_range);
        pool_step_end(&sim_pool);
        std::this_thread::sleep_for(std::chrono::microseconds(1000));  // the frame between half-steps
    }
    EXPECT_EQ(items.load(), steps * 8);
    for (i64 k = 1; k <= sim_pool.active; k++) {
        const Thread_Slot& s = sim_pool.slots[k];
        // A spin lent at every start would be 50 us each, 10 ms in all; the
        // share allows the first spin, one loan and a twenty-fifth of the
        // work (some 8 ms), about 1 ms. The rest is room for a thread that a
        // busy machine takes off its core while it spins.
        EXPECT_LT(s.spun_ns, 5000000) << k << " worked " << s.worked_ns;
    }
}

// Each job of a half-step learns, by its place among the step's jobs,
// whether the next job lately came soon after it: idle threads spin after
// one that is followed at once, and sleep at once after one that a long
// serial step follows (a spin there would end before the job came, and its
// share of their work is kept for the short gaps). A change of pattern is
// followed within a few half-steps.
TEST_F(PoolFixture, JobsLearnWhetherTheNextComesSoon) {
    start_pool(3);
    sim_pool.crowd_watch = false;  // every job on the pool
    std::atomic<i64> items{0};
    // Whether the threads spin after the job just published.
    auto then_spin = [] { return sim_pool.jobs[sim_pool.generation.load() & 1].then_spin.load(); };
    struct Pattern {
        bool long_after_first;  // a 1 ms serial step between the first two jobs
        bool spin[3];           // then_spin of the three jobs once learned
    };
    const Pattern patterns[] = {
        {true, {false, true, false}},
        {false, {true, true, false}},
        {true, {false, true, false}},
    };
    for (const Pattern& pt : patterns) {
        bool seen[3] = {};
        for (int k = 0; k < 8; k++) {
            pool_step_begin(&sim_pool);
            par_for(&sim_pool, 8, 1, &items, busy_range);
            seen[0] = then_spin();
            if (pt.long_after_first) std::this_thread::sleep_for(std::chrono::microseconds(1000));
            par_for(&sim_pool, 8, 1, &items, busy_range);
            seen[1] = then_spin();
            par_for(&sim_pool, 8, 1, &items, busy_range);  // right after the one before
            seen[2] = then_spin();
            pool_step_end(&sim_pool);
            std::this_thread::sleep_for(std::chrono::microseconds(1000));  // the frame between half-steps
        }
        for (int j = 0; j < 3; j++) EXPECT_EQ(seen[j], pt.spin[j]) << pt.long_after_first << " job " << j;
    }
    EXPECT_EQ(items.load(), 3 * 8 * 3 * 8);
}

struct Run_Job {
    std::mutex lock;
    std::vector<i64> by[2];         // chunks in the order each thread ran them
    std::atomic<bool> held{false};  // the pool thread is inside its first chunk
    i64 n = 0;
};

// Waits (a few seconds at most) until `done` holds.
template <class F>
void wait_for(F&& done) {
    for (int k = 0; k < 5000 && !done(); k++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Holds the calling thread for `us` microseconds: on its core up to 100 us
// (a serial step, without a sleep call's oversleep), else asleep.
void hold_caller_for(i64 us) {
    if (us > 100) {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
        return;
    }
    const i64 t0 = clock_steady_ns();
    while (clock_steady_ns() - t0 < us * 1000) {
    }
}

// A job also learns whether a watcher should wait for the next one: after a
// gap too long for an idle thread's own spin but short enough for one
// thread to wait through on the others' behalf, the watcher waits and the
// rest sleep; after a long serial step nobody waits. So does the empty job
// of a half-step's start, by how soon the step's first job follows it.
TEST_F(PoolFixture, JobsLearnWhetherAWatcherWaitsForTheNext) {
    start_pool(3);
    sim_pool.crowd_watch = false;  // every job on the pool
    if (sim_pool.oversubscribed) GTEST_SKIP() << "one processor: no wake-up job, no watcher";
    std::atomic<i64> items{0};
    auto published = []() -> const Job_Slot& { return sim_pool.jobs[sim_pool.generation.load() & 1]; };
    struct Pattern {
        i64 start_us;      // serial steps before the first job
        i64 gap_us;        // the serial step after it
        bool start_watch;  // the start's then_watch once learned
        bool spin, watch;  // the first job's then_spin and then_watch once learned
    };
    const Pattern patterns[] = {
        // Holds only ever run long, so each short one sits well below its
        // bound and just above the spin's (a busy test machine adds to them).
        {0, 0, true, true, true},
        {0, 65, true, false, true},
        {1000, 1000, false, false, false},
        {20, 0, true, true, true},
    };
    i64 rounds = 0;
    for (const Pattern& pt : patterns) {
        bool start_watch = false, spin = false, watch = false;
        // A short step can only be made long by the machine (a thread put
        // aside by the kernel while it woke the others): a few more rounds
        // of eight then, where a rule that learns wrong fails every one.
        for (int attempt = 0; attempt < 5; attempt++) {
            for (int k = 0; k < 8; k++) {
                pool_step_begin(&sim_pool);
                start_watch = published().then_watch.load();
                hold_caller_for(pt.start_us);
                par_for(&sim_pool, 8, 1, &items, busy_range);
                spin = published().then_spin.load();
                watch = published().then_watch.load();
                hold_caller_for(pt.gap_us);
                par_for(&sim_pool, 8, 1, &items, busy_range);
                pool_step_end(&sim_pool);
                std::this_thread::sleep_for(std::chrono::microseconds(1000));  // the frame between half-steps
                rounds++;
            }
            if (start_watch == pt.start_watch && spin == pt.spin && watch == pt.watch) break;
        }
        EXPECT_EQ(start_watch, pt.start_watch) << pt.start_us;
        EXPECT_EQ(spin, pt.spin) << pt.gap_us;
        EXPECT_EQ(watch, pt.watch) << pt.gap_us;
    }
    EXPECT_EQ(items.load(), rounds * 2 * 8);
}

// Jobs published while a watcher waits (the caller hands it the wake-ups
// of the threads asleep), while it gives up its watch or after it slept:
// every thread joins each of them, and no watch is left handed over once a
// job is done. Outside a half-step the watcher leaves and every thread
// sleeps.
TEST_F(PoolFixture, EveryThreadJoinsAJobAWatcherWasHanded) {
    const i64 threads = 3;
    if (!start_pool_for_all(threads) || sim_pool.oversubscribed) GTEST_SKIP() << "fewer processors than the pool";
    u32 s = 7;
    i64 watched = 0;  // jobs published with a watcher waiting
    std::atomic<i64> items{0};
    pool_step_begin(&sim_pool);
    for (int round = 0; round < 200; round++) {
        par_for(&sim_pool, 8, 1, &items, busy_range);
        // From a gap the watcher waits through to one past its watch.
        const i64 gap_us = xorshift32_next(s) % 500;
        hold_caller_for(gap_us);
        watched += sim_pool.watcher.load() > 0;
        Meet_Job j;
        j.threads = (i32)threads + 1;
        par_for(&sim_pool, threads + 1, 1, &j, meet_range);
        ASSERT_EQ(j.seen.load(), (1ull << (threads + 1)) - 1) << round << " " << gap_us;
        EXPECT_GE(sim_pool.watcher.load(), 0) << round;
    }
    pool_step_end(&sim_pool);
    EXPECT_GT(watched, 0);
    wait_for([] { return sim_pool.watcher.load() == 0 && sim_pool.sleepers.load() == sim_pool.active; });
    EXPECT_EQ(sim_pool.watcher.load(), 0);
    EXPECT_EQ(sim_pool.sleepers.load(), sim_pool.active);
    EXPECT_EQ(items.load(), 200 * 8);
}

// A job whose first pool thread to run a chunk holds it for 2 ms, noting
// the highest watcher seen meanwhile; the other chunks take no time, save
// the caller's first, which waits for the holder (or the caller would run
// every chunk before a thread woke).
struct Last_Out_Job {
    std::atomic<i32> holder{0};
    std::atomic<i32> watched_meanwhile{0};
    std::atomic<i64> watched_before{0};  // the pool's watched_ns() as the holder ends
};

// The pool threads' time as the watcher so far.
i64 watched_ns() {
    i64 ns = 0;
    for (i64 k = 1; k <= sim_pool.active; k++) ns += sim_pool.slots[k].watched_ns;
    return ns;
}

void last_out_range(i64, i64, i64, i32 worker, void* user) {
    Last_Out_Job* j = (Last_Out_Job*)user;
    if (worker == 0) {
        const i64 t0 = clock_steady_ns();
        while (j->holder.load() == 0 && clock_steady_ns() - t0 < 100000000) std::this_thread::yield();
        return;
    }
    i32 none = 0;
    if (!j->holder.compare_exchange_strong(none, worker)) return;
    const i64 t0 = clock_steady_ns();
    i32 seen = 0;
    while (clock_steady_ns() - t0 < 2000000) seen = std::max(seen, sim_pool.watcher.load());
    j->watched_meanwhile.store(seen);
    j->watched_before.store(watched_ns());
}

// Only the last pool thread out of a job watches for the next one: those
// done early leave the watch to one still at work, instead of spinning on
// it until that one ends and takes it from them.
TEST_F(PoolFixture, OnlyTheLastThreadOutOfAJobWatches) {
    const i64 threads = 3;
    if (!start_pool_for_all(threads) || sim_pool.oversubscribed) GTEST_SKIP() << "fewer processors than the pool";
    std::atomic<i64> items{0};
    // Nobody watches while the holder runs, in every round; a thread
    // watches once the job is done, in at least one (a busy machine can put
    // it aside past its watch).
    i64 held = 0, watched_after = 0;
    for (int round = 0; round < 5; round++) {
        pool_step_begin(&sim_pool);
        // A step never timed yet runs its parallel form, and its jobs run on
        // the pool without picks of their own.
        Par_Pick pick;
        Par_Step step;
        ASSERT_NE(par_step_begin(&step, &pick, &sim_pool, 100000, 0), nullptr);
        // Gaps a watcher waits through after every place in the step, so
        // that the held job is watched after too.
        for (int k = 0; k < POOL_GAP_JOBS + 4; k++) {
            par_for(&sim_pool, 8, 1, &items, busy_range);
            hold_caller_for(65);
        }
        Last_Out_Job j;
        par_for(&sim_pool, 8, 1, &j, last_out_range);
        // The holder takes the watch, or a thread woken late for the job
        // and out after it, and gives it up past its longest watch (later
        // where the kernel put it aside).
        for (int k = 0; k < 50 && watched_ns() == j.watched_before.load(); k++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool watched = watched_ns() > j.watched_before.load();
        par_for(&sim_pool, 8, 1, &items, busy_range);
        par_step_end(&step);
        pool_step_end(&sim_pool);
        const i32 holder = j.holder.load();
        if (holder == 0) continue;
        held++;
        EXPECT_LE(j.watched_meanwhile.load(), 0) << round << ": a thread watched while the holder still ran its chunk";
        watched_after += watched;
    }
    EXPECT_GT(held, 0);
    EXPECT_GT(watched_after, 0);
}

void run_range(i64, i64, i64 chunk, i32 worker, void* user) {
    Run_Job* j = (Run_Job*)user;
    if (worker == 1) {
        // The pool thread stays in its first chunk until the caller has run
        // every other one.
        j->held.store(true);
        wait_for([j] {
            std::lock_guard<std::mutex> g(j->lock);
            return (i64)j->by[0].size() == j->n - 1;
        });
    } else if (chunk == 0) {
        wait_for([j] { return j->held.load(); });  // the pool thread holds its first chunk
    }
    std::lock_guard<std::mutex> g(j->lock);
    j->by[worker == 0 ? 0 : 1].push_back(chunk);
}

// Each thread claims a run of neighbouring chunks of its own, front to back;
// one whose run is spent takes the back half of the run with the most left
// and runs it front to back, so even a thread that does another's work walks
// the table in long runs. On two processors a pool runs one thread beside
// the caller: sixteen chunks make the runs 0-7 (the caller's) and 8-15.
TEST_F(PoolFixture, ThreadsClaimRunsOfNeighbouringChunks) {
    cpu_set_t all, two;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "needs two processors";
    CPU_ZERO(&two);
    for (int cpu = 0, k = 0; cpu < CPU_SETSIZE && k < 2; cpu++)
        if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &two), k++;
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    start_pool(2);
    sched_setaffinity(0, sizeof all, &all);
    ASSERT_EQ(sim_pool.active, 1);
    sim_pool.crowd_watch = false;  // every job on the pool
    for (int round = 0; round < 3; round++) {
        Run_Job j;
        j.n = 16;
        par_for(&sim_pool, j.n, 1, &j, run_range);
        EXPECT_EQ(j.by[1], std::vector<i64>{8}) << round;
        // The caller's own run, then halves of what the pool thread left:
        // 12-15 of 9-15, 10-11 of 9-11, then 9.
        EXPECT_EQ(j.by[0], (std::vector<i64>{0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 10, 11, 9})) << round;
    }
}

void tally_range(i64 first, i64 end, i64, i32, void* user) {
    ((std::atomic<i64>*)user)->fetch_add(end - first, std::memory_order_relaxed);
}

// A job on the pool times its parallel form first, then its serial form (the
// pool's busy time grows only for the parallel one), and every form covers
// every item once.
TEST_F(PoolFixture, JobsTimeBothForms) {
    start_pool(3);
    std::atomic<i64> items{0};
    i64 busy = sim_pool.busy_ns;
    par_for(&sim_pool, 5000, 100, &items, tally_range);
    EXPECT_GT(sim_pool.busy_ns, busy);  // nothing timed yet: the pool's form first
    // A later run times the serial form. A quiet and a busy machine keep
    // timings of their own, and the pool may judge the machine busy between
    // two runs, so the serial run need not be the second one: look for it.
    i64 serial_runs = 0;
    for (int k = 0; k < 41; k++) {
        busy = sim_pool.busy_ns;
        par_for(&sim_pool, 5000, 100, &items, tally_range);
        if (sim_pool.busy_ns == busy) serial_runs++;
    }
    EXPECT_GT(serial_runs, 0);
    EXPECT_EQ(items.load(), 42 * 5000);
}

void slow_last_range(i64 first, i64 end, i64 chunk, i32, void* user) {
    // The last chunk outlasts the others, so the caller runs out of chunks
    // and must be woken by whoever finishes it.
    if (chunk == 9) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    ((std::atomic<i64>*)user)->fetch_add(end - first, std::memory_order_relaxed);
}

// A pool larger than the processors beside the caller: only one less than
// the processors take jobs, the rest stay parked (no chunk runs on them)
// and shutdown still ends them; on two processors a pool of three runs as
// one thread beside the caller.
TEST_F(PoolFixture, PoolBeyondTheProcessorsParksTheRest) {
    cpu_set_t all, two;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const i64 cpus = CPU_COUNT(&all);
    CPU_ZERO(&two);
    for (int cpu = 0, k = 0; cpu < CPU_SETSIZE && k < 2; cpu++)
        if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &two), k++;
    for (bool pinned : {false, true}) {
        if (pinned && (cpus < 2 || sched_setaffinity(0, sizeof two, &two) != 0)) continue;
        const i64 n = pinned ? 2 : cpus;
        for (i64 threads : {3, 64}) {
            start_pool(threads);
            EXPECT_EQ(sim_pool.active, n > 1 ? std::min<i64>(sim_pool.threads, n - 1) : sim_pool.threads);
            EXPECT_EQ(sim_pool.oversubscribed, n == 1);
            sim_pool.crowd_watch = false;  // every job on the pool
            i32 most = 0;
            for (int round = 0; round < 20; round++) {
                std::vector<i32> workers;
                EXPECT_EQ(run_ranges(&sim_pool, 20000, 100, &workers), run_ranges(nullptr, 20000, 100));
                most = std::max(most, *std::max_element(workers.begin(), workers.end()));
            }
            EXPECT_LE(most, sim_pool.active) << pinned << " " << threads;
            sim_pool_destroy();
        }
        if (pinned) sched_setaffinity(0, sizeof all, &all);
    }
}

// More threads taking jobs than processors: waiting threads sleep at once,
// the caller included, and every job still covers every item once, in the
// serial form's chunks.
TEST_F(PoolFixture, OversubscribedPoolSleepsWhileItWaits) {
    start_pool(2);
    sim_pool.oversubscribed = true;
    sim_pool.crowd_watch = false;  // every job on the pool
    for (int round = 0; round < 20; round++) {
        std::atomic<i64> items{0};
        par_for(&sim_pool, 1000, 100, &items, slow_last_range);
        EXPECT_EQ(items.load(), 1000);
        EXPECT_EQ(run_ranges(&sim_pool, 100000, 777), run_ranges(nullptr, 100000, 777));
        if (round % 5 == 4) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // threads asleep
    }
    EXPECT_EQ(sim_pool.caller_asleep.load(), 0);
}

TEST_F(PoolFixture, OneWorkerThreadMeansNoPool) {
    start_pool(1);
    EXPECT_FALSE(sim_pool.ready);
    EXPECT_EQ(sim_pool.threads, 0);
    std::vector<i32> workers;
    run_ranges(&sim_pool, 10000, 1000, &workers);
    EXPECT_TRUE(std::all_of(workers.begin(), workers.end(), [](i32 w) { return w == 0; }));
}

void count_range(i64 first, i64 end, i64, i32, void* user) {
    ((std::atomic<i64>*)user)->fetch_add(end - first, std::memory_order_relaxed);
}

// Shutdown right after a job, while pool threads are still looking at the
// cursor for more chunks: a thread that read the shutdown's cursor as an
// exhausted job must still see the quit flag and leave. A hang here trips the
// watchdog (and, failing that, ctest's timeout). The watchdog waits on each
// round, not on all of them, so a slow or loaded machine is not taken for a hang.
TEST_F(PoolFixture, ShutdownWithChunksInFlightNeverHangs) {
    std::atomic<bool> finished{false};
    std::atomic<int> round{0};
    std::thread watchdog([&finished, &round] {
        int seen = -1;
        for (int i = 0; i < 600 && !finished.load(); i++) {
            if (round.load() != seen) seen = round.load(), i = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!finished.load()) {
            std::fprintf(stderr, "pool shutdown hung in round %d\n", round.load());
            std::abort();
        }
    });
    for (; round < 600; round++) {
        start_pool(round % 16 == 0 ? 32 : 2 + round % 7);
        sim_pool.crowd_watch = false;  // every job on the pool
        // Long jobs keep every thread claiming; two-chunk jobs end before
        // most threads have even woken for them.
        i64 count = round % 2 ? 2 : 600;
        std::atomic<i64> items{0};
        if (round % 3 == 0) pool_step_begin(&sim_pool);  // a rousing empty job just before
        par_for(&sim_pool, count, round % 2 ? 1 : 1 + round % 5, &items, count_range);
        EXPECT_EQ(items.load(), count);
        if (round % 4 == 1) pool_step_begin(&sim_pool);  // ... or just before shutdown
        sim_pool_destroy();
    }
    finished.store(true);
    watchdog.join();
}

// The infection pass cuts the table into chunks by the pool's size; the
// infections it lists, and their order, are the same on pools of every size
// as without one, with the zombies bunched in a few chunks of the sorted
// table as an outbreak leaves them.
TEST_F(PoolFixture, InfectionPassSameOnEveryPool) {
    const V2 world{400, 400};
    Params p{};
    std::memset(&p, 0, sizeof p);
    p.infection_touch_radius = 1.5f;
    u32 s = 21;
    for (i64 i = 0; i < 20000; i++) {
        V2 at{(f32)(xorshift32_next(s) % 40000) * 0.01f, (f32)(xorshift32_next(s) % 40000) * 0.01f};
        append_unit(at, Kind::Civilian, 10);
    }
    for (i64 i = 0; i < 1500; i++) {  // a horde in one corner
        V2 at{(f32)(xorshift32_next(s) % 6000) * 0.01f, (f32)(xorshift32_next(s) % 6000) * 0.01f};
        append_unit(at, Kind::Zombie, 10);
    }
    units_recount();
    units_sort_spatial(world);
    hunt_grid_update(world, &p);
    auto scan = [&] {
        units.infections.clear();
        par_dispatch(Dispatch_Infect, &p, world, units.count, nullptr, kind_colors, nullptr);
        std::vector<std::pair<i64, i64>> got;
        for (const Infection& inf : units.infections) got.push_back({inf.zombie, inf.prey});
        return got;
    };
    const auto want = scan();  // no pool
    ASSERT_GT(want.size(), 100u);
    for (i64 threads : {2, 3, 7, 31}) {
        start_pool(threads);
        sim_pool.crowd_watch = false;  // every pass on the pool
        for (int round = 0; round < 3; round++) EXPECT_EQ(scan(), want) << threads;
    }
}

TEST(FieldRowRanges, CoarseRowsOverFineRows) {
    std::vector<i64> map, first, last;
    field_row_ranges(1.0f / 12.0f, 5, 30, 2.0f, &map, &first, &last);
    for (i64 i = 0; i < 30; i++) EXPECT_EQ(map[(size_t)i], i / 6) << i;
    for (i64 r = 0; r < 5; r++) {
        EXPECT_EQ(first[(size_t)r], r * 6);
        EXPECT_EQ(last[(size_t)r], r * 6 + 5);
    }
    // More coarse rows than the fine grid fills: the rest stay empty; rows
    // past the coarse grid fold into its last row.
    field_row_ranges(1.0f / 12.0f, 8, 12, 2.0f, &map, &first, &last);
    EXPECT_EQ(first[2], -1);
    field_row_ranges(1.0f / 12.0f, 2, 30, 2.0f, &map, &first, &last);
    EXPECT_EQ(map[29], 1);
    EXPECT_EQ(last[1], 29);
}

}  // namespace

namespace {

struct BurnTest : PoolFixture {
    Params p{};
    void SetUp() override {
        PoolFixture::SetUp();
        std::memset(&p, 0, sizeof p);
        p.fire_unit_health = 10;
        p.fire_damage_per_second = 2;
        p.corpse_fade_seconds = 7;
        for (Thread_Slot& s : sim_pool.slots) s.burning.clear(), s.spans.clear();
    }
    // Lists the row as burning once per call and applies it.
    bool burn(i64 row, i64 slot = 0) {
        sim_pool.slots[slot].burning = {row};
        sim_pool.slots[slot].spans = {Chunk_Span{0, 0, 0, 0, 1, 0, 0, 0, 0}};
        bool r = par_burning_apply(p, kind_colors);
        sim_pool.slots[slot].burning.clear();
        sim_pool.slots[slot].spans.clear();
        return r;
    }
};

TEST_F(BurnTest, CivilianBurnsDownToItsHealth) {
    struct Case {
        f32 health, dps;
        i64 listings_to_die;  // 0: never within 400
    };
    const Case cases[] = {{10, 2, 150}, {0, 2, 1}, {10, 0, 0}, {10, -3, 0}};
    for (const Case& c : cases) {
        units_reset();
        p.fire_unit_health = c.health;
        p.fire_damage_per_second = c.dps;
        append_unit({1, 1}, Kind::Civilian, 0);
        units_recount();
        i64 died = 0;
        for (i64 k = 1; k <= 400 && !died; k++) {
            if (burn(0)) died = k;
        }
        if (c.listings_to_die == 0) {
            EXPECT_EQ(died, 0) << c.health << " " << c.dps;
            continue;
        }
        EXPECT_NEAR((f64)died, (f64)c.listings_to_die, 1.0) << c.health << " " << c.dps;
        EXPECT_EQ(units.kinds[0], Kind::Corpse);
        EXPECT_EQ(units.hp[0], 7.0f);
        EXPECT_EQ(units.n_civilian, 0);
        EXPECT_EQ(units.n_corpse, 1);
        EXPECT_EQ(units.player_civ_kills, 1);
        EXPECT_FALSE(units.burn_taken.count(units.ids[0]));
    }
}

TEST_F(BurnTest, ZombieKillCredit) {
    append_unit({10, 10}, Kind::Zombie, 5);   // row 0: inside the second patch
    append_unit({30, 10}, Kind::Zombie, 5);   // row 1: 1 m off the first patch's edge
    append_unit({90, 90}, Kind::Zombie, 5);   // row 2: far from both
    units_recount();
    // No credited fire: a plain fire kill.
    burn(2);
    EXPECT_EQ(units.kills[(u8)Kill_Source::Fire], 1);
    EXPECT_EQ(units.n_zombie, 2);
    EXPECT_EQ(units.total_zombie_deaths, 1);

    Hazards& hz = units.hazards;
    hz.time = 1;
    hz.patches.push_back(Haz_Patch{Haz_Kind::Fire, {40, 10}, 9, 0, 5, 41, Kill_Source::Napalm, 0, false});
    hz.patches.push_back(Haz_Patch{Haz_Kind::Fire, {10, 10}, 3, 0, 5, 42, Kill_Source::Fire_Mortar, 0, false});
    hz.credited_fires = 2;
    units.watch_on = true;
    units.watch_id = 42;
    burn(0, 5);
    EXPECT_EQ(units.kills[(u8)Kill_Source::Fire_Mortar], 1);
    EXPECT_EQ(units.unit_kills[42], 1);
    EXPECT_EQ(units.watch_total, 1);
    EXPECT_EQ(units.watch_kills[0].x, 10.0f);
    burn(1);
    EXPECT_EQ(units.kills[(u8)Kill_Source::Napalm], 1);
    EXPECT_EQ(units.unit_kills[41], 1);
    EXPECT_EQ(units.n_zombie, 0);
    EXPECT_EQ(units.n_corpse, 3);
    // A corpse listed again burns like any non-zombie; once it would die it
    // stays as it is, but the pass still reports a change.
    p.fire_unit_health = 0;
    EXPECT_TRUE(burn(1));
    EXPECT_EQ(units.n_corpse, 3);
}

}  // namespace
