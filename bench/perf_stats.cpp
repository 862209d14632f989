// The performance test's finish sorts every measured frame four times (all
// frames, then each view): perf_stats over a long run's 100,000 samples must
// stay well under a frame's time.
#include <benchmark/benchmark.h>

#include <vector>

#include "devtools/perftest_stats.h"

static void BM_PerfStats100k(benchmark::State& state) {
    std::vector<Perf_Sample> samples(100000);
    u32 seed = 12345;
    for (size_t i = 0; i < samples.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        f32 ms = 8.0f + (f32)(seed >> 20) / 128.0f;
        samples[i] = {ms, ms * 0.4f, ms * 0.5f, ms * 0.1f, (f32)i / 60.0f, (Perf_View)(i * 3 / samples.size())};
    }
    std::vector<f32> scratch;
    for (auto _ : state) {
        benchmark::DoNotOptimize(perf_stats(samples, std::nullopt, &scratch));
        for (i32 v = 0; v < PERF_VIEW_COUNT; ++v) benchmark::DoNotOptimize(perf_stats(samples, (Perf_View)v, &scratch));
    }
}
BENCHMARK(BM_PerfStats100k)->Unit(benchmark::kMillisecond);
