// The garrison tag pass over the bundled city: 2,000 buildings each offered a
// tag (price, screen box, cursor and sight tests) and the tags thinned on the
// 64-pixel grid, per frame. The whole city is in a 12,000-pixel window so that
// most offers become tags and the thinning has work to do. Run from the build
// folder (it reads game/maps/neubrandenburg.map).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bundled_city.h"
#include "hud/hud_labels.h"
#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "hud/garrison_labels.h"
#include "planning/sim_lookups.h"
#include "planning/unit_price.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"

namespace {

bool board_ready() {
    static bool tried = false, ok = false;
    if (tried) return ok;
    tried = true;
    if (!bench_bundled_city_install()) return false;
    sim_lookups_install();
    garrison_refresh_flags();
    config.garrison_label_radius = 0;
    const V2 world = install_world.world_size;
    camera.centre = world * 0.5f;
    camera_window = {12000, 12000, 1};
    camera.zoom = camera.zoom_target = 12000 / std::max(std::max(world.x, world.y), 1.0f);
    ok = bldg_count() >= 2000;
    return ok;
}

void BM_GarrisonLabelPass(benchmark::State& state) {
    if (!board_ready()) {
        state.SkipWithError("game/maps/neubrandenburg.map not found or too small (run from the build folder)");
        return;
    }
    const Bldg_Table& t = install_world.table;
    i64 added = 0;
    for (auto _ : state) {
        hud_labels.clear();
        for (i64 b = 0; b < 2000; ++b) {
            const V2 size = (t.box_max[(size_t)b] - t.box_min[(size_t)b]) * camera.zoom;
            garrison_label_add(b, size, b == 0, Bar_Rect{});
        }
        added = (i64)hud_labels.size();
        garrison_labels_declutter(0);
    }
    state.counters["tags"] = (f64)added;
    state.counters["kept"] = (f64)hud_labels.size();
}
BENCHMARK(BM_GarrisonLabelPass)->Unit(benchmark::kMicrosecond);

}  // namespace
