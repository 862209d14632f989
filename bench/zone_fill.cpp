// The zones after an edit, with 20 zones laid over the bundled city (a 5 x 4
// lattice of rectangles and skewed hexagons, each overlapping its
// neighbours): every iteration moves one corner of one zone, then
//   BM_ZoneFillRebuild  refreshes the derived zone state outside the timing and
//                       times the fill's geometry build and the glow's;
//   BM_ZoneRefresh      times the refresh itself (mask, regions, counts) and
//                       the land measure that follows it;
//   BM_LassoPriceMiss   times the open lasso's price when its preview ring
//                       changed (the mouse moved), so nothing is cached;
//   BM_CornerDragPrice  times the corner drag's price preview of a frame
//                       (µs) while the mouse moves, and held still (cached).
// Run from the build folder (it reads game/maps/neubrandenburg.map).
#include <benchmark/benchmark.h>

#include <chrono>

#include "config/config.h"
#include "install/install.h"
#include "install/map_world.h"
#include "world/buildings.h"
#include "world/map_finish.h"
#include "zones/safezone.h"
#include "zones/zone_fill.h"
#include "zones/zone_glow.h"
#include "zones/safezone_lasso.h"
#include "zones/zoneland.h"
#include "zones/drag_price.h"
#include "zones/zone_shape.h"
#include "core/game_status.h"
#include "state/camera_view.h"
#include "state/input_state.h"

// The bundled city with the 20-zone lattice; false (the error given) when the
// map is missing.
static bool zone_bench_board(benchmark::State& state) {
    Osm_Map m;
    if (!cache_read("game/maps/neubrandenburg.map", false, &m).ok) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return false;
    }
    config_defaults(config);
    config_parse(config_builtin_ini());
    map_finish(&m, Map_Finish_Settings{}, Par_Runner{});
    Map_Shapes_Store store;
    map_shapes_from(m, &store);
    buildings_install(&buildings, store.view, Par_Runner{});
    const f32 w = (f32)buildings.cols * buildings.cell_size, h = (f32)buildings.rows * buildings.cell_size;
    zone_state = Zone_State{};
    zone_land_stale();
    // 20 zones of about 300 m across, the lattice centred on the map.
    const f32 step_x = 260, step_y = 260, cx = w * 0.5f - 2 * step_x, cy = h * 0.5f - 1.5f * step_y;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 5; i++) {
            const f32 x = cx + (f32)i * step_x, y = cy + (f32)j * step_y;
            Safe_Zone z;
            if ((i + j) % 2 == 0)
                z.corners = {{x - 150, y - 140}, {x + 150, y - 140}, {x + 150, y + 140}, {x - 150, y + 140}};
            else
                z.corners = {{x - 160, y}, {x - 80, y - 150}, {x + 90, y - 140}, {x + 165, y + 10},
                             {x + 70, y + 150}, {x - 90, y + 140}};
            z.levels.assign(z.corners.size(), 1);
            zone_state.zones.push_back(z);
        }
    return true;
}

static void BM_ZoneFillRebuild(benchmark::State& state) {
    if (!zone_bench_board(state)) return;
    const Zone_Fill_Key key = zone_fill_key_now();
    f64 ms = 0;
    i64 verts = 0, edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Safe_Zone& z = zone_state.zones[(size_t)(edit % 20)];
        z.corners[0].x += (edit & 1) ? -3.0f : 3.0f;
        edit++;
        zone_state.dirty = true;
        safezone_refresh();
        zone_fill.fill_verts.clear();
        zone_fill.fill_runs.clear();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        zone_fill_build(&buildings, install_world.ring);
        Glow_Mesh glow, core;
        for (const Safe_Zone& r : zone_state.zones) zone_glow_ring(&glow, &core, r.corners, key, buildings.cell_size);
        ms += std::chrono::duration<f64, std::milli>(std::chrono::steady_clock::now() - t0).count();
        verts = (i64)zone_fill.fill_verts.size() + (i64)glow.positions.size() + (i64)core.positions.size();
    }
    state.counters["ms"] = ms / (f64)state.iterations();
    state.counters["verts"] = (f64)verts;
    zone_state = Zone_State{};
    zone_fill = Zone_Fill_State{};
    buildings_free(&buildings);
}
BENCHMARK(BM_ZoneFillRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ZoneRefresh(benchmark::State& state) {
    if (!zone_bench_board(state)) return;
    safezone_refresh();
    i64 edit = 0;
    for (auto _ : state) {
        Safe_Zone& z = zone_state.zones[(size_t)(edit % 20)];
        z.corners[0].x += (edit & 1) ? -3.0f : 3.0f;
        edit++;
        zone_state.dirty = true;
        safezone_refresh();
        zone_land_refresh();
    }
    state.counters["regions"] = (f64)zone_state.region_count;
    zone_state = Zone_State{};
    buildings_free(&buildings);
}
BENCHMARK(BM_ZoneRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_LassoPriceMiss(benchmark::State& state) {
    if (!zone_bench_board(state)) return;
    const f32 w = (f32)buildings.cols * buildings.cell_size, h = (f32)buildings.rows * buildings.cell_size;
    // A lasso of three corners south-west of the lattice, overlapping it; the
    // preview's last corner follows the mouse.
    camera = Camera{};
    camera.centre = {w * 0.5f, h * 0.5f};
    camera.zoom = 0.25f;
    zone_state.draft = {{w * 0.5f - 900, h * 0.5f - 700}, {w * 0.5f - 200, h * 0.5f - 700},
                        {w * 0.5f - 200, h * 0.5f - 100}};
    safezone_refresh();
    zone_land_refresh();
    f32 price = 0;
    i64 move = 0;
    for (auto _ : state) {
        input.mouse_pos = {440 + (f32)(move % 40), 500};
        move++;
        price = safezone_draft_cost();
    }
    state.counters["price"] = price;
    zone_state = Zone_State{};
    draft_cost_cache = Draft_Cost_Cache{};
    buildings_free(&buildings);
}
BENCHMARK(BM_LassoPriceMiss)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg 0: the mouse moves every frame; arg 1: it is held still.
static void BM_CornerDragPrice(benchmark::State& state) {
    if (!zone_bench_board(state)) return;
    game_status.game_state = Game_State::Planning;
    camera = Camera{};
    camera.centre = zone_state.zones[7].corners[0];
    camera.zoom = 0.5f;
    safezone_refresh();
    zone_land_refresh();
    vertex_drag = Vertex_Drag{true, 7, 0, {640, 400}, false};
    drag_price_clear();
    const bool held = state.range(0) == 1;
    f32 price = 0;
    i64 move = 0;
    for (auto _ : state) {
        input.mouse_pos = {640 + (held ? 0.0f : (f32)(move % 40)), 410};
        move++;
        price = safezone_vdrag_cost_at();
    }
    state.counters["price"] = price;
    vertex_drag = Vertex_Drag{};
    drag_price_clear();
    zone_state = Zone_State{};
    buildings_free(&buildings);
}
BENCHMARK(BM_CornerDragPrice)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
