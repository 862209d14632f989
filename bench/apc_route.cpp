// The ground vehicles' shared route search: 20 vehicles (five of each kind)
// hunting among 100,000 zombies and 20,000 civilians on a 4 km block city
// with 12 m flow cells. Each iteration is one update's search phase, with the
// vehicles' planning clocks aged by a tick as apcs_update ages them. Reports
// the time per update, the most work one update spent (the walk stops at the
// 5,000 budget; a search begun while budget is left charges its whole count
// to that update) and the searches begun per second of play.
#include <benchmark/benchmark.h>

#include "block_city.h"
#include "config/config.h"
#include "sim/apc_route.h"
#include "sim/flow.h"
#include "sim/grids.h"
#include "sim/params.h"
#include "sim/units.h"
#include "sim/vehicles.h"

namespace {

constexpr i64 VEHICLES = 20, ZOMBIES = 100000, CIVILIANS = 20000;

void BM_ApcSearchPhase(benchmark::State& state) {
    const V2 world{4000, 4000};
    config_defaults(config);
    config_parse(config_builtin_ini());
    const Params p = params_build(config, Params_Inputs{});
    units_reset();
    lay_block_city(world);
    flow_build(&units.flow, &buildings, world, 12, nullptr, true);
    u32 s = 7;
    auto draw = [&] { return (f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f); };
    // Packs along the streets (every 80 m, 6 m into the road).
    for (i64 i = 0; i < ZOMBIES; i++) {
        const f32 along = draw() * world.x, street = 80.0f * (f32)(i64)(draw() * 49) + 6;
        if (i % 2) append_unit({along, street}, Kind::Zombie, 50);
        else append_unit({street, along}, Kind::Zombie, 50);
    }
    for (i64 i = 0; i < CIVILIANS; i++) append_unit({80.0f * (f32)(i64)(draw() * 49) + 8, draw() * world.y}, Kind::Civilian, 0);
    Grid zgrid;
    grid_rebuild_set(zgrid, units, kind_bit((u8)Kind::Zombie), world, 40);
    grid_rebuild_set(units.hgrid, units, kind_bit((u8)Kind::Civilian), world, 24);
    vehicles_clear();
    for (i64 i = 0; i < VEHICLES; i++) {
        Apc a;
        a.pos = {86 + 160.0f * (f32)(i % 5) * 4, 86 + 160.0f * (f32)(i / 5) * 5};
        a.watch_pos = a.pos;
        a.alive = true;
        a.kind = (Apc_Kind)(i % 4);
        vehicles.apcs.push_back(a);
    }
    Apc_Scratch& sc = vehicles.apc_scratch;
    const i64 searches_before = sc.searches;
    i64 updates = 0;
    for (auto _ : state) {
        for (Apc& a : vehicles.apcs) a.plan_t -= 1.0f / 30;
        apc_search_phase(zgrid, p);
        updates++;
    }
    state.counters["work_max"] = (f64)sc.work_max;
    state.counters["searches_per_s_of_play"] =
        (f64)(sc.searches - searches_before) * 30.0 / (f64)std::max<i64>(updates, 1);
    vehicles_clear();
    flow_free(&units.flow);
    buildings_free(&buildings);
    units_reset();
}

}  // namespace

BENCHMARK(BM_ApcSearchPhase)->Unit(benchmark::kMicrosecond);
