// The host's fingerprint of its play on a 100 MB map: read once per play key
// when the play starts (the Where is built from it that frame), so it
// bounds the hitch a host's frame takes on a large custom map.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "campaign/scenario_list.h"
#include "config/config.h"
#include "coop/coop_where.h"
#include "platform/files.h"
#include "state/coop_state.h"

static void BM_CoopPlayPrint100MB(benchmark::State& state) {
    char tmpl[] = "/tmp/bm_print_bench_XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = tmpl;
    const size_t size = (size_t)100 << 20;
    std::string map(size, '\0');
    for (size_t i = 0; i < size; i++) map[i] = (char)(i * 2654435761u >> 13);
    write_file_atomic(dir + "/big.map", map);
    map.clear();
    map.shrink_to_fit();
    char old[4096];
    const bool back = getcwd(old, sizeof old) != nullptr;
    if (chdir(dir.c_str()) != 0) state.SkipWithError("no chdir");
    config_defaults(config);
    Scenario_Entry e;
    e.key = "mymap big";
    e.map = "big";
    e.user = true;
    e.map_present = true;
    e.map_path = dir + "/big.map";
    scenario_list = {e};
    coop_state = Coop_State{};
    coop_state.play_key = e.key;
    for (auto _ : state) {
        coop_state.print_cached = false;  // a new play: read again
        u64 print = 0, workshop = 0;
        coop_play_print(&print, &workshop);
        benchmark::DoNotOptimize(print);
    }
    state.SetBytesProcessed((i64)state.iterations() * (i64)size);
    scenario_list.clear();
    coop_state = Coop_State{};
    if (back && chdir(old) != 0) state.SkipWithError("no chdir back");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_CoopPlayPrint100MB)->Unit(benchmark::kMillisecond);
