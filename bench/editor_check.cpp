// The map editor's Check on the bundled city: the document assembled into a
// map record, duplicates dropped, the bridge pass and the sealing pass run,
// the warnings and the sealed overlay refreshed, all within the click. And
// the frame's highlight of a 400-element selection (the most it fills).
// Skipped when the map is missing (run from the build folder).
#include <benchmark/benchmark.h>

#include "config/config.h"
#include "editor/builder_overlays.h"
#include "editor/editor_check.h"
#include "editor/editor_doc.h"
#include "editor/editor_load.h"
#include "editor/editor_select.h"
#include "install/builder.h"

namespace {

bool load_city() {
    config_defaults(config);
    return editor_load_files("game/maps/neubrandenburg.map", "game/campaigns/neubrandenburg.cmp", "neubrandenburg");
}

void BM_EditorCheckBundledCity(benchmark::State& state) {
    if (!load_city()) return state.SkipWithError("no bundled map");
    for (auto _ : state) editor_check();
    state.counters["buildings"] = (f64)builder.buildings.size();
    state.counters["sealed_cells"] = (f64)ed_check_last.cells;
    editor_doc_reset();
}
BENCHMARK(BM_EditorCheckBundledCity)->Unit(benchmark::kMillisecond);

void BM_EditorHighlight400(benchmark::State& state) {
    if (!load_city()) return state.SkipWithError("no bundled map");
    ed_sel.sel.clear();
    for (i64 i = 0; i < 400 && i < (i64)builder.buildings.size(); ++i) ed_sel.sel.push_back({Ed_Kind::Building, i});
    for (i64 i = 0; i < 100 && i < (i64)builder.roads.size(); ++i) ed_sel.sel.push_back({Ed_Kind::Road, i});
    for (auto _ : state) {
        ed_fills.pos.clear();
        ed_fills.col.clear();
        editor_fill_selection();
        benchmark::DoNotOptimize(ed_fills.pos.data());
    }
    state.counters["triangles"] = (f64)ed_fills.pos.size() / 3;
    editor_doc_reset();
}
BENCHMARK(BM_EditorHighlight400)->Unit(benchmark::kMicrosecond);

}  // namespace
