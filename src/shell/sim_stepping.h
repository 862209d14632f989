// The frame's side of simulation stepping: wall-clock time becomes fixed
// half-steps (1/60 s of game time each) within the frame's maximum and the
// frame budget; in thread mode the last one or two half-steps of a frame are
// left for the simulation thread, which gets them after the commit.
// Entry points: sim_stepping_run (one play frame's stepping, with the clock and
// the half-step given as hooks so it runs the same in tests), frame_time_scale.
#pragma once
#include "core/base.h"
#include "sim/sim_driver.h"

struct Step_Hooks {
    f64 (*now_ms)(void* user);    // monotonic clock, milliseconds
    u16 (*half_step)(void* user); // one half-step with its tick follow-ups; sim_half_step's result
    bool (*half_done)(void* user);// Units.half_done: a prepare half waits for its resolve half
    bool (*playing)(void* user);  // Game_State is still Playing
    void* user;
};

struct Step_Settings {
    f32 dt = 0;               // frame time (s)
    i64 speed = 2;            // game speed 1, 2, 4, 8, 16
    i64 speed_steps = 2;      // [performance] sim_speed_steps
    f32 budget_ms = 0;        // [performance] frame_budget_ms; <= 0: no budget
    bool thread_mode = false; // own_thread and the simulation thread exists
    bool running = true;      // the battle runs (not paused, not planning)
    f32 pace = 1;             // co-op pace, 1 outside co-op
    i64 ahead_limit = -1;     // co-op limit on half-steps; < 0: none
};

struct Step_Frame {
    i64 max_steps = 0;  // the frame's maximum M
    i64 wanted = 0;     // n before the co-op limit
    i64 owed = 0;       // n
    i64 ran = 0;        // half-steps run on the frame thread
    i64 handed = 0;     // k: half-steps for the simulation thread
    bool changed = false;
};

// One frame's stepping. Runs half-steps through the hooks, moves the debt and
// the tick clock, drops a backlog above the maximum and fills the timings.
Step_Frame sim_stepping_run(Sim_Stepper* st, const Step_Settings& s, const Step_Hooks& h);

// Time scale for animations that follow game time.
f32 frame_time_scale(f32 dt, i64 speed, bool play_running, bool halted);
