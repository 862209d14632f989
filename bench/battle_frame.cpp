// The play frame's processor time in battle on the bundled city: 20,000
// zombies in a crowd round the centre (a few hundred of them explosive), the
// camera on the horde, the drawing recorded as a frame that hands the
// simulation a half-step does (the replay and the GPU are left out; buffer
// uploads go to the call-log backend). Arg 0: the camera untilted (at zoom 1
// its perspective already stands the buildings up); 1: tilted 0.7 rad.
// Counters: the commands recorded, the walls drawn, whether the glow drew.
// Target: under 8 ms a frame on one core.
// Run from the build folder (it reads game/maps/neubrandenburg.map).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bundled_city.h"
#include "core/game_status.h"
#include "state/unit_colors.h"
#include "render/batches.h"
#include "render/bldg3d.h"
#include "render/glow.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "support/gfx_log.h"
#include "render/gfx_objects.h"
#include "state/camera_view.h"
#include "state/frame_figures.h"
#include "state/battle_marks.h"
#include "shell/play_frame.h"
#include "sim/units.h"
#include "world/buildings.h"

namespace {

constexpr i64 ZOMBIES = 20000;

bool ready = false;
V2 centre{};

bool battle(benchmark::State& state) {
    if (ready) return true;
    Gpu_Desc d;
    d.backend = gpu_log_backend();
    d.buffer_pool_size = GFX_BUFFER_POOL;
    if (!gpu_setup(d)) {
        state.SkipWithError("the call-log graphics layer did not start");
        return false;
    }
    gpu_set_swapchain_size(1280, 800);
    gfx_objects_setup();
    if (!bench_bundled_city_install()) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return false;
    }
    config_parse(config_builtin_ini());
    const V2 size = {(f32)buildings.cols * buildings.cell_size, (f32)buildings.rows * buildings.cell_size};
    centre = size * 0.5f;
    // A horde on the open ground round the centre: a golden-angle spiral, kept off buildings.
    i64 placed = 0;
    for (i64 k = 0; placed < ZOMBIES && k < ZOMBIES * 8; k++) {
        const f32 r = 600.0f * std::sqrt((f32)k / (f32)(ZOMBIES * 8)), a = 2.39996323f * (f32)k;
        const V2 p = {centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
        const i64 cx = (i64)(p.x / buildings.cell_size), cy = (i64)(p.y / buildings.cell_size);
        if (cx < 0 || cy < 0 || cx >= buildings.cols || cy >= buildings.rows) continue;
        if (buildings.cells[(size_t)(cy * buildings.cols + cx)] != 0) continue;
        append_unit(p, Kind::Zombie, 1);
        if (placed % 64 == 0) units.ztypes.back() = Zombie_Type::Explosive;
        placed++;
    }
    units_recount();
    glow_on = true;
    kind_colors = kind_colors_build(glow_on);
    unit_colors_refresh();
    game_status.game_state = Game_State::Playing;
    game_status.game_speed = 0;  // the world holds still: the frame draws, nothing steps
    ready = true;
    return true;
}

void BM_BattleFrame(benchmark::State& state) {
    if (!battle(state)) return;
    camera = Camera{};
    camera.centre = centre;
    camera.zoom = camera.zoom_target = 1.0f;
    camera.tilt = camera.tilt_target = state.range(0) ? 0.7f : 0.0f;
    camera_window = Camera_Window{};
    f64 world_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gpu_log_clear();
        gfx_rec.recording = false;
        gpu_commit();  // the frame's uploads count as one frame for the layer
        state.ResumeTiming();
        frame_record_begin();
        play_frame(1.0f / 60);
        world_ms += frame_figures.draw.world_ms;
    }
    gfx_rec.recording = false;
    state.counters["world_ms"] = world_ms / (f64)state.iterations();
    state.counters["commands"] = (f64)gfx_rec.cmds.size();
    state.counters["glow"] = glow.done ? 1 : 0;
    i64 walls = 0;
    for (const B3d_Range& r : b3d.walls) walls += r.count;
    state.counters["walls_drawn"] = (f64)walls;
    state.counters["zombies"] = (f64)units.n_zombie;
    state.counters["gpu_errors"] = (f64)gpu_error_count();
}
BENCHMARK(BM_BattleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
