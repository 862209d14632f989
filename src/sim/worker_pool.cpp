// Worker pool: thread sizing, lock-free chunk claiming, par_for, the tick's
// two per-unit jobs with their per-thread result gather, and field row ranges.
#include "sim/worker_pool.h"
#include <linux/futex.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include "config/config.h"
#include "platform/clock.h"
#include "platform/crash.h"
#include "platform/files.h"
#include "platform/threads.h"
#include "world/buildings.h"
#include "sim/grids.h"
#include "sim/infection.h"
#include "sim/move_pass.h"
#include "sim/movement.h"
#include "sim/unit_blasts.h"
#include "sim/sim_driver.h"

Worker_Pool sim_pool;

// Sleeps while *word holds `expected` (or until woken; callers look again).
// The kernel call straight away: std::atomic::wait first yields the core a
// dozen times, which on a busy machine hands it to other programs while the
// job we wait for is done.
template <typename T>
static void futex_sleep(std::atomic<T>* word, T expected) {
    static_assert(sizeof(T) == 4 && sizeof(std::atomic<T>) == 4, "a futex word is 32 bits");
    (void)syscall(SYS_futex, (void*)word, FUTEX_WAIT_PRIVATE, (u32)expected, nullptr, nullptr, 0);
}

// Wakes up to `count` threads asleep on *word.
template <typename T>
static void futex_wake(std::atomic<T>* word, i64 count) {
    static_assert(sizeof(T) == 4 && sizeof(std::atomic<T>) == 4, "a futex word is 32 bits");
    (void)syscall(SYS_futex, (void*)word, FUTEX_WAKE_PRIVATE, (int)std::clamp<i64>(count, 1, INT_MAX), nullptr, nullptr, 0);
}

i64 pool_thread_count(i64 worker_threads, i64 logical, i64 physical, bool topology_failed) {
    if (worker_threads >= 1) return worker_threads == 1 ? 0 : std::min<i64>(worker_threads, POOL_MAX_THREADS);
    if (topology_failed || logical <= 0) return 4;
    i64 l = logical, c = physical;
    // Two processors: a pool of two. The simulation thread takes the tick
    // while the frame draws, and the form picks keep a step serial wherever
    // its parallel form does not pay, so the pool costs nothing there; at
    // 300,000 units it is what lifts the tick past real time.
    if (l == 2) return 2;
    if (c >= 1 && l > c) {
        i64 t = c + (l - c) / 2 - 1;
        return t < 2 ? 0 : std::min<i64>(t, POOL_MAX_THREADS);
    }
    if (l <= 4) return l == 1 ? 0 : l - 1;
    return std::min<i64>(l - 2, POOL_MAX_THREADS);
}

// Logical processors we may run on, and the distinct cores behind them.
static bool topology_query(i64* logical, i64* physical) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return false;
    i64 l = 0;
    std::set<std::pair<long, long>> cores;
    bool cores_ok = true;
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
        if (!CPU_ISSET(cpu, &set)) continue;
        l++;
        std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
        std::string core, pkg;
        if (!file_read_all(base + "core_id", &core, 4096) || !file_read_all(base + "physical_package_id", &pkg, 4096)) {
            cores_ok = false;
            continue;
        }
        cores.insert({std::atol(pkg.c_str()), std::atol(core.c_str())});
    }
    *logical = l;
    *physical = cores_ok ? (i64)cores.size() : 0;
    return l > 0;
}

// Best effort: a refused raise is ignored.
static void raise_thread_priority() {
    (void)setpriority(PRIO_PROCESS, (id_t)gettid(), -2);
}

// The scheduler slice the pool's threads, and every thread that publishes
// its jobs, ask for. Where a busy program shares a core, a thread woken for
// a job waits for the other's slice to end (about 3 ms by default) before
// it joins, and a job waits for its last chunk when the kernel has put the
// thread running it aside. A thread in short slices takes the core at once
// when it wakes, and is put aside for less: at 10,000 units beside one busy
// loop per core, threads joined their jobs sooner (350-455 us against
// 410-620 on average), the waits on a thread put aside took 2.9-5.0 ms
// against 5.8-5.9, and seven threads went from about as fast as one to a
// tenth faster. The thread's share of its core is the same.
constexpr i64 POOL_SLICE_NS = 100000;

// Each thread asks for the pool's slice once: a pool thread when it starts,
// any other at the first job it publishes.
static void pool_slice_once() {
    thread_local bool asked = false;
    if (asked) return;
    asked = true;
    (void)thread_short_slice(POOL_SLICE_NS);
}

// How long idle threads spin for the next job before they sleep: the short
// gaps between a tick's jobs, no longer, and never more in all than
// SPIN_SHARE of the time the thread spent on chunks (a spinning thread
// takes a core that the calling thread's serial steps, the frame or other
// programs could use, and its spin is CPU the tick pays for nothing): a
// thread whose jobs are short sleeps soon, and the next job wakes it. On a
// crowded machine threads sleep almost at once.
constexpr i64 SPIN_NS = 50000;
constexpr i64 STEP_SPIN_NS = 300000;  // inside a half-step (pool_step_begin): the most a spin may last
constexpr i64 CROWDED_SPIN_NS = 5000;
constexpr i64 OVERSUBSCRIBED_SPIN_NS = 2000;
constexpr i64 SPIN_SHARE = 25;  // spin at most 1/25 of the time worked
// A gap between jobs up to this long is a short one, worth a spin: a
// thread woken for the job would join it later than that.
constexpr i64 GAP_SHORT_NS = 50000;
// A watcher (Worker_Pool::watcher) waits through a gap that lately was this
// short, and gives up its watch this long after it took it: one spinning
// thread there costs less than the caller's wake-ups it saves.
constexpr i64 WATCH_GAP_NS = 150000;
constexpr i64 WATCH_NS = 300000;
constexpr i64 CROWD_WINDOW_NS = 20000000;
constexpr i64 CROWD_HOLD_NS = 100000000;  // one crowded window keeps the mode this long
// A job waited on a late thread when the caller, past its own last chunk,
// waited more than LATE_CHUNKS of its own chunks' time and LATE_SLACK_NS
// (a thread that joined late or drew a dearer chunk finishes within that;
// one the kernel put aside mid-chunk takes a scheduler slice, milliseconds).
// Past a STALL_SHARE-th of the window's parallel time so spent, the
// machine counts as crowded; so too past a WAIT_SHARE-th of the caller's
// time spent waiting for a core.
constexpr i64 LATE_CHUNKS = 3;
constexpr i64 LATE_SLACK_NS = 50000;
constexpr i64 STALL_SHARE = 8;
constexpr i64 WAIT_SHARE = 10;

// A thread's scheduler figures at its last sample.
struct Sched_Sample {
    i64 at = -1;  // clock time (ns); -1: none yet
    i64 run = 0, wait = 0;
};

// Calling thread: adds what it ran and waited for a core since its last
// sample (at most one sample a millisecond) to the window.
static void crowding_sample(Worker_Pool* p, Sched_Sample* s, i64 now) {
    if (s->at >= 0 && now - s->at < 1000000) return;
    i64 run, wait;
    if (!thread_sched_times(&run, &wait)) return;
    if (s->at >= 0) {
        p->window_run_ns += run - s->run;
        p->window_wait_ns += wait - s->wait;
    }
    *s = Sched_Sample{now, run, wait};
}

// Calling thread: closes a window when it is due.
static void crowding_judge(Worker_Pool* p, i64 now) {
    if (now - p->window_start < CROWD_WINDOW_NS) return;
    p->window_start = now;
    const bool stalled = p->window_stall_ns > 0 && p->window_stall_ns * STALL_SHARE > p->window_par_ns;
    const bool waited = p->window_wait_ns * WAIT_SHARE > p->window_run_ns + p->window_wait_ns;
    p->window_par_ns = p->window_stall_ns = p->window_run_ns = p->window_wait_ns = 0;
    // A crowded window extends the hold; it never shortens one set further out.
    if ((stalled || waited) && p->crowded_until.load(std::memory_order_relaxed) < now + CROWD_HOLD_NS)
        p->crowded_until.store(now + CROWD_HOLD_NS, std::memory_order_relaxed);
}

static bool crowded(const Worker_Pool* p, i64 now) {
    return p->crowd_watch && now < p->crowded_until.load(std::memory_order_relaxed);
}

bool pool_crowded(const Worker_Pool* pool) {
    return pool->ready && crowded(pool, clock_steady_ns());
}

