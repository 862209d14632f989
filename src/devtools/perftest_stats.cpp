/*
 * Turns recorded frame times into the figures of a performance report. perf_stats filters and
 * sorts a set of samples exactly, and its averages feed the verdict and limit rules, whose small
 * integers index the key tables below. The live path avoids sorting: frames are booked into a
 * histogram one at a time, and perf_live joins a short ring average, running sums and the
 * histogram's slow end. Both paths share slowest_share, so their low figures count the same number
 * of frames. The functions keep no state; callers own the scratch vector, ring and histogram.
 */
#include "devtools/perftest_stats.h"

#include <algorithm>
#include <cmath>

#include "platform/machine.h"

// Indexed by perf_verdict's result, as are the note and colour tables, so an entry moved here must
// move in those too.
const char* const PERF_VERDICT_KEYS[5] = {"perftest.verdict.smooth", "perftest.verdict.great", "perftest.verdict.good",
                                          "perftest.verdict.playable", "perftest.verdict.slow"};
const char* const PERF_VERDICT_NOTE_KEYS[5] = {"perftest.verdict.smooth_note", "perftest.verdict.great_note",
                                               "perftest.verdict.good_note", "perftest.verdict.playable_note",
                                               "perftest.verdict.slow_note"};
const std::array<u8, 3> PERF_VERDICT_COLOURS[5] = {
    {110, 230, 130}, {140, 228, 120}, {170, 225, 110}, {250, 200, 90}, {255, 105, 95}};
const char* const PERF_LIMIT_KEYS[4] = {"perftest.limit.sim", "perftest.limit.render", "perftest.limit.gpu",
                                        "perftest.limit.display"};
const char* const PERF_VIEW_KEYS[PERF_VIEW_COUNT] = {"perftest.view.overview", "perftest.view.city",
                                                     "perftest.view.street"};

namespace {
// The slowest k frames of n: one in a hundred, at least one.
i64 slowest_share(i64 n) { return std::max<i64>(1, n / 100); }
}  // namespace

Perf_Stats perf_stats(const std::vector<Perf_Sample>& samples, std::optional<Perf_View> view, std::vector<f32>* scratch) {
    scratch->clear();
    Perf_Stats s;
    f64 sim = 0, render = 0, wait = 0;
    for (const Perf_Sample& x : samples) {
        if (view && x.view != *view) continue;
        scratch->push_back(x.frame_ms);
        s.seconds += (f64)x.frame_ms / 1000.0;
        sim += x.sim_ms;
        f32 r = std::max(x.render_ms - x.wait_ms, 0.0f);
        render += r;
        // Whatever sim and render CPU leave of the frame counts as waiting: a 20 ms frame with sim
        // 4, render 10 and wait 6 gives render 4 and waiting 12.
        wait += std::max((f64)x.frame_ms - (f64)x.sim_ms - (f64)r, 0.0);
        if (x.frame_ms > 1000.0f / 30.0f) s.slow30++;
        if (x.frame_ms > 100.0f) s.slow10++;
    }
    const i64 n = (i64)scratch->size();
    if (n == 0) return Perf_Stats{};
    std::sort(scratch->begin(), scratch->end());
    // Nearest rank: the smallest value with at least p of the frames at or below it.
    auto rank = [&](f64 p) {
        // For 250 frames, p95 gives ceil(237.5) - 1 = 237, the 238th smallest time.
        i64 i = std::clamp<i64>((i64)std::ceil(p * (f64)n) - 1, 0, n - 1);
        return (f64)(*scratch)[(size_t)i];
    };
    s.count = n;
    s.p50_ms = rank(0.5);
    s.p95_ms = rank(0.95);
    s.p99_ms = rank(0.99);
    s.max_ms = scratch->back();
    const i64 k = slowest_share(n);
    f64 slow = 0;
    for (i64 i = n - k; i < n; i++) slow += (*scratch)[(size_t)i];
    s.low_fps = slow / (f64)k > 0 ? 1000.0 / (slow / (f64)k) : 0;
    s.avg_ms = 1000.0 * s.seconds / (f64)n;
    s.avg_fps = s.seconds > 0 ? (f64)n / s.seconds : 0;
    s.avg_sim_ms = sim / (f64)n;
    s.avg_render_ms = render / (f64)n;
    s.gpu_wait_ms = wait / (f64)n;
    return s;
}

f64 perf_kept_up(f64 sim_seconds, f64 real_seconds, i32 game_speed) {
    if (!(real_seconds > 0)) return 0;
    // Speed 1 asks for half real time and 4 for twice; the floor keeps a speed of 0 from dividing
    // by zero.
    f32 pace = std::max((f32)game_speed * 0.5f, 0.01f);
    return sim_seconds / (real_seconds * (f64)pace);
}

