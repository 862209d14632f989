// The stat panel's cost per frame: a 20-row panel with headings, laid out
// split into two columns, drawn by the box pass and the text pass (the
// text pass only queues its glyphs), as the HUD does every frame. Reports
// microseconds per frame.
#include <benchmark/benchmark.h>

#include "config/config.h"
#include "core/frame_text.h"
#include "hud/statpanel.h"
#include "hud/statpanel_draw.h"
#include "hud/statpanel_layout.h"
#include "hud/statpanel_rows.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "platform/files.h"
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