// The step the figures of step_stats go to.
static i64 stat_step(const Worker_Pool* p) {
    i32 s = p->step_now.load(std::memory_order_relaxed);
    return s >= 0 && s < POOL_STEP_NONE ? s : POOL_STEP_NONE;
}

// Counts a pick's form for the step running now (step_stats).
static void stat_pick(Worker_Pool* p, bool parallel) {
    if (!p->step_stats.load(std::memory_order_relaxed)) return;
    (parallel ? p->picks_parallel : p->picks_serial)[stat_step(p)]++;
}

// A pool thread found a new job (step_stats): its wake-up, for the step
// that published it, unless the job is an empty one (pool_step_begin's) or
// was published while the figures were off.
static void join_note(Worker_Pool* p, i32 worker) {
    const u32 g = p->generation.load(std::memory_order_acquire);
    if (p->published_gen.load(std::memory_order_acquire) != g) return;
    Thread_Slot& s = p->slots[worker];
    const i64 step = p->published_step.load(std::memory_order_relaxed);
    s.join_ns[step] += clock_steady_ns() - p->published_at.load(std::memory_order_relaxed);
    s.joins[step]++;
}

void pool_stats_clear(Worker_Pool* pool) {
    for (Thread_Slot& s : pool->slots) {
        std::fill(s.work_ns, s.work_ns + POOL_STEP_STATS, 0);
        std::fill(s.joins, s.joins + POOL_STEP_STATS, 0);
        std::fill(s.join_ns, s.join_ns + POOL_STEP_STATS, 0);
        s.spun_ns = s.worked_ns = s.watched_ns = 0;
    }
    std::fill(pool->wait_ns, pool->wait_ns + POOL_STEP_STATS, 0);
    std::fill(pool->picks_parallel, pool->picks_parallel + POOL_STEP_STATS, 0);
    std::fill(pool->picks_serial, pool->picks_serial + POOL_STEP_STATS, 0);
    pool->late_jobs = pool->late_ns = 0;
}

static i64 pick_class(i64 n) {
    return n <= 1 ? 0 : std::min<i64>(63 - __builtin_clzll((u64)n), PAR_PICK_CLASSES - 1);
}

// A form's runs in a class that its figures go by (ns per item), into v:
// those noted since its last retry began, or else its newest one. Returns
// their count (0: none held).
static i64 pick_runs(const Par_Pick_Class& cl, i64 form, f32 (&v)[PAR_PICK_KEEP]) {
    const i64 held = std::min<i64>(cl.held[form], PAR_PICK_KEEP);
    if (held == 0) return 0;
    const u32 since = cl.since[form];
    i64 n = 0;
    for (i64 k = 0; k < held; k++)
        if (cl.at[form][k] > since) v[n++] = cl.ns[form][k];
    if (n == 0) v[n++] = cl.ns[form][(cl.next[form] + PAR_PICK_KEEP - 1) % PAR_PICK_KEEP];
    return n;
}

// The median of those runs (0: none). Of an even count, the slower middle run.
static f32 pick_median(const Par_Pick_Class& cl, i64 form) {
    f32 v[PAR_PICK_KEEP];
    const i64 n = pick_runs(cl, form, v);
    if (n == 0) return 0;
    // Five at most: sorted in place, in less code than std::sort's.
    for (i64 a = 1; a < n; a++) {
        const f32 x = v[a];
        i64 b = a;
        for (; b > 0 && v[b - 1] > x; b--) v[b] = v[b - 1];
        v[b] = x;
    }
    return v[n / 2];
}

// The mean ns per item of the same runs as pick_median. On a crowded
// machine a form's cost is its mean: a parallel run whose thread was kept
// off its core with a chunk in hand waits a scheduler slice, often ten
// times the step, and a median of five never sees the one run in six that
// does, while the game pays for every one.
static f32 pick_mean(const Par_Pick_Class& cl, i64 form) {
    f32 v[PAR_PICK_KEEP];
    const i64 n = pick_runs(cl, form, v);
    f32 sum = 0;
    for (i64 k = 0; k < n; k++) sum += v[k];
    return n > 0 ? sum / (f32)n : 0;
}

// Whether most of the kept runs of the form `left` (enough to set its
// median), all since its last retry began, are newer than the other form's
// newest run: the two medians then compare runs of different times.
static bool pick_apart(const Par_Pick_Class& cl, i64 left) {
    const i64 taken = 1 - left;
    const i64 held = std::min<i64>(cl.held[left], PAR_PICK_KEEP);
    if (cl.held[taken] == 0) return false;
    const u32 newest = *std::max_element(cl.at[taken], cl.at[taken] + std::min<i64>(cl.held[taken], PAR_PICK_KEEP));
    i64 later = 0;
    for (i64 j = 0; j < held; j++) later += cl.at[left][j] > newest && cl.at[left][j] > cl.since[left];
    return later > PAR_PICK_KEEP / 2;
}

// The fastest of a form's kept runs in a class (ns per item): what the work
// itself costs, as a run can be slowed but never sped up by other programs.
static f32 pick_best(const Par_Pick_Class& cl, i64 form) {
    const i64 held = std::min<i64>(cl.held[form], PAR_PICK_KEEP);
    return held > 0 ? *std::min_element(cl.ns[form], cl.ns[form] + held) : 0;
}

static bool pick_verdict(Par_Pick_Class& cl, u8 r, u32 k, u32* quick);

// A size class without a verdict of its own yet, when a neighbouring class
// (same machine state) has one: the class starts from that one's figures
// instead of the warm-up turns. A crowd whose count grows or shrinks
// through the classes (the horde doubles several times in a battle) would
// otherwise pay the turns' runs of the slower form in every class it
// enters, a run of the whole step each. A neighbour's cost per item is near
// this class's but not its own: each form's figure there (its median, on a
// crowded machine its mean) stands in only until the class has runs of
// that form since its start (pick_runs; runs it already has are kept), and
// the slower form is retried as soon as after a first verdict. Without
// such a neighbour, the same class in the other machine state lends its
// verdict alike: on a quiet machine one late thread can make a window
// crowded for a few ticks, and the turns there would run the move pass
// serially three times, 11 ms each at 300,000 units on seven threads (the
// same on the way back, when the crowding came before the quiet turns were
// done); on a machine that got busy, the turns' three runs of a form now
// slower become one.
static void pick_seed(Par_Pick* pick, u8 r, i64 c) {
    const Par_Pick_Class* from = nullptr;
    for (const i64 d : {c - 1, c + 1})
        if (!from && d >= 0 && d < PAR_PICK_CLASSES && pick->cls[r][d].retry_at != 0) from = &pick->cls[r][d];
    if (!from && pick->cls[1 - r][c].retry_at != 0) from = &pick->cls[1 - r][c];
    if (!from) return;
    Par_Pick_Class& cl = pick->cls[r][c];
    for (i64 form = 0; form < 2; form++) {
        // The class's own runs fill its first slots (fewer than the turns
        // need, so none has wrapped round): the lent figure fills the rest.
        const f32 figure = r == 1 ? pick_mean(*from, form) : pick_median(*from, form);
        for (i64 k = cl.held[form]; k < PAR_PICK_KEEP; k++) cl.ns[form][k] = figure, cl.at[form][k] = 0;
        cl.held[form] = std::max(cl.held[form], from->held[form]);
    }
    cl.choice = from->choice;
}

// par_pick at clock time `now`, after `skipped` picks of the same class and
// machine state that kept its serial verdict without a look (quick picks,
// par_step_begin); *state: the machine's state it picked in (the timings
// its run is noted with); *quick set: how many picks after this one may
// keep its serial form untimed without a look (left as it is otherwise).
static bool pick_at(Par_Pick* pick, const Worker_Pool* pool, i64 n, i64 min_items, i64 now, u8* state,
                    u32 skipped, u32* quick) {
    if (!pool->ready || n < min_items) return false;
    if (!pool->crowd_watch) return true;
    const u8 r = *state = crowded(pool, now) ? 1 : 0;
    const i64 c = pick_class(n);
    Par_Pick_Class& cl = pick->cls[r][c];
    if (cl.retry_at == 0 && (cl.held[0] < PAR_PICK_WARM || cl.held[1] < PAR_PICK_WARM)) pick_seed(pick, r, c);
    cl.picks += skipped;
    const u32 k = cl.picks++;
    const u8 ns = cl.held[0], np = cl.held[1];
    if (np == 0) return true;
    if (ns == 0) return false;
    // On a crowded machine a step that its serial runs show to be small
    // keeps to that form from its first run on, without the warm-up turns:
    // each parallel turn risks a thread kept off its core with a chunk.
    if (r == 1 && pick_best(cl, 0) * (f32)n < PAR_PICK_CROWDED_SMALL_NS) {
        *quick = PAR_PICK_CROWDED_SAMPLE - 1;
        return false;
    }
    // Until each form has PAR_PICK_WARM runs they take turns: a form's first
    // run is often its coldest (threads waking, pages first touched, other
    // programs starting), and one such run must not decide.
    if (ns < PAR_PICK_WARM || np < PAR_PICK_WARM) return np <= ns;
    return pick_verdict(cl, r, k, quick);
}

