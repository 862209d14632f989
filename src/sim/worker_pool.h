// Worker pool and parallel dispatch: the simulation's heavy loops are split
// into equal chunks that the pool's threads and the calling thread claim
// without a lock, each first from a run of neighbouring chunks of its own
// (Run_Word); each thread writes its results into its own Thread_Slot, so no
// lock is taken inside a loop. Only one job runs at a time.
// Entry points: sim_pool_init / sim_pool_destroy (the pool `sim_pool`), par_for,
// par_dispatch (the two per-unit jobs of a tick), field_row_ranges, and
// pool_thread_count (the sizing rule).
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>
#include "core/base.h"
#include "core/par.h"
#include "sim/params.h"
#include "sim/units.h"

struct Buildings;
struct Danger;
struct Par_Pick;


constexpr i64 POOL_MAX_THREADS = 32;
constexpr i64 POOL_SLOTS = POOL_MAX_THREADS + 1;  // slot 0: the calling thread
constexpr i64 TICK_CHUNK = 2048;                  // rows per job of the per-unit passes
constexpr i64 POOL_STEP_STATS = 33;               // tick steps (step_now < 32) and one for none
constexpr i64 POOL_STEP_NONE = 32;
constexpr i64 POOL_QUICK_PICKS = 3;               // Worker_Pool::quick_pick
constexpr i64 POOL_GAP_JOBS = 8;                  // Worker_Pool::gap_short

// Order of Thread_Slot::tallies.
enum Tally : u8 {
    Tally_Civilian, Tally_Zombie, Tally_Police, Tally_Corpse, Tally_Sniper, Tally_Mortar,
    Tally_Garrison, Tally_Nest, Tally_Mine, Tally_C4, Tally_Battleship, Tally_Panicked,
    Tally_Converting, Tally_Mortar_Ready, Tally_Mortar_Idle, Tally_Police_Ready, TALLY_COUNT
};

// Where one chunk's results lie in its thread's lists, so the gather can take
// them in chunk order whichever thread ran the chunk.
struct Chunk_Span {
    i64 chunk;
    u32 rem_lo, rem_hi;      // removals
    u32 burn_lo, burn_hi;    // burning
    u32 shoot_lo, shoot_hi;  // shooters
    u32 inf_lo, inf_hi;      // infections
};

struct alignas(128) Thread_Slot {
    std::vector<Infection> infections;  // infection pass: (zombie row, prey row)
    std::vector<i64> removals;          // move pass: rows to remove
    std::vector<i64> burning;           // move pass: rows fire killed or is burning
    std::vector<i64> shooters;          // move pass: rows that may fire
    i64 tallies[TALLY_COUNT];           // move pass: per-kind counts
    bool changed;                       // move pass: some unit's colour changed
    std::vector<Chunk_Span> spans;      // per chunk this thread ran
    // With Worker_Pool::step_stats set, per tick step (POOL_STEP_NONE:
    // outside the steps): ns this thread spent running chunks, and (pool
    // threads) the jobs it saw and the ns from each one's publishing until
    // it looked for chunks (its wake-up).
    i64 work_ns[POOL_STEP_STATS] = {};
    i64 joins[POOL_STEP_STATS] = {};
    i64 join_ns[POOL_STEP_STATS] = {};
    // Pool threads, always kept: ns spent spinning for the next job and ns
    // spent claiming and running chunks (what the spin is held to a share of),
    // and of the spin, ns spent as the watcher (Worker_Pool::watcher).
    i64 spun_ns = 0;
    i64 worked_ns = 0;
    i64 watched_ns = 0;
    // Pool threads: the last job with chunks this thread took part in, its
    // generation's low 24 bits above 40 bits of the ns it spent on it.
    std::atomic<u64> last_job{0};
};

