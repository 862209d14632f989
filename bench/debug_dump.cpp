// A debug dump of the bundled city with its outbreak under way: both files
// are written while the game waits, so the dump must stay short, and the
// state file's size is what a bug report carries. The counters give the
// bytes of the .state file and of the .txt report.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bundled_city.h"
#include "core/game_status.h"
#include "devtools/debug_dump.h"
#include "platform/files.h"

static void BM_DebugDumpBundledCity(benchmark::State& state) {
    if (!bench_bundled_city_install() || !bench_bundled_outbreak()) {
        state.SkipWithError("game/maps/neubrandenburg.map missing: run from the build folder");
        return;
    }
    game_status.app_mode = App_Mode::Play;
    const std::string folder = "bench_debug_dumps";
    i64 state_bytes = 0, report_bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dir_remove_tree(folder);
        state.ResumeTiming();
        if (!debug_dump_to(folder)) {
            state.SkipWithError("the dump was not written");
            break;
        }
        state.PauseTiming();
        std::vector<Dir_Entry> files;
        dir_list(folder, &files);
        for (const Dir_Entry& f : files) {
            std::string bytes;
            file_read_all(folder + "/" + f.name, &bytes);
            (f.name.ends_with(".state") ? state_bytes : report_bytes) = (i64)bytes.size();
        }
        state.ResumeTiming();
    }
    dir_remove_tree(folder);
    state.counters["state_bytes"] = (f64)state_bytes;
    state.counters["report_bytes"] = (f64)report_bytes;
    state.counters["units"] = (f64)units.count;
}
BENCHMARK(BM_DebugDumpBundledCity)->Unit(benchmark::kMillisecond)->Iterations(3);
