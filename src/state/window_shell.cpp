/*
 * Joins the window layer to the game's text and UI scale, working from the window's current size
 * on each call.
 */
#include "state/window_shell.h"

#include <cmath>
#include <vector>

#include "config/config.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "state/player_settings.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_utf8.h"
#include "text/ui_layers.h"

bool pointer_hidden = false;

void pointer_show() {
    if (!pointer_hidden) return;
    app_show_mouse(true);
    pointer_hidden = false;
}

void window_title_update() {
    char title[256];
    std::string_view t = text_to_utf8(lang_get("game.window_title"), std::span<char>(title, 255));
    // The span stops at 255 bytes, which leaves the last of the 256 for this terminator.
    title[t.size()] = 0;
    app_set_title(title);
}

bool gpu_lost_wide(std::string_view text, std::string* out) {
    // Room for the text to grow threefold; the extra byte keeps the buffer from being empty for an
    // empty text.
    std::vector<char> buf(3 * text.size() + 1);
    std::string_view u = text_to_utf8(text, std::span<char>(buf.data(), buf.size() - 1));
    out->assign(u);
    return true;
}

f32 ui_scale_factor() {
    return ui_scale((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
}

// At scale 1.5 a 1920 by 1080 window is 1280 by 720 units, and the menu canvas 640 by 360.
V2 ui_size() {
    f32 s = ui_scale_factor();
    return {(f32)app_width() / s, (f32)app_height() / s};
}

void menu_text_begin() {
    V2 ui = ui_size();
    text_canvas(ui.x / 2, ui.y / 2);
    bool file = font_current_slot() >= 8;
    if (file) text_frame_begin(hud_scale_for(ui.y, true), config.font_file_height);
    else text_frame_begin(1.0f, 1.0f);
    text_canvas(ui.x / 2, ui.y / 2);
    text_origin(0, 0);
    text_pos(0, 0);
}
