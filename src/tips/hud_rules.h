// Small display rules the HUD follows when it draws its panels: where a
// height's label stands on the HEIGHT view legend's bar, and whether it fits
// there. Pure functions of their arguments and the [colors] ramp floor.
// Entry point: height_legend_tick.
#pragma once
#include "core/base.h"

// The legend bar: 352 UI pixels long, starting 8 right of the legend's left.
constexpr f32 HEIGHT_LEGEND_BAR = 352;

struct Legend_Tick {
    f32 x = 0;         // the label's centre (and the tick's), UI pixels
    bool fits = false; // clear of the "0 M" label and inside the bar
};
// The tick of height v (metres) on a bar whose legend starts at left, with
// top the tallest height; font: the text slot the labels are measured in.
Legend_Tick height_legend_tick(i64 v, f32 left, f32 top, i64 font);
