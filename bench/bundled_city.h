// The bundled city installed once for the benchmarks that need a real stage:
// the worker pool started, the map read from the build's game folder and
// installed as a stage start installs it, everything stopped at exit. False
// when the map is missing (run from the build folder).
#pragma once
#include <cstdlib>

#include "config/config.h"
#include "install/install.h"
#include "map/mesh.h"
#include "sim/sim_driver.h"
#include "sim/worker_pool.h"

inline bool bench_bundled_city_install() {
    static bool tried = false, ok = false;
    if (tried) return ok;
    tried = true;
    Osm_Map m;
    if (!cache_read("game/maps/neubrandenburg.map", false, &m).ok) return false;
    config_defaults(config);
    sim_pool_init_with(0, false);
    set_pending_map_path("game/maps/neubrandenburg.map");
    osm_install_now(&m);
    std::atexit([] {
        install_shutdown();
        sim_thread_stop();
        sim_pool_destroy();
    });
    ok = true;
    return ok;
}
