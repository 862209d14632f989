// World drawing for planning on the bundled city (installed as the game
// does, with 20 safe zones of about 300 m walled in a lattice over its
// centre, worn here and there):
//   BM_BuildingViewTintPass  a switch of the building view (classes <-> heights):
//                            the base tints rebuilt and the tint pass over every
//                            building, down to the map mesh's per-vertex colours;
//   BM_WallMeshRebuild       the frame's wall bands (arg 0: flat; arg 3: the 3D
//                            view's prisms, 3 m walls);
//   BM_BreachMarks           the weak-wall glows and breach rings.
// Run from the build folder (it reads game/maps/neubrandenburg.map and writes
// its bake to a cache folder of its own under the system's temporary folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bundled_city.h"
#include "config/config.h"
#include "core/game_status.h"
#include "draw/bldg_view.h"
#include "draw/wall_mesh.h"
#include "install/install.h"
#include "platform/files.h"
#include "sim/sim_driver.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"
#include "world/walls.h"
#include "zones/safezone.h"
#include "shell/install_frame.h"

namespace {

bool city_ready = false;

bool city(benchmark::State& state) {
    if (city_ready) return true;
    Osm_Map m;
    if (!cache_read("game/maps/neubrandenburg.map", false, &m).ok) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return false;
    }
    config_defaults(config);
    config_parse(config_builtin_ini());
    config.osm_cache_dir = "/tmp/bm_world_drawing_" + std::to_string((long)getpid());
    sim_pool_init_with(0, false);
    set_pending_map_path("game/maps/neubrandenburg.map");
    osm_install_now(&m);
    dir_remove_tree(config.osm_cache_dir);
    bench_zone_lattice();
    barricades_full_reset(&buildings, config.barricade_hp);
    i64 k = 0;
    for (Barricade& b : buildings.barricades)
        for (f32& hp : b.cell_hp)
            if (++k % 7 == 0) hp = b.full_hp * 0.25f;
    city_ready = true;
    return true;
}

void BM_BuildingViewTintPass(benchmark::State& state) {
    if (!city(state)) return;
    i64 n = 0;
    for (auto _ : state) {
        bldg_view = n++ % 2 ? Bldg_View::Height : Bldg_View::Classes;
        bldg_tints_rebuild();
        bldg_tint_pass(true);
    }
    state.counters["buildings"] = (f64)buildings.rects.size();
}
BENCHMARK(BM_BuildingViewTintPass)->Unit(benchmark::kMillisecond);

void BM_WallMeshRebuild(benchmark::State& state) {
    if (!city(state)) return;
    const f32 height = (f32)state.range(0);
    for (auto _ : state) wall_verts_build(height);
    state.counters["walls"] = (f64)buildings.barricades.size();
    state.counters["vertices"] = (f64)(fill_batch.positions.size() + wall_solid_batch.positions.size());
}
BENCHMARK(BM_WallMeshRebuild)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_BreachMarks(benchmark::State& state) {
    if (!city(state)) return;
    game_status.game_state = Game_State::Playing;
    f64 t = 0;
    for (auto _ : state) breach_marks_verts(t += 0.016);
    state.counters["vertices"] = (f64)fill_batch.positions.size();
}
BENCHMARK(BM_BreachMarks)->Unit(benchmark::kMicrosecond);

}  // namespace
