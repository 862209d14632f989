// The drawn battle effects' per-frame builds on a block city of 56 m
// buildings (2 km square), the view over its middle:
//   BM_CollapseBuild  50 buildings sinking with their dust out (arg 0: the
//                     flat view; 1: the deep view with shadows);
//   BM_MushroomBuild  the layout, cull, sort and sprites of n clouds in mid
//                     rise (the shipped puff scale: about 2,000 puffs each),
//                     past the image check (mushroom_fill).
#include <benchmark/benchmark.h>

#include "draw/collapse.h"
#include "draw/mushroom.h"
#include "block_city.h"
#include "config/config.h"
#include "install/install.h"
#include "state/camera_view.h"

namespace {

std::vector<V2> ring_verts;
std::vector<i32> ring_start, ring_count;

void city() {
    config_defaults(config);
    config_parse(config_builtin_ini());
    const V2 world{2000, 2000};
    install_world.world_size = world;
    const std::vector<Rect> rects = lay_block_city(world);
    Bldg_Table& t = install_world.table;
    t = Bldg_Table{};
    ring_verts.clear(), ring_start.clear(), ring_count.clear();
    install_world.building_info.clear();
    for (const Rect& r : rects) {
        ring_start.push_back((i32)ring_verts.size());
        ring_count.push_back(4);
        for (V2 p : {r.min, V2{r.max.x, r.min.y}, r.max, V2{r.min.x, r.max.y}}) ring_verts.push_back(p);
        t.box_min.push_back(r.min);
        t.box_max.push_back(r.max);
        t.area.push_back((r.max.x - r.min.x) * (r.max.y - r.min.y));
        t.in_play.push_back(1);
        install_world.building_info.push_back({300, 0, 0});
    }
    buildings.fp_verts = ring_verts;
    buildings.fp_start = ring_start;
    buildings.fp_count = ring_count;
    buildings.colors.assign(rects.size(), 0xFF808080u);
    buildings.destroyed.assign(rects.size(), 0);
}

Camera_View view(bool deep) {
    return view_make({1000, 1000}, 1, deep ? 0.7f : 0.0f, 0.3f, 1920, 1080, deep ? 40.0f : 0.0f, {2000, 2000});
}

void BM_CollapseBuild(benchmark::State& state) {
    city();
    collapse_clear();
    collapse_sync();
    // 50 buildings round the middle levelled at once, half way into their sink.
    for (i64 i = 0; i < 50; ++i) buildings.destroyed[(size_t)(260 + i * 3)] = 1;
    buildings.colors_dirty = true;
    collapse_sync();
    buildings.colors_dirty = false;
    for (int k = 0; k < 60; ++k) collapse_advance(1 / 60.0f);
    const Camera_View v = view(state.range(0) != 0);
    for (auto _ : state) {
        collapse_build(v);
        benchmark::DoNotOptimize(collapse_state.solid_pos.data());
    }
    state.counters["puffs"] = (f64)collapse_state.puffs.size();
    state.counters["vertices"] = (f64)(collapse_state.solid_pos.size() + collapse_state.flat_pos.size() +
                                       collapse_state.dust_pos.size() + collapse_state.shadow_pos.size());
    collapse_clear();
}
BENCHMARK(BM_CollapseBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MushroomBuild(benchmark::State& state) {
    city();
    mushroom_free();
    // The build asks for the puff image, which needs a graphics layer: the
    // bench runs what follows once the image is had.
    const Camera_View v = view(true);
    for (i64 i = 0; i < state.range(0); ++i) mushroom_spawn({800 + 100 * (f32)i, 1000}, 1);
    for (Mushroom_Cloud& c : mushroom_state.clouds) c.age = 4;
    Mushroom_Batches& b = mushroom_batches;
    for (auto _ : state) {
        for (Mushroom_Batch* x : {&b.puffs, &b.glow}) x->pos.clear(), x->uv.clear(), x->col.clear();
        mushroom_fill(v);
        benchmark::DoNotOptimize(b.puffs.pos.data());
    }
    state.counters["puffs"] = (f64)(b.puffs.pos.size() / 6);
    mushroom_free();
}
BENCHMARK(BM_MushroomBuild)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