// The verdict of a pick once both forms are warm, in machine state r, at
// the class's k-th pick. Out of line: the few instructions before it are
// all that most picks of a small step run, and their code is out of cache
// after the move pass, so it should be short.
[[gnu::noinline]] static bool pick_verdict(Par_Pick_Class& cl, u8 r, u32 k, u32* quick) {
    const f32 serial = r == 1 ? pick_mean(cl, 0) : pick_median(cl, 0);
    const f32 parallel = r == 1 ? pick_mean(cl, 1) : pick_median(cl, 1);
    u8& choice = cl.choice;
    const u8 was = choice;
    if (choice) choice = parallel < serial;
    else choice = parallel < serial * (1.0f - (r == 1 ? PAR_PICK_CROWDED_MARGIN : PAR_PICK_MARGIN));
    // The last parallel run's spread rules the serial form out (quiet machine
    // only: par_pick_spread).
    const bool sure = r == 0 && cl.spread >= PAR_PICK_SURE_SPREAD;
    // Nor does the choice leave the parallel form for a few slow runs then
    // (on the bundled city on seven threads, a move pass of 12 ms against 0.7
    // each time).
    if (was && !choice && sure) choice = 1;
    const bool faster = choice != 0;
    // The slower form's retries cost what it loses: one many times slower
    // (the pool on a crowded machine) is tried again that many times less
    // often; and soon after the turns end, when the verdict rests on few
    // runs, more often. A change of choice on a retry's runs keeps the
    // schedule: on a noisy machine a retry that won by luck would otherwise
    // bring the next ones close again, and again.
    // Retries of the serial form are spaced by the square of the ratio: the
    // parallel form runs at every pick, so a machine that got busier shows
    // in its own runs at once; the serial form's figure goes stale only if
    // that form itself got cheaper. At 300,000 units on seven threads the
    // move pass's serial run costs five parallel ones.
    const f32 ratio = faster ? serial / parallel : parallel / serial;
    const f32 weight = faster ? std::clamp(ratio * ratio, 1.0f, (f32)PAR_PICK_SERIAL_BACKOFF)
                              : std::clamp(ratio, 1.0f, (f32)PAR_PICK_BACKOFF);
    u8& retries = cl.retries;
    u32& due = cl.retry_at;
    auto gap = [&] {
        const u32 base = retries < 8 ? std::min<u32>(PAR_PICK_FIRST << retries, PAR_PICK_RETRY) : PAR_PICK_RETRY;
        return std::max<u32>(1, (u32)((f32)base * weight));
    };
    // The choice changes between retries, not on a retry's runs: the form
    // that ran got slower, so the work or the machine changed (a battle's
    // first ticks, before its crowd is sorted, cost both forms several times
    // what later ones do). The form left has only runs of that time, the one
    // taken only runs of before it: a new verdict on thin evidence, tested
    // again soon as the first one is. Otherwise the form left keeps the runs
    // of that time until its next retry, up to PAR_PICK_RETRY picks on and
    // long after the work is back to what it was. Not on a crowded machine:
    // there such changes are mostly runs kept off their cores (at a load of
    // ten on two cores, about 200 in a BM_TickSteps run against none), and
    // retries that soon, of a form up to PAR_PICK_BACKOFF times slower, cost
    // more than the choices they mend.
    if (r == 0 && choice != was && due != 0 && k < due && pick_apart(cl, was)) {
        retries = 0;
        due = k + gap();
    }
    if (due == 0) due = k + gap();
    if (k < due) {
        // A serial verdict holds until the retry unless new runs change it:
        // picks up to then may keep it with a look at one run in
        // PAR_PICK_QUIET_SAMPLE (a step that got slower shows it that many
        // picks later at most).
        if (!faster) *quick = std::min<u32>(r == 1 ? PAR_PICK_CROWDED_SAMPLE - 1 : PAR_PICK_QUIET_SAMPLE - 1, due - k - 1);
        return faster;
    }
    if (retries < 255) retries++;
    due = k + gap();
    if (faster && sure) return true;  // the retry is skipped
    cl.since[faster ? 0 : 1] = k;
    return !faster;
}

bool par_pick(Par_Pick* pick, const Worker_Pool* pool, i64 n, i64 min_items) {
    u32 quick = 0;
    return pick_at(pick, pool, n, min_items, clock_steady_ns(), &pick->crowded, 0, &quick);
}

// Notes a run's time in the timings of the machine state it was picked in.
static void note_in(Par_Pick* pick, u8 state, i64 n, bool parallel, i64 ns) {
    if (n < 1) return;
    const i64 form = parallel ? 1 : 0;
    Par_Pick_Class& cl = pick->cls[state][pick_class(n)];
    u8& at = cl.next[form];
    cl.ns[form][at] = std::max((f32)ns / (f32)n, 1e-3f);
    cl.at[form][at] = cl.picks;
    at = (u8)((at + 1) % PAR_PICK_KEEP);
    if (cl.held[form] < PAR_PICK_KEEP) cl.held[form]++;
}

void par_pick_note(Par_Pick* pick, i64 n, bool parallel, i64 ns) { note_in(pick, pick->crowded, n, parallel, ns); }

void par_pick_spread(Par_Pick* pick, i64 n, f32 spread) {
    if (n >= 1) pick->cls[pick->crowded][pick_class(n)].spread = std::isfinite(spread) ? spread : 0.0f;
}

i64 pool_job_work_ns(const Worker_Pool* pool) {
    const u64 gen = (u64)pool->cursor.load(std::memory_order_relaxed) >> 32 & 0xFFFFFF;
    i64 work = pool->caller_claim_ns;
    for (i64 k = 1; k <= pool->active; k++) {
        const u64 w = pool->slots[k].last_job.load(std::memory_order_relaxed);
        if (w >> 40 == gen) work += (i64)(w & ((1ull << 40) - 1));
    }
    return work;
}

void beside_begin(Beside_Pick* b, const Worker_Pool* pool, i64 n) {
    b->n = n;
    b->beside = par_pick(&b->pick, pool, n, 0);
    b->pending = true;
    b->ran = false;
    b->job_ns = 0;
}

void beside_note(Beside_Pick* b, i64 step_ns) {
    if (b->pending && b->ran) par_pick_note(&b->pick, b->n, b->beside, b->job_ns + step_ns);
    b->pending = false;
}

// Runs one claimed chunk and counts it done; whoever finishes the job's last
// chunk wakes a sleeping caller.
static void chunk_run(Worker_Pool* p, Job_Slot& job, i64 c, i32 worker) {
    i64 chunk = job.chunk.load(std::memory_order_relaxed);
    i64 count = job.count.load(std::memory_order_relaxed);
    i64 first = c * chunk;
    i64 end = std::min(first + chunk, count);
    if (p->step_stats.load(std::memory_order_relaxed)) {
        i64 t0 = clock_steady_ns();
        job.callback.load(std::memory_order_relaxed)(first, end, c, worker, job.user.load(std::memory_order_relaxed));
        p->slots[worker].work_ns[stat_step(p)] += clock_steady_ns() - t0;
    } else {
        job.callback.load(std::memory_order_relaxed)(first, end, c, worker, job.user.load(std::memory_order_relaxed));
    }
    if (worker == 0) p->caller_chunks++;
    i64 finished = p->done.fetch_add(1, std::memory_order_seq_cst) + 1;
    if (finished == job.chunks.load(std::memory_order_relaxed) && p->caller_asleep.load(std::memory_order_seq_cst) &&
        p->caller_asleep.exchange(0, std::memory_order_seq_cst))
        futex_wake(&p->caller_asleep, 1);
}

constexpr u64 RUN_FIELD = 0xFFFFF;
static u64 run_tag(u32 gen) { return (u64)(gen & 0xFFFFFF) << 40; }
static u64 run_pack(u32 gen, i64 next, i64 end) { return run_tag(gen) | (u64)next << 20 | (u64)end; }
static bool run_of(u64 w, u64 tag) { return (w & ~((1ull << 40) - 1)) == tag; }
static i64 run_next(u64 w) { return (i64)((w >> 20) & RUN_FIELD); }
static i64 run_end(u64 w) { return (i64)(w & RUN_FIELD); }

