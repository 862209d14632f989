// READY's cost: the outbreak seed with the plan hash, the site roll with its
// anchors and guarantee, the eruption and the zones' battle set-up, on the
// bundled city (one walled zone) and on a block city of 500,000 civilians;
// and the per-tick battle extras on the bundled city after READY. Run from
// the build folder (it reads game/maps/neubrandenburg.map).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "abilities/tick_extras.h"
#include "block_city.h"
#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "map/mesh.h"
#include "planning/outbreak.h"
#include "planning/ready.h"
#include "sim/flow.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "zones/ammo.h"
#include "zones/safezone.h"
#include "shell/install_frame.h"

namespace {

// One worker pool for every benchmark here, stopped at exit.
void pool_once() {
    static bool started = false;
    if (started) return;
    started = true;
    sim_pool_init_with(0, false);
    std::atexit([] {
        sim_thread_stop();
        sim_pool_destroy();
    });
}

bool city_installed() {
    static bool tried = false, ok = false;
    if (tried) return ok;
    tried = true;
    Osm_Map m;
    if (!cache_read("game/maps/neubrandenburg.map", false, &m).ok) return false;
    config_defaults(config);
    pool_once();
    set_pending_map_path("game/maps/neubrandenburg.map");
    osm_install_now(&m);
    V2 c = {install_world.world_size.x / 2, install_world.world_size.y / 2};
    safezone_add(std::vector<V2>{{c.x - 300, c.y - 300}, {c.x + 300, c.y - 300}, {c.x + 300, c.y + 300}, {c.x - 300, c.y + 300}},
                 {}, true);
    ok = units.n_civilian > 0;
    return ok;
}

// The READY steps that do the work, from the seed to the guns' ammunition;
// the zombies laid are taken away again outside the timing.
void ready_steps(benchmark::State& state) {
    const i64 before = units.count;
    for (auto _ : state) {
        game_status.game_state = Game_State::Planning;
        walls_full_strength();
        safezone_refresh();
        const u32 seed = outbreak_seed_mix(12345, plan_hash());
        std::vector<Outbreak_Site> sites;
        outbreak_sites_make(seed, &sites);
        outbreak_erupt(sites);
        safezone_battle_begin();
        stray_battle_begin();
        ammo_battle_begin();
        battle_stock_from_loadout();
        battle_arm(seed);
        ready_records_write();
        state.PauseTiming();
        state.counters["sites"] = (f64)sites.size();
        state.counters["zombies"] = (f64)(units.count - before);
        while (units.count > before) unit_remove(units.count - 1);
        units_recount();
        state.ResumeTiming();
    }
}

void BM_ReadyOnCity(benchmark::State& state) {
    if (!city_installed()) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return;
    }
    ready_steps(state);
}
BENCHMARK(BM_ReadyOnCity)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadyHalfMillionCivilians(benchmark::State& state) {
    static bool laid = false;
    if (!laid) {
        laid = true;
        config_defaults(config);
        pool_once();
        const V2 world = {6000, 6000};
        lay_block_city(world);
        install_world.world_size = world;
        install_world.ring.clear();
        install_world.spawns.clear();
        install_world.stage_land_km2 = 36;
        units = Units{};
        safezone_free();
        safezone_add(std::vector<V2>{{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}}, {}, true);
        u32 s = 7;
        while (units.count < 500000) {
            V2 at = {(f32)(xorshift32_next(s) % 59990) / 10, (f32)(xorshift32_next(s) % 59990) / 10};
            i64 c = (i64)(at.y * buildings.inv_cell) * buildings.cols + (i64)(at.x * buildings.inv_cell);
            if (buildings.cells[(size_t)c] == Cell_Open) append_unit(at, Kind::Civilian, 1);
        }
        units_recount();
        flow_build(&units.flow, &buildings, world, 12, &sim_pool, false);
    }
    ready_steps(state);
}
BENCHMARK(BM_ReadyHalfMillionCivilians)->Unit(benchmark::kMillisecond)->UseRealTime();

// The extras of one tick in battle (no crowd step in between: their own cost).
void BM_TickExtras(benchmark::State& state) {
    if (!city_installed()) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return;
    }
    safezone_refresh();
    std::vector<Outbreak_Site> sites;
    outbreak_sites_make(99, &sites);
    outbreak_erupt(sites);
    safezone_battle_begin();
    stray_battle_begin();
    ammo_battle_begin();
    battle_extras_ready();
    battle_extras.head_count = units.n_civilian;
    game_status.game_state = Game_State::Playing;
    for (auto _ : state) {
        tick_extras(1.0f / 60);
        if (game_status.game_state != Game_State::Playing) game_status.game_state = Game_State::Playing;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TickExtras)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

