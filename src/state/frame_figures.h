// The frame's timing figures for the diagnostics readout: this frame's
// drawing times (preparation, world, HUD, end and commit, the waits in pass
// starts, all of drawing) and the averages published every quarter second
// (frame, simulation, waits, the simulation's phases, drawing), and while the
// battle runs, the rates published every second (speed against real time,
// game seconds per real second, milliseconds per tick).
// Entry points: frame_figures, frame_totals_step.
#pragma once
#include "core/base.h"
#include "sim/sim_driver.h"

struct Draw_Times {
    f64 prep_ms = 0;       // drawing preparation (after stepping, before the scene)
    f64 world_ms = 0;
    f64 hud_ms = 0;        // the HUD and the UI layers
    f64 end_ms = 0;        // end of the scene pass, commit and hand-off
    f64 pass_wait_ms = 0;  // waits in pass starts (left out of the four above)
    f64 total_ms = 0;      // from the start of drawing
};

// Quarter-second averages per frame.
struct Frame_Averages {
    f64 frame_ms = 0;
    f64 fps = 0;           // 1000 / frame_ms; 0 while frame_ms is 0
    f64 sim_ms = 0;        // the stepping's simulation time (frame and thread)
    f64 wait_ms = 0;       // waiting for the simulation thread
    f64 blocking_ms = 0;   // that wait plus the frame thread's own simulation
    f64 prepare_ms = 0, resolve_ms = 0;
    f64 phase_ms[PHASE_COUNT] = {};
    Draw_Times draw;
};

// Rates over each second of running battle.
struct Battle_Rates {
    f64 speed = 0;         // ticks per real second / 30
    f64 game_rate = 0;     // game seconds per real second
    f64 tick_ms = 0;       // simulation milliseconds per tick; 0 when no tick ran
};

struct Frame_Figures {
    Draw_Times draw;       // this frame's, filled by the play frame
    f64 wait_ms = 0;       // the last wait for the simulation thread (zeroed by the totals)
    i64 ticks = 0;         // ticks completed since the rates window began
    Frame_Averages avg;    // published
    Battle_Rates rates;    // published
    // The open windows.
    f64 window = 0;        // seconds
    i64 frames = 0;
    Frame_Averages sum;
    f64 rate_window = 0, rate_game_s = 0, rate_sim_ms = 0;
};

extern Frame_Figures frame_figures;

// The frame's performance totals: adds this frame (dt, the last stepping's
// times in sim_stepper, the wait, the previous frame's drawing) to the
// windows and publishes a window that is full. Reads and zeroes the
// stepper's prepare and resolve totals.
void frame_totals_step(f32 dt, bool running, i64 speed);