// A job in runs (generation gen, `runs` runs): this thread's own run front
// to back; when it is spent, the back half of whichever run has the most
// left becomes its run, until none has any. A word tagged with another
// generation belongs to a job that is over: nothing of this one is left.
static void claim_runs(Worker_Pool* p, Job_Slot& job, u32 gen, i64 runs, i32 worker) {
    const u64 tag = run_tag(gen);
    if (worker >= runs) return;
    std::atomic<u64>& own = p->runs[worker].w;
    for (;;) {
        u64 w = own.load(std::memory_order_acquire);
        while (run_of(w, tag) && run_next(w) < run_end(w)) {
            if (own.compare_exchange_weak(w, w + (1ull << 20), std::memory_order_acq_rel, std::memory_order_acquire)) {
                chunk_run(p, job, run_next(w), worker);
                w = own.load(std::memory_order_acquire);
            }
        }
        if (!run_of(w, tag)) return;
        // Only this thread changes its own spent word (thieves take from
        // runs with chunks left), so the stolen half can be stored into it.
        for (;;) {
            i64 most = 0, at = -1;
            u64 seen = 0;
            for (i64 k = 0; k < runs; k++) {
                u64 v = p->runs[k].w.load(std::memory_order_acquire);
                if (!run_of(v, tag)) return;
                i64 left = run_end(v) - run_next(v);
                if (left > most) most = left, at = k, seen = v;
            }
            if (at < 0) return;
            const i64 take = (most + 1) / 2;
            if (p->runs[at].w.compare_exchange_strong(seen, seen - (u64)take, std::memory_order_acq_rel,
                                                       std::memory_order_acquire)) {
                own.store(run_pack(gen, run_end(seen) - take, run_end(seen)), std::memory_order_release);
                break;
            }
        }
    }
}

