// The HUD hit test runs many times a frame and lays the toolbar out again
// each time: mouse_over_hud must stay cheap and allocate nothing once the
// button list has grown. Reports the heap allocations per call as a counter.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "input/hud_hit.h"
#include "lang/lang.h"
#include "state/player_settings.h"
#include "platform/app.h"
#include "platform/files.h"

static std::atomic<long> allocations{0};

// The counting allocator below hands out malloc'd blocks and frees them with
// free; g++ 12 does not see that the replaced global operators pair them and
// warns about each delete.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

static void setup(Game_State state) {
    static bool lang_done = false;
    if (!lang_done) {
        lang_table.folder = exe_folder() + "/../game/lang";
        lang_discover();
        lang_done = true;
    }
    app_set_headless_size(1920, 1080);
    config_defaults(config);
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = state;
    player_settings.roster_battle = {Tool::Police, Tool::Bomber, Tool::Heli, Tool::Stungas, Tool::Firebomb,
                                     Tool::APC, Tool::Nuke};
}

static void run(benchmark::State& state, Game_State gs) {
    setup(gs);
    frame_text_reset();
    mouse_over_hud({960, 1000});  // the first call grows the list
    long before = allocations.load();
    i64 calls = 0;
    for (auto _ : state) {
        // A frame's text scratch is emptied every frame; do the same every 64 calls.
        if ((++calls & 63) == 0) frame_text_reset();
        benchmark::DoNotOptimize(mouse_over_hud({960, 1000}));
    }
    state.counters["allocs_per_call"] = (double)(allocations.load() - before) / (double)std::max<i64>(calls, 1);
}

static void BM_MouseOverHudPlanning(benchmark::State& state) { run(state, Game_State::Planning); }
BENCHMARK(BM_MouseOverHudPlanning)->Unit(benchmark::kMicrosecond);

static void BM_MouseOverHudBattle(benchmark::State& state) { run(state, Game_State::Playing); }
BENCHMARK(BM_MouseOverHudBattle)->Unit(benchmark::kMicrosecond);
