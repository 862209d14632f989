/*
 * Tests whether a point lies on a scrolling list and turns a thumb drag into a new first row. Both
 * tests share one vertical band of 32-unit rows, and both fail when all rows fit.
 */
#include "menus/scroll_list.h"

#include <algorithm>
#include <cmath>

static bool has_scroll_bar(const Scroll_List& l) { return l.visible > 0 && l.visible < l.total; }

static bool rows_band_hit(const Scroll_List& l, f32 y) { return y >= l.top - 6 && y <= l.top + 32.0f * l.visible - 8; }

bool scroll_bar_hit(const Scroll_List& l, V2 p) {
    return has_scroll_bar(l) && p.x >= l.right - 10 && p.x <= l.right + 4 && rows_band_hit(l, p.y);
}

bool scroll_list_hit(const Scroll_List& l, V2 p) {
    return has_scroll_bar(l) && p.x >= l.left && p.x <= l.right && rows_band_hit(l, p.y);
}

void scroll_bar_drag(Scroll_List* l, f32 y) {
    f32 t0 = l->top - 6;
    f32 len = 32.0f * l->visible - 2;
    f32 n = l->total < 2 ? 1.0f : (f32)l->total;
    f32 thumb = std::max(l->visible * len / n, 18.0f);
    f32 free = len - thumb;
    // Without spare track the rows all fit, so first stays as it is and the division is skipped.
    if (!(free > 0)) return;
    f32 f = std::clamp((y - t0 - thumb / 2) / free, 0.0f, 1.0f);
    // Rounds to the nearest row: with 10 of 40 rows visible, the middle of the track gives
    // floor(15.5) = 15.
    l->first = (i64)std::floor((f32)(l->total - l->visible) * f + 0.5f);
}

