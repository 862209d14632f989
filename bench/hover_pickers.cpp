// The hover pickers of one frame on the bundled city with 20 walled safe
// zones (a lattice of about 220 m zones over its centre) and the classes
// view on: the placed unit under the cursor, then the gate, wall part, zone,
// tool building, special building and bridge picks. The cursor walks a grid
// over the window so the picks land on walls, zones and open ground alike.
// Run from the build folder (it reads game/maps/neubrandenburg.map).
#include <benchmark/benchmark.h>

#include "bundled_city.h"
#include "core/game_status.h"
#include "draw/bldg_tints.h"
#include "input/hover.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "world/buildings.h"
#include "world/walls.h"
#include "zones/safezone.h"

namespace {

bool zones_ready = false;

bool city(benchmark::State& state) {
    if (!bench_bundled_city_install()) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return false;
    }
    if (zones_ready) return true;
    bench_zone_lattice();
    const f32 w = (f32)buildings.cols * buildings.cell_size, h = (f32)buildings.rows * buildings.cell_size;
    for (Barricade& b : buildings.barricades) b.build_left = 0;
    safezone_refresh();
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Planning;
    camera.centre = {w * 0.5f, h * 0.5f};
    camera.zoom = camera.zoom_target = 1;
    camera.glide_on = false;
    camera_intro = Camera_Intro{};
    camera_window = Camera_Window{1280, 800, 1};
    zones_ready = true;
    return true;
}

void BM_HoverPickersFrame(benchmark::State& state) {
    if (!city(state)) return;
    bldg_view = Bldg_View::Classes;
    i64 n = 0, walls = 0, zones = 0;
    for (auto _ : state) {
        input.mouse_pos = {(f32)(40 + (n * 97) % 1200), (f32)(40 + (n * 61) % 720)};
        ++n;
        hover_unit_3d();
        hover_picks_take();
        walls += hover_state.wall_hovered >= 0;
        zones += hover_state.zone_hovered >= 0;
        benchmark::DoNotOptimize(hover_state);
    }
    state.counters["walls"] = (f64)buildings.barricades.size();
    state.counters["wall_hits"] = benchmark::Counter((f64)walls, benchmark::Counter::kAvgIterations);
    state.counters["zone_hits"] = benchmark::Counter((f64)zones, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HoverPickersFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
