// Other work on the machine for the benchmarks that compare forms under load:
// `n` threads that spin on arithmetic (no memory traffic to speak of) until
// the generator is stopped, so the pool's threads compete for cores as they
// do beside a game's other programs. Load 10 on an 8-core machine leaves the
// pool a fraction of each core.
#pragma once
#include <atomic>
#include <thread>
#include <vector>
#include "core/base.h"

struct Load_Gen {
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    std::atomic<u64> sink{0};
};

inline void load_start(Load_Gen* g, i64 n) {
    g->stop.store(false);
    for (i64 k = 0; k < n; k++) {
        g->threads.emplace_back([g, k] {
            u64 x = 88172645463325252ull + (u64)k;
            while (!g->stop.load(std::memory_order_relaxed)) {
                for (int i = 0; i < 4096; i++) x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            }
            g->sink.fetch_add(x);
        });
    }
}

inline void load_stop(Load_Gen* g) {
    g->stop.store(true);
    for (std::thread& t : g->threads) t.join();
    g->threads.clear();
}