// Claims chunks of the current job until its cursor passes the chunk count.
// Returns the generation seen last.
static u32 claim_chunks(Worker_Pool* p, i32 worker) {
    for (;;) {
        i64 cur = p->cursor.load(std::memory_order_acquire);
        u32 gen = (u32)((u64)cur >> 32);
        Job_Slot& job = p->jobs[gen & 1];
        if (i64 runs = job.runs.load(std::memory_order_relaxed); runs > 0) {
            claim_runs(p, job, gen, runs, worker);
            return gen;
        }
        i64 c = cur & 0xFFFFFFFFll;
        if (c >= job.chunks.load(std::memory_order_relaxed)) return gen;
        if (!p->cursor.compare_exchange_weak(cur, cur + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) continue;
        if (const i32* order = job.order.load(std::memory_order_relaxed)) c = order[c];
        chunk_run(p, job, c, worker);
    }
}

void sim_thread_started() {
    if (crash_installed()) crash_thread_attach();
}

// A thread back from sleep wakes up to two more of those the publisher
// wanted woken, before it claims: the wake-ups spread as a tree, and the
// publisher pays for one.
static void pass_wake_on(Worker_Pool* p) {
    for (int k = 0; k < 2; k++)
        if (p->wake_left.fetch_sub(1, std::memory_order_relaxed) > 0) futex_wake(&p->generation, 1);
}

// Wakes threads enough for the chunks a job of n leaves the caller (every
// one for an empty job: it wakes them for what follows): one here, and each
// woken thread passes the wake on (pass_wake_on). A thread that is still
// spinning is not counted and needs none.
static void wake_sleepers(Worker_Pool* p, i64 n) {
    const i64 asleep = p->sleepers.load();
    const i64 wanted = n > 0 ? std::min(asleep, n - 1) : asleep;
    if (wanted > 0) {
        p->wake_left.store(wanted - 1, std::memory_order_relaxed);
        futex_wake(&p->generation, 1);
    }
}

// Thread k, the last pool thread out of a job, takes the watch after its
// part, from the thread that had it (one that was last out for a while: a
// thread woken late for the job, say; the one nearer the job's end
// watches), unless the next job is already handed to that one.
static bool watch_take(Worker_Pool* p, i32 k) {
    i32 w = p->watcher.load(std::memory_order_seq_cst);
    while (w >= 0)
        if (p->watcher.compare_exchange_weak(w, k, std::memory_order_seq_cst)) return true;
    return false;
}

// A watcher that found a new job: when the caller handed it the wake-ups,
// it wakes the sleepers the job wants before it claims.
static void watch_end(Worker_Pool* p, i32 k) {
    i32 mine = k;
    if (p->watcher.compare_exchange_strong(mine, 0, std::memory_order_seq_cst) || mine != -k) return;
    const u32 g = p->generation.load(std::memory_order_acquire);
    p->watcher.store(0, std::memory_order_seq_cst);
    wake_sleepers(p, p->jobs[g & 1].chunks.load(std::memory_order_relaxed));
    pass_wake_on(p);
}

static void pool_worker_proc(Worker_Pool* p, i32 k) {
    if (k > p->active) {
        // Parked: no job reaches this thread, only the shutdown.
        while (!p->quit.load(std::memory_order_acquire)) futex_sleep<u32>(&p->parked, 0);
        return;
    }
    u32 seen = 0;
    Thread_Slot& slot = p->slots[k];
    // What this thread may still spin: a share of the time it worked, up to
    // one long spin's worth.
    i64 credit = STEP_SPIN_NS;
    // Spin lent at half-step starts beyond the credit, repaid from the next
    // work's share before the thread may spin on it: the lending holds the
    // spin to its share where jobs are too short to earn it.
    i64 owed = 0;
    // Whether the next job lately came soon after the last one: if not, the
    // thread sleeps at once and keeps its credit for the short gaps.
    bool then_spin = true;
    // No other pool thread was claiming when this one's part of its last
    // job ended (a thread not yet in any job has none).
    bool last_out = false;
    for (;;) {
        i64 spin_from = clock_steady_ns();
        u32 spins = 0;
        // A thread out of a job after the next one came has nothing to watch for.
        bool watching = !p->oversubscribed && last_out && p->in_step.load(std::memory_order_relaxed) &&
                        p->jobs[seen & 1].then_watch.load(std::memory_order_relaxed) &&
                        p->generation.load(std::memory_order_relaxed) == seen && watch_take(p, k);
        while (p->generation.load(std::memory_order_acquire) == seen) {
            cpu_pause();
            if ((++spins & 31) != 0) continue;
            i64 t = clock_steady_ns();
            if (watching) {
                const i32 w = p->watcher.load(std::memory_order_relaxed);
                if (w == -k) continue;  // handed the next job: it is on its way
                if (w == k && t - spin_from <= WATCH_NS && p->in_step.load(std::memory_order_relaxed) && !crowded(p, t))
                    continue;
                i32 mine = k;
                if (w == k && !p->watcher.compare_exchange_strong(mine, 0, std::memory_order_seq_cst)) continue;
                watching = false;  // given up, or taken by a thread done later
                slot.watched_ns += t - spin_from;
            }
            const i64 limit = p->oversubscribed ? OVERSUBSCRIBED_SPIN_NS
                              : crowded(p, t)   ? CROWDED_SPIN_NS
                              : !then_spin      ? 0
                                                : std::min(credit, p->in_step.load(std::memory_order_relaxed) ? STEP_SPIN_NS : SPIN_NS);
            if (t - spin_from <= limit) continue;
            credit -= t - spin_from;
            slot.spun_ns += t - spin_from;
            p->sleepers.fetch_add(1);
            futex_sleep(&p->generation, seen);
            p->sleepers.fetch_sub(1);
            pass_wake_on(p);
            then_spin = true;
            spin_from = clock_steady_ns();
        }
        const i64 found = clock_steady_ns();
        credit -= found - spin_from;
        slot.spun_ns += found - spin_from;
        if (watching) {
            slot.watched_ns += found - spin_from;
            watch_end(p, k);
        }
        if (p->quit.load(std::memory_order_acquire)) return;
        if (p->step_stats.load(std::memory_order_relaxed)) join_note(p, k);
        p->claiming.fetch_add(1, std::memory_order_seq_cst);
        seen = claim_chunks(p, k);
        last_out = p->claiming.fetch_sub(1, std::memory_order_seq_cst) == 1;
        then_spin = p->jobs[seen & 1].then_spin.load(std::memory_order_relaxed);
        const i64 worked = clock_steady_ns() - found;
        slot.worked_ns += worked;
        const bool empty = p->jobs[seen & 1].chunks.load(std::memory_order_relaxed) == 0;
        if (!empty)
            slot.last_job.store((u64)(seen & 0xFFFFFF) << 40 | (u64)std::min<i64>(worked, (1ll << 40) - 1),
                                std::memory_order_relaxed);
        credit = std::clamp<i64>(credit + worked / SPIN_SHARE, 0, STEP_SPIN_NS);
        const i64 repaid = std::min(owed, credit);
        credit -= repaid;
        owed -= repaid;
        // An empty job is a half-step's start (pool_step_begin), whose first
        // job follows within microseconds: a thread it woke waits for that
        // one spinning, or it would sleep again and need a second wake-up;
        // the spin is lent to a thread that owes none.
        if (empty && owed == 0 && credit < SPIN_NS) {
            owed = SPIN_NS - credit;
            credit = SPIN_NS;
        }
        // Shutdown publishes an empty job as the last generation. A thread
        // that checked quit before it and then read that job's cursor here
        // now has it as `seen`, and the generation never moves again: leave
        // at once. quit is stored before that cursor, so it is visible here.
        if (p->quit.load(std::memory_order_acquire)) return;
    }
}

// A job with chunks is about to be published: notes whether it came soon
// after the last job ended, under that job's step and place, and returns
// whether the job after this one lately came soon (two of the last four);
// *then_watch: the same for a watcher's gap. Notes too how soon it came
// after an empty job before it.
static bool gap_learn(Worker_Pool* p, bool* then_watch) {
    const i32 st = (i32)stat_step(p);
    const i64 now = clock_steady_ns();
    if (p->wake_from > 0) {
        u8& watch = p->wake_watch[p->wake_step];
        watch = (u8)(watch << 1 | (now - p->wake_from < WATCH_GAP_NS ? 1 : 0));
        p->wake_from = 0;
    }
    if (p->gap_from > 0 && p->gap_step >= 0) {
        const i64 gap = now - p->gap_from;
        u8& bits = p->gap_short[p->gap_step][p->gap_job];
        bits = (u8)(bits << 1 | (gap < GAP_SHORT_NS ? 1 : 0));
        u8& watch = p->gap_watch[p->gap_step][p->gap_job];
        watch = (u8)(watch << 1 | (gap < WATCH_GAP_NS ? 1 : 0));
    }
    p->gap_job = st == p->gap_step && !p->gap_restart ? (i32)std::min<i64>(p->gap_job + 1, POOL_GAP_JOBS - 1) : 0;
    p->gap_step = st;
    p->gap_restart = false;
    p->gap_from = 0;
    *then_watch = __builtin_popcount(p->gap_watch[st][p->gap_job] & 15u) >= 2;
    return __builtin_popcount(p->gap_short[st][p->gap_job] & 15u) >= 2;
}

// How many runs a job of n chunks is claimed in (0: from the cursor).
static i64 job_runs(const Worker_Pool* p, i64 n, const i32* order) {
    return !order && n >= 2 && n <= RUN_MAX_CHUNKS ? pool_takers(p) : 0;
}

// Publishes a job as the next generation and wakes sleeping threads. Its
// chunks are claimed in runs, one run of neighbouring chunks per thread that
// takes jobs, unless a claim order is given (then from the cursor, in that
// order). In runs a thread's chunks lie side by side in the sorted table, so
// the grid cells and deposits one chunk leaves in its core's cache serve
// the next, and two threads seldom write the same cache lines at once; from
// one cursor the threads take neighbouring chunks by turns.
static void pool_publish(Worker_Pool* p, Par_Callback cb, void* user, i64 count, i64 chunk, i64 n,
                         const i32* order = nullptr) {
    pool_slice_once();
    u32 g = (u32)((u64)p->cursor.load(std::memory_order_relaxed) >> 32) + 1;
    Job_Slot& job = p->jobs[g & 1];
    bool then_spin = true, then_watch;
    if (n == 0) {
        p->wake_from = clock_steady_ns();
        p->wake_step = (i32)stat_step(p);
        then_watch = __builtin_popcount(p->wake_watch[p->wake_step] & 15u) >= 2;
    } else {
        then_spin = gap_learn(p, &then_watch);
    }
    job.then_spin.store(then_spin, std::memory_order_relaxed);
    job.then_watch.store(then_watch, std::memory_order_relaxed);
    const i64 runs = job_runs(p, n, order);
    for (i64 k = 0; k < runs; k++) p->runs[k].w.store(run_pack(g, n * k / runs, n * (k + 1) / runs), std::memory_order_relaxed);
    job.runs.store((i32)runs, std::memory_order_relaxed);
    job.callback.store(cb, std::memory_order_relaxed);
    job.user.store(user, std::memory_order_relaxed);
    job.count.store(count, std::memory_order_relaxed);
    job.chunk.store(chunk, std::memory_order_relaxed);
    job.chunks.store(n, std::memory_order_relaxed);
    job.order.store(order, std::memory_order_relaxed);
    p->done.store(0, std::memory_order_release);
    p->cursor.store((i64)((u64)g << 32), std::memory_order_release);
    if (n > 0 && p->step_stats.load(std::memory_order_relaxed)) {
        p->published_at.store(clock_steady_ns(), std::memory_order_relaxed);
        p->published_step.store((i32)stat_step(p), std::memory_order_relaxed);
        p->published_gen.store(g, std::memory_order_release);
    }
    // A watcher takes the wake-ups; it cannot give up its watch once handed
    // the job, so it will see it.
    i32 w = p->watcher.load(std::memory_order_seq_cst);
    bool handed = false;
    while (w > 0 && !(handed = p->watcher.compare_exchange_weak(w, -w, std::memory_order_seq_cst))) {
    }
    p->generation.exchange(g);
    if (!handed) wake_sleepers(p, n);
}

// The calling thread's scheduler figures at its last sample.
static thread_local Sched_Sample caller_sample;

i64 pool_late_wait(i64 chunks, i64 chunks_ns, i64 wait_ns) {
    if (chunks < 1) return 0;  // the others took every chunk: no yardstick
    const i64 chunk_ns = chunks_ns / chunks;
    return wait_ns > LATE_CHUNKS * chunk_ns + LATE_SLACK_NS ? wait_ns - chunk_ns : 0;
}

// An empty job: sleeping threads wake, find nothing to claim and spin for
// the first real one; spinning ones start their spin afresh. Not where
// threads outnumber the processors or the machine is crowded: there they
// sleep soon anyway.
static void publish_wake(Worker_Pool* p) {
    if (!p->oversubscribed && !crowded(p, clock_steady_ns())) pool_publish(p, nullptr, nullptr, 0, 1, 0);
}

void pool_step_begin(Worker_Pool* p) {
    if (!p->ready) return;
    p->in_step.store(true, std::memory_order_relaxed);
    p->gap_restart = true;
    publish_wake(p);
}

void pool_wake(Worker_Pool* p) {
    if (p->ready && p->sleepers.load(std::memory_order_relaxed) > 0) publish_wake(p);
}

void pool_step_end(Worker_Pool* p) {
    const i64 now = clock_steady_ns();
    // The caller's own waits count too: with every step kept serial no job
    // reaches the pool, and a machine still crowded must not be judged quiet
    // for want of figures (it would wake the pool for every half-step again).
    if (p->ready) {
        crowding_sample(p, &caller_sample, now);
        crowding_judge(p, now);
    }
    p->in_step.store(false, std::memory_order_relaxed);
}

// The calling thread helps, then waits for chunks other threads still hold.
// With more threads than processors, or on a crowded machine, the holder of
// the last chunk may be waiting for a core (this one, perhaps): after a short
// spin the caller sleeps until the last chunk is done, and whoever finishes
// it wakes the caller. A caller that yielded instead would stand behind other
// programs for a whole time slice after the job was done.
// The wait past the caller's own last chunk is what tells a late thread:
// measured against the caller's own chunks (pool_late_wait), it goes to the
// crowding window.
static void pool_finish(Worker_Pool* p, i64 n, i64 t0) {
    const i64 chunks0 = p->caller_chunks;
    const i64 claim0 = clock_steady_ns();
    claim_chunks(p, 0);
    const i64 claimed = clock_steady_ns();
    p->caller_claim_ns = claimed - claim0;
    const bool stats = p->step_stats.load(std::memory_order_relaxed);
    u32 spins = 0;
    u32 spin_mask = p->oversubscribed ? 63 : crowded(p, claimed) ? 1023 : 0;
    for (i64 d = p->done.load(std::memory_order_acquire); d < n; d = p->done.load(std::memory_order_acquire)) {
        cpu_pause();
        ++spins;
        if (spin_mask == 0) {
            // Not crowded when the job began: spin, but look again now and then.
            if ((spins & 255) == 0 && crowded(p, clock_steady_ns())) spin_mask = 1023;
            continue;
        }
        if ((spins & spin_mask) != 0) continue;
        p->caller_asleep.store(1, std::memory_order_seq_cst);
        d = p->done.load(std::memory_order_seq_cst);
        if (d < n) futex_sleep<i32>(&p->caller_asleep, 1);
        p->caller_asleep.store(0, std::memory_order_relaxed);
    }
    i64 now = clock_steady_ns();
    if (stats) p->wait_ns[stat_step(p)] += now - claimed;
    const i64 late = pool_late_wait(p->caller_chunks - chunks0, claimed - claim0, now - claimed);
    if (late > 0) {
        p->late_jobs++;
        p->late_ns += late;
        p->window_stall_ns += late;
    }
    p->window_par_ns += now - t0;
    crowding_sample(p, &caller_sample, now);
    crowding_judge(p, now);
    p->busy_ns += now - t0;
    p->gap_from = now;
}

// The form picks of the jobs this thread has run on the pool, one per
// callback (a job's cost per item is its callback's); per thread, so the
// frame thread and the simulation thread never share one.
// Timings taken on an earlier pool (another size) are dropped when a pool is made.
struct Job_Pick {
    Par_Callback callback;
    u32 made;
    Par_Pick pick;
};
static thread_local std::vector<Job_Pick> job_picks;
static std::atomic<u32> pools_made{0};

static Par_Pick* job_pick_of(Par_Callback callback) {
    const u32 made = pools_made.load(std::memory_order_relaxed);
    for (Job_Pick& j : job_picks)
        if (j.callback == callback) {
            if (j.made != made) j.made = made, j.pick = Par_Pick{};
            return &j.pick;
        }
    job_picks.push_back(Job_Pick{callback, made, {}});
    return &job_picks.back().pick;
}

// Steps in their parallel form on this thread (par_step_begin).
static thread_local i32 steps_held = 0;

// The tick step running now is held to its serial form.
static bool step_held_serial(const Worker_Pool* p) {
    if (p->serial_steps == 0) return false;
    i32 s = p->step_now.load(std::memory_order_relaxed);
    return s >= 0 && s < 32 && ((p->serial_steps >> s) & 1) != 0;
}

Worker_Pool* par_step_begin(Par_Step* step, Par_Pick* pick, Worker_Pool* pool, i64 n, i64 min_items) {
    step->pick = pick;
    step->n = n;
    // Only a pick is timed: without a ready pool (none, or one set aside)
    // there is no choice, and what the serial form costs then (with the
    // whole tick on this thread's caches) is not what it costs beside the pool.
    const bool held = step_held_serial(pool);
    const bool picks = steps_held == 0 && pool->ready && !held;
    // A pick must cost little beside a step of a few microseconds: inside a
    // tick step it judges crowding by the step's start, not a clock read of
    // its own, and a run it need not time reads no clock.
    bool timed = picks;
    if (picks) {
        const i32 s = pool->step_now.load(std::memory_order_relaxed);
        const i64 now = s >= 0 ? pool->step_began_at : clock_steady_ns();
        // The size class, with the machine's state in the top bit.
        const u8 cls = (u8)(pick_class(n) | (crowded(pool, now) ? 0x80 : 0));
        i64 q = 0;
        while (q < POOL_QUICK_PICKS && pool->quick_pick[q] != pick) q++;
        if (q < POOL_QUICK_PICKS && pool->quick_left[q] > 0 && pool->quick_class[q] == cls && n >= min_items) {
            pool->quick_left[q]--;
            step->parallel = timed = false;
        } else {
            u32 skipped = 0, quick = 0;
            if (q < POOL_QUICK_PICKS && pool->quick_class[q] == cls)
                skipped = (u32)(pool->quick_given[q] - pool->quick_left[q]);
            step->parallel = pick_at(pick, pool, n, min_items, now, &step->crowded, skipped, &quick);
            if (quick > 0 && q == POOL_QUICK_PICKS) {
                q = pool->quick_next;
                pool->quick_next = (u8)((q + 1) % POOL_QUICK_PICKS);
                pool->quick_pick[q] = pick;
            }
            if (q < POOL_QUICK_PICKS) {
                pool->quick_class[q] = cls;
                pool->quick_given[q] = pool->quick_left[q] = (u8)quick;
            }
        }
        stat_pick(pool, step->parallel);
    } else {
        step->parallel = pool->ready && !held && n >= min_items;
    }
    step->timed = timed;
    if (step->parallel) steps_held++;
    if (timed) step->t0 = clock_steady_ns();
    return step->parallel ? pool : nullptr;
}

void par_step_end(Par_Step* step) {
    if (step->parallel) steps_held--;
    if (step->timed) note_in(step->pick, step->crowded, step->n, step->parallel, clock_steady_ns() - step->t0);
}

static void par_for_serial(i64 count, i64 chunk, i64 n, void* user, Par_Callback callback) {
    for (i64 c = 0; c < n; c++) {
        i64 first = c * chunk;
        callback(first, std::min(first + chunk, count), c, 0, user);
    }
}

// A job whose side task came in parts: its chunks in claim order, each
// the job's own chunk c (c >= 0) or the side's part -1 - c.
struct Side_Parts_Job {
    Par_Callback callback;
    void* user;
    i64 count, chunk;
    const Side_Task* side;
    const i32* map;
};

static void side_parts_range(i64 c, i64, i64, i32 worker, void* user) {
    const Side_Parts_Job* j = (const Side_Parts_Job*)user;
    const i32 m = j->map[c];
    if (m < 0) {
        j->side->part(j->side->user, -1 - (i64)m);
        return;
    }
    const i64 first = (i64)m * j->chunk;
    j->callback(first, std::min(first + j->chunk, j->count), m, worker, j->user);
}

// Where the side's parts go among the job's n chunks: k fronts, one at the
// front of each of the first k runs, and t tails (0 or k), one at the end of
// each of those runs, so that each thread starts on a front while the job's
// own chunks keep their order. Where the runs are too short to hold them
// (or there are none), the fronts come first and the tails last.
static const i32* side_parts_map(const Worker_Pool* p, i64 n, i64 k, i64 t) {
    static std::vector<i32> map;  // the thread that runs the half-step only
    const i64 total = n + k + t, runs = job_runs(p, total, nullptr);
    map.assign((size_t)total, INT32_MAX);
    if (runs >= k && total >= (t > 0 ? 2 : 1) * runs) {
        for (i64 r = 0; r < k; r++) {
            map[(size_t)(total * r / runs)] = (i32)(-1 - r);
            if (t > 0) map[(size_t)(total * (r + 1) / runs - 1)] = (i32)(-1 - k - r);
        }
    } else {
        for (i64 r = 0; r < k; r++) map[(size_t)r] = (i32)(-1 - r);
        for (i64 r = 0; r < t; r++) map[(size_t)(total - t + r)] = (i32)(-1 - k - r);
    }
    i32 chunk = 0;
    for (i32& m : map)
        if (m == INT32_MAX) m = chunk++;
    return map.data();
}

// The job's parallel form with its side task, if any: on this thread
// meanwhile, or in parts among the job's chunks.
static void run_beside(Worker_Pool* pool, Par_Callback callback, void* user, i64 count, i64 chunk, i64 n,
                       const Side_Task* side, i64 t0) {
    const i64 k = side && side->parts ? side->parts(side->user, pool_takers(pool)) : 0;
    if (k <= 0) {
        pool_publish(pool, callback, user, count, chunk, n);
        if (side) side->callback(side->user);
        pool_finish(pool, n, t0);
        return;
    }
    const i64 t = side->tails ? k : 0;
    const Side_Parts_Job j{callback, user, count, chunk, side, side_parts_map(pool, n, k, t)};
    pool_publish(pool, side_parts_range, (void*)&j, n + k + t, 1, n + k + t);
    pool_finish(pool, n + k + t, t0);
    side->finish(side->user);
}

bool par_for_side(Worker_Pool* pool, i64 count, i64 chunk_size, void* user, Par_Callback callback, const Side_Task* side,
                  i64 pick_items) {
    if (count < 1) return false;
    i64 chunk = chunk_size < 1 ? 1 : chunk_size;
    i64 n = (count + chunk - 1) / chunk;
    if (pool) pool->dispatches++;
    if (pool && pool->ready && n != 1 && !step_held_serial(pool)) {
        // A small job runs faster on this thread than the pool's wake-up and
        // hand-over take: each job times both forms and runs the faster,
        // unless a step in its parallel form made the choice for it.
        i64 t0 = clock_steady_ns();
        if (steps_held > 0) {
            run_beside(pool, callback, user, count, chunk, n, side, t0);
            return side != nullptr;
        }
        Par_Pick* pick = job_pick_of(callback);
        const i64 items = pick_items >= 0 ? pick_items : count;
        bool parallel = par_pick(pick, pool, items, 0);
        stat_pick(pool, parallel);
        t0 = clock_steady_ns();
        if (parallel) {
            run_beside(pool, callback, user, count, chunk, n, side, t0);
        } else {
            par_for_serial(count, chunk, n, user, callback);
        }
        // A run the side task shared this thread with is not the job's own time.
        if (!(parallel && side)) par_pick_note(pick, items, parallel, clock_steady_ns() - t0);
        return parallel && side;
    }
    par_for_serial(count, chunk, n, user, callback);
    return false;
}

void par_for(Worker_Pool* pool, i64 count, i64 chunk_size, void* user, Par_Callback callback) {
    par_for_side(pool, count, chunk_size, user, callback, nullptr);
}

static void pool_run(void* ctx, i64 count, i64 chunk_size, void* user, Par_Callback callback) {
    par_for((Worker_Pool*)ctx, count, chunk_size, user, callback);
}

Par_Runner pool_runner(Worker_Pool* pool) {
    Par_Runner r;
    r.run = pool_run;
    r.ctx = pool;
    return r;
}

void sim_pool_init_with(i64 worker_threads, bool raise_priority) {
    Worker_Pool* p = &sim_pool;
    if (p->ready) sim_pool_destroy();
    pools_made.fetch_add(1, std::memory_order_relaxed);
    i64 logical = 0, physical = 0;
    bool failed = false;
    if (worker_threads <= 0) failed = !topology_query(&logical, &physical);
    p->threads = pool_thread_count(worker_threads, logical, physical, failed);
    if (logical == 0 && !topology_query(&logical, &physical)) logical = 0;
    p->active = logical > 1 ? std::min(p->threads, logical - 1) : p->threads;
    p->oversubscribed = logical > 0 && p->active + 1 > logical;
    p->logical = logical;
    p->parked.store(0);
    p->caller_asleep.store(0);
    p->cursor.store(0);
    p->done.store(0);
    p->generation.store(0);
    p->sleepers.store(0);
    p->wake_left.store(0);
    p->watcher.store(0);
    p->in_step.store(false);
    p->quit.store(false);
    p->dispatches = 0;
    p->busy_ns = 0;
    p->crowded_until.store(0);
    p->window_start = clock_steady_ns();
    p->window_par_ns = p->window_stall_ns = p->window_run_ns = p->window_wait_ns = 0;
    p->caller_chunks = p->late_jobs = p->late_ns = 0;
    p->crowd_watch = true;
    p->serial_steps = 0;
    p->step_now.store(-1);
    p->quick_next = 0;
    std::fill(p->quick_pick, p->quick_pick + POOL_QUICK_PICKS, nullptr);
    std::fill(p->quick_left, p->quick_left + POOL_QUICK_PICKS, 0);
    std::fill(p->quick_given, p->quick_given + POOL_QUICK_PICKS, 0);
    p->claim_order = 0;
    p->step_stats.store(false);
    std::fill(&p->gap_short[0][0], &p->gap_short[0][0] + POOL_STEP_STATS * POOL_GAP_JOBS, (u8)0xFF);
    std::fill(&p->gap_watch[0][0], &p->gap_watch[0][0] + POOL_STEP_STATS * POOL_GAP_JOBS, (u8)0xFF);
    std::fill(p->wake_watch, p->wake_watch + POOL_STEP_STATS, (u8)0xFF);
    p->wake_from = 0;
    p->wake_step = -1;
    p->gap_from = 0;
    p->gap_step = -1;
    p->gap_job = 0;
    p->gap_restart = false;
    pool_stats_clear(p);
    for (Job_Slot& j : p->jobs) j.chunks.store(0), j.runs.store(0);
    for (i64 k = 1; k <= p->threads; k++) {
        p->thread_list.emplace_back([p, k, raise_priority] {
            sim_thread_started();
            if (raise_priority) raise_thread_priority();
            pool_slice_once();
            pool_worker_proc(p, (i32)k);
        });
    }
    p->ready = !p->thread_list.empty();
    sim_thread_start(raise_priority);
    if (raise_priority) raise_thread_priority();
}

void sim_pool_init() {
    sim_pool_init_with(config.worker_threads, config.sim_raise_priority);
}

void sim_pool_destroy() {
    Worker_Pool* p = &sim_pool;
    if (!p->ready) return;
    p->quit.store(true, std::memory_order_release);
    u32 g = (u32)((u64)p->cursor.load() >> 32) + 1;
    p->jobs[g & 1].chunks.store(0);
    p->jobs[g & 1].runs.store(0);
    p->done.store(0);
    p->cursor.store((i64)((u64)g << 32), std::memory_order_release);
    p->generation.exchange(g);
    futex_wake(&p->generation, INT_MAX);  // always: a missed wake-up here would hang the join
    p->parked.store(1, std::memory_order_release);
    futex_wake(&p->parked, INT_MAX);
    for (std::thread& t : p->thread_list) t.join();
    p->thread_list.clear();
    p->ready = false;
    p->threads = 0;
    p->active = 0;
}

// ---- par_dispatch ----

static void slots_reset(Worker_Pool* p, i64 job) {
    for (Thread_Slot& s : p->slots) {
        s.spans.clear();
        if (job == Dispatch_Infect) {
            s.infections.clear();
        } else {
            s.removals.clear();
            s.burning.clear();
            s.shooters.clear();
            for (i64& t : s.tallies) t = 0;
            s.changed = false;
        }
    }
}

// Credits a zombie that fire killed: to the first live fire patch that holds
// it, else to the one whose edge is nearest within 2 m (earlier on ties), else
// to fire with no shooter.
static void fire_kill_credit(i64 row) {
    Units& u = units;
    const Hazards& hz = u.hazards;
    V2 pos = u.positions[(size_t)row];
    const Haz_Patch* win = nullptr;
    if (hz.credited_fires > 0 && !hz.patches.empty()) {
        f32 best = 0;
        const Haz_Patch* near = nullptr;
        for (const Haz_Patch& h : hz.patches) {
            if (h.kind != Haz_Kind::Fire || !(h.until > hz.time)) continue;
            f32 dx = pos.x - h.center.x, dy = pos.y - h.center.y;
            f32 d = std::sqrt(dx * dx + dy * dy);
            if (d <= h.radius) {
                win = &h;
                break;
            }
            f32 edge = d - h.radius;
            if (!near || edge < best) near = &h, best = edge;
        }
        if (!win && near && best < 2.0f) win = near;
    }
    u.kills[(u8)(win ? win->source : Kill_Source::Fire)]++;
    if (!win || win->shooter < 0) return;
    u.unit_kills[win->shooter]++;
    if (u.watch_on && u.watch_id == win->shooter) {
        if (u.watch_n <= 255) u.watch_kills[(size_t)u.watch_n++] = pos;
        u.watch_total++;
    }
}

// The chunks' spans of every slot, in chunk order: a job's chunks are
// numbered 0 .. n - 1, each runs once and pushes one span (slots_reset
// clears them before the job), so each span goes straight to its place.
static std::vector<std::pair<const Chunk_Span*, const Thread_Slot*>> spans_in_chunk_order(const Worker_Pool* p) {
    size_t n = 0;
    for (const Thread_Slot& s : p->slots) n += s.spans.size();
    std::vector<std::pair<const Chunk_Span*, const Thread_Slot*>> order(n);
    for (const Thread_Slot& s : p->slots)
        for (const Chunk_Span& c : s.spans) order[(size_t)c.chunk] = {&c, &s};
    return order;
}

// Fire deaths the move pass listed, in chunk order.
bool par_burning_apply(const Params& params, const Kind_Colors& colors) {
    Worker_Pool* p = &sim_pool;
    Units& u = units;
    bool changed = false;
    f32 b = std::max(params.fire_damage_per_second, 0.0f) / 30.0f;
    for (const auto& [span, s] : spans_in_chunk_order(p)) {
        for (u32 k = span->burn_lo; k < span->burn_hi; k++) {
            i64 row = s->burning[k];
            if (u.kinds[(size_t)row] != Kind::Zombie) {
                i64 id = u.ids[(size_t)row];
                auto it = u.burn_taken.find(id);
                f32 burn = (it == u.burn_taken.end() ? 0.0f : it->second) + b;
                if (burn < params.fire_unit_health) {
                    u.burn_taken[id] = burn;
                    continue;
                }
                u.burn_taken.erase(id);
            } else {
                fire_kill_credit(row);
            }
            unit_to_corpse(u, row, params.corpse_fade_seconds, colors);
            changed = true;
        }
    }
    return changed;
}

// The order the move pass's chunks are claimed in when a test asks for one
// (claim_order 1: last chunk first, 2: shuffled); none by default (runs).
// The thread that runs the half-step only.
struct Move_Order {
    std::vector<i32> order;  // claim order
    u32 shuffle = 1;         // claim_order 2's generator
};
static Move_Order move_order;

// Below this many chunks per thread the move pass runs split.
constexpr i64 MOVE_SPLIT_CHUNKS_PER_THREAD = 4;

static const i32* move_order_make(Worker_Pool* p, i64 n) {
    if (p->claim_order != 1 && p->claim_order != 2) return nullptr;
    Move_Order& m = move_order;
    m.order.resize((size_t)n);
    for (i64 c = 0; c < n; c++) m.order[(size_t)c] = (i32)c;
    if (p->claim_order == 1) {
        std::reverse(m.order.begin(), m.order.end());
    } else {
        for (i64 c = n - 1; c > 0; c--) std::swap(m.order[(size_t)c], m.order[xorshift32_next(m.shuffle) % (u32)(c + 1)]);
    }
    return m.order.data();
}

bool par_dispatch(i64 job, const Params* params, V2 world, i64 count, Danger* danger,
                  const Kind_Colors& colors, const Side_Task* side) {
    Worker_Pool* p = &sim_pool;
    Units& u = units;
    slots_reset(p, job);
    Tick_Job tj;
    tj.pool = p;
    tj.units = &u;
    tj.buildings = &buildings;
    tj.danger = job == Dispatch_Move ? danger : nullptr;
    tj.params = *params;
    tj.world_x = world.x;
    tj.world_y = world.y;
    tj.dt = 1.0f / 30.0f;
    tj.step = (i32)(job + 2 * u.tick);
    if (job == Dispatch_Move) tj.kind_colors = colors;
    else tj.kind_colors = {};

    if (job == Dispatch_Infect) {
        // Its work is the zombies' scans: their count sizes its form pick (one
        // at least, so that a table without zombies is timed too).
        par_for_side(p, count, TICK_CHUNK, &tj, par_infect_range, side, std::max<i64>(u.n_zombie, 1));
        for (const auto& [span, s] : spans_in_chunk_order(p))
            u.infections.insert(u.infections.end(), s->infections.begin() + span->inf_lo,
                                s->infections.begin() + span->inf_hi);
        return false;
    }

    i64 n = (count + TICK_CHUNK - 1) / TICK_CHUNK;
    // The move pass times its two forms as the other jobs do (a machine
    // crowded enough can make the parallel one the slower).
    static Par_Pick move_pick;  // the thread that runs the half-step only
    bool parallel = par_pick(&move_pick, p, count, TICK_CHUNK + 1);
    if (p->ready && count > TICK_CHUNK) stat_pick(p, parallel);
    const i32* claim = p->ready ? move_order_make(p, n) : nullptr;
    // With few chunks per thread the pass may run split (Move_Split): its
    // civilians' draw-free remainder as a second job in small ranges. That
    // shortens the pass's last round but costs more in all (the civilians
    // are handed over, their rows touched twice), so it is timed against the
    // whole form as the pool's other jobs are and the faster runs.
    static Move_Split move_split;  // the thread that runs the half-step only
    static Par_Pick split_pick;
    bool split = parallel && n < MOVE_SPLIT_CHUNKS_PER_THREAD * (p->active + 1) && par_pick(&split_pick, p, count, 0);
    if (split) move_split_begin(&tj, &move_split, n);
    i64 t0 = clock_steady_ns();
    if (parallel) {
        // The side task runs on this thread while the pool moves units.
        p->dispatches++;
        pool_publish(p, par_move_range, &tj, count, TICK_CHUNK, n, claim);
        if (side) side->callback(side->user);
        pool_finish(p, n, t0);
        if (split) {
            i64 civs = move_split_count(&move_split);
            i64 m = (civs + MOVE_FINISH_CHUNK - 1) / MOVE_FINISH_CHUNK;
            if (m > 1) {
                pool_publish(p, par_move_finish_range, &tj, civs, MOVE_FINISH_CHUNK, m);
                pool_finish(p, m, clock_steady_ns());
            } else if (m == 1) {
                par_move_finish_range(0, civs, 0, 0, &tj);
            }
        }
    } else {
        p->dispatches++;
        for (i64 c = 0; c < n; c++) par_move_range(c * TICK_CHUNK, std::min((c + 1) * TICK_CHUNK, count), c, 0, &tj);
        if (side) side->callback(side->user);
    }
    i64 pass_ns = clock_steady_ns() - t0;
    if (p->ready && count > TICK_CHUNK) par_pick_note(&move_pick, count, parallel, pass_ns);
    // What its threads spent on the chunks, against the pass's wall time,
    // shows when the serial form need not be retried.
    if (parallel && !split && pass_ns > 0) par_pick_spread(&move_pick, count, (f32)pool_job_work_ns(p) / (f32)pass_ns);
    if (parallel && n < MOVE_SPLIT_CHUNKS_PER_THREAD * (p->active + 1)) par_pick_note(&split_pick, count, split, pass_ns);

    bool changed = false;
    i64 sums[TALLY_COUNT] = {};
    auto order = spans_in_chunk_order(p);
    for (const auto& [span, s] : order)
        u.removals.insert(u.removals.end(), s->removals.begin() + span->rem_lo, s->removals.begin() + span->rem_hi);
    for (Thread_Slot& s : p->slots) {
        for (i64 t = 0; t < TALLY_COUNT; t++) sums[t] += s.tallies[t];
        changed |= s.changed;
    }
    u.n_civilian = sums[Tally_Civilian];
    u.n_zombie = sums[Tally_Zombie];
    u.n_police = sums[Tally_Police];
    u.n_corpse = sums[Tally_Corpse] + (i64)u.corpses.positions.size();
    u.n_sniper = sums[Tally_Sniper];
    u.n_mortar = sums[Tally_Mortar];
    u.n_garrison = sums[Tally_Garrison];
    u.n_nest = sums[Tally_Nest];
    u.n_mine = sums[Tally_Mine];
    u.n_c4 = sums[Tally_C4];
    u.n_battleship = sums[Tally_Battleship];
    u.n_panicked = sums[Tally_Panicked];
    u.n_converting = sums[Tally_Converting];
    u.n_mortar_ready = sums[Tally_Mortar_Ready];
    u.n_mortar_idle = sums[Tally_Mortar_Idle];
    u.n_police_ready = sums[Tally_Police_Ready];
    // Each chunk lists its rows ascending, so chunk order is row order.
    u.shooters.clear();
    for (const auto& [span, s] : order)
        u.shooters.insert(u.shooters.end(), s->shooters.begin() + span->shoot_lo, s->shooters.begin() + span->shoot_hi);

    if (par_burning_apply(tj.params, tj.kind_colors)) changed = true;
    return changed;
}

void field_row_ranges(f32 inv_cell, i64 rows, i64 fine_rows, f32 fine_cell,
                      std::vector<i64>* map, std::vector<i64>* first, std::vector<i64>* last) {
    map->assign((size_t)std::max<i64>(fine_rows, 0), 0);
    first->assign((size_t)std::max<i64>(rows, 0), -1);
    last->assign((size_t)std::max<i64>(rows, 0), -1);
    if (rows < 1) return;
    for (i64 i = 0; i < fine_rows; i++) {
        i64 r = (i64)std::floor(((f32)i + 0.5f) * fine_cell * inv_cell);
        r = std::clamp<i64>(r, 0, rows - 1);
        (*map)[(size_t)i] = r;
        if ((*first)[(size_t)r] == -1) (*first)[(size_t)r] = i;
        (*last)[(size_t)r] = i;
    }
}
