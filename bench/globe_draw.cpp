// The home globe is drawn every frame: a still globe must cost only the line
// projection (filled land comes from the cache), a turning one the whole
// projection, and a low camera over the Baltic the detail tiles too. The pins
// are rebuilt on entering the screen, from each entry's map header and
// campaign file. Uses the globe file and bundled map copied into the build
// tree's game folder.
#include <benchmark/benchmark.h>

#include <string>

#include "campaign/scenario_list.h"
#include "globe/globe_draw.h"
#include "globe/globe_file.h"
#include "globe/globe_pins.h"
#include "globe/globe_view.h"
#include "platform/app.h"
#include "platform/files.h"

static std::string game_dir() { return exe_folder() + "/../game"; }

static bool globe_setup() {
    static bool ok = false, done = false;
    if (done) return ok;
    done = true;
    app_set_headless_size(1280, 800);
    std::string bytes;
    ok = file_read_all(game_dir() + "/maps/world.globe", &bytes, GLOBE_FILE_MAX) && globe_parse(bytes);
    globe_data.loaded = ok;
    return ok;
}

static void draw_run(benchmark::State& state, f64 altitude, f64 turn) {
    if (!globe_setup()) return state.SkipWithError("no maps/world.globe in the build's game folder");
    globe_view = Globe_View{};
    globe_view.view_lon = 18;
    globe_view.view_lat = 57;
    globe_view.altitude = altitude;
    for (auto _ : state) {
        globe_view.view_lon = globe_wrap_lon(globe_view.view_lon + turn);
        globe_draw_build(1280, 800);
        benchmark::DoNotOptimize(globe_draw_batches.lines.pos.data());
    }
}

static void BM_GlobeDrawStill(benchmark::State& state) { draw_run(state, 2.4, 0); }
BENCHMARK(BM_GlobeDrawStill);
static void BM_GlobeDrawTurning(benchmark::State& state) { draw_run(state, 2.4, 0.05); }
BENCHMARK(BM_GlobeDrawTurning);
static void BM_GlobeDrawLowTurning(benchmark::State& state) { draw_run(state, 0.2, 0.01); }
BENCHMARK(BM_GlobeDrawLowTurning);

static void BM_GlobeBuildPins200(benchmark::State& state) {
    Scenario_Entry e;
    e.name = "Neubrandenburg";
    e.map_path = game_dir() + "/maps/neubrandenburg.map";
    e.file_path = game_dir() + "/campaigns/neubrandenburg.cmp";
    e.stages = 3;
    e.map_present = true;
    scenario_list.assign(200, e);
    for (auto _ : state) {
        globe_build_pins();
        benchmark::DoNotOptimize(globe_view.pins.data());
    }
    if (globe_view.pins.empty()) state.SkipWithError("the bundled map gave no pin");
    scenario_list.clear();
}
BENCHMARK(BM_GlobeBuildPins200);
