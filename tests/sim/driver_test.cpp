#include <gtest/gtest.h>
#include <cstring>
#include "sim/sim_driver.h"
#include "sim/tick.h"
#include "sim_fixture.h"

namespace {

Params zero_params() {
    Params p;
    std::memset(&p, 0, sizeof p);
    return p;
}

TEST_F(PoolFixture, HalfStepsAlternate) {
    Params p = zero_params();
    V2 world{100, 100};
    EXPECT_FALSE(units.half_done);
    u16 a = sim_half_step(world, &p);
    EXPECT_EQ(a & SIM_TICK_DONE, 0);
    EXPECT_TRUE(units.half_done);
    EXPECT_EQ(units.tick, 1);  // the prepare raises the tick
    u16 b = sim_half_step(world, &p);
    EXPECT_EQ(b & SIM_TICK_DONE, SIM_TICK_DONE);
    EXPECT_FALSE(units.half_done);
    u16 c = sim_half_step(world, &p);
    EXPECT_EQ(c & SIM_TICK_DONE, 0);
    EXPECT_EQ(units.tick, 2);
}

// The horde's clock is the battle's: it moves a tick's time when a tick
// completes, not with a prepare, and a battle reset takes it back to zero.
TEST_F(PoolFixture, SimClockMovesWithCompletedTicks) {
    Params p = zero_params();
    V2 world{100, 100};
    sim_battle_reset();
    for (int i = 0; i < 60; i++) sim_half_step(world, &p);
    EXPECT_FLOAT_EQ(sim_stepper.sim_time, 1.0f);
    sim_half_step(world, &p);  // a prepare alone
    EXPECT_FLOAT_EQ(sim_stepper.sim_time, 1.0f);
    sim_battle_reset();
    EXPECT_EQ(sim_stepper.sim_time, 0.0f);
}

TEST_F(PoolFixture, ThreadRunsHandedHalfSteps) {
    start_pool(2);
    ASSERT_TRUE(sim_request.exists);
    Params p = zero_params();
    V2 world{100, 100};
    EXPECT_EQ(sim_thread_wait(), 0.0);  // nothing in flight: no wait
    // Prepare on this thread, resolve on the simulation thread.
    sim_half_step(world, &p);
    sim_thread_post(1, p, world);
    sim_thread_wait();
    EXPECT_FALSE(sim_request.in_flight);
    EXPECT_TRUE(sim_request.tick_complete);
    EXPECT_FALSE(units.half_done);
    EXPECT_EQ(units.tick, 1);
    // A whole tick on the thread, then one prepare only.
    sim_thread_post(2, p, world);
    sim_thread_wait();
    EXPECT_TRUE(sim_request.tick_complete);
    EXPECT_EQ(units.tick, 2);
    sim_thread_post(1, p, world);
    sim_thread_wait();
    EXPECT_FALSE(sim_request.tick_complete);
    EXPECT_TRUE(units.half_done);
    // Stopping with a request in flight collects it first.
    sim_thread_post(1, p, world);
    sim_thread_stop();
    EXPECT_FALSE(sim_request.exists);
    EXPECT_FALSE(sim_request.in_flight);
    EXPECT_FALSE(units.half_done);
    EXPECT_EQ(units.tick, 3);
}

TEST(HordeCoordination, Ramp) {
    struct Case {
        f32 t, start, full, max, want;
    };
    const Case cases[] = {
        {70, 20, 120, 0.75f, 0.375f},
        {20, 20, 120, 0.75f, 0},      // at the start exactly
        {0, 20, 120, 0.75f, 0},
        {500, 20, 120, 0.75f, 0.75f},
        {500, 20, 120, 2, 1},         // the max is clamped to 1
        {70, 20, 120, -1, 0},
        {21, 50, 30, 0.6f, 0},        // start >= full: nothing before the start
        {51, 50, 30, 0.6f, 0.6f},     // ... the clamped max once past it
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(horde_coordination_at(c.t, c.start, c.full, c.max), c.want) << c.t;
}

TEST(HalfStepsForDt, Table) {
    struct Case {
        f32 dt, rate;
        i64 want;
    };
    const Case cases[] = {
        {1.0f / 60, 1, 1},    // real time at 60 frames a second
        {1.0f / 30, 1, 2},
        {0.5f, 1, 3},         // clamped to 0.05 s
        {0.5f, 8, 24},
        {1.0f / 60, 0.5f, 1}, // half speed: 0.5 rounds up
        {0, 1, 0},
        {-0.01f, 1, 0},       // negative values move toward zero
    };
    for (const Case& c : cases) EXPECT_EQ(half_steps_for_dt(c.dt, c.rate), c.want) << c.dt << " " << c.rate;
}

TEST_F(PoolFixture, AfterStepsRecountsWhenFlagged) {
    append_unit({1, 1}, Kind::Zombie, 1);
    append_unit({1, 1}, Kind::Civilian, 0);
    recount_due = false;
    sim_after_steps();
    EXPECT_EQ(units.n_zombie, 0);
    recount_due = true;
    bridge_gaps_changed = true;
    sim_after_steps();
    EXPECT_EQ(units.n_zombie, 1);
    EXPECT_EQ(units.n_civilian, 1);
    EXPECT_FALSE(recount_due);
    EXPECT_FALSE(bridge_gaps_changed);
}

}  // namespace
