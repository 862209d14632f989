// The guidance's per-frame and per-tick costs: the ability tooltip built for
// the hovered Safe Zone tile, as the HUD builds it every planning frame; and
// the restart tips' battle capture each tick on a crowd of 100,000 with
// swimmers about (the swimmer look walks the crowd every 15th tick) and a
// wall that breaks on the last tick of each round (the first-breach record
// counts the crowd and the guns around it). Reports microseconds.
#include <benchmark/benchmark.h>

#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "input/toolbar.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "platform/files.h"
#include "sim/units.h"
#include "state/input_state.h"
#include "state/toolbar_buttons.h"
#include "tips/ability_tip.h"
#include "world/buildings.h"
#include "zones/battle_hints.h"
#include "zones/safezone.h"

static void BM_AbtipFill(benchmark::State& state) {
    lang_table.folder = exe_folder() + "/../game/lang";
    lang_discover();
    app_set_headless_size(1280, 800);
    config_defaults(config);
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Planning;
    const Bar_Rect bar = layout_toolbar();
    for (const Bar_Button& b : bar_buttons)
        if (!b.header && b.tool == Tool::SafeZone) input.mouse_pos = {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
    i64 rows = 0;
    for (auto _ : state) {
        frame_text_reset();
        Ability_Tip t;
        benchmark::DoNotOptimize(abtip_fill(bar, &t));
        rows = t.row_count;
    }
    state.counters["rows"] = (double)rows;
}
BENCHMARK(BM_AbtipFill)->Unit(benchmark::kMicrosecond);

static void BM_TipsCapture(benchmark::State& state) {
    config_defaults(config);
    buildings_free(&buildings);
    buildings = Buildings{};
    buildings_setup_meta(&buildings, {});
    buildings_grid_alloc(&buildings, {2000, 2000});
    safezone_free();
    units_reset();
    for (i64 i = 0; i < 100000; ++i) {
        const Kind k = i % 1000 == 0 ? Kind::Sniper : i % 3 ? Kind::Zombie : Kind::Civilian;
        append_unit({(f32)(i % 400) * 5, (f32)(i / 400) * 8}, k, 1);
    }
    units.swimmer_count = 1;  // swimmers about, none inside a zone: every 15th tick walks the crowd
    units_recount();
    game_status.game_state = Game_State::Playing;
    i64 tick = 0;
    for (auto _ : state) {
        if (tick % 30 == 0) {
            tips_battle_begin();
            buildings.broken_cells.clear();
        }
        if (tick % 30 == 29) buildings.broken_cells.push_back({500 * buildings.cols + 500, tick});
        units.tick = tick++;
        battle_hints_step();
    }
    state.counters["breaches"] = (double)(tick / 30);
}
BENCHMARK(BM_TipsCapture)->Unit(benchmark::kMicrosecond);
