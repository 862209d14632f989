// A whole install of the bundled city (crop, obstacle grid, world build,
// crowd, snapshot, the five steps), cold (no grid cache: baked and written)
// and with the bake cached; reports ms of each install step. Run from the
// build folder (it reads game/maps/neubrandenburg.map and writes its bake to
// a cache folder of its own under the system's temporary folder).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include "config/config.h"
#include "install/install.h"
#include "platform/files.h"
#include "sim/sim_driver.h"
#include "sim/worker_pool.h"
#include "shell/install_frame.h"

static void BM_InstallBundledCity(benchmark::State& state) {
    const std::string path = "game/maps/neubrandenburg.map";
    Osm_Map src;
    if (!cache_read(path, false, &src).ok) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return;
    }
    bool cached = state.range(0) != 0;
    config_defaults(config);
    config.osm_cache_dir = "/tmp/bm_install_bench_" + std::to_string((long)getpid());
    sim_pool_init_with(0, false);
    std::string grid = grid_cache_path(path, config.osm_maps_dir, config.osm_cache_dir);
    f64 ms[INSTALL_TIMED_STEPS] = {};
    if (cached) {  // the first install writes the bake the timed ones read
        Osm_Map m = src;
        set_pending_map_path(path);
        osm_install_now(&m);
    }
    for (auto _ : state) {
        if (!cached) file_delete(grid);
        Osm_Map m = src;
        set_pending_map_path(path);
        Install_Result fig;
        osm_install_now(&m, &fig);
        for (i64 k = 0; k < INSTALL_TIMED_STEPS; ++k) ms[k] += fig.ms[k];
        if (cached && fig.bake != Bake_Outcome::Hit) state.SkipWithError("the bake was not cached");
    }
    for (i64 k = 0; k < INSTALL_TIMED_STEPS; ++k)
        state.counters[std::string("ms_") + install_timed_names[k]] = ms[k] / (f64)state.iterations();
    install_shutdown();
    dir_remove_tree(config.osm_cache_dir);
    sim_thread_stop();
    sim_pool_destroy();
}
BENCHMARK(BM_InstallBundledCity)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
