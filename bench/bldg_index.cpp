// The building info index and the class fill on the bundled city: the table
// build (outlines, the row job of bounds and stand points in chunks of 2048,
// the bucket index) with the class match and density thinning, on one thread
// and on the worker pool with every hardware thread; and the point lookups
// (by stand point and near a point) over every building. Run from the build
// folder (it reads game/maps/neubrandenburg.map).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "bundled_city.h"
#include "config/config.h"
#include "install/install.h"
#include "map/mesh.h"
#include "planning/bldg_table.h"
#include "planning/building_classes.h"
#include "sim/sim_driver.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"

namespace {

struct City {
    bool ok = false;
    std::vector<V2> verts;
    std::vector<std::span<const V2>> rings;
    std::vector<f32> areas;
    std::vector<V2> play_ring;
    V2 size{};
};

// The world's outline views follow the rebuilt table, as the install sets them.
void views_follow() {
    const Bldg_Table& t = install_world.table;
    buildings.fp_verts = t.fp_verts;
    buildings.fp_start = t.fp_start;
    buildings.fp_count = t.fp_count;
}

// Installs the city once and keeps what the table is built from.
const City& city() {
    static City c;
    static bool tried = false;
    if (tried) return c;
    tried = true;
    if (!bench_bundled_city_install()) return c;
    const Bldg_Table& t = install_world.table;
    c.verts = t.fp_verts;
    for (size_t i = 0; i < t.area.size(); ++i)
        c.rings.push_back(std::span<const V2>(c.verts.data() + t.fp_start[i], (size_t)t.fp_count[i]));
    c.areas = t.area;
    c.play_ring = install_world.ring;
    c.size = install_world.world_size;
    c.ok = !c.areas.empty();
    return c;
}

void BM_BldgTableAndClasses(benchmark::State& state) {
    const City& c = city();
    if (!c.ok) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return;
    }
    bool pooled = state.range(0) != 0;
    Par_Runner pool = pooled ? pool_runner(&sim_pool) : Par_Runner{};
    for (auto _ : state) {
        bldg_table_build(c.rings, c.areas, c.play_ring, c.size, pool);
        building_classes_fill();
        benchmark::DoNotOptimize(install_world.table.idx.data());
    }
    views_follow();
    state.counters["buildings"] = (f64)c.areas.size();
    state.counters["threads"] = pooled ? (f64)std::thread::hardware_concurrency() : 1;
}
BENCHMARK(BM_BldgTableAndClasses)->ArgName("pool")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BldgLookups(benchmark::State& state) {
    const City& c = city();
    if (!c.ok) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return;
    }
    bldg_table_build(c.rings, c.areas, c.play_ring, c.size, Par_Runner{});
    views_follow();
    const Bldg_Table& t = install_world.table;
    bool near = state.range(0) != 0;
    i64 found = 0;
    for (auto _ : state) {
        found = 0;
        for (V2 p : t.stand) {
            // Near-point queries stand 1.5 m off the stand point, as a hover beside a wall does.
            found += near ? bldg_near_point({p.x + 1.5f, p.y}) >= 0 : bldg_at_stand_point(p) >= 0;
        }
    }
    state.counters["found"] = (f64)found;
    state.counters["per_lookup_ns"] =
        benchmark::Counter((f64)t.stand.size(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BldgLookups)->ArgName("near")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
