// The editor's building mesh rebuilt on the bundled city, plain and in the
// types view (where every rebuild after a change also runs the game's class
// assignment and density thinning over every building). Skipped when the map
// is missing (run from the build folder).
#include <benchmark/benchmark.h>

#include "config/config.h"
#include "editor/editor_buildings.h"
#include "editor/editor_load.h"
#include "editor/editor_state.h"
#include "install/builder.h"

namespace {

void BM_EditorRebuildBuildings(benchmark::State& state) {
    config_defaults(config);
    if (!editor_load_files("game/maps/neubrandenburg.map", "game/campaigns/neubrandenburg.cmp", "neubrandenburg"))
        return state.SkipWithError("no bundled map");
    editor.types_view = state.range(0) != 0;
    for (auto _ : state) {
        ed_play.stale = true;  // as after an edit
        editor_rebuild_buildings();
        benchmark::DoNotOptimize(builder.building_mesh.vertices);
    }
    editor.types_view = false;
    state.counters["buildings"] = (f64)builder.buildings.size();
}
BENCHMARK(BM_EditorRebuildBuildings)->Arg(0)->Arg(1)->ArgName("types_view")->Unit(benchmark::kMillisecond);

}  // namespace
