// Where the HEIGHT legend's labels stand on its bar: on a logarithmic scale
// from the ramp floor to the tallest building, none at or past the top, and
// only where clear of the "0 M" label and inside the bar.
#include <gtest/gtest.h>

#include <cmath>

#include "config/config.h"
#include "sim/units.h"
#include "state/player_settings.h"
#include "text/text_measure.h"
#include "tips/hud_rules.h"

namespace {

TEST(Legend_Ticks, LogScaleFitAndTheTop) {
    config_defaults(config);
    config.height_ramp_floor = 1;
    const f32 left = 100, start = left + 8;
    const f32 clear = start + text_width(0, "0 M") * 16 + 16;  // first free x after "0 M"
    struct Case {
        i64 v;
        f32 top;
        bool fits;
    };
    for (const Case& c : {Case{10, 250, true}, Case{100, 250, true}, Case{1, 250, false},
                          Case{250, 250, false}, Case{300, 250, false}, Case{249, 250, false}}) {
        const Legend_Tick t = height_legend_tick(c.v, left, c.top, 0);
        EXPECT_EQ(t.fits, c.fits) << c.v << " of " << c.top;
        if (!((f32)c.v < c.top)) {
            EXPECT_FLOAT_EQ(t.x, 0) << c.v;
            continue;
        }
        const f32 expect = start + HEIGHT_LEGEND_BAR * std::log((f32)c.v) / std::log(c.top);
        EXPECT_NEAR(t.x, expect, 1e-3f) << c.v;
        if (t.fits) {
            EXPECT_GE(t.x - text_width(0, std::to_string(c.v)) * 8, clear) << c.v;
        }
    }
    // A floor of 0 reads as 0.1; a top at or below the floor puts every
    // label at the bar's end.
    config.height_ramp_floor = 0;
    EXPECT_NEAR(height_legend_tick(1, left, 10, 0).x, start + HEIGHT_LEGEND_BAR * 0.5f, 1e-3f);
    config.height_ramp_floor = 20;
    EXPECT_FLOAT_EQ(height_legend_tick(5, left, 15, 0).x, start + HEIGHT_LEGEND_BAR);
}

TEST(Hud_Rules, ListRowsAndHoverCardOrder) {
    // At the plain font size a row is 24 pixels whatever the font file's height.
    player_settings.font_size = 1;
    config.font_file_height = 3;
    const Row_Rect r = panel_row_rect(100, 10, 210, 0);
    EXPECT_FLOAT_EQ(r.y0, 101);
    EXPECT_FLOAT_EQ(r.y1, 122);
    EXPECT_FLOAT_EQ(r.x0, 10);
    EXPECT_FLOAT_EQ(r.x1, 202);
    EXPECT_FLOAT_EQ(panel_row_rect(100, 10, 210, 2).y0, 149);

    struct Case {
        Kind a;
        u8 a_tool;
        Kind b;
        u8 b_tool;
        bool less;
    };
    for (const Case& c : {Case{Kind::Battleship, 0, Kind::Police, 0, true}, Case{Kind::Police, 0, Kind::Battleship, 0, false},
                          Case{Kind::Mortar, 3, Kind::Mortar, 5, true}, Case{Kind::Civilian, 9, Kind::Sniper, 0, true},
                          Case{Kind::Sniper, 0, Kind::Mortar, 0, true}, Case{Kind::Mortar, 5, Kind::Mortar, 3, false}})
        EXPECT_EQ(unit_card_row_less(c.a, (Tool)c.a_tool, c.b, (Tool)c.b_tool), c.less)
            << (int)c.a << "/" << (int)c.a_tool << " vs " << (int)c.b << "/" << (int)c.b_tool;
}

}  // namespace