struct Job_Slot {
    std::atomic<Par_Callback> callback{nullptr};
    std::atomic<void*> user{nullptr};
    std::atomic<i64> count{0};
    std::atomic<i64> chunk{1};
    std::atomic<i64> chunks{0};
    std::atomic<const i32*> order{nullptr};  // claim k runs chunk order[k]; null: chunk k
    std::atomic<i32> runs{0};  // >0: claimed from that many runs (Run_Word); 0: from the cursor
    std::atomic<bool> then_spin{true};  // the next job has lately come soon after this one (Worker_Pool::gap_short)
    std::atomic<bool> then_watch{true};  // a watcher waits for the next one (Worker_Pool::gap_watch)
};

// A job in runs: each thread that takes jobs (the caller's index 0, then the
// pool's) owns one run of neighbouring chunks and claims them front to back;
// a thread whose run is spent takes the back half of the run with the most
// left as its own, so a thread that is late or kept off its core holds
// nobody up.
// Packed: tag (the job's generation, 24 bits) << 40 | next << 20 | end; a
// job of more chunks than a run can hold is claimed from the cursor.
struct alignas(128) Run_Word {
    std::atomic<u64> w{0};
};
constexpr i64 RUN_MAX_CHUNKS = (1 << 20) - 1;

struct Worker_Pool {
    i64 threads = 0;                    // pool threads (0 = no pool)
    // Pool threads that take jobs: all of them, save on a machine with fewer
    // processors than the pool and the caller need, where only one less than
    // the processors do and the rest stay parked until shutdown (threads that
    // take turns on a core hold chunks the others wait for).
    i64 active = 0;
    std::atomic<u32> parked{0};         // parked threads sleep on it; shutdown sets it
    std::vector<std::thread> thread_list;
    bool ready = false;                 // parallel paths are used only when set
    std::atomic<bool> quit{false};
    i32 dispatches = 0;                 // par_for / par_dispatch calls that named the pool
    i64 busy_ns = 0;                    // wall time of parallel runs
    alignas(128) std::atomic<i64> cursor{0};     // generation << 32 | next chunk
    alignas(128) std::atomic<i64> done{0};       // chunks finished in the current job
    alignas(128) Job_Slot jobs[2];               // job of generation g in entry g & 1
    alignas(128) std::atomic<u32> generation{0};
    alignas(128) std::atomic<i64> sleepers{0};       // threads asleep until woken
    std::atomic<i64> wake_left{0};                   // wake-ups still to pass on (pass_wake_on)
    // Inside a half-step, the pool thread last done with a job spins for the
    // next one through a short gap on the others' behalf (k: thread k; 0:
    // none), whatever its own spin's share: the caller hands it the wake-ups
    // of the threads asleep (-k: handed to thread k) and goes straight to
    // its own chunks. On a virtual machine each wake-up costs its caller 15
    // to 25 us, some 190 us of a 4.5 ms tick at 300,000 units on seven threads.
    alignas(128) std::atomic<i32> watcher{0};
    // Pool threads claiming or running chunks now. Only the last one out of
    // a job takes the watch: one still at work will end later and take it
    // from an earlier one, whose watch until then spun for nothing (on the
    // bundled city that was two thirds of the watchers' spin).
    std::atomic<i32> claiming{0};
    // Set while a half-step runs (pool_step_begin / pool_step_end): its jobs
    // come a few hundred microseconds apart at most, so idle threads may
    // spin longer between them than between half-steps, when none may come
    // for a frame; past their spin they sleep until a job wakes them.
    std::atomic<bool> in_step{false};
    // More threads taking jobs than the processors we may run on (only with
    // one processor): a thread that waits gives its core back at once, since
    // the one it waits for may need it.
    bool oversubscribed = false;
    i64 logical = 0;  // processors the pool may run on (0: unknown)
    std::atomic<i32> caller_asleep{0};            // the caller waits on `done`
    // Crowding, judged from what the pool sees of its own jobs over windows
    // of about 20 ms (the caller keeps the figures, after window_start): the
    // share of its parallel jobs' time that the caller, its own chunks done,
    // spent waiting on a chunk a late thread held (one the kernel put aside
    // in mid-chunk holds the job for a scheduler slice), and the share of
    // the caller's own time it waited for a core. Either above its bound,
    // the machine counts as crowded until crowded_until (ns): idle threads
    // then sleep after a short spin instead of taking cores the busy ones
    // need, the caller sleeps while it waits, and the form picks (par_pick)
    // use timings taken while crowded, with rules of their own there.
    // What follows, up to window_start, is
    // one cache line that the caller alone writes, at every tick step, and
    // so finds in its cache at the next: all that a step's form pick reads
    // before a step of a few microseconds, which a miss or two would make a
    // percent or more slower.
    alignas(128) std::atomic<i64> crowded_until{0};
    // Clock time (ns) the tick step running now began (caller only): a
    // step's form pick judges crowding by it instead of reading the clock.
    i64 step_began_at = 0;
    // Tick steps (a bit per Tick_Step) held to their serial form, untimed,
    // while they run (the move pass, par_dispatch's, is never held): a
    // benchmark times a step's serial form in ticks whose other steps run as
    // the game runs them, so that it finds the data where the game's step
    // finds it. step_now: the tick step running now, marked by the half-step
    // as it goes (-1 between steps' runs).
    u32 serial_steps = 0;
    std::atomic<i32> step_now{-1};
    bool crowd_watch = true;                      // false: never crowded (tests that time or pin a path)
    // Benchmarks: per step (step_now; POOL_STEP_NONE outside the steps),
    // each thread's ns in chunks and wake-ups (Thread_Slot), the caller's ns
    // waiting for other threads' chunks, and the forms the picks chose.
    // Off by default: two clock reads per chunk.
    std::atomic<bool> step_stats{false};
    // Steps whose serial verdict holds for a while (par_step_begin): the
    // pick, its size class with the machine's state in the top bit, how
    // many picks after the last look were let keep the serial form untimed
    // without reading the pick's figures, and how many still may;
    // quick_next: the entry the next one takes.
    u8 quick_next = 0;
    u8 quick_class[POOL_QUICK_PICKS] = {};
    u8 quick_given[POOL_QUICK_PICKS] = {};
    u8 quick_left[POOL_QUICK_PICKS] = {};
    const Par_Pick* quick_pick[POOL_QUICK_PICKS] = {};
    i64 window_start = 0;                         // caller only
    i64 window_par_ns = 0;     // this window: wall time of parallel jobs
    i64 window_stall_ns = 0;   // of which waited on late threads' chunks
    i64 window_run_ns = 0;     // the caller's own ns on a core
    i64 window_wait_ns = 0;    // and ns waiting for one
    i64 caller_chunks = 0;     // chunks the caller has run (its share of a job)
    i64 caller_claim_ns = 0;   // the caller's ns on its own chunks in the last job
    i64 late_jobs = 0;         // jobs that waited on a late thread
    i64 late_ns = 0;           // the time they waited on it
    // Whether the next job came soon after each job of a tick step (by its
    // step and its place among the step's jobs, up to POOL_GAP_JOBS): a bit
    // per gap, the newest lowest. Idle threads spin only for a job that
    // lately came soon; past a longer gap their spin would end before the
    // job came, and spent on it, it is not left for the short gaps (caller only).
    u8 gap_short[POOL_STEP_STATS][POOL_GAP_JOBS] = {};
    u8 gap_watch[POOL_STEP_STATS][POOL_GAP_JOBS] = {};  // the same for a watcher's gap (WATCH_GAP_NS)
    // And per step, whether the first job after an empty one (a wake-up,
    // pool_step_begin or pool_wake) lately came within a watcher's gap:
    // where serial steps take longer before it, nobody waits for it.
    u8 wake_watch[POOL_STEP_STATS] = {};
    i64 wake_from = 0;          // clock time of the last empty job with none after it yet (0: none)
    i32 wake_step = -1;         // that job's step
    i64 gap_from = 0;           // clock time the last job ended (0: none to measure from)
    i32 gap_step = -1, gap_job = 0;  // that job's step and place
    bool gap_restart = false;   // a half-step began since: its first job takes place 0 again
    // The order the move pass's chunks are claimed in: 0 in runs (as every
    // job), 1 one at a time from the cursor, last chunk first, 2 the same,
    // shuffled. Results merge by chunk index, so no order changes one; tests
    // run the others to show it.
    i32 claim_order = 0;
    i64 wait_ns[POOL_STEP_STATS] = {};
    i64 picks_parallel[POOL_STEP_STATS] = {};
    i64 picks_serial[POOL_STEP_STATS] = {};
    // The last job with chunks published while the figures were on: its
    // generation, its step and the clock time.
    std::atomic<u32> published_gen{0};
    std::atomic<i32> published_step{0};
    std::atomic<i64> published_at{0};
    Run_Word runs[POOL_SLOTS];
    Thread_Slot slots[POOL_SLOTS];
};

