// Shared set-up for tests that start the worker pool: a clean unit table, and
// the pool and simulation thread stopped again afterwards. TickFixture adds an
// all-zero Params, no obstacle grid and no movement fields, units added by id
// and whole ticks.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include "sim/danger.h"
#include "sim/flock.h"
#include "sim/flow.h"
#include "sim/params.h"
#include "sim/scent.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "sim/worker_pool.h"

struct PoolFixture : ::testing::Test {
    void SetUp() override {
        units.fire_cooldowns = {};
        kind_colors = {};
        units_reset();
    }
    void TearDown() override {
        sim_thread_stop();
        sim_pool_destroy();
        units_reset();
    }
    void start_pool(i64 worker_threads) { sim_pool_init_with(worker_threads, false); }
};

// A draw in [0, 1) from a test's own xorshift32 state: crowds and guns
// strewn at random, the same on every run.
inline f32 test_draw(u32& s) {
    return (f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f);
}

// Frees the movement fields a test may have laid out: flow, scent, danger,
// flock, crowd, prey, pursuit and guard.
inline void sim_fields_free() {
    flow_free(&units.flow);
    scent_free(&units.scent);
    danger_free(&danger);
    units.flock = Flock{};
    units.crowd = Flock{};
    units.prey = Prey{};
    units.pursuit = Pursuit{};
    units.guard_field = Pursuit{};
}

struct TickFixture : PoolFixture {
    Params p{};
    V2 world{200, 200};
    void SetUp() override {
        PoolFixture::SetUp();
        std::memset(&p, 0, sizeof p);
        buildings_free(&buildings);
        sim_fields_free();
    }
    void TearDown() override {
        buildings_free(&buildings);
        sim_fields_free();
        PoolFixture::TearDown();
    }
    // Units are named by id: the spatial sort moves rows every 15 ticks.
    i64 add(V2 at, Kind k, V2 dir = {0, 1}) {
        append_unit(at, k, 10);
        i64 r = units.count - 1;
        units.dirs[(size_t)r] = dir;
        units_recount();
        return units.ids[(size_t)r];
    }
    static size_t row(i64 id) { return (size_t)unit_index(id); }
    void ticks(i64 n) {
        for (i64 i = 0; i < n; i++) {
            sim_half_step(world, &p);
            sim_half_step(world, &p);
        }
    }
};
