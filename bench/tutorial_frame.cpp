// The tutorial's cost per frame: the driver's counters, the walks over the
// selection, the garrison posts and the payloads, and the checklist panel's
// group choice and layout, on a planning board of 20,000 placed guns with a
// 5,000-unit selection. Nothing ticks, so no frame saves the settings file.
// Reports microseconds.
#include <benchmark/benchmark.h>

#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "platform/files.h"
#include "sim/units.h"
#include "state/player_settings.h"
#include "state/selection.h"
#include "tips/tutorial.h"
#include "tips/tutorial_panel.h"

static void board() {
    units_reset();
    for (i64 i = 0; i < 20000; ++i) {
        const Kind k = i % 2 ? Kind::Garrison : Kind::Mortar;
        append_unit({(f32)(i % 200) * 5, (f32)(i / 200) * 5}, k, 1);
        const i64 id = units.ids[(size_t)i];
        if (k == Kind::Garrison) units.garrison_posts[id] = {i, 40};
        else if (i % 4 == 0) units.payloads[id] = Payload::Gas;
        if (i < 10000 && i % 2 == 0) selection.units.push_back(id);
    }
    units_recount();
}

static void BM_TutorialFrame(benchmark::State& state) {
    lang_table.folder = exe_folder() + "/../game/lang";
    lang_discover();
    app_set_headless_size(1280, 800);
    config_defaults(config);
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Planning;
    stage_globals.money = -1;  // no garrison can take a level: the walk goes over every post
    board();
    Player_Settings& p = player_settings;
    p.tutorial = true;
    p.tutorial_intro = true;
    // Every step done but the ones whose tests walk the board each frame.
    p.tutorial_done = ~0ull & ~(1ull << (u32)Tut_Step::Stack) & ~(1ull << (u32)Tut_Step::Zone);
    tut_update(1.0f / 60);
    i64 rows = 0;
    for (auto _ : state) {
        tut_update(1.0f / 60);
        tut_choose_group();
        rows = tut_layout().row_count;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = (double)rows;
}
BENCHMARK(BM_TutorialFrame)->Unit(benchmark::kMicrosecond);