extern Worker_Pool sim_pool;

// The threads that take a pool's jobs: its active threads and the caller.
inline i64 pool_takers(const Worker_Pool* p) { return std::min<i64>(p->active + 1, POOL_SLOTS); }

// A spin-wait's pause between looks.
inline void cpu_pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Clears the step figures (step_stats), the late jobs' and the threads' spin.
void pool_stats_clear(Worker_Pool* pool);

// Pool threads for a `worker_threads` setting and the processor's logical and
// physical core counts (topology_failed: the query gave nothing).
i64 pool_thread_count(i64 worker_threads, i64 logical, i64 physical, bool topology_failed);

// Sizes the pool from Config.worker_threads, starts it and the simulation thread.
void sim_pool_init();
// Same with the setting given (tools, tests).
void sim_pool_init_with(i64 worker_threads, bool raise_priority);
void sim_pool_destroy();

// Runs callback over [0, count) in chunks of chunk_size and returns when every
// chunk is done. With no pool (or a pool that is not ready) it runs serially;
// with one, it runs the faster of its serial and parallel forms, timed per
// callback and size as par_pick does (a pinned path: parallel).
void par_for(Worker_Pool* pool, i64 count, i64 chunk_size, void* user, Par_Callback callback);
// Work beside a job of the pool's: callback on the calling thread while the
// pool runs the job. Or, where the work splits: once the job's parallel form
// is picked, parts(user, threads) may give k > 0 (k <= threads), and the
// job then carries k more chunks, part(user, i) for i < k, one at the front
// of each of the first k threads' runs, and with tails k more, part(user,
// k + i), one at the end of each of those runs; any thread takes a late
// one's. finish(user) runs on the calling thread once the job is done, in
// place of callback. One thread's side task would hold the others idle at
// the job's end whenever it takes longer than their share of the job. A
// tail may wait for the fronts (a stage that needs them all): it must then
// run any front no thread has taken yet, since that front may stand in the
// run of a thread that is late or kept off its core.
struct Side_Task {
    void (*callback)(void* user);
    void* user;
    i64 (*parts)(void* user, i64 threads) = nullptr;
    void (*part)(void* user, i64 i) = nullptr;
    void (*finish)(void* user) = nullptr;
    bool tails = false;
};
// The same, with a side task run on this thread while the pool runs the job
// in its parallel form (and then not at all in its serial one): true when it ran.
// pick_items (-1: count) is the size its form pick classes and costs it by:
// a job over every row whose work lies in a few of them (the infection
// scan's zombies, a twentieth of the rows at a battle's start and two thirds
// ten seconds on) keeps timings per size of that work, not of a table whose
// length barely moves, where the other form's figure from before the horde
// grew would be taken for its cost now.
bool par_for_side(Worker_Pool* pool, i64 count, i64 chunk_size, void* user, Par_Callback callback, const Side_Task* side,
                  i64 pick_items = -1);
