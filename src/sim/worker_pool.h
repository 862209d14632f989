// Worker pool and parallel dispatch: the simulation's heavy loops are split
// into equal chunks that the pool's threads and the calling thread claim.
// Entry points: par_for. (The pool itself is started by sim_pool_init.)
#pragma once
#include "base.h"

struct Worker_Pool;

// Called for items [first, end) of chunk number `chunk`; `worker` is 0 on the
// calling thread and k (1..threads) on pool thread k.
typedef void (*Par_Callback)(i64 first, i64 end, i64 chunk, i32 worker, void* user);

// Runs callback over [0, count) in chunks of chunk_size and returns when every
// chunk is done. With no pool (or a pool that is not ready) it runs serially.
void par_for(Worker_Pool* pool, i64 count, i64 chunk_size, void* user, Par_Callback callback);
