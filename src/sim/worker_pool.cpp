#include "sim/worker_pool.h"

// Serial stand-in until the pool proper lands: same chunking, worker 0.
void par_for(Worker_Pool*, i64 count, i64 chunk_size, void* user, Par_Callback callback) {
    if (count < 1) return;
    i64 chunk = chunk_size < 1 ? 1 : chunk_size;
    i64 n = (count + chunk - 1) / chunk;
    for (i64 c = 0; c < n; c++) {
        i64 first = c * chunk;
        i64 end = first + chunk < count ? first + chunk : count;
        callback(first, end, c, 0, user);
    }
}
