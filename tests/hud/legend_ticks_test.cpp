// Where the HEIGHT legend's labels stand on its bar: on a logarithmic scale
// from the ramp floor to the tallest building, none at or past the top, and
// only where clear of the "0 M" label and inside the bar.
#include <gtest/gtest.h>

#include <cmath>

#include "config/config.h"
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

}  // namespace
