// The map editor saving the bundled city: the checks and assembly on the
// frame's thread, the save job (clean-up, bridges, sealing, the map and
// campaign files, the last stage's land) and the finish, into a temporary
// folder. The background grid bake the finish starts is waited for outside
// the timing. Skipped when the map is missing (run from the build folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "config/config.h"
#include "editor/editor_load.h"
#include "editor/editor_saving.h"
#include "editor/editor_state.h"
#include "install/grid_bake.h"
#include "platform/files.h"

namespace {

void BM_EditorSaveBundledCity(benchmark::State& state) {
    config_defaults(config);
    if (!editor_load_files("game/maps/neubrandenburg.map", "game/campaigns/neubrandenburg.cmp", "neubrandenburg"))
        return state.SkipWithError("no bundled map");
    char dir[] = "/tmp/bm_bench_save_XXXXXX";
    char old[4096];
    if (!mkdtemp(dir) || !getcwd(old, sizeof old) || chdir(dir) != 0) return state.SkipWithError("no temporary folder");
    editor.map_stem = "bench_city";
    for (auto _ : state) {
        editor.dirty = true;
        editor_save_begin(1);
        while (editor_save_running()) {
            editor_save_finish();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.PauseTiming();
        while (grid_bake_background_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.ResumeTiming();
    }
    if (chdir(old) != 0) std::abort();
    dir_remove_tree(dir);
}
BENCHMARK(BM_EditorSaveBundledCity)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
