// The stat panel's cost per frame: a 20-row panel with headings, laid out
// split into two columns, drawn by the box pass and the text pass (the
// text pass only queues its glyphs), as the HUD does every frame; the HUD's
// two passes with the panel, a large multi-selection and 2,000 price tags;
// and the skill points a 500-tower plan spends. Reports microseconds.
#include <benchmark/benchmark.h>

#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "hud/hud_labels.h"
#include "hud/selpanel.h"
#include "hud/statpanel.h"
#include "hud/statpanel_draw.h"
#include "hud/statpanel_layout.h"
#include "hud/statpanel_rows.h"
#include "state/selection.h"
#include "lang/lang.h"
#include "menus/loadout_picks.h"
#include "platform/app.h"
#include "platform/files.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "text/text.h"
#include "text/ui_layers.h"

static Stat_Panel tall_panel() {
    Stat_Panel p;
    p.title = "Sniper";
    p.level = 2;
    p.unit_index = -1;
    for (i64 i = 0; i < 20; i++) {
        if (i % 5 == 0) statp_heading(&p, "statpanel.sect_combat");
        else if (i % 5 == 1) statp_damage_rows(&p, 40, 1);
        else if (i % 5 == 2) statp_range_rows(&p, 20, 300, 1.2f, 0);
        else tooltip_add_line(&p, "statpanel.kills", "12");
    }
    p.can_refund = p.can_level_up = true;
    p.level_up_price = 120;
    p.note_count = 2;
    p.note_lines = {"a note line", "another line"};
    return p;
}

static void BM_StatPanelSplitFrame(benchmark::State& state) {
    lang_table.folder = exe_folder() + "/../game/lang";
    lang_discover();
    app_set_headless_size(1280, 800);
    config_defaults(config);
    Ui_Rect_List list;
    i64 frames = 0;
    bool split = false;
    for (auto _ : state) {
        if ((++frames & 63) == 0) frame_text_reset();
        Stat_Panel p = tall_panel();
        statp_place(&p, 1268, 72, 460);
        split = p.split_row >= 0;
        list.rects.clear();
        list.colors.clear();
        statp_draw_boxes(p, &list);
        statp_draw_text(p);
        text_frame_reset();
        benchmark::DoNotOptimize(list.rects.data());
    }
    state.counters["split"] = split ? 1 : 0;
}
BENCHMARK(BM_StatPanelSplitFrame)->Unit(benchmark::kMicrosecond);

// ---- the HUD's two passes with everything at its largest ----
// A split stat panel, the multi-selection panel over 64 selected units of
// every placed kind (as many groups as the selection makes), and 2,000 price
// tags: the box pass and the text pass, as the HUD runs them each frame.

static void several_units(i64 n) {
    units_reset();
    selection = Selection{};
    const Kind kinds[] = {Kind::Sniper, Kind::Mortar, Kind::Garrison, Kind::Nest, Kind::Mine, Kind::C4,
                          Kind::Battleship, Kind::Police};
    for (i64 i = 0; i < n; i++) {
        const Kind k = kinds[i % 8];
        append_unit({10.0f + (f32)i, 10.0f + (f32)(i % 7)}, k, 1);
        const i64 row = units.count - 1;
        if (k == Kind::Mortar) set_unit_payload(row, (Payload)((i / 8) % 5));
        if (k == Kind::Mine || k == Kind::C4) set_unit_charge(row, (Charge)((i / 8) % 3));
        selection.units.push_back(units.ids[(size_t)row]);
    }
}

static void BM_HudPassesFull(benchmark::State& state) {
    lang_table.folder = exe_folder() + "/../game/lang";
    lang_discover();
    app_set_headless_size(1280, 800);
    config_defaults(config);
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Planning;
    several_units(64);
    hud_labels.clear();
    for (i64 i = 0; i < HUD_LABELS_MAX; i++) {
        Hud_Label l;
        l.x = (f32)(i * 37 % 1200);
        l.y = (f32)(i * 53 % 700);
        l.size = i % 3 == 0 ? 8 : 16;
        hud_label_text(&l, "LV2 $120");
        l.ok = i % 2 == 0;
        l.highlight = i % 50 == 0;
        hud_labels.push_back(l);
    }
    Ui_Rect_List list;
    i64 frames = 0, groups = 0;
    for (auto _ : state) {
        if ((++frames & 63) == 0) frame_text_reset();
        list.rects.clear();
        list.colors.clear();
        Stat_Panel p = tall_panel();
        statp_place(&p, 1268, 72, 460);
        Sel_Panel s;
        const bool sel = selp_build(&s);
        groups = s.group_count;
        // The box pass, then the text pass (each builds its panels again).
        hud_labels_draw_boxes(&list);
        if (sel) selp_draw_boxes(s, &list);
        statp_draw_boxes(p, &list);
        hud_labels_draw_text();
        Sel_Panel t;
        if (selp_build(&t)) selp_draw_text(t);
        Stat_Panel q = tall_panel();
        statp_place(&q, 1268, 72, 460);
        statp_draw_text(q);
        text_frame_reset();
        benchmark::DoNotOptimize(list.rects.data());
    }
    state.counters["groups"] = (f64)groups;
    state.counters["labels"] = (f64)hud_labels.size();
    hud_labels.clear();
    units_reset();
    selection = Selection{};
}
BENCHMARK(BM_HudPassesFull)->Unit(benchmark::kMicrosecond);

// The skill points a plan spends, with 500 upgraded towers.
static void BM_LoadoutSpSpent500(benchmark::State& state) {
    config_defaults(config);
    units_reset();
    const Kind towers[] = {Kind::Sniper, Kind::Mortar, Kind::Garrison, Kind::Nest, Kind::Battleship};
    for (i64 i = 0; i < 500; i++) {
        append_unit({10.0f + (f32)(i % 100), 10.0f + (f32)(i / 100)}, towers[i % 5], 1);
        units.tower_ups[units.ids.back()] = {(u8)(i % 3), (u8)(i % 2), 1, 0};
    }
    i64 sp = 0;
    for (auto _ : state) {
        sp = loadout_sp_spent();
        benchmark::DoNotOptimize(sp);
    }
    state.counters["sp"] = (f64)sp;
    units_reset();
}
BENCHMARK(BM_LoadoutSpSpent500)->Unit(benchmark::kMicrosecond);
