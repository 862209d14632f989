/*
 * Turns the window size into the loadout page's rectangles, keeping none between calls. Column
 * width and card heights come first, row tops are stacked from them, and the slot rectangles build
 * on both, so hit tests, bands and steppers follow a changed length by themselves. lo_top is the
 * one piece of state: lo_top_rect appends to it and doesn't empty it.
 */
#include "menus/loadout_geom.h"

#include <algorithm>
#include <cmath>

#include "lang/lang.h"
#include "menus/widgets.h"

Ui_Rect_List lo_top;

V2 lo_screen_size() { return ui_size(); }

f32 lo_perk_h(f32 H) { return std::clamp((H - 96 - 86 - 28 - 102) * 0.22f, 64.0f, 110.0f); }

f32 lo_card_h(f32 H) {
    // At H = 900 the perk height is capped at 110, so a card gets (622 - 144) / 2 - 8 = 231.
    return std::clamp(((H - 96 - 86 - 28 - 68) - (lo_perk_h(H) + 34)) * 0.5f - 8, 120.0f, 250.0f);
}

f32 lo_col_w(f32 W) { return std::min((W - 48 - 48) / 7, 220.0f); }

f32 lo_row_top(u8 row, V2 size) {
    f32 c = lo_card_h(size.y);
    if (row == (u8)Loadout_Row::Battle) return c + 156;
    if (row == (u8)Loadout_Row::Perks) return 2 * c + 190;
    return 86;
}

Lo_Rect lo_slot_rect(u8 row, i64 slot, V2 size) {
    f32 col = lo_col_w(size.x);
    Lo_Rect r;
    f32 h;
    if (row == (u8)Loadout_Row::Perks) {
        // Three perk cards and two gaps of 8 span seven columns and their six gaps: 7 * col + 48 -
        // 16.
        f32 w = std::floor((7 * col + 32) / 3);
        r.x0 = 24 + (w + 8) * (f32)slot;
        r.x1 = r.x0 + w;
        h = lo_perk_h(size.y);
    } else {
        r.x0 = 24 + (col + 8) * (f32)slot;
        r.x1 = r.x0 + col;
        h = lo_card_h(size.y);
    }
    r.y0 = lo_row_top(row, size) + 26;
    r.y1 = r.y0 + h;
    return r;
}

Lo_Slot_Hit lo_slot_at(V2 p, V2 size) {
    const i64 counts[3] = {7, 7, 3};
    for (u8 row = 0; row < 3; row++)
        for (i64 s = 0; s < counts[row]; s++) {
            Lo_Rect r = lo_slot_rect(row, s, size);
            if (r.x0 <= p.x && p.x <= r.x1 && r.y0 <= p.y && p.y <= r.y1) return {s, row};
        }
    return {};
}

Lo_Rect lo_row_band(u8 row, V2 size) {
    Lo_Rect a = lo_slot_rect(row, 0, size), b = lo_slot_rect(row, 6, size);
    return {a.x0 - 8, a.y0 - 8, b.x1 + 8, a.y1 + 8};
}

void lo_back_button(V2 size) {
    widgets_clear();
    w_button(24, size.y - 80, 300, 36, Menu_Act::Loadout_Back, lang_get("loadout.back"), {0.24f, 0.52f, 0.40f, 1});
}

u32 lo_pack_color(f32 r, f32 g, f32 b, f32 a) {
    // Adding 0.5 rounds to nearest: 0.5 gives 128.
    auto byte = [](f32 c) { return (u32)(std::clamp(c, 0.0f, 1.0f) * 255 + 0.5f); };
    return byte(r) | byte(g) << 8 | byte(b) << 16 | byte(a) << 24;
}

void lo_top_rect(f32 x0, f32 y0, f32 x1, f32 y1, f32 r, f32 g, f32 b, f32 a) {
    push_rect(&lo_top, x0, y0, x1, y1, lo_pack_color(r, g, b, a));
}

Lo_Stepper lo_stepper(i64 slot, V2 size) {
    Lo_Rect c = lo_slot_rect((u8)Loadout_Row::Battle, slot, size);
    f32 top = c.y1 - 8 - 26;
    f32 d = std::clamp((c.x1 - c.x0 - 16 - 48) / 2, 24.0f, 44.0f);
    return {{c.x0 + 8, top, c.x0 + 8 + d, top + 26}, {c.x1 - 8 - d, top, c.x1 - 8, top + 26}};
}
