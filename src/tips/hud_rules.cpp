#include "tips/hud_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/config.h"
#include "text/text_measure.h"

Legend_Tick height_legend_tick(i64 v, f32 left, f32 top, i64 font) {
    Legend_Tick t;
    const f32 h = (f32)v;
    if (!(top > h)) return t;
    const f32 floor_m = std::max(config.height_ramp_floor, 0.1f);
    f32 offset = HEIGHT_LEGEND_BAR;
    if (top > floor_m) {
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
