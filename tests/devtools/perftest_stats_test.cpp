// The performance test's figures: nearest-rank percentiles, the slowest 1%,
// slow-frame thresholds, the time split, the histogram's overflow bucket and
// live low, the kept-up ratio, verdicts, limits and the processor name.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "devtools/perftest_stats.h"

namespace {

std::vector<Perf_Sample> frames(const std::vector<f32>& ms, Perf_View view = Perf_View::Overview) {
    std::vector<Perf_Sample> out;
    for (f32 m : ms) out.push_back({m, 0, 0, 0, 0, view});
    return out;
}

Perf_Stats stats_of(const std::vector<Perf_Sample>& s, std::optional<Perf_View> view = {}) {
    std::vector<f32> scratch;
    return perf_stats(s, view, &scratch);
}

TEST(PerfStats, NearestRankPercentiles) {
    struct Case {
        std::vector<f32> ms;
        f64 p50, p95, p99, max;
    };
    const Case cases[] = {
        {{40, 10, 30, 20}, 20, 40, 40, 40},      // n = 4: the median is the 2nd smallest
        {{50, 10, 40, 20, 30}, 30, 50, 50, 50},  // n = 5: the 3rd
        {{16}, 16, 16, 16, 16},                  // one frame is every figure
    };
    for (const Case& c : cases) {
        Perf_Stats s = stats_of(frames(c.ms));
        EXPECT_EQ(s.count, (i64)c.ms.size());
        EXPECT_EQ(s.p50_ms, c.p50);
        EXPECT_EQ(s.p95_ms, c.p95);
        EXPECT_EQ(s.p99_ms, c.p99);
        EXPECT_EQ(s.max_ms, c.max);
    }
    Perf_Stats one = stats_of(frames({16}));
    EXPECT_DOUBLE_EQ(one.low_fps, 1000.0 / 16);
    EXPECT_DOUBLE_EQ(one.avg_fps, 1000.0 / 16);
    EXPECT_DOUBLE_EQ(one.avg_ms, 16);
}

TEST(PerfStats, SlowestOnePercentIsOneFrameBelow200AndMoreAbove) {
    std::vector<f32> ms150(150, 10.0f), ms250(250, 10.0f);
    ms150[7] = 50;
    ms150[90] = 40;  // the second slowest does not count below 200 frames
    ms250[3] = 50;
    ms250[200] = 30;  // 250 frames: the mean of the two slowest
    EXPECT_DOUBLE_EQ(stats_of(frames(ms150)).low_fps, 1000.0 / 50);
    EXPECT_DOUBLE_EQ(stats_of(frames(ms250)).low_fps, 1000.0 / 40);
}

TEST(PerfStats, SlowThresholdsAreStrict) {
    Perf_Stats s = stats_of(frames({1000.0f / 30.0f, 33.34f, 100.0f, 100.01f, 5.0f}));
    EXPECT_EQ(s.slow30, 3);  // 33.34, 100, 100.01
    EXPECT_EQ(s.slow10, 1);  // 100.01 only
}

TEST(PerfStats, TimeSplitAndViewFilter) {
    // Render CPU is floored per frame; the rest of the frame is waiting.
    std::vector<Perf_Sample> s = {{20, 5, 4, 6, 0, Perf_View::City}, {30, 10, 12, 2, 0, Perf_View::City},
                                  {10, 1, 1, 0, 0, Perf_View::Street}};
    Perf_Stats city = stats_of(s, Perf_View::City);
    EXPECT_EQ(city.count, 2);
    EXPECT_DOUBLE_EQ(city.avg_sim_ms, 7.5);
    EXPECT_DOUBLE_EQ(city.avg_render_ms, 5);       // (0 + 10) / 2
    EXPECT_DOUBLE_EQ(city.gpu_wait_ms, 12.5);      // (15 + 10) / 2
    EXPECT_DOUBLE_EQ(city.seconds, 0.05);
    EXPECT_EQ(stats_of(s, Perf_View::Overview).count, 0);  // a view with no frames is all zero
    EXPECT_EQ(stats_of(s, Perf_View::Overview).low_fps, 0);
    EXPECT_EQ(stats_of({}).avg_fps, 0);
}

TEST(PerfStats, KeptUpAgainstTheGameSpeed) {
    EXPECT_DOUBLE_EQ(perf_kept_up(60, 30, 4), 1.0);
    EXPECT_DOUBLE_EQ(perf_kept_up(60, 30, 2), 2.0);
    EXPECT_DOUBLE_EQ(perf_kept_up(60, 60, 2), 1.0);
    EXPECT_EQ(perf_kept_up(60, 0, 2), 0);  // no real time: nothing measured
}

TEST(PerfStats, VerdictsAndLimits) {
    struct Case {
        f64 avg, low, kept_up;
        i32 verdict;
    };
    const Case cases[] = {
        {60, 45, 1.0, 0}, {55, 40, 0.9, 0}, {60, 39, 1.0, 1}, {40, 25, 1.0, 1}, {45, 20, 1.0, 2},
        {25, 5, 1.0, 2},  {24.9, 20, 1.0, 3}, {120, 100, 0.89, 4},
    };
    for (const Case& c : cases) {
        Perf_Stats s;
        s.avg_fps = c.avg;
        s.low_fps = c.low;
        EXPECT_EQ(perf_verdict(s, c.kept_up), c.verdict) << c.avg << " " << c.low << " " << c.kept_up;
    }
    auto limit = [](f64 sim, f64 render, f64 wait, f64 fps) {
        Perf_Stats s;
        s.avg_sim_ms = sim;
        s.avg_render_ms = render;
        s.gpu_wait_ms = wait;
        s.avg_fps = fps;
        return perf_limit(s);
    };
    EXPECT_EQ(limit(10, 5, 2, 40), 0);
    EXPECT_EQ(limit(3, 5, 2, 40), 1);
    EXPECT_EQ(limit(3, 5, 5, 40), 2);
    EXPECT_EQ(limit(3, 5, 9, 60), 3);
    EXPECT_EQ(perf_fps_colour(55), (std::array<u8, 3>{120, 235, 140}));
    EXPECT_EQ(perf_fps_colour(20), (std::array<u8, 3>{250, 205, 95}));
    EXPECT_EQ(perf_fps_colour(19.9), (std::array<u8, 3>{255, 110, 100}));
}

TEST(PerfStats, HistogramOverflowBucketAndLiveLow) {
    Perf_Histogram h;
    perf_hist_book(&h, 249.7f);
    perf_hist_book(&h, 250.0f);
    perf_hist_book(&h, 0.1f);
    EXPECT_EQ(h.counts[998], 1);
    EXPECT_EQ(h.counts[999], 1);
    EXPECT_EQ(h.counts[0], 1);
    EXPECT_DOUBLE_EQ(h.overflow_ms, 250.0);

    // 300 frames, two of them 300 and 400 ms: the low takes those two and one
    // from the highest bucket below the overflow that holds a frame.
    Perf_Histogram live;
    perf_hist_book(&live, 300);
    perf_hist_book(&live, 400);
    perf_hist_book(&live, 50.1f);
    for (int i = 0; i < 297; ++i) perf_hist_book(&live, 10);
    const f64 third = (200 + 0.5) * 0.25;  // bucket 200 holds 50.1 ms
    EXPECT_DOUBLE_EQ(perf_hist_low_fps(live, 300), 1000.0 / ((700 + third) / 3));
    EXPECT_EQ(perf_hist_low_fps(Perf_Histogram{}, 0), 0);
}

TEST(PerfStats, CpuNameCleaned) {
    const std::pair<const char*, const char*> cases[] = {
        {"Intel(R) Core(TM) i5-8400 CPU", "Intel Core i5-8400 CPU"},
        {"  AMD Ryzen 7 5800X 8-Core Processor   ", "AMD Ryzen 7 5800X 8-Core Processor"},
        {"Intel(R) Xeon(R)  CPU   E5-2680 v4 @ 2.40GHz", "Intel Xeon CPU E5-2680 v4 @ 2.40GHz"},
        {"Maker(r) Chip(tm)", "Maker(r) Chip(tm)"},
        {"(R)(TM)", "?"},
        {"", "?"},
    };
    for (auto [brand, name] : cases) EXPECT_EQ(perf_cpu_name_of(brand), name) << brand;
    EXPECT_EQ(perf_cpu_name_of(std::string(200, 'x')).size(), 95u);
}

}  // namespace

