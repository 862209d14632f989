// The hit tests and thumb drag of the menu and globe screens' scrolling lists.
// Entry points: scroll_bar_hit, scroll_list_hit, scroll_bar_drag.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// A scrolling list of 32-unit rows on the menu or globe screen (UI units).
struct Scroll_List {
    f32 left = 0, right = 0, top = 0;
    i64 first = 0;    // first visible row
    i64 visible = 0;  // rows that fit
    i64 total = 0;    // rows in the list
};
// Over the list's scroll bar (false when the list has none).
bool scroll_bar_hit(const Scroll_List& list, V2 p);
// Over the list's rows (false when the list has no scroll bar).
bool scroll_list_hit(const Scroll_List& list, V2 p);
// The thumb's centre follows the cursor's y.
void scroll_bar_drag(Scroll_List* list, f32 y);
