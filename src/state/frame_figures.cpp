/*
 * Adds each frame's times to running sums and publishes them as averages once a window fills. Two
 * windows run side by side: one counts every frame, the other only frames in which the battle
 * runs. Readers see the last published figures while the next window fills.
 */
#include "state/frame_figures.h"

Frame_Figures frame_figures;

namespace {

void draw_add(Draw_Times* sum, const Draw_Times& d, f64 k) {
    sum->prep_ms += d.prep_ms * k;
    sum->world_ms += d.world_ms * k;
    sum->hud_ms += d.hud_ms * k;
    sum->end_ms += d.end_ms * k;
    sum->pass_wait_ms += d.pass_wait_ms * k;
    sum->total_ms += d.total_ms * k;
}

}  // namespace

void frame_totals_step(f32 dt, bool running, i64 speed) {
    Frame_Figures& f = frame_figures;
    Sim_Stepper& st = sim_stepper;
    Frame_Averages& s = f.sum;
    f.window += dt;
    f.frames++;
    s.frame_ms += (f64)dt * 1000.0;
    s.sim_ms += st.sim_ms;
    s.wait_ms += f.wait_ms;
    s.blocking_ms += f.wait_ms + st.frame_sim_ms;
    // Cleared once counted, so a frame that sets no new wait adds none.
    f.wait_ms = 0;
    s.prepare_ms += (f64)st.prepare_ns / 1e6;
    s.resolve_ms += (f64)st.resolve_ns / 1e6;
    st.prepare_ns = st.resolve_ns = 0;
    for (i64 p = 0; p < PHASE_COUNT; p++) s.phase_ms[p] += (f64)st.phase_ns[p] / 1e6;
    draw_add(&s.draw, f.draw, 1);
    if (f.window >= 0.25) {
        // The count was raised above, so it is at least 1 here. Five frames of 50 ms sum to 250
        // ms, which gives 50 ms and 20 fps.
        const f64 k = 1.0 / (f64)f.frames;
        Frame_Averages& a = f.avg;
        a = Frame_Averages{};
        a.frame_ms = s.frame_ms * k;
        a.fps = a.frame_ms > 0 ? 1000.0 / a.frame_ms : 0;
        a.sim_ms = s.sim_ms * k;
        a.wait_ms = s.wait_ms * k;
        a.blocking_ms = s.blocking_ms * k;
        a.prepare_ms = s.prepare_ms * k;
        a.resolve_ms = s.resolve_ms * k;
        for (i64 p = 0; p < PHASE_COUNT; p++) a.phase_ms[p] = s.phase_ms[p] * k;
        draw_add(&a.draw, s.draw, k);
        s = Frame_Averages{};
        f.window = 0;
        f.frames = 0;
    }
    // A pause freezes the rates window with its partial sums, and it resumes where it stopped.
    if (!running) return;
    f.rate_window += dt;
    // Each unit of speed is half a game second per real second: speed 4 over 0.5 s adds 1.
    f.rate_game_s += (f64)speed * 0.5 * dt;
    f.rate_sim_ms += st.sim_ms;
    if (f.rate_window >= 1.0) {
        // 60 ticks in a window of 1.0 s give a speed of 2.
        f.rates.speed = (f64)f.ticks / f.rate_window / 30.0;
        f.rates.game_rate = f.rate_game_s / f.rate_window;
        f.rates.tick_ms = f.ticks > 0 ? f.rate_sim_ms / (f64)f.ticks : 0;
        f.rate_window = f.rate_game_s = f.rate_sim_ms = 0;
        f.ticks = 0;
    }
}
