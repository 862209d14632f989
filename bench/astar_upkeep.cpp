// A* on the bundled city with its budgets (orders and re-plans 40,000, gate
// searches 20,000, vehicles 8,000 and 2,000), and the flow field's upkeep
// after a wall change (a 40 m wall line shut for the flow, re-derived locally,
// then the fresh search over the whole graph). Both report ns per node: per
// node popped for A*, per flow node for the upkeep. Run from the build folder.
#include <benchmark/benchmark.h>
#include <algorithm>
#include "bundled_city.h"
#include "sim/astar.h"
#include "sim/flow.h"
#include "sim/params.h"
#include "sim/units.h"
#include "world/buildings.h"

// Routes between spread pairs of open points, each within a 1 km window.
static void BM_AstarBudget(benchmark::State& state) {
    if (!bench_bundled_city_install()) {
        state.SkipWithError("no game/maps/neubrandenburg.map here");
        return;
    }
    i64 budget = state.range(0);
    Buildings* b = &buildings;
    V2 size{(f32)b->cols * b->cell_size, (f32)b->rows * b->cell_size};
    std::vector<std::pair<V2, V2>> pairs;
    for (i64 k = 0; k < 16; k++) {
        V2 a{size.x * (0.2f + 0.04f * (f32)k), size.y * (0.3f + 0.02f * (f32)k)};
        V2 c{std::min(a.x + 700, size.x - 1), std::min(a.y + 500, size.y - 1)};
        pairs.push_back({bldg_nearest_empty_cell(b, a, 64), bldg_nearest_empty_cell(b, c, 64)});
    }
    std::vector<V2> out;
    i64 popped = 0, routes = 0, k = 0;
    for (auto _ : state) {
        const auto& pr = pairs[(size_t)(k++ % (i64)pairs.size())];
        u16 r = astar_path(b, pr.first, pr.second, &out, budget, false);
        routes += r != 0;
        benchmark::DoNotOptimize(out.data());
        // The nodes this search reached (stamped with its generation), counted untimed.
        state.PauseTiming();
        const Astar_Scratch& s = b->astar;
        popped += (i64)std::count(s.gen.begin(), s.gen.end(), s.cur_gen);
        state.ResumeTiming();
    }
    state.counters["ns_per_node"] =
        benchmark::Counter((f64)popped, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["routes"] = (f64)routes;
}
BENCHMARK(BM_AstarBudget)->Arg(40000)->Arg(20000)->Arg(8000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A wall line shut and re-derived, then one whole search of the field.
static void BM_FlowUpkeepAfterWall(benchmark::State& state) {
    if (!bench_bundled_city_install()) {
        state.SkipWithError("no game/maps/neubrandenburg.map here");
        return;
    }
    Buildings* b = &buildings;
    Params p = params_from_config();
    Flow f;
    V2 world{(f32)b->cols * b->cell_size, (f32)b->rows * b->cell_size};
    // A 40 m wall line across the middle of the map, shut for the flow.
    std::vector<i64> line;
    std::vector<u8> was;
    i64 y = b->rows / 2;
    for (i64 x = b->cols / 2; x < b->cols / 2 + 20 && x < b->cols; x++) {
        line.push_back(y * b->cols + x);
        was.push_back(b->cells[(size_t)(y * b->cols + x)]);
        if (was.back() == Cell_Open) b->cells[(size_t)(y * b->cols + x)] = Cell_Wall;
    }
    i64 nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        flow_build(&f, b, world, std::max(p.flow_cell_size, 1.0f), &sim_pool, false);
        state.ResumeTiming();
        flow_shut_local(&f, b, line, &sim_pool);
        flow_start(&f, &units, &p, &sim_pool);
        f.pending = 1 << 30;
        flow_expand(&f);
        flow_swap_if_done(&f);
        nodes += f.n_nodes;
    }
    for (size_t k = 0; k < line.size(); k++) b->cells[(size_t)line[k]] = was[k];
    state.counters["ns_per_node"] =
        benchmark::Counter((f64)nodes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["nodes"] = (f64)f.n_nodes;
}
BENCHMARK(BM_FlowUpkeepAfterWall)->Unit(benchmark::kMillisecond);
