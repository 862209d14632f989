// The bundled city installed once for the benchmarks that need a real stage:
// the worker pool started, the map read from the build's game folder and
// installed as a stage start installs it, everything stopped at exit. False
// when the map is missing (run from the build folder).
#pragma once
#include <cstdlib>

#include "config/config.h"
#include "install/install.h"
#include "install/worldsnap.h"
#include "map/mesh.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"
#include "zones/safezone.h"
#include "shell/install_frame.h"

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

// The install's snapshot back, with the same outbreak every time: one zombie
// for every twenty units, on open cells drawn from a fixed seed. False when
// the snapshot does not restore.
inline bool bench_bundled_outbreak() {
    if (!worldsnap_restore_all()) return false;
    V2 world = install_world.world_size;
    u32 s = 3;
    i64 zombies = units.count / 20;
    const Buildings* b = &buildings;
    while (zombies > 0) {
        V2 q{(f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f) * world.x,
             (f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f) * world.y};
        i64 cx = (i64)(q.x * b->inv_cell), cy = (i64)(q.y * b->inv_cell);
        if (cx < 0 || cy < 0 || cx >= b->cols || cy >= b->rows || b->cells[(size_t)(cy * b->cols + cx)] != Cell_Open)
            continue;
        append_unit(q, Kind::Zombie, 10);
        zombies--;
    }
    units_recount();
    return true;
}

// 20 walled safe zones of about 220 m by 200 m in a 5 x 4 lattice over the
// city's centre, at fortify levels 1 to 4.
inline void bench_zone_lattice() {
    const f32 w = (f32)buildings.cols * buildings.cell_size, h = (f32)buildings.rows * buildings.cell_size;
    zone_state = Zone_State{};
    const f32 step = 260, cx = w * 0.5f - 2 * step, cy = h * 0.5f - 1.5f * step;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 5; i++) {
            const f32 x = cx + (f32)i * step, y = cy + (f32)j * step;
            const std::vector<V2> c = {{x - 110, y - 100}, {x + 110, y - 100}, {x + 110, y + 100}, {x - 110, y + 100}};
            const std::vector<u8> levels(4, (u8)(1 + (i + j) % 4));
            safezone_add(c, levels, true);
        }
}