// Around a half-step whose per-unit jobs will reach the pool: begin wakes
// sleeping threads at once, so that their wake-up overlaps the serial steps
// before the first job, and lets idle threads spin through the gaps between
// the step's jobs; end lets them sleep soon again.
void pool_step_begin(Worker_Pool* pool);
void pool_step_end(Worker_Pool* pool);
// Inside a half-step, before a step of a few short jobs in a row: the empty
// job of a half-step's start, when threads sleep, so that they wake while
// the caller sets the step up, and spin through its jobs rather than sleep
// between them (their spin may have run out) and need a wake-up for each.
void pool_wake(Worker_Pool* pool);
// Whether the pool's jobs lately waited on threads kept off their cores by
// other work (or the caller waited for a core).
bool pool_crowded(const Worker_Pool* pool);
// How long of a job's wait past the caller's last chunk counts as a wait on a
// late thread (0: none), from the caller's own chunks (how many, their ns).
i64 pool_late_wait(i64 chunks, i64 chunks_ns, i64 wait_ns);

// The choice between the serial and the parallel form of a step whose two
// forms give the same result (the radix sorts, the sort's copy), made by
// timing both on this machine under its present load: per size class (the
// power of two at or below the item count) the median ns per item of each
// form's last PAR_PICK_KEEP runs (a median, so that one run whose thread
// was kept off its core does not decide). An untimed form is tried first; until both
// forms have PAR_PICK_WARM runs, they take turns; then the faster form runs
// and the slower one is tried again now and then, so that a change of load
// or of the work itself is seen.
// A retry starts the slower form's timings afresh: it is judged by runs of
// its own time against what the faster form takes now, not held back by
// runs from another time (the first ticks of a battle, before its crowd is
// sorted, cost several times what later ticks do and change from tick to
// tick, so a verdict taken then is often wrong). A retry that wins by luck
// costs one more run: the form it made the faster has only that run and its
// next to show, and the other's median holds.
// The slower form's first retry comes PAR_PICK_FIRST picks after the turns
// end, and each later one twice as far on, up to every PAR_PICK_RETRY
// picks: the first verdict, on thin evidence, is tested again soon, one
// that held is tested seldom; so, on a quiet machine, is a verdict that changes between retries
// because the form that ran got slower (the work or the machine changed,
// and the other form's runs are from before). A form k times
// slower is tried k times less often (up to PAR_PICK_BACKOFF): its retries
// cost what it loses. A serial form k times slower is tried k * k times less
// often (up to PAR_PICK_SERIAL_BACKOFF): at 300,000 units on seven threads
// the move pass's serial run takes some 11 ms against 1.9, a retry of it a
// dropped frame, and held to PAR_PICK_BACKOFF its retries (64 and 192 picks
// after the verdict) cost the pass some 4% of its time over a 300-tick run.
// On a crowded machine a form's figure is the mean of those runs, not their
// median: there the rare run that waits a scheduler slice is the cost.
// A crowded machine (pool_crowded) keeps timings of its own, so that when
// other programs come and go each state picks from what it measured itself
// at once, instead of from runs of the other state; a class that has none
// of its own yet starts from the other state's verdict rather than from
// turns of both forms, and its own runs replace the lent figures as they
// come. There, once both forms
// have a run (without the warm-up turns), a step whose serial form takes less than
// PAR_PICK_CROWDED_SMALL_NS (its fastest kept run) keeps to it, and a step
// (par_step_begin) looks at its figures and times its run only every
// PAR_PICK_CROWDED_SAMPLE-th time, enough to see it grow: the look (a cache
// miss or two after the move pass), the clock reads and the note cost a step
// of ten microseconds a few percent. Its parallel form could save only
// a part of that, while one of its threads kept off its core holds the
// join for a scheduler slice, and runs of a few microseconds on a crowded
// machine stray too far to show which form is the faster (at a load of ten
// on four cores the separation build's serial runs took 14 to 48 us between
// quartiles, its parallel runs 17 to 52; picked by their medians, it ran
// parallel a quarter to a half of the time and 10 to 20 % slower than its
// serial form). Without crowd watching
// (tests that pin a path) the parallel form always runs.
// A serial verdict that holds until the parallel form's next retry lets a
// step (par_step_begin) keep it for up to PAR_PICK_QUIET_SAMPLE - 1 picks
// after each look at its figures (PAR_PICK_CROWDED_SAMPLE - 1 on a crowded
// machine), their runs untimed; those picks count toward the retry at the
// next look. At a load of ten the machine is not always judged crowded (in
// phases its threads get their cores), and there a step of ten
// microseconds kept serial paid the full look, two cache lines of figures
// and the median code, a few percent of its time.
// The choice holds until the other form's median beats it, and the parallel
// form must beat the serial one by PAR_PICK_MARGIN to be taken: two forms
// within noise of each other do not flap, and a tie goes to the serial form,
// which leaves the other cores free. On a crowded machine the margin is
// PAR_PICK_CROWDED_MARGIN: there a parallel run's time strays with every
// thread kept off its core, and a median a little below the serial one's
// promised less than it kept (at a load of ten on four cores the danger
// field, picked parallel in 14 to 72 % of its runs, ran at 0.83 to 0.98 of
// its serial form's speed; with the wider margin, 0.99 to 1.01).
constexpr i64 PAR_PICK_CLASSES = 40;
constexpr i64 PAR_PICK_KEEP = 5;
constexpr u32 PAR_PICK_FIRST = 4;
constexpr u32 PAR_PICK_RETRY = 32;
constexpr u8 PAR_PICK_WARM = 3;
constexpr u32 PAR_PICK_BACKOFF = 16;
constexpr u32 PAR_PICK_SERIAL_BACKOFF = 64;
constexpr f32 PAR_PICK_MARGIN = 0.05f;
constexpr f32 PAR_PICK_CROWDED_MARGIN = 0.2f;
constexpr f32 PAR_PICK_CROWDED_SMALL_NS = 200000.0f;
// A parallel run whose threads spent this many times its wall time on its
// chunks, or more, shows the serial form slower without a run of its own.
constexpr f32 PAR_PICK_SURE_SPREAD = 3.0f;
constexpr u32 PAR_PICK_CROWDED_SAMPLE = 32;
constexpr u32 PAR_PICK_QUIET_SAMPLE = 8;
// One size class's figures in one machine state, together in two cache
// lines: a pick reads them after the move pass has run through the caches,
// and spread over the whole Par_Pick (an array per field) they cost a miss
// each, a few hundred ns a pick, which a step of a few microseconds notices.
// A pick that keeps a small step serial on a crowded machine reads the
// first line alone.
struct alignas(64) Par_Pick_Class {
    u32 picks = 0;       // picks made
    u8 held[2] = {};     // runs held (up to PAR_PICK_KEEP)
    u8 next[2] = {};     // where the next run goes
    // [parallel]: ns per item of the last runs, and the count of picks when each was noted
    f32 ns[2][PAR_PICK_KEEP] = {};
    u32 since[2] = {};   // a form's runs count when noted after this pick
    u32 retry_at = 0;    // the pick that retries the slower form (0: no verdict yet)
    u8 choice = 0;       // the form picked last once both were timed (1: parallel)
    u8 retries = 0;      // the slower form's retries since the turns ended
    u32 at[2][PAR_PICK_KEEP] = {};
    f32 spread = 0;      // the last parallel run's ns in chunks over its wall ns (par_pick_spread)
};
static_assert(offsetof(Par_Pick_Class, ns) + sizeof(f32) * PAR_PICK_KEEP <= 64, "the small-step pick's fields share a line");
struct Par_Pick {
    Par_Pick_Class cls[2][PAR_PICK_CLASSES];  // [crowded][class]
    u8 crowded = 0;                           // the machine's state at the last pick
};
// Whether to run the parallel form over n items (false without a ready pool
// or below min_items).
bool par_pick(Par_Pick* pick, const Worker_Pool* pool, i64 n, i64 min_items);
// Records the time (ns) a form took over n items (in the machine state of
// the last pick).
void par_pick_note(Par_Pick* pick, i64 n, bool parallel, i64 ns);
// Records a parallel run's spread over n items: the ns its threads, the
// caller among them, spent on its chunks over its wall ns. On a quiet
// machine, while the last run's spread is PAR_PICK_SURE_SPREAD or more,
// the serial form's retries are skipped, and the parallel form is kept
// through runs slower than the serial form's figure: run on one thread the same chunks
// would take that many times as long, less what running beside the others
// costs each chunk (a fifth to a third more at 300,000 units on seven
// threads), and a retry of the move pass there is an 11 ms tick.
void par_pick_spread(Par_Pick* pick, i64 n, f32 spread);
// The ns the pool's threads and the caller spent on the chunks of the job
// just finished (pool threads not yet back from its last chunk count none).
i64 pool_job_work_ns(const Worker_Pool* pool);
// A step's rebuild made beside a pool job (its side task) or after it,
// whichever timing both ways shows the faster: the pick (par_pick over n
// items) takes the rebuild beside the job for the parallel form. Begun
// before the job; the side task marks that it ran (the job then ran on the
// pool), builds when so picked; the job's time, then the rebuild's or the
// take of the one made beside, are noted together.
struct Beside_Pick {
    Par_Pick pick;
    bool pending = false;  // picked, its time not yet noted
    bool beside = false;   // the pick
    bool ran = false;      // the side task ran
    i64 n = 0;
    i64 job_ns = 0;
};
void beside_begin(Beside_Pick* b, const Worker_Pool* pool, i64 n);
// The step's own time after the job: notes the pick's whole time (when the
// side task ran) and ends it.
void beside_note(Beside_Pick* b, i64 step_ns);
// One choice of form for a whole step whose parallel form runs several jobs
// (a radix sort's passes, a field's fold, blur and gradients): the step is
// timed as one, and while its parallel form runs, this thread's par_for
// calls run on the pool without picks of their own (a pass picked serial
// inside the parallel form would make that form a slow serial one and its
// time meaningless). Inside another step's parallel form a step runs
// parallel and is not timed.
struct Par_Step {
    Par_Pick* pick = nullptr;
    i64 n = 0;
    i64 t0 = 0;
    bool parallel = false;
    bool timed = false;   // the run's time is noted
    u8 crowded = 0;       // the machine's state at the pick
};
// Picks the form (par_pick over n items) and returns the pool to hand the
// step's jobs: `pool` for the parallel form, null for the serial one.
Worker_Pool* par_step_begin(Par_Step* step, Par_Pick* pick, Worker_Pool* pool, i64 n, i64 min_items);
// Ends the step begun last on this thread and notes its time.
void par_step_end(Par_Step* step);
// The pool as a runner for the world's jobs (par_for on it).
Par_Runner pool_runner(Worker_Pool* pool);

