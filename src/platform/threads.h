// Detached background threads for the game's jobs (map load, install, grid
// bake). A start that the system refuses is reported, never thrown, so the job
// that asked can end with its error instead of waiting for a thread that never
// ran. Entry points: thread_start_detached; thread_sched_times (how long the
// calling thread has run and has waited for a core); thread_short_slice.
#pragma once
#include "core/base.h"

// Runs fn(arg) on a new detached thread; false when no thread could be made.
bool thread_start_detached(void (*fn)(void*), void* arg);
// Tests set this to make the next n starts fail as if the system refused them.
extern i64 thread_start_refusals;

// Nanoseconds the calling thread has run on a core and has waited, ready to
// run, for one since it started; false where the system does not say.
bool thread_sched_times(i64* run_ns, i64* wait_ns);

// Asks the scheduler to run the calling thread in slices of about slice_ns
// (best effort, no privilege needed): a thread that shares its core with a
// busy program then takes the core sooner when it wakes, and is put aside
// for less. Its share of the core is unchanged, and so is its priority.
// False where the system keeps its own slice (older kernels, or a policy
// other than the normal one).
bool thread_short_slice(i64 slice_ns);
