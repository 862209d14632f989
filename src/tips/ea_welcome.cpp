/*
 * Lays out, draws and handles a full-screen panel whose one control is the Play button. The layout
 * is not stored: the draw and the mouse events each compute it from the current UI size and the
 * same logo test, so the button is hit where it is drawn, even after a resize. Events set the
 * hover in the shared welcome_panel, and the draw turns it into the button's colour and the hand
 * cursor. Clearing show is what ends the panel.
 */
#include "tips/ea_welcome.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx.h"
#include "config/config.h"
#include "lang/lang.h"
#include "menus/credits.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "state/admin_args.h"
#include "state/flash.h"
#include "state/player_settings.h"
#include "state/window_shell.h"
#include "text/logo_icons.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

Welcome_Panel welcome_panel;

// Stacks logo, title, body, closing lines and button with gaps of 32 and centres the stack. The
// line vectors hold views, so the text they point into must outlive the layout.
Ea_Welcome_Layout ea_welcome_layout(f32 sw, f32 sh, bool logo) {
    Ea_Welcome_Layout l;
    const f32 tw = std::min(sw - 64, 960.0f);
    // Title cells are 28 wide and body cells 16, so the full 960 holds 34 and 60 cells a line; the
    // floor drops the part of a cell left over.
    l.title_lines = credit_wrap(std::floor(tw / 28), lang_get("ea_welcome.title"));
    l.body_lines = credit_wrap(std::floor(tw / 16), lang_get("ea_welcome.body"));
    const f32 title_h = 40 * (f32)l.title_lines.size(), body_h = 26 * (f32)l.body_lines.size();
    f32 h = title_h + 32 + body_h + 32 + 78 + 32 + 52;
    if (logo) {
        // The logo gets the smallest of the height left over, 15% of the screen and a limit set by
        // the text width, held to 40..160. With sh 1080, tw 960, one title line and five body
        // lines, h is 396 and the three are 620, 162 and about 149.4, so the logo is about 149
        // high and h grows to about 577.
        l.logo_h = std::clamp(std::min({sh - h - 64, 0.15f * sh, tw / 6.425703f}), 40.0f, 160.0f);
        h += 32 + l.logo_h;
    }
    // Content taller than the screen would give a negative top; the floor of 16 keeps its
    // beginning in view.
    l.top = std::max((sh - h) / 2, 16.0f);
    l.title_y = l.top + (logo ? l.logo_h + 32 : 0);
    l.body_y = l.title_y + title_h + 32;
    l.enjoy_y = l.body_y + body_h + 32;
    const f32 by = l.enjoy_y + 78 + 32, x = (sw - 260) / 2;
    l.play_rect[0] = x;
    l.play_rect[1] = by;
    l.play_rect[2] = x + 260;
    l.play_rect[3] = by + 52;
    return l;
}

namespace {

// The draw and the events must both use this test: a logo moves everything below it, the button
// included.
bool logo_set() { return !config.art_logo_sprite.empty(); }

bool in_play(const Ea_Welcome_Layout& l, V2 p) {
    return p.x >= l.play_rect[0] && p.x <= l.play_rect[2] && p.y >= l.play_rect[1] && p.y <= l.play_rect[3];
}

// A line centred on x with its top at y, in cells of `cell` UI pixels.
void centred(std::string_view s, f32 x, f32 y, f32 cell, V2 ui) {
    text_print_centred(s, x, y, cell, ui.x, ui.y, text_frame.font_slot);
}

// Resets the cursor and the hover as well as show, since no further frame of the panel will do it,
// and a later opening would otherwise start with the button lit.
void close() {
    app_set_default_cursor();
    sfx_click();
    welcome_panel.show = false;
    welcome_panel.hover = 0;
}

}  // namespace

