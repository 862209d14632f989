// Laying the performance test's board on the bundled city: zones over the
// densest cells, the infection plan, snipers, garrisons, mortars, nests,
// mines and charges, ships and the zone walls. Each run starts from the
// install's snapshot. Run from the build folder (it reads
// game/maps/neubrandenburg.map).
#include <benchmark/benchmark.h>

#include "bundled_city.h"
#include "devtools/perftest.h"
#include "install/worldsnap.h"
#include "zones/safezone.h"
#include "shell/install_frame.h"

namespace {

void perftest_board_lay(benchmark::State& state) {
    if (!bench_bundled_city_install()) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        perftest_reset();
        zone_state = Zone_State{};
        if (!worldsnap_restore_all()) {
            state.SkipWithError("the install's snapshot did not restore");
            return;
        }
        state.ResumeTiming();
        perftest_lay_board();
    }
    state.counters["civilians"] = (f64)units.n_civilian;
    state.counters["zones"] = (f64)perf_test.zones_laid;
    state.counters["sites"] = (f64)perf_test.sites.size();
    state.counters["infected"] = (f64)perf_test.infected_units.size();
    state.counters["garrisons"] = (f64)perf_test.garrisons;
    perftest_reset();
}
BENCHMARK(perftest_board_lay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
