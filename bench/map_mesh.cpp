// Ear clipping at the sizes a map may hold: spiky footprints (a star with
// random radii, where most corners are not ears) up to the per-building point
// cap.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "map/mesh.h"

namespace {

std::vector<V2> spiky_ring(size_t n) {
    std::vector<V2> ring;
    u32 seed = 99;
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1664525u + 1013904223u;
        f64 a = 2 * M_PI * (f64)i / (f64)n, r = 10 + (f64)(seed >> 8) / (1 << 24) * 90;
        ring.push_back({(f32)(r * std::cos(a)), (f32)(r * std::sin(a))});
    }
    return ring;
}

void BM_ear_clip_spiky(benchmark::State& st) {
    std::vector<V2> ring = spiky_ring((size_t)st.range(0));
    std::vector<V2> out;
    for (auto _ : st) {
        out.clear();
        ear_clip(ring, &out);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetComplexityN(st.range(0));
}

}  // namespace

BENCHMARK(BM_ear_clip_spiky)->RangeMultiplier(2)->Range(128, MAP_BUILDING_POINTS_MAX)->Complexity()->Unit(benchmark::kMillisecond);
