// Half-step driver, simulation thread and the frame's small helpers around them.
#include "sim/sim_driver.h"
#include "platform/clock.h"
#include "sim/worker_pool.h"
#include <sys/resource.h>
#include <unistd.h>
#include <chrono>
#include <cmath>
#include "config/config.h"
#include "sim/tick.h"
#include "sim/units.h"
#include "sim/vehicles.h"

Sim_Stepper sim_stepper;
Sim_Request sim_request;
bool recount_due = false;
bool bridge_gaps_changed = false;

u16 sim_half_step(V2 world, const Params* params) {
    i64 t0 = clock_steady_ns();
    // Only a table of more than one chunk gives the pool work.
    const bool pooled = units.count > TICK_CHUNK;
    if (pooled) pool_step_begin(&sim_pool);
    u16 result;
    if (units.half_done) {
        bool r = tick_resolve(world, params);
        units.half_done = false;
        // The sim clock moves only when a tick completes, so both halves of a
        // tick read one horde coordination whichever thread runs them.
        sim_stepper.sim_time = (f32)((f64)units.tick / 30.0);
        sim_stepper.resolve_ns += clock_steady_ns() - t0;
        result = (u16)((r ? 1 : 0) | SIM_TICK_DONE);
    } else {
        bool r = tick_prepare(world, params);
        units.half_done = true;
        sim_stepper.prepare_ns += clock_steady_ns() - t0;
        result = (u16)(r ? 1 : 0);
    }
    if (pooled) pool_step_end(&sim_pool);
    return result;
}

void sim_thread_proc() {
    Sim_Request& q = sim_request;
    for (;;) {
        u32 r = q.requests.load();
        if (r == 0) {
            r = q.requests.load();
            if (r == 0) {
                q.requests.wait(0);
                continue;
            }
        }
        if (!q.requests.compare_exchange_weak(r, r - 1)) continue;
        if (q.quit.load()) return;
        i64 t0 = clock_steady_ns();
        for (i64 i = 0; i < q.half_steps; i++) {
            if (i > 0) q.params.vehicle_zgrid = vehicles_any_active();
            u16 res = sim_half_step(q.world, &q.params);
            if (res & 0xFF) q.changed = true;
            if (res >= SIM_TICK_DONE) {
                // The vehicles follow the tick on the thread that completed it.
                if (vehicles_tick(&q.params, q.world)) q.changed = true;
                q.tick_complete = true;
            }
        }
        q.ms = (f64)(clock_steady_ns() - t0) / 1e6;
        q.done.fetch_add(1);
        q.done.notify_one();
    }
}

void sim_thread_start(bool raise_priority) {
    Sim_Request& q = sim_request;
    if (q.exists) return;
    q.quit.store(false);
    q.requests.store(0);
    q.done.store(0);
    q.in_flight = false;
    q.thread = std::thread([raise_priority] {
        sim_thread_started();
        if (raise_priority) (void)setpriority(PRIO_PROCESS, (id_t)gettid(), -2);  // best effort
        sim_thread_proc();
    });
    q.exists = true;
}

void sim_thread_post(i64 half_steps, const Params& params, V2 world) {
    Sim_Request& q = sim_request;
    q.half_steps = half_steps;
    q.params = params;
    q.world = world;
    q.changed = false;
    q.tick_complete = false;
    q.in_flight = true;
    q.requests.fetch_add(1);
    q.requests.notify_one();
}

f64 sim_thread_wait() {
    Sim_Request& q = sim_request;
    if (!q.in_flight) return 0;
    i64 t0 = clock_steady_ns();
    for (;;) {
        u32 d = q.done.load();
        if (d != 0) {
            if (q.done.compare_exchange_weak(d, d - 1)) break;
            continue;
        }
        d = q.done.load();
        if (d == 0) q.done.wait(0);
    }
    q.in_flight = false;
    return (f64)(clock_steady_ns() - t0) / 1e6;
}

void sim_thread_stop() {
    Sim_Request& q = sim_request;
    if (!q.exists) return;
    sim_thread_wait();
    q.quit.store(true);
    q.requests.fetch_add(1);
    q.requests.notify_one();
    q.thread.join();
    q.exists = false;
}

f32 horde_coordination_at(f32 t, f32 start, f32 full, f32 max) {
    if (start >= t) return 0;
    f32 m = max < 0 ? 0 : (max > 1 ? 1 : max);
    if (start >= full || t >= full) return m;
    return m * (t - start) / (full - start);
}

void sim_after_steps() {
    if (recount_due) {
        units_recount();
        recount_due = false;
    }
    // The frame has rebuilt its bridge-gap water from the sunk cells by now.
    bridge_gaps_changed = false;
}

i64 half_steps_for_dt(f32 dt, f32 rate) {
    f32 d = dt < 0.05f ? dt : 0.05f;
    f32 x = d * rate / (1.0f / 60.0f) - 0.001f;
    return (i64)std::ceil(x);
}

// Read from the configuration directly, so a hot reload takes effect at once.
f32 horde_coordination() {
    return horde_coordination_at(sim_stepper.sim_time, config.coordination_ramp_start, config.coordination_ramp_full,
                                 config.coordination_max);
}
