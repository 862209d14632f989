// Half-step driver and simulation thread. A tick (1/30 s) runs as a prepare and
// a resolve half-step; sim_half_step runs whichever is next. The frame runs
// half-steps itself or hands the last one or two of a frame to the simulation
// thread through the request block, and collects them with sim_thread_wait.
// Entry points: sim_half_step, sim_thread_start / sim_thread_post /
// sim_thread_wait / sim_thread_stop, horde_coordination, sim_after_steps,
// half_steps_for_dt.
#pragma once
#include <atomic>
#include <thread>
#include "core/base.h"
#include "sim/params.h"
#include "core/vec2.h"

// Labels of the tick's phase time totals (the diagnostics readout's names).
enum Sim_Phase : u8 { Phase_Grid, Phase_Move, Phase_Infect, Phase_Fields, Phase_Danger, Phase_Combat, Phase_Bldg, PHASE_COUNT };

// The tick's steps as timed one by one (benchmarks and sim_run show where a
// tick's time goes, and which steps stay serial on many threads).
enum Tick_Step : u8 {
    Step_Hazards, Step_Sort, Step_Windows, Step_SepPrepare, Step_HomeFields, Step_Move, Step_Removals,
    Step_SepBuild, Step_SepRefresh, Step_Push, Step_Cure, Step_Hunt, Step_Infect, Step_Bites, Step_Deposits,
    Step_Danger, Step_Combat, Step_Upkeep, Step_Credit, Step_Order, TICK_STEP_COUNT
};
extern const char* const tick_step_names[TICK_STEP_COUNT];

// The frame's stepping state (frame thread, except the phase totals, which the
// thread running a half-step adds to).
struct Sim_Stepper {
    f32 debt = 0;              // game time owed to the simulation (s)
    f64 half_step_ms = 0;      // running average cost of one half-step
    f32 tick_clock = 0;        // game time since the last completed tick
    bool units_changed = false;
    f64 frame_sim_ms = 0;
    f64 thread_sim_ms = 0;
    f64 sim_ms = 0;
    f32 sim_time = 0;          // battle clock (s), read by horde_coordination
    i64 prepare_ns = 0;        // time in prepare half-steps since last read
    i64 resolve_ns = 0;        // time in resolve half-steps since last read
    i64 phase_ns[PHASE_COUNT] = {};
    i64 step_ns[TICK_STEP_COUNT] = {};  // per step since the last reset (readers clear it)
};

// The block the frame and the simulation thread meet through.
struct Sim_Request {
    std::thread thread;
    bool exists = false;             // the thread was started
    std::atomic<bool> quit{false};
    std::atomic<u32> requests{0};    // posted, not yet taken (the thread waits here)
    std::atomic<u32> done{0};        // finished, not yet collected (the frame waits here)
    bool in_flight = false;          // frame thread only
    i64 half_steps = 0;              // 1 or 2
    Params params;                   // the thread's own copy for this request
    V2 world = {0, 0};             // map size (m) for this request
    bool changed = false;            // result: unit colours changed
    bool tick_complete = false;      // result: a full tick completed
    f64 ms = 0;                      // result: time the thread spent
};

extern Sim_Stepper sim_stepper;
extern Sim_Request sim_request;

// Frame-level flags set by code outside the tick; sim_after_steps acts on them.
extern bool recount_due;
extern bool bridge_gaps_changed;

constexpr u16 SIM_TICK_DONE = 0x100;

// Runs the next half-step; low byte: units changed; 0x100: a tick completed.
u16 sim_half_step(V2 world, const Params* params);

void sim_thread_start(bool raise_priority);
// Hands `half_steps` (1 or 2) half-steps to the thread. Nothing may be in flight.
void sim_thread_post(i64 half_steps, const Params& params, V2 world);
// Waits for the request in flight; milliseconds waited (0 when none).
f64 sim_thread_wait();
// Collects any request in flight, then stops and joins the thread.
void sim_thread_stop();
void sim_thread_proc();

// Horde coordination for a battle clock t with the ramp settings given.
f32 horde_coordination_at(f32 t, f32 ramp_start, f32 ramp_full, f32 max);
// The same from the current settings and sim clock.
f32 horde_coordination();
void sim_after_steps();

// Half-steps a frame of dt seconds owes at `rate` (speed x 0.5).
i64 half_steps_for_dt(f32 dt, f32 rate);