i32 perf_verdict(const Perf_Stats& s, f64 kept_up) {
    // Falling behind outranks the frame rate, so 60 fps at a kept_up of 0.8 is still slow.
    if (kept_up < 0.9) return 4;
    if (s.avg_fps >= 55 && s.low_fps >= 40) return 0;
    if (s.avg_fps >= 40 && s.low_fps >= 25) return 1;
    if (s.avg_fps >= 25) return 2;
    return 3;
}

i32 perf_limit(const Perf_Stats& s) {
    if (s.gpu_wait_ms >= s.avg_sim_ms && s.gpu_wait_ms >= s.avg_render_ms) return s.avg_fps >= 55 ? 3 : 2;
    return s.avg_sim_ms >= s.avg_render_ms ? 0 : 1;
}

std::array<u8, 3> perf_fps_colour(f64 fps) {
    if (fps >= 55) return {120, 235, 140};
    if (fps >= 20) return {250, 205, 95};
    return {255, 110, 100};
}

void perf_hist_book(Perf_Histogram* h, f32 frame_ms) {
    const f32 quarters = std::trunc(4.0f * frame_ms);
    // Compared as a float before the cast, so a huge time lands in the last bucket instead of
    // overflowing the integer. 16.7 ms gives 66.8, bucket 66.
    const i64 b = quarters >= (f32)(PERF_HIST_BUCKETS - 1) ? PERF_HIST_BUCKETS - 1 : std::max<i64>(0, (i64)quarters);
    h->counts[(size_t)b]++;
    if (b == PERF_HIST_BUCKETS - 1) h->overflow_ms += frame_ms;
}

f64 perf_hist_low_fps(const Perf_Histogram& h, i64 n) {
    if (n <= 0) return 0;
    // n must match the frames booked in h, because the sum is divided by k even if the buckets run
    // out first. With n = 300, k is 3: one 300 ms overflow frame and two from bucket 200 (50.125
    // ms) average about 133.4 ms, or 7.5 fps.
    const i64 k = slowest_share(n);
    const i64 over = h.counts[PERF_HIST_BUCKETS - 1];
    i64 taken = std::min(k, over);
    f64 sum = taken > 0 ? (f64)taken * (h.overflow_ms / (f64)over) : 0;
    for (i32 i = PERF_HIST_BUCKETS - 2; i >= 0 && taken < k; i--) {
        i64 take = std::min(k - taken, h.counts[(size_t)i]);
        sum += (f64)take * ((f64)i + 0.5) * 0.25;
        taken += take;
    }
    const f64 mean = sum / (f64)k;
    return mean > 0 ? 1000.0 / mean : 0;
}

Perf_Live perf_live(std::span<const Perf_Sample> ring, i64 ring_count, i64 ring_next, i64 booked,
                    const std::array<f32, 4>& sums, const Perf_Histogram& hist) {
    Perf_Live l;
    const i64 size = (i64)ring.size();
    const i64 m = std::min<i64>(ring_count, 30);
    if (m > 0 && size > 0) {
        f64 f = 0, s = 0, r = 0;
        for (i64 j = 0; j < m; j++) {
            // Walks back from the newest frame. The second modulo makes a negative index positive:
            // with ring_next 0 and size 240, j = 0 reads slot 239.
            const Perf_Sample& x = ring[(size_t)(((ring_next - 1 - j) % size + size) % size)];
            f += x.frame_ms;
            s += x.sim_ms;
            r += std::max(x.render_ms - x.wait_ms, 0.0f);
        }
        f /= (f64)m, s /= (f64)m, r /= (f64)m;
        l.has_now = true;
        l.now = {f > 0 ? 1000.0 / f : 0, f, s, r, std::max(f - s - r, 0.0)};
    }
    if (booked > 0) {
        const f64 n = (f64)booked;
        const f64 fa = sums[0] / n, sa = sums[1] / n, ra = std::max((f64)sums[2] - (f64)sums[3], 0.0) / n;
        l.has_avg = true;
        l.avg = {fa > 0 ? 1000.0 / fa : 0, fa, sa, ra, std::max(fa - sa - ra, 0.0)};
        l.low_fps = perf_hist_low_fps(hist, booked);
        l.low_frame_ms = l.low_fps > 0 ? 1000.0 / l.low_fps : 0;
    }
    return l;
}

std::string perf_cpu_name_of(std::string_view brand) {
    constexpr size_t cap = 95;  // a 96-byte buffer with its terminator
    std::string out;
    size_t i = 0;
    while (i < brand.size() && out.size() < cap) {
        std::string_view rest = brand.substr(i);
        if (rest.starts_with("(R)")) {
            i += 3;
        } else if (rest.starts_with("(TM)")) {
            i += 4;
        } else {
            char c = brand[i++];
            // Skips leading and repeated blanks as they arrive, which also joins the blanks on
            // both sides of a dropped mark.
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
    }
    size_t a = out.find_first_not_of(" \t\r\n\v\f"), z = out.find_last_not_of(" \t\r\n\v\f");
    return a == std::string::npos ? "?" : out.substr(a, z - a + 1);
}

std::string perf_cpu_name() { return perf_cpu_name_of(cpu_brand()); }
