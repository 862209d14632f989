#include "menus/screen_standins.h"

#include "menus/main_menu.h"
#include "menus/workshop_browser.h"

// Until the browser's own screen lands: no widgets, the menu's picture, and
// thumbnails that are only ever freed.
std::array<f32, 4> ws_layout(f32 cw, f32 ch) {
    Ws_Screen& s = ws_screen;
    s.buttons.clear();
    s.labels.clear();
    s.cards.clear();
    s.peek.clear();
    s.search_rect = {};
    return {24, 24, cw - 24, ch - 24};
}

void ws_frame() { menus_render(); }

void ws_thumbs_clear() { ws_screen.thumbs.clear(); }

void ws_thumbs_record() {}

bool ws_thumb_make() { return false; }

bool ws_meta_value(std::string_view, std::string_view, std::string_view*) { return false; }
