// The map editor on the bundled city: opening it (the map read into the
// builder, its campaign into the stages) with the first rebuild of its road,
// green and building meshes, and one builder frame once it is open (no
// edits: the clocks, the polls and the rebuild checks; without a GPU the
// passes draw nothing). Skipped when the map is missing (run from the build
// folder).
#include <benchmark/benchmark.h>

#include "config/config.h"
#include "editor/builder_frame.h"
#include "editor/editor_buildings.h"
#include "editor/editor_load.h"
#include "install/builder.h"
#include "install/builder_batches.h"

namespace {

constexpr const char* MAP = "game/maps/neubrandenburg.map";
constexpr const char* CMP = "game/campaigns/neubrandenburg.cmp";

void BM_EditorOpenBundledCity(benchmark::State& state) {
    config_defaults(config);
    for (auto _ : state) {
        if (!editor_load_files(MAP, CMP, "neubrandenburg")) return state.SkipWithError("no bundled map");
        editor_rebuild_buildings();
        builder.buildings_dirty = false;
        builder.water_preview_dirty = false;
        builder_rebuild_batches();
        benchmark::DoNotOptimize(builder.buildings.size());
    }
}
BENCHMARK(BM_EditorOpenBundledCity)->Unit(benchmark::kMillisecond);

void BM_BuilderFrame(benchmark::State& state) {
    config_defaults(config);
    if (!editor_load_files(MAP, CMP, "neubrandenburg")) return state.SkipWithError("no bundled map");
    builder.water_dirty = false;
    builder_frame(1.0f / 60);
    for (auto _ : state) builder_frame(1.0f / 60);
}
BENCHMARK(BM_BuilderFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
