// Timing every frame of a running test: the live ring always, the booked
// samples, sums, histogram and pass times once measuring has begun, and a
// once-a-second sample of the battle's size.
#include <algorithm>

#include "abilities/tracers.h"
#include "config/config.h"
#include "devtools/perftest.h"
#include "platform/clock.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "campaign/stage.h"
#include "state/frame_figures.h"

namespace {

// The stepping's pass counters and the drawing's laps of the frame that
// just ended, in the record's slot order.
std::array<f64, PERF_PASS_SLOTS> frame_passes() {
    // The report and the results screen read these slots by number, so a new one must not shift
    // the others. Counters in nanoseconds become milliseconds; the drawing's laps already are.
    const Sim_Stepper& st = sim_stepper;
    const Draw_Times& d = frame_figures.draw;
    auto ms = [](i64 ns) { return (f64)ns / 1e6; };
    return {ms(st.phase_ns[Phase_Danger]), ms(st.phase_ns[Phase_Grid]),   ms(st.phase_ns[Phase_Infect]),
            ms(st.phase_ns[Phase_Fields]), ms(st.phase_ns[Phase_Move]),   ms(st.phase_ns[Phase_Combat]),
            ms(st.phase_ns[Phase_Bldg]),   ms(st.prepare_ns),             ms(st.resolve_ns),
            d.prep_ms,                     d.world_ms,                    d.hud_ms,
            d.end_ms,                      d.pass_wait_ms};
}

}  // namespace

// The ring takes each frame, also during the warm-up. Once full, ring_count stays at PERF_RING and
// the oldest entry is overwritten.
void perftest_book_sample(const Perf_Sample& s, const std::array<f64, PERF_PASS_SLOTS>& passes) {
    Perf_Test& p = perf_test;
    p.ring[(size_t)p.ring_next] = s;
    p.ring_next = (p.ring_next + 1) % PERF_RING;
    p.ring_count = std::min<i64>(p.ring_count + 1, PERF_RING);
    // This is the flag stored when the frame began, so the frame during which measuring starts is
    // not booked.
    if (!p.frame_measuring) return;
    if (p.samples.capacity() == 0) p.samples.reserve(8);
    p.samples.push_back(s);
    for (size_t i = 0; i < passes.size(); i++) p.pass_ms[i] += passes[i];
    p.sums[0] += s.frame_ms;
    p.sums[1] += s.sim_ms;
    p.sums[2] += s.render_ms;
    p.sums[3] += s.wait_ms;
    perf_hist_book(&p.histogram, s.frame_ms);
}

// Called once a frame. Each call books the frame that began at the previous call, with the time,
// view and flag stored then, and only afterwards stores those of the frame now starting. Swapping
// the two halves would label each sample with the next frame's state.
void perftest_watch_scene_at(i64 now, f32 battle_clock) {
    Perf_Test& p = perf_test;
    if (p.phase != Perf_Phase::Running) {
        // Zero means no earlier frame, so the first one after a pause in running sets the mark and
        // books nothing.
        p.last_frame_ticks = 0;
        return;
    }
    if (p.last_frame_ticks != 0) {
        Perf_Sample s;
        // Nanoseconds to milliseconds: a difference of 16,700,000 gives 16.7.
        s.frame_ms = (f32)((f64)(now - p.last_frame_ticks) / 1e6);
        s.sim_ms = (f32)(frame_figures.wait_ms + sim_stepper.frame_sim_ms);
        s.render_ms = (f32)frame_figures.draw.total_ms;
        s.wait_ms = (f32)frame_figures.draw.pass_wait_ms;
        s.test_time = p.frame_test_time;
        s.view = p.frame_view;
        perftest_book_sample(s, frame_passes());
    }
    p.last_frame_ticks = now;
    const f32 t = battle_clock - p.start_time;
    p.frame_test_time = t;
    p.frame_measuring = p.measuring;
    p.frame_view = perf_view_at(t, std::max(config.perftest_warmup_seconds, 0.0f),
                                std::max(config.perftest_seconds, 5.0f) / 3.0f);
    if (!p.measuring) return;
    const Units& u = units;
    const i64 rounds = (i64)shot_effects.bullets.size();
    // The peaks are taken on each measured frame, so they catch a height that falls between two
    // scene samples.
    p.max_zombies = std::max(p.max_zombies, u.n_zombie);
    p.max_police = std::max(p.max_police, u.n_police);
    p.max_rounds = std::max(p.max_rounds, rounds);
    p.max_units = std::max(p.max_units, u.count);
    // The first measured frame is always sampled, later ones once a full second of battle time has
    // passed since the last.
    if (p.scenes.empty() || t - p.scenes.back().test_time >= 1.0f) {
        if (p.scenes.capacity() == 0) p.scenes.reserve(8);
        p.scenes.push_back({t, u.n_zombie, u.n_civilian, u.n_police, u.count, rounds});
    }
}

void perftest_watch_scene() { perftest_watch_scene_at(clock_steady_ns(), stage_globals.battle_time); }
