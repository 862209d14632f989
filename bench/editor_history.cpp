// The map editor's undo snapshot on the bundled city: one editor_begin_change
// (the whole document copied onto the undo stack, redo emptied, the stack
// trimmed), the cost every edit pays before it changes anything. The stack is
// emptied outside the timing now and then so it does not fill to its limits.
// Skipped when the map is missing (run from the build folder).
#include <benchmark/benchmark.h>

#include "config/config.h"
#include "editor/editor_doc.h"
#include "editor/editor_load.h"
#include "install/builder.h"

namespace {

void BM_EditorBeginChangeBundledCity(benchmark::State& state) {
    config_defaults(config);
    if (!editor_load_files("game/maps/neubrandenburg.map", "game/campaigns/neubrandenburg.cmp", "neubrandenburg"))
        return state.SkipWithError("no bundled map");
    i64 taken = 0;
    for (auto _ : state) {
        editor_begin_change();
        if (++taken % 50 == 0) {
            state.PauseTiming();
            editor_doc_reset();
            state.ResumeTiming();
        }
    }
    state.counters["buildings"] = (f64)builder.buildings.size();
    state.counters["snapshot_mib"] = ed_history.undo.empty() ? 0.0 : (f64)ed_history.undo.back().bytes / 1048576.0;
    editor_doc_reset();
}
BENCHMARK(BM_EditorBeginChangeBundledCity)->Unit(benchmark::kMillisecond);

}  // namespace
