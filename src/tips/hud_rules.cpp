/*
 * Works out where list rows and legend labels go and how hover card rows sort, drawing nothing
 * itself. Row boxes and row heights share panel_row_height, so font growth moves them together.
 */
#include "tips/hud_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/config.h"
#include "hud/hud_common.h"
#include "sim/units.h"
#include "text/text_measure.h"

f32 panel_row_height() { return 24 + hud_row_growth(); }

// With no growth, top 100 and n 2 give y 149 to 170 in a 24-pixel row.
Row_Rect panel_row_rect(f32 top, f32 left, f32 right, i64 n) {
    const f32 h = panel_row_height();
    return {left, top + h * (f32)n + 1, right - 8, top + h * (f32)n + h - 2};
}

static i64 card_rank(Kind k) {
    switch (k) {
        case Kind::Sniper: return 1;
        case Kind::Mortar: return 2;
        case Kind::Garrison: return 3;
        case Kind::Nest: return 4;
        case Kind::Mine: return 5;
        case Kind::C4: return 6;
        case Kind::Battleship: return 7;
        case Kind::Police: return 8;
        default: return 0;
    }
}

bool unit_card_row_less(Kind a_kind, Tool a_tool, Kind b_kind, Tool b_tool) {
    // Kinds without a rank of their own tie at 0, so the tool alone orders them among themselves.
    if (card_rank(a_kind) != card_rank(b_kind)) return card_rank(a_kind) < card_rank(b_kind);
    return (u8)a_tool < (u8)b_tool;
}

Legend_Tick height_legend_tick(i64 v, f32 left, f32 top, i64 font) {
    Legend_Tick t;
    const f32 h = (f32)v;
    if (!(top > h)) return t;
    const f32 floor_m = std::max(config.height_ramp_floor, 0.1f);
    f32 offset = HEIGHT_LEGEND_BAR;
    if (top > floor_m) {
        // The bar is logarithmic: floor 10, top 1000 and height 100 give 0.5, or 176 pixels along.
        // Heights under the floor sit at 0.
        f32 p = std::log(std::max(h, floor_m) / floor_m) / std::log(top / floor_m);
        if (std::isnan(p)) p = 0;
        offset = HEIGHT_LEGEND_BAR * std::clamp(p, 0.0f, 1.0f);
    }
    t.x = left + 8 + offset;
    char label[24];
    std::snprintf(label, sizeof label, "%lld", (long long)v);
    const f32 half = text_width(font, label) * 16 * 0.5f;
    const f32 w0 = text_width(font, "0 M");
    t.fits = t.x - half >= left + 8 + w0 * 16 + 16 && t.x + half <= left + 8 + HEIGHT_LEGEND_BAR;
    return t;
}
