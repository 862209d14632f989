// The per-tick extras while 50 tall buildings topple at once over a block
// city crowded with 20,000 zombies: every building's fall, the landings
// levelling and crushing what lies under their strips, and the neighbours
// they bring down falling in turn. One iteration lays the city afresh
// (untimed) and runs the 50 ticks a fall takes. Counter: s_per_tick, the
// processor time of one tick_extras call (shown in ms by the console
// reporter's per-second inversion).
// Target: a few milliseconds a tick on one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "abilities/strikes.h"
#include "abilities/blasts.h"
#include "abilities/fuel_blast.h"
#include "abilities/tick_extras.h"
#include "abilities/topple.h"
#include "block_city.h"
#include "config/config.h"
#include "install/install.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/rubble.h"

namespace {

constexpr V2 WORLD = {1200, 1200};
constexpr i64 FALLS = 50;
constexpr i64 TICKS = 50;

std::vector<V2> verts;
std::vector<i32> starts, counts;

void lay() {
    const std::vector<Rect> rects = lay_block_city(WORLD);
    verts.clear();
    starts.clear();
    counts.clear();
    install_world.building_info.clear();
    for (size_t i = 0; i < rects.size(); i++) {
        const Rect& r = rects[i];
        starts.push_back((i32)verts.size());
        counts.push_back(4);
        verts.insert(verts.end(), {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}});
        // Every third block a tower, the rest low.
        install_world.building_info.push_back({(u16)(i % 3 == 0 ? 1200 : 200), 0, 0});
    }
    buildings.fp_verts = verts;
    buildings.fp_start = starts;
    buildings.fp_count = counts;
    buildings_health_reset(&buildings);
    units_reset();
    units.roll_seed = 12345;
    for (i64 i = 0; i < 20000; i++)
        append_unit({(f32)(i * 7919 % 1187) + 6, (f32)(i * 104729 % 1181) + 9}, Kind::Zombie, 100);
    units_recount();
    clear_bomber();
    fuel_blasts_clear();
    // Fifty towers levelled by blasts beside them: they fall toward them.
    i64 n = 0;
    for (size_t i = 0; i < rects.size() && n < FALLS; i += 3, n++) {
        bomb_clear_cells(&buildings, (i64)i, rects[i].max + V2{20, 5}, true, {Kill_Source::Bomber, true, false}, true);
    }
}

void BM_TickExtrasWithFallingBuildings(benchmark::State& state) {
    config_defaults(config);
    config.topple_fire_chance = 0.35f;
    i64 ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lay();
        state.ResumeTiming();
        for (i64 t = 0; t < TICKS; t++) benchmark::DoNotOptimize(tick_extras(1.0f / 60.0f));
        ticks += TICKS;
    }
    state.counters["s_per_tick"] = benchmark::Counter((f64)ticks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["toppled"] = (f64)topple_state.toppled;
}
BENCHMARK(BM_TickExtrasWithFallingBuildings)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
