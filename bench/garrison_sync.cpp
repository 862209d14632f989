// The per-frame garrison sync with 500 placed units on the bundled city (250
// garrisons, 250 roof units): an unchanged frame (the lists checked, nothing
// written) and a frame whose placed-unit list must be rebuilt from the unit
// table. Run from the build folder (it reads game/maps/neubrandenburg.map).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bundled_city.h"
#include "config/config.h"
#include "install/install.h"
#include "map/mesh.h"
#include "planning/garrison.h"
#include "planning/roofpost.h"
#include "planning/sim_lookups.h"
#include "planning/unit_price.h"
#include "state/battle_marks.h"
#include "sim/placed_units.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/worker_pool.h"

namespace {

bool board_ready() {
    static bool tried = false, ok = false;
    if (tried) return ok;
    tried = true;
    if (!bench_bundled_city_install()) return false;
    sim_lookups_install();
    garrison_refresh_flags();
    i64 placed = 0;
    for (i64 b = 0; b < bldg_count() && placed < 500; ++b) {
        if (bldg_alias(b) != b || !bldg_takes_unit(b)) continue;
        if (placed % 2 == 0) garrison_spawn(b, 1);
        else placed_unit_spawn(placed % 4 == 1 ? Kind::Sniper : Kind::Mortar, b, {1, 0}, Payload::Blast);
        placed++;
    }
    units_recount();
    garrison_sync();
    ok = placed == 500;
    return ok;
}

void BM_GarrisonSyncUnchanged(benchmark::State& state) {
    if (!board_ready()) {
        state.SkipWithError("game/maps/neubrandenburg.map not found or too small (run from the build folder)");
        return;
    }
    for (auto _ : state) garrison_sync();
    state.counters["units"] = (f64)roof_units.size();
}
BENCHMARK(BM_GarrisonSyncUnchanged)->Unit(benchmark::kMicrosecond);

void BM_GarrisonSyncListRebuilt(benchmark::State& state) {
    if (!board_ready()) {
        state.SkipWithError("game/maps/neubrandenburg.map not found or too small (run from the build folder)");
        return;
    }
    for (auto _ : state) {
        roof_units.clear();  // as after a removal: the list is walked from the unit table again
        garrison_sync();
    }
    state.counters["crowd"] = (f64)units.count;
}
BENCHMARK(BM_GarrisonSyncListRebuilt)->Unit(benchmark::kMicrosecond);

}  // namespace
