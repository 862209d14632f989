// The per-tick battle extras while a nuke's shockwave rolls over a 4 km block
// city (2,401 buildings, 20,000 zombies): each iteration is one whole wave,
// detonation to its full radius (about 75 ticks); reports ms per tick.
#include <benchmark/benchmark.h>

#include <chrono>

#include "abilities/nuke.h"
#include "abilities/strikes.h"
#include "abilities/tick_extras.h"
#include "block_city.h"
#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "sim/units.h"
#include "world/fire.h"

static void BM_TickExtrasNukeWave(benchmark::State& state) {
    config_defaults(config);
    config_parse(config_builtin_ini());
    const V2 world = {4000, 4000};
    install_world.world_size = world;
    game_status.game_state = Game_State::Planning;  // the battle-end check stays out of the figure
    i64 ticks = 0;
    f64 ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lay_block_city(world);
        buildings_health_reset(&buildings);
        units_reset();
        u32 seed = 11;
        for (int i = 0; i < 20000; ++i)
            append_unit({200 + sim_rng_unit(&seed) * 3600, 200 + sim_rng_unit(&seed) * 3600}, Kind::Zombie, 10);
        units_recount();
        clear_bomber();
        nuke_detonate({2000, 2000});
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        while (!nuke.waves.empty()) {
            tick_extras(1.0f / 30);
            ticks++;
        }
        ms += std::chrono::duration<f64, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["ms_per_tick"] = ms / (f64)std::max<i64>(ticks, 1);
    state.counters["ticks_per_wave"] = (f64)ticks / (f64)std::max<i64>((i64)state.iterations(), 1);
    clear_bomber();
    units_reset();
    buildings_free(&buildings);
}
BENCHMARK(BM_TickExtrasNukeWave)->Unit(benchmark::kMillisecond)->Iterations(3);
