// The battleship tool's preview and the ships' outlines: while the tool is in
// hand the hull follows the cursor, turned to the heading the fit search
// (planning/battleship.h) finds there; selected, hovered and previewed ships
// get their outline (with a bow mark) and range rings.
// Entry points: ship_preview, ship_outline_draw, ship_overlays_build (the
// frame's overlay builders).
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Ship_Preview {
    bool shown = false;
    V2 centre{};
    V2 heading{};
    bool fits = false;
};
Ship_Preview ship_preview();
// The hull outline (with a bow mark) and the range ring of the battleship at
// row i.
void ship_outline_draw(i64 i, u32 hull_colour, u32 range_colour);
void ship_overlays_build();
