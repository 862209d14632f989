// The battleship's heading fit: the full search (36 headings, the hull's
// water grid and the clearance marches) that the preview runs whenever the
// cursor enters a new 2 m cell with the tool in hand. Two waters on a 2 km
// world: a 40 m canal (one heading fits, its marches stop at once) and an
// open lake round a moored ship (every heading fits and marches far). Each
// iteration moves to a fresh cell, so the cache never answers.
// Target: well under a frame (a few milliseconds) per search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "config/config.h"
#include "planning/battleship.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "world/buildings.h"

namespace {

constexpr V2 WORLD = {2048, 2048};

// Land, a canal at x 200..240 and a lake over the east half.
void lay() {
    config_defaults(config);
    config.battleship_length = 150;
    config.battleship_beam = 18;
    buildings_free(&buildings);
    const std::vector<Rect> none;
    buildings_setup_meta(&buildings, none);
    buildings_grid_alloc(&buildings, WORLD);
    for (i64 y = 0; y < buildings.rows; y++)
        for (i64 x = 0; x < buildings.cols; x++)
            if ((x >= 100 && x < 120) || x >= buildings.cols / 2)
                buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Water;
    units_reset();
    spawn_battleship({1500, 1500}, {1, 0});
    ship_state = Ship_State{};
}

void fit_run(benchmark::State& state, V2 start) {
    lay();
    i64 k = 0;
    for (auto _ : state) {
        const V2 p = start + V2{0, (f32)(k % 400) * 2};
        benchmark::DoNotOptimize(ship_fit_heading(p));
        k++;
    }
    state.counters["searches"] = (f64)ship_state.searches;
}

void BM_ShipFitCanal(benchmark::State& state) { fit_run(state, {221, 600}); }
void BM_ShipFitLake(benchmark::State& state) { fit_run(state, {1500, 1100}); }
BENCHMARK(BM_ShipFitCanal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShipFitLake)->Unit(benchmark::kMicrosecond);

}  // namespace