void welcome_panel_draw() {
    if (!app_mouse_shown()) app_show_mouse(true);
    // Set from the hover on each frame, so the mouse move handler only has to record the hover.
    app_set_pointer_hand(welcome_panel.hover != 0);
    if (!gpu_valid()) return;
    const V2 ui = ui_size();
    const Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    const f32 bg[4] = {13 / 255.0f, 15 / 255.0f, 20 / 255.0f, 1};
    scene_action_set(bg);
    Crt_Params crt = crt_params_fill();
    crt_pass_begin(crt);
    menu_text_begin();
    const Ea_Welcome_Layout l = ea_welcome_layout(ui.x, ui.y, logo_set());
    const f32* p = l.play_rect;
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    // The background comes first in the list, then the button's border, then its fill 3 pixels
    // further in; each covers part of the one before.
    push_ui_rect(0, 0, canvas.w, canvas.h, ui_pack_color(bg[0], bg[1], bg[2], 1));
    push_ui_rect(p[0], p[1], p[2], p[3], ui_pack_color(209 / 255.0f, 245 / 255.0f, 224 / 255.0f, 1));
    if (welcome_panel.hover == 1) push_ui_rect(p[0] + 3, p[1] + 3, p[2] - 3, p[3] - 3, ui_pack_color(77 / 255.0f, 194 / 255.0f, 107 / 255.0f, 1));
    else push_ui_rect(p[0] + 3, p[1] + 3, p[2] - 3, p[3] - 3, ui_pack_color(56 / 255.0f, 168 / 255.0f, 87 / 255.0f, 1));
    ui_rects_flush(canvas);
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    if (l.logo_h > 0) logo_draw(canvas, ui.x / 2, l.top, l.logo_h, true, 1);

    text_color((u8)245, (u8)248, (u8)252);
    // Lines stand 40 apart for cells of 28, and 26 apart for the body's cells of 16. These steps
    // must match the heights ea_welcome_layout adds up, or the text runs into what is below it.
    for (size_t i = 0; i < l.title_lines.size(); i++) centred(l.title_lines[i], ui.x / 2, l.title_y + 40 * (f32)i, 28, ui);
    text_color((u8)222, (u8)226, (u8)234);
    for (size_t i = 0; i < l.body_lines.size(); i++) centred(l.body_lines[i], ui.x / 2, l.body_y + 26 * (f32)i, 16, ui);
    text_color((u8)245, (u8)248, (u8)252);
    centred(lang_get("ea_welcome.enjoy"), ui.x / 2, l.enjoy_y, 16, ui);
    centred(lang_get("ea_welcome.sign"), ui.x / 2, l.enjoy_y + 52, 16, ui);
    // Half of the 16-pixel cell is taken off the button's middle, because centred wants the top of
    // the line.
    centred(lang_get("ea_welcome.play"), (p[0] + p[2]) / 2, (p[1] + p[3]) / 2 - 8, 16, ui);
    text_canvas(ui.x / 2, ui.y / 2);
    text_draw();
    crt_pass_end(crt);
    commit();
}

void ea_welcome_event(const App_Event* ev) {
    Welcome_Panel& w = welcome_panel;
    const f32 s = ui_scale_factor();
    const V2 ui = ui_size();
    switch (ev->type) {
        case App_Event_Type::Mouse_Move: {
            w.mouse = {ev->mouse_x / s, ev->mouse_y / s};
            w.hover = in_play(ea_welcome_layout(ui.x, ui.y, logo_set()), w.mouse) ? 1 : 0;
            return;
        }
        case App_Event_Type::Mouse_Down:
            if (ev->mouse_button != App_Mouse_Button::Left) return;
            // Uses the click's own position rather than the stored hover, which is only as recent
            // as the last move.
            if (in_play(ea_welcome_layout(ui.x, ui.y, logo_set()), {ev->mouse_x / s, ev->mouse_y / s})) close();
            return;
        case App_Event_Type::Key_Down:
            if (ev->key_code == APP_KEY_SPACE || ev->key_code == APP_KEY_ESCAPE || ev->key_code == APP_KEY_ENTER ||
                ev->key_code == APP_KEY_KP_ENTER)
                close();
            return;
        default: return;
    }
}

void cmd_welcome(const Admin_Args&) {
    welcome_panel.show = true;
    // The hover starts empty even if the pointer already rests on the button; the next mouse move
    // sets it.
    welcome_panel.hover = 0;
}
