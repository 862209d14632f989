// The performance test's figures: the summary of a set of measured frames
// (averages, nearest-rank percentiles, the slowest 1%, slow-frame counts and
// the split into simulation, render CPU and waiting), the frame-time
// histogram with its live slowest-1% figure, the kept-up ratio, the verdict,
// the limit, the frame-rate colours, and the cleaned processor name the
// report prints. Pure functions over the booked samples.
// Entry points: perf_stats, perf_kept_up, perf_verdict, perf_limit,
// perf_fps_colour, perf_hist_book, perf_hist_low_fps, perf_live, perf_cpu_name.
#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"

enum class Perf_View : i32 { Overview, City, Street };
constexpr i32 PERF_VIEW_COUNT = 3;

// One frame of a running test.
struct Perf_Sample {
    f32 frame_ms = 0;   // real time of the frame
    f32 sim_ms = 0;     // the wait for the simulation plus stepping on the frame thread
    f32 render_ms = 0;  // drawing to after the present
    f32 wait_ms = 0;    // the waiting part of render_ms
    f32 test_time = 0;  // test time at the frame's start
    Perf_View view = Perf_View::Overview;
};

// A summary of measured frames; times in ms unless named seconds.
struct Perf_Stats {
    i64 count = 0;
    f64 seconds = 0;
    f64 avg_ms = 0;
    f64 avg_fps = 0;
    f64 low_fps = 0;  // frame rate of the slowest 1% of frames
    f64 p50_ms = 0;
    f64 p95_ms = 0;
    f64 p99_ms = 0;
    f64 max_ms = 0;
    i64 slow30 = 0;  // frames above 1000/30 ms
    i64 slow10 = 0;  // frames above 100 ms
    f64 avg_sim_ms = 0;
    f64 avg_render_ms = 0;  // render CPU: render minus wait, floored at 0 per frame
    f64 gpu_wait_ms = 0;    // frame minus sim minus render CPU, floored at 0 per frame
};

// The summary of the samples of one view (every sample when view is empty).
// scratch is the caller's, emptied and refilled with the chosen frame times.
Perf_Stats perf_stats(const std::vector<Perf_Sample>& samples, std::optional<Perf_View> view, std::vector<f32>* scratch);

// Simulated seconds per real second against the pace of the game speed
// (1, 2, 4, 8, 16; 2 is real time): 1.0 kept pace. 0 when no real time passed.
f64 perf_kept_up(f64 sim_seconds, f64 real_seconds, i32 game_speed);

// 0 smooth, 1 great, 2 good, 3 playable, 4 slow (fell behind: kept_up below 0.9).
i32 perf_verdict(const Perf_Stats& s, f64 kept_up);
// What bounds the frame rate: 0 the simulation, 1 rendering, 2 the GPU, 3 the display.
i32 perf_limit(const Perf_Stats& s);
extern const char* const PERF_VERDICT_KEYS[5];       // "perftest.verdict.smooth" ...
extern const char* const PERF_VERDICT_NOTE_KEYS[5];  // "perftest.verdict.smooth_note" ...
extern const std::array<u8, 3> PERF_VERDICT_COLOURS[5];
extern const char* const PERF_LIMIT_KEYS[4];
extern const char* const PERF_VIEW_KEYS[PERF_VIEW_COUNT];
// Green from 55 fps, amber from 20, red below.
std::array<u8, 3> perf_fps_colour(f64 fps);

// The frame-time histogram: 0.25 ms buckets; the last takes every frame of
// 249.75 ms or more, and overflow_ms sums those frames' times.
constexpr i32 PERF_HIST_BUCKETS = 1000;
struct Perf_Histogram {
    std::array<i64, PERF_HIST_BUCKETS> counts{};
    f64 overflow_ms = 0;
};
void perf_hist_book(Perf_Histogram* h, f32 frame_ms);
// The slowest 1% of n booked frames as a frame rate, taken from the
// histogram without sorting (overflow frames at their mean, the rest at
// their bucket's middle); 0 when n is 0.
f64 perf_hist_low_fps(const Perf_Histogram& h, i64 n);

// The overlay's live table. Columns: now (the newest 30 frames of the ring),
// avg (the running sums of the booked frames) and low (the slowest 1% of the
// booked frames, from the histogram). Rows: fps, frame, sim, render, wait.
enum Perf_Live_Row : i32 { Live_Fps, Live_Frame, Live_Sim, Live_Render, Live_Wait, PERF_LIVE_ROWS };
struct Perf_Live {
    bool has_now = false;  // the ring holds frames
    bool has_avg = false;  // frames were booked
    std::array<f64, PERF_LIVE_ROWS> now{}, avg{};
    f64 low_fps = 0;       // 0: none
    f64 low_frame_ms = 0;  // 1000 / low_fps, 0 when there is none
};
// ring is the live ring (ring_next: the slot the next frame goes to);
// booked, sums (frame, sim, render, wait ms) and hist describe the booked frames.
Perf_Live perf_live(std::span<const Perf_Sample> ring, i64 ring_count, i64 ring_next, i64 booked,
                    const std::array<f32, 4>& sums, const Perf_Histogram& hist);

// The processor's brand text made readable: "(R)" and "(TM)" dropped, runs of
// blanks made one, trimmed, at most 95 bytes; "?" when nothing is left.
std::string perf_cpu_name_of(std::string_view brand);
// This machine's.
std::string perf_cpu_name();
