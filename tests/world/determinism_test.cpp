// The wall step and the fire spread give the same records whatever the
// thread count or the order in which chunks run.
#include <gtest/gtest.h>
#include <cstring>
#include "world/fire.h"
#include "world/wall_wear.h"
#include "world/walls.h"
#include "sim/sim_driver.h"
#include "sim/worker_pool.h"
#include "wall_crowd.h"
#include "world_fixture.h"

namespace {

struct Hash {
    u64 h = 0xcbf29ce484222325ull;
    void add(u64 v) { h = (h ^ v) * 0x100000001b3ull; }
    void f(f32 v) {
        u32 b;
        std::memcpy(&b, &v, 4);
        add(b);
    }
};

// A walled square zone with a park across its west wall, a crowd pressing
// on the walls, a fire bomb, a gas cloud and a blast, for 100 ticks.
u64 run_scene(const Par_Runner& par) {
    Test_World t(256, 256);
    Crowd cr;
    Hazards& hz = cr.hz;
    World_Params p;
    p.barricade_decay_per_zombie_second = 30;
    Wall_Seg segs[] = {{{60, 60}, {196, 60}, 1, 0, 0},
                       {{196, 60}, {196, 196}, 2, 0, 0},
                       {{196, 196}, {60, 196}, 1, 0, 0},
                       {{60, 196}, {60, 60}, 1, 0, 0},
                       {{20, 230}, {230, 230}, 1, 1, 1}};
    barricade_add(&t.b, segs, 40);
    std::vector<V2> ring = {{10, 70}, {110, 70}, {110, 150}, {10, 150}};
    std::span<const V2> rings[] = {ring};
    fire_fuel_build(&hz.spread, &t.b, rings, WORLD);

    u32 seed = 99;
    auto rnd = [&] { return sim_rng_unit(&seed); };
    for (int i = 0; i < 6000; ++i) {
        f32 along = 60 + rnd() * 136, off = 0.5f + rnd() * 10;
        int side = i % 5;
        V2 q = side == 0 ? V2{along, 60 - off} : side == 1 ? V2{196 + off, along}
             : side == 2 ? V2{along, 196 + off} : side == 3 ? V2{60 - off, along} : V2{20 + rnd() * 210, 230 + off};
        cr.add(q, i % 17 == 0 ? 0 : 1);
    }
    u32 rng = 5;
    Hash per_tick;
    Hazard_Units hu;
    hu.rng = &rng;
    for (i64 tick = 1; tick <= 100; ++tick) {
        if (tick == 3) hazard_add(&hz, Haz_Kind::Fire, {30, 100}, 6, 20, WORLD, 4, Kill_Source::Bomber);
        if (tick == 10) hazard_add(&hz, Haz_Kind::Gas, {128, 58}, 8, 1, WORLD, -1, Kill_Source::Fire);
        if (tick == 50) barricades_blast(&t.b, {196, 128}, 6, 30, 3, tick, 0);
        hazards_update(&hz, &t.b, p, hu, WORLD);
        barricades_update(&t.b, p, cr.view(tick), par);
        // Which bite came last on each wall depends on the merge order.
        for (const Barricade& w : t.b.barricades) {
            per_tick.add((u64)w.last_chew);
            per_tick.add((u64)w.last_chew_slot);
            for (f32 v : w.cell_hp) per_tick.f(v);
        }
        // The crowd leans in toward the zone's centre.
        for (V2& q : cr.pos) {
            V2 d = V2{128, 128} - q;
            q = q + d * 0.002f;
        }
    }
    EXPECT_GT(t.b.broken_cells.size(), 10u);
    EXPECT_GT(cr.chews, 1000);
    EXPECT_TRUE(hz.spread.any_lit);

    Hash h = per_tick;
    h.add((u64)t.b.barricades.size());
    for (const Barricade& w : t.b.barricades) {
        for (i64 c : w.cells) h.add((u64)c);
        for (f32 v : w.cell_hp) h.f(v);
        for (u8 v : w.under) h.add(v);
        h.add((u64)w.walk_first);
        h.add((u64)w.walk_last);
        h.add((u64)w.last_chew);
        h.add((u64)w.last_chew_slot);
    }
    for (u8 c : t.b.cells) h.add(c);
    for (const Broken_Cell& c : t.b.broken_cells) {
        h.add((u64)c.cell);
        h.add((u64)c.tick);
    }
    for (i64 c : t.b.hotspot_cells) h.add((u64)c);
    h.add((u64)cr.chews);
    h.f(hz.time);
    for (const Haz_Patch& pt : hz.patches) {
        h.f(pt.center.x);
        h.f(pt.center.y);
        h.f(pt.radius);
        h.f(pt.until);
    }
    for (const auto& tile : hz.spread.tiles) {
        if (!tile) continue;
        for (int e = 0; e < 1024; ++e) {
            h.add(tile->state[e]);
            h.add(tile->burnt[e]);
        }
    }
    for (const Fire_Front& f : hz.spread.front) {
        h.add((u64)f.fx);
        h.add((u64)f.fy);
        h.f(f.at);
    }
    h.add(rng);
    return h.h;
}

// Runs chunks last to first, each on a different slot: a stand-in for any
// order a pool could take them in.
void par_for_reversed(void*, i64 count, i64 chunk, void* user, Par_Callback cb) {
    if (count < 1) return;
    i64 chunks = (count + chunk - 1) / chunk;
    for (i64 k = chunks - 1; k >= 0; --k) cb(k * chunk, std::min(count, (k + 1) * chunk), k, (i32)(32 - k % 33), user);
}

}  // namespace

TEST(WorldDeterminism, WallStepAndFireIndependentOfThreads) {
    u64 serial = run_scene(Par_Runner{});
    sim_pool_init_with(8, false);
    u64 eight = run_scene(pool_runner(&sim_pool));
    sim_thread_stop();
    sim_pool_destroy();
    Par_Runner reversed_runner;
    reversed_runner.run = par_for_reversed;
    u64 reversed = run_scene(reversed_runner);
    EXPECT_EQ(serial, eight);
    EXPECT_EQ(serial, reversed);
}
