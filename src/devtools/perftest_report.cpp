// Closing a performance test run: its results, the report text and the file.
#include "devtools/perftest_report.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include <unistd.h>

#include "abilities/tracers.h"
#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "core/str_cat.h"
#include "devtools/perftest.h"
#include "devtools/perftest_stats.h"
#include "input/toolbar_labels.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/logs_folder.h"
#include "platform/machine.h"
#include "render/scene.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "platform/build_version.h"
#include "state/sesslog.h"
#include "state/unit_colors.h"

namespace {

// Spells a flag out as text for a %s in the report.
const char* yes_no(bool v) { return v ? "true" : "false"; }

// Formats a date through a printf pattern that must take exactly six ints in the order year,
// month, day, hour, minute, second. std::tm counts years from 1900 and months from 0, hence the
// two additions: tm_year 124 and tm_mon 0 give 2024 and 1.
std::string stamp_of(const std::tm& t, const char* fmt) {
    std::string s;
    str_appendf(&s, fmt, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return s;
}

// The warm-up and the measured length as the run reads them.
f32 warmup_of() { return std::max(config.perftest_warmup_seconds, 0.0f); }
// A configured length below 5 s counts as 5, so 2 becomes 5. perf_report_timeline and
// perftest_watch_scene_at apply the same limits on their own; change them together or the header
// and the rows disagree.
f32 length_of() { return std::max(config.perftest_seconds, 5.0f); }

// Returns a string of its own so that callers can pass c_str() to a %s.
std::string view_name(i32 v) { return std::string(lang_get(PERF_VIEW_KEYS[v])); }

}  // namespace

// For example, width 8 with "%.0f" and 5 appends seven blanks and "5". A value as wide as the
// column or wider gets no blank before it.
void perf_col(std::string* out, i32 width, const char* fmt, ...) {
    char buf[64];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // vsnprintf returns the length the text wanted, which can exceed the buffer, or a negative
    // number on failure. The clamp keeps the append within the 63 characters buf can hold; a
    // failure leaves only the padding.
    n = std::clamp(n, 0, (int)sizeof buf - 1);
    if (n < width) out->append((size_t)(width - n), ' ');
    out->append(buf, (size_t)n);
}

// Has to run before perf_report_text and the results screen, which only read the figures stored
// here.
void perf_results_compute() {
    Perf_Test& p = perf_test;
    // The end of the interval is read from the clocks as they stand now, so this belongs right at
    // the end of measuring. A run that never began measuring has no start marks, and its seconds
    // and kept-up share stay as they were.
    if (p.measuring) {
        p.sim_seconds = (f64)(stage_globals.battle_time - p.measure_start_time);
        p.real_seconds = (f64)(clock_steady_ns() - p.measure_start_ticks) / 1e9;
        p.kept_up = perf_kept_up(p.sim_seconds, p.real_seconds, game_status.game_speed);
    }
    std::vector<f32> scratch;
    // std::nullopt takes the samples of the whole run, a view only its own. One scratch vector
    // serves all the calls, which saves allocating for each view.
    p.stats = perf_stats(p.samples, std::nullopt, &scratch);
    for (i32 v = 0; v < PERF_VIEW_COUNT; v++) p.view_stats[(size_t)v] = perf_stats(p.samples, (Perf_View)v, &scratch);
    // With no samples the averages stay untouched, as the division would be by zero.
    if (!p.samples.empty())
        for (size_t i = 0; i < p.pass_avg.size(); i++) p.pass_avg[i] = p.pass_ms[i] / (f64)p.samples.size();
}

// Walks the measured length in steps of 5 battle seconds. With a 10 s warm-up and 60 s measured, t
// runs from 10 to 65 and the first column shows 0 to 55. A step without samples writes no row.
void perf_report_timeline(std::string* out, f32 warmup_seconds, f32 seconds) {
    const Perf_Test& p = perf_test;
    const f32 t0 = std::max(warmup_seconds, 0.0f), L = std::max(seconds, 5.0f);
    std::vector<f32> scratch;
    for (f32 t = t0;; t += 5) {
        scratch.clear();
        f64 secs = 0, sim = 0, render = 0;
        for (const Perf_Sample& s : p.samples) {
            // The interval is half open, so a frame stamped exactly t + 5 counts in the next step
            // and never twice.
            if (!(s.test_time >= t && s.test_time < t + 5)) continue;
            scratch.push_back(s.frame_ms);
            secs += (f64)s.frame_ms / 1000.0;
            sim += s.sim_ms;
            // The wait is part of the render time and is taken out here; the floor at zero keeps a
            // wait longer than its render time from lowering the sum.
            render += std::max(s.render_ms - s.wait_ms, 0.0f);
        }
        const i64 m = (i64)scratch.size();
        if (m > 0) {
            std::sort(scratch.begin(), scratch.end());
            // The slowest hundredth of the frames, at least one: 300 frames give 3, 50 frames give
            // 1. After the ascending sort they are the last k entries, and a mean of 40 ms among
            // them is printed as 25.0 fps.
            const i64 k = std::max<i64>(1, m / 100);
            f64 slow = 0;
            for (i64 i = m - k; i < m; i++) slow += scratch[(size_t)i];
            const f64 mean = slow / (f64)k;
            // The view follows from the step's start, in thirds of the length. With t0 = 10 and L
            // = 60, steps starting before 30 get view 0, before 50 view 1, the rest view 2.
            const i32 view = t < t0 + L / 3 ? 0 : t < t0 + 2 * L / 3 ? 1 : 2;
            // The size of the battle: the last scene sample up to the bucket's end.
            const Perf_Scene* scene = nullptr;
            // Scenes are appended in time order, so the last match is the newest. When none
            // matches, scene stays null and the counts print as 0.
            for (const Perf_Scene& sc : p.scenes)
                if (sc.test_time <= t + 5) scene = &sc;
            perf_col(out, 8, "%.0f", (f64)(t - t0));
            str_appendf(out, "  %-14s", view_name(view).c_str());
            // Frames over the real time they took, not over 5: the step is measured in battle
            // time, which runs at another pace than real time when the game speed is not 1.
            perf_col(out, 9, "%.1f", secs > 0 ? (f64)m / secs : 0.0);
            perf_col(out, 9, "%.1f", mean > 0 ? 1000.0 / mean : 0.0);
            perf_col(out, 9, "%.2f", sim / (f64)m);
            perf_col(out, 11, "%.2f", render / (f64)m);
            perf_col(out, 10, "%" PRId64, scene ? scene->zombies : 0);
            perf_col(out, 11, "%" PRId64, scene ? scene->civilians : 0);
            perf_col(out, 9, "%" PRId64, scene ? scene->rounds : 0);
            *out += "\n";
        }
        // Tested at the end so that at least one step is handled. The 0.01 absorbs rounding in t,
        // which could otherwise add a step past the end; a length of 12 s gives steps at 0, 5 and
        // 10.
        if (!(t + 5 < t0 + L - 0.01f)) break;
    }
}

// Reads the live campaign, settings and unit counts next to perf_test, so it must be called while
// the finished battle is still loaded.
std::string perf_report_text(const std::tm& utc) {
    const Perf_Test& p = perf_test;
    const Campaign_Run& run = campaign_run;
    std::string r;
    str_appendf(&r, "Brindlemark -- performance test, %s\n", stamp_of(utc, "%04d-%02d-%02d %02d:%02d:%02d").c_str());
    std::string version = sesslog_git_version().substr(0, 63);
    str_appendf(&r, "Build %s (%s, optimization %s)\n", version.c_str(), build_type_name(), build_optimisation());
    const Cpu_Topology& topo = cpu_topology();
    str_appendf(&r, "CPU %s, %" PRId64 " cores / %" PRId64 " threads; %" PRId64 " sim threads\n", perf_cpu_name().c_str(),
                topo.cores, topo.threads, std::max<i64>(sim_pool.threads, 1));
    str_appendf(&r, "%s, %s, window %dx%d (DPI scale %.2f)%s, CRT %s, zombie glow %s\n", "Linux", GRAPHICS_BACKEND_NAME,
                app_width(), app_height(), (f64)app_dpi_scale(), app_is_fullscreen() ? ", fullscreen" : "",
                yes_no(crt_on), yes_no(glow_on));
    // A run with both flags set is reported as stopped.
    const char* ending = p.stopped     ? " (stopped early with Esc)"
                         : p.cut_short ? " (ended early: the simulation could not keep up)"
                                       : "";
    str_appendf(&r, "%s, scenario %" PRId64 " of %zu: %.0f s warm-up, %.0f s measured at %dx speed%s\n",
                run.campaign.name.c_str(), run.stage + 1, run.campaign.stages.size(), (f64)warmup_of(),
                (f64)length_of(), game_status.game_speed, ending);
    r += "Every run plays the same battle (a fixed outbreak and deployment schedule), so runs and computers can be "
         "compared.\n\n";
    const Perf_Stats& s = p.stats;
    // The heading alone is still a full report; everything below would print figures taken from no
    // samples.
    if (s.count == 0) {
        r += "No frames were measured.\n";
        return r;
    }
    const std::string speed(speed_label(game_status.game_speed));
    str_appendf(&r, "RESULT: %s -- %.1f fps on average, %.1f fps in the slowest 1%% of frames\n",
                std::string(lang_get(PERF_VERDICT_KEYS[perf_verdict(s, p.kept_up)])).c_str(), s.avg_fps, s.low_fps);
    str_appendf(&r, "%s\n\n", std::string(lang_get(PERF_LIMIT_KEYS[perf_limit(s)])).c_str());
    str_appendf(&r, "FRAMES: %" PRId64 " over %.1f s of real time\n", s.count, s.seconds);
    str_appendf(&r, "  average %.2f ms, median %.2f, 95th percentile %.2f, 99th %.2f, slowest %.2f ms\n", s.avg_ms,
                s.p50_ms, s.p95_ms, s.p99_ms, s.max_ms);
    str_appendf(&r, "  frames slower than 33.3 ms: %" PRId64 "; slower than 100 ms: %" PRId64 "\n", s.slow30, s.slow10);
    str_appendf(&r, "  simulated %.1f s in %.1f s of real time: %.0f%% of %s\n\n", p.sim_seconds, p.real_seconds,
                100 * p.kept_up, speed.c_str());
    r += "TIME PER FRAME (ms, averaged)\n";
    str_appendf(&r, "  simulation %.2f, render CPU %.2f, waiting on the GPU / display %.2f\n", s.avg_sim_ms,
                s.avg_render_ms, s.gpu_wait_ms);
    // The slot numbers are those of frame_passes in perftest_sampling.cpp: 0 to 6 the simulation
    // passes, 7 and 8 its halves, 9 to 13 the drawing laps. Reordering them there mislabels the
    // values here.
    const auto& a = p.pass_avg;
    str_appendf(&r,
                "  sim passes: danger %.2f, grid %.2f, infect %.2f, fields %.2f, move %.2f, combat %.2f, buildings "
                "%.2f\n",
                a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    str_appendf(&r, "  sim halves: move %.2f, resolve %.2f\n", a[7], a[8]);
    str_appendf(&r, "  render laps: prep %.2f, draw %.2f, hud %.2f, present %.2f, wait %.2f\n\n", a[9], a[10], a[11],
                a[12], a[13]);
    // Each heading with the blanks before it sets a perf_col width below, such as 9 for "  avg
    // fps" and 11 for "  render ms". Change both together.
    r += "BY VIEW          frames  avg fps   1% low   p99 ms   sim ms  render ms  wait ms\n";
    for (i32 v = 0; v < PERF_VIEW_COUNT; v++) {
        const Perf_Stats& vs = p.view_stats[(size_t)v];
        str_appendf(&r, "  %-14s", view_name(v).c_str());
        perf_col(&r, 6, "%" PRId64, vs.count);
        perf_col(&r, 9, "%.1f", vs.avg_fps);
        perf_col(&r, 9, "%.1f", vs.low_fps);
        perf_col(&r, 9, "%.1f", vs.p99_ms);
        perf_col(&r, 9, "%.2f", vs.avg_sim_ms);
        perf_col(&r, 11, "%.2f", vs.avg_render_ms);
        perf_col(&r, 9, "%.2f", vs.gpu_wait_ms);
        r += "\n";
    }
    r += "\nTHE BATTLE\n";
    // The first number of each pair was kept at the start, the second is the count in units at
    // this moment.
    str_appendf(&r, "  zombies %" PRId64 " -> %" PRId64 " (at most %" PRId64 "); civilians %" PRId64 " -> %" PRId64 "\n",
                p.zombies_at_start, units.n_zombie, p.max_zombies, p.civilians_at_start, units.n_civilian);
    str_appendf(&r, "  at most %" PRId64 " police, %" PRId64 " rounds in flight, %" PRId64 " units\n", p.max_police,
                p.max_rounds, p.max_units);
    str_appendf(&r,
                "  board: %" PRId64 " safe zones (%" PRId64 " wall cells), %" PRId64 " garrisons (%" PRId64
                " stacked to level 2), %" PRId64 " snipers, %" PRId64 " mortars, %" PRId64 " Turrets, %" PRId64
                " mines, %" PRId64 " C4, %" PRId64 " battleships\n",
                p.zones_laid, p.wall_total, p.garrisons, p.garrisons_l2, p.snipers, p.mortars, p.nests, p.mines,
                p.charges, p.ships);
    str_appendf(&r,
                "  infection: READY's outbreak plus %zu districts, %" PRId64 " civilians turned before the first tick\n",
                p.sites.size(), p.infected_at_start);
    const auto& f = perf_schedule.fired;
    str_appendf(&r,
                "  called in: %" PRId64 " paratrooper squads, %" PRId64 " APCs, %" PRId64 " helicopter runs, %" PRId64
                " airstrikes, %" PRId64 " fire bombs, %" PRId64 " stun gas, %" PRId64 " Call to Arms, %" PRId64
                " C4 blasts, %" PRId64 " decoy drops\n",
                f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
    r += "\nTIMELINE (every 5 s of the measurement)\n";
    r += "       s  view                fps   1% low   sim ms  render ms   zombies  civilians   rounds\n";
    perf_report_timeline(&r, config.perftest_warmup_seconds, config.perftest_seconds);
    return r;
}

// The free stem is looked for with ".txt" in mind, so the same ending has to be added to what
// comes back.
std::string perf_report_path(const std::string& folder, const std::tm& utc) {
    const std::string stem = folder + stamp_of(utc, "/perftest-%04d-%02d-%02d-%02d%02d%02d");
    return path_free_stem(stem, {".txt"}) + ".txt";
}

// A path without a slash needs no folder. The outcome of making the folder is not looked at; the
// result is that of the write alone.
bool perf_report_write(const std::string& path, std::string_view text) {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) dir_make_all(path.substr(0, slash));
    return write_file_atomic(path, text);
}

// One time is taken for both the file name and the heading, so the two agree.
void perftest_write_report() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // Never through a linked logs/: the folder new logs go to (logs-local/ then).
    const char* folder = LOGS_DIR;
    int dir = logs_dir_open(&folder);
    // Only the folder's name is needed, so the descriptor is closed at once; a negative one was
    // never opened.
    if (dir >= 0) close(dir);
    // The path is kept even when the write fails, because the results screen names it in either
    // message.
    perf_test.report_path = perf_report_path(folder, utc);
    perf_test.report_saved = perf_report_write(perf_test.report_path, perf_report_text(utc));
}