TEST(PerfStats, LiveTableFromTheRingTheSumsAndTheHistogram) {
    // A full ring whose newest 30 frames (slots 236..255 and 0..9, wrapping) are 20 ms.
    std::array<Perf_Sample, 256> ring{};
    for (Perf_Sample& s : ring) s = {100, 50, 10, 0, 0, Perf_View::Overview};
    for (i32 j = 0; j < 30; j++) ring[(size_t)((10 - 1 - j + 256) % 256)] = {20, 5, 8, 2, 0, Perf_View::Overview};
    Perf_Histogram h;
    for (f32 ms : {30.0f, 30.0f, 30.0f, 30.0f, 30.0f, 30.0f, 30.0f, 30.0f, 30.0f, 30.0f}) perf_hist_book(&h, ms);
    // Render minus wait is floored on the sums, not per frame.
    const Perf_Live l = perf_live(ring, 256, 10, 10, {300, 30, 20, 30}, h);
    ASSERT_TRUE(l.has_now && l.has_avg);
    const f64 now[5] = {50, 20, 5, 6, 9}, avg[5] = {1000.0 / 30, 30, 3, 0, 27};
    for (i32 r = 0; r < PERF_LIVE_ROWS; r++) {
        EXPECT_NEAR(l.now[(size_t)r], now[r], 1e-4) << r;
        EXPECT_NEAR(l.avg[(size_t)r], avg[r], 1e-4) << r;
    }
    EXPECT_NEAR(l.low_frame_ms, 30.125, 1e-9);  // the bucket's middle
    // Warm-up: frames in the ring, nothing booked.
    const Perf_Live w = perf_live(ring, 3, 3, 0, {}, Perf_Histogram{});
    EXPECT_TRUE(w.has_now);
    EXPECT_FALSE(w.has_avg);
    EXPECT_EQ(w.low_fps, 0);
    EXPECT_NEAR(w.now[Live_Frame], 20, 1e-9);  // only slots 0..2 count
}