// What the two per-unit jobs of a tick get as their user data.
struct Tick_Job {
    Worker_Pool* pool;
    Units* units;
    Buildings* buildings;
    Danger* danger;         // move pass only
    Params params;
    f32 world_x, world_y;
    f32 dt;                 // 1/30
    i32 step;               // job + 2 * tick: even for the move pass, odd for infection
    Kind_Colors kind_colors;  // zeros for the infection pass
    struct Move_Split* split = nullptr;  // move pass: its split form (move_pass.h); null: whole
};

enum Dispatch_Job : i64 { Dispatch_Move = 0, Dispatch_Infect = 1 };

// Runs the move pass (job 0) or the infection pass (job 1) over rows [0, count)
// and folds the per-thread results into `units`. True when the move pass
// changed unit colours (or units died of fire). The side task runs on this
// thread while the pool runs the pass (the move pass's in its serial form
// too, after it; the infection pass's only in its parallel form).
bool par_dispatch(i64 job, const Params* params, V2 world, i64 count, Danger* danger,
                  const Kind_Colors& colors, const Side_Task* side);

// The move pass's fire deaths: every row in every slot's burning list, slot
// order. True when a unit died.
bool par_burning_apply(const Params& params, const Kind_Colors& colors);

// Maps the rows of the 2 m obstacle grid (fine_rows rows of fine_cell metres)
// onto the rows of a coarser field: map[i] = coarse row of fine row i; first
// and last fine row per coarse row (first = -1 when none).
void field_row_ranges(f32 inv_cell, i64 rows, i64 fine_rows, f32 fine_cell,
                      std::vector<i64>* map, std::vector<i64>* first, std::vector<i64>* last);

// Called first on every thread the simulation starts (pool threads and the
// simulation thread): where the process installed the crash handlers, the
// thread gets its own signal stack, so that a fault there, stack overflow
// included, is reported.
void sim_thread_started();
