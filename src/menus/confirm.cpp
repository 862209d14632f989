/*
 * Wraps the texts of the global confirm_modal, sizes a panel around them, fills the widget list
 * with its buttons and turns clicks and keys into the dialog's answers. Layout is computed anew
 * from confirm_modal and the window size on each call, and the wrapped lines stay in one shared
 * buffer that modal_draw reads back. So the wrapping has to run before the drawing, which
 * confirm_widgets sees to by asking for the layout. Yes and no both go through answer, which
 * closes the dialog, while the third button and the check box leave it open.
 */
#include "menus/confirm.h"

#include <algorithm>
#include <cmath>

#include "campaign/battle_end.h"
#include "campaign/progress_reset.h"
#include "menus/unlock_notice.h"
#include "core/game_status.h"
#include "hud/endscreen.h"
#include "hud/hud_common.h"
#include "campaign/stage_start.h"
#include "lang/lang.h"
#include "state/menu_status.h"
#include "menus/settings_screen.h"
#include "menus/widgets.h"
#include "state/window_shell.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

Low_Fps_Watchdog low_fps_watch;

namespace {

// One capacity for the title, body and footer lines together.
constexpr i64 WRAP_LINES = 512;

// The lines of title, body and footer lie one after another in a single array, so the first footer
// line is at title + body. They are views and hold no text of their own.
struct Wrapped {
    std::string_view lines[WRAP_LINES];
    i64 title = 0, body = 0, footer = 0;
    V2 drawn{};  // the drawn body's size, 0 without one
    f32 cell = 16;
    f32 widest = 0;
};

// How much a text line of cell s grows when a font file's letters are
// enlarged, and the pitch of the dialog's lines: 1.5 cells and that growth,
// so that the taller letters of one line never reach the next.
f32 grow(f32 s) { return hud_row_growth() * s / 16; }
f32 line_pitch(f32 s) { return 1.5f * s + grow(s); }

// The fixed 200 already holds one title line and one body line, so only further lines add a pitch.
// With t = 1, b = 3, s = 16 and no growth that is 200 + 2 * 24 = 248. The 56 and 50 make room for
// the row that confirm_widgets puts above the answer buttons.
f32 panel_height(const Confirm_Modal& m, i64 t, i64 b, f32 s) {
    f32 h = 200 + grow(s) + (f32)std::max<i64>(b + std::max<i64>(t - 1, 0) - 1, 0) * line_pitch(s);
    if (!m.third_label.empty()) h += 56;
    if (!m.toggle_label.empty()) h += 50;
    return h;
}

// The panel's height without the drawn body's own: with a drawn body, the
// footer lines and 32 more come under the texts.
f32 texts_height(const Confirm_Modal& m, i64 t, i64 b, i64 footer, f32 s) {
    // The footer counts only with a drawn body, just as confirm_wrap wraps it only then.
    f32 h = panel_height(m, t, b, s);
    if (m.body_size) h += (f32)footer * line_pitch(s) + 32;
    return h;
}

// Title and body wrapped at the largest cell size whose panel fits the
// window (the drawn body takes the room that is left); then the drawn body's
// size for that room.
void confirm_wrap(Wrapped* w, V2 ui) {
    const Confirm_Modal& m = confirm_modal;
    // Each size wraps everything again, since smaller cells fit more on a line: a window 1280 wide
    // gives (1280 - 112) / 16 = 73 cells, and at 12 it gives 97. The 112 is the 96 that layout_of
    // adds around the widest line and 16 to spare, so 73 cells make a panel of 1264.
    for (f32 s : {16.0f, 12.0f, 8.0f}) {
        f32 width = std::max(std::floor((ui.x - 112) / s), 8.0f);
        // The running line count, which each wrap_to_lines call carries on from; it starts at 0
        // again for each size, so the lines of a rejected size are overwritten.
        i64 n = 0;
        w->title = wrap_to_lines(m.title, width, w->lines, &n);
        w->body = wrap_to_lines(m.body, width, w->lines, &n);
        w->footer = m.body_size ? wrap_to_lines(m.footer, width, w->lines, &n) : 0;
        w->cell = s;
        // Size 8 is taken even when the panel is still too high, so there is always a layout.
        if (s == 8 || texts_height(m, w->title, w->body, w->footer, s) <= ui.y - 24) break;
    }
    w->drawn = {};
    if (m.body_size)
        w->drawn = m.body_size({ui.x - 64, ui.y - 24 - texts_height(m, w->title, w->body, w->footer, w->cell)});
    w->widest = 0;
    for (i64 i = 0; i < w->title + w->body + w->footer; i++)
        w->widest = std::max(w->widest, text_width(text_frame.font_slot, w->lines[i]));
}

// Needs a Wrapped that confirm_wrap filled for the same modal and window. The drawn body's height
// is added here because texts_height leaves it out.
Modal_Layout layout_of(const Wrapped& w, V2 ui) {
    const Confirm_Modal& m = confirm_modal;
    f32 h = texts_height(m, w.title, w.body, w.footer, w.cell);
    f32 width = std::max(w.widest * w.cell + 96, 440.0f);
    if (m.body_size) {
        width = std::max(width, w.drawn.x + 48);
        h += w.drawn.y;
    }
    Modal_Layout l;
    l.x0 = (ui.x - width) / 2;
    l.x1 = l.x0 + width;
    // A battle tip is centred in the upper third of the window, but never closer than 16 to the
    // top: with ui.y = 900, h = 200 gives 50, while h = 280 would give 10 and becomes 16.
    l.y0 = m.battle_tip ? std::max((ui.y / 3 - h) / 2, 16.0f) : (ui.y - h) / 2;
    l.bottom = l.y0 + h;
    l.cell = w.cell;
    l.title_lines = w.title;
    l.body_lines = w.body;
    l.widest = w.widest;
    return l;
}

// Written by modal_layout_for and read by modal_draw.
Wrapped wrapped;  // large: kept out of the stack

// The procedure is taken out before the reset, which clears both pointers. Running it before the
// reset would wipe a dialog that it opens itself.
void answer(bool yes) {
    void (*run)() = yes ? confirm_modal.yes : confirm_modal.on_no;
    confirm_modal = Confirm_Modal{};
    if (run) run();
}

}  // namespace

// An unlock notice brings its own rectangle and has no wrapped lines: both line counts stay 0 and
// the shared buffer is left untouched.
Modal_Layout modal_layout_for(V2 ui) {
    if (confirm_modal.notice) {
        const Notice_Rect r = unlock_notice_layout(ui);
        Modal_Layout l{};
        l.x0 = r.x0;
        l.y0 = r.y0;
        l.x1 = r.x1;
        l.bottom = r.y1;
        l.cell = 16;
        return l;
    }
    confirm_wrap(&wrapped, ui);
    return layout_of(wrapped, ui);
}

Modal_Layout modal_layout() { return modal_layout_for(ui_size()); }

// Body lines start 38 and the growth below the first title line, and each further title line
// pushes them down by one pitch. With one title line, two body lines, cell 16 and no growth, the
// tops are 44, 82 and 106 below y0. An index one past the last body line is allowed and gives 130;
// modal_draw places the drawn body with it. Smaller cells are shifted by d to stay centred in a 16
// high row.
f32 modal_line_top(const Modal_Layout& l, i64 i) {
    const f32 s = l.cell, d = (16 - s) / 2;
    if (i < l.title_lines) return l.y0 + 44 + d + line_pitch(s) * (f32)i;
    return l.y0 + 82 + grow(s) + d + line_pitch(s) * (f32)(std::max<i64>(l.title_lines - 1, 0) + i - l.title_lines);
}

void confirm_widgets() {
    const Confirm_Modal& m = confirm_modal;
    widgets_clear();
    Modal_Layout l = modal_layout();
    f32 yb = l.bottom - 66, cx = (l.x0 + l.x1) / 2;
    // The single button sends Confirm_No, so what a notice should do on closing belongs in on_no;
    // its yes procedure is not run from here. The third button and the check box are not laid out
    // in this form.
    if (m.ok_only) {
        std::string_view label = m.yes_label.empty() ? lang_get("confirm.ok") : std::string_view(m.yes_label);
        f32 w = std::max(label_width(label) + 24, 150.0f);
        const Widget_Rgba c = m.notice ? Widget_Rgba{0.96f, 0.78f, 0.26f, 1} : Widget_Rgba{0.24f, 0.40f, 0.58f, 1};
        w_button(cx - w / 2, yb, w, 40, Menu_Act::Confirm_No, label, c);
        return;
    }
    // The yes text is the caller's own label, else the one naming the bound key, else the plain
    // one. A binding whose key is 0 counts as none.
    std::string yes;
    if (!m.yes_label.empty()) {
        yes = m.yes_label;
    } else if (m.yes_bind != Bind::None && binds_state.binds[(int)m.yes_bind].key != 0) {
        std::array<char, BIND_LABEL_BYTES> buf;
        std::string key(bind_format(buf, binds_state.binds[(int)m.yes_bind], false));
        // The cast keeps bytes above 127 from reaching toupper as negative values, which it does
        // not accept.
        for (char& c : key) c = (char)std::toupper((unsigned char)c);
        Lang_Pair pair{"key", key};
        yes = lang_fill("confirm.yes_key", {pair});
    } else {
        yes = lang_get("confirm.yes");
    }
    std::string_view no = m.no_label.empty() ? lang_get("confirm.no") : std::string_view(m.no_label);
    // Both answers take the width of the wider label, so they stay symmetric around the centre
    // with 24 between them.
    f32 e = std::max(std::max(label_width(yes), label_width(no)) + 24, 150.0f);
    const Widget_Rgba green = {0.24f, 0.52f, 0.40f, 1}, grey = {0.42f, 0.44f, 0.50f, 1};
    // The no button is blue when it runs something and red when it just closes. yes_warning swaps
    // the two colours, and neutral overrides both with grey.
    Widget_Rgba other = m.on_no ? Widget_Rgba{0.24f, 0.40f, 0.58f, 1} : Widget_Rgba{0.50f, 0.24f, 0.24f, 1};
    Widget_Rgba yes_c = m.yes_warning ? other : green, no_c = m.yes_warning ? green : other;
    if (m.neutral) yes_c = no_c = grey;
    w_button(cx - 12 - e, yb, e, 40, Menu_Act::Confirm_Yes, yes, yes_c);
    w_button(cx + 12, yb, e, 40, Menu_Act::Confirm_No, no, no_c);
    if (!m.third_label.empty()) {
        f32 w = label_width(m.third_label) + 32;
        w_button(cx - w / 2, yb - 56, w, 40, Menu_Act::Confirm_Third, m.third_label, {0.26f, 0.34f, 0.48f, 1});
    }
    if (!m.toggle_label.empty()) {
        f32 w = 2 * e + 24;
        w_toggle(cx - w / 2, yb - 50, cx + w / 2, yb - 16, Menu_Act::Confirm_Toggle, m.toggle_label, m.toggle_on);
    }
}

// Yes and no replace the whole modal. The third procedure runs with the dialog still open, so it
// must close the dialog itself if it should go away.
void confirm_answer(i32 act) {
    Confirm_Modal& m = confirm_modal;
    switch ((Menu_Act)act) {
        case Menu_Act::Confirm_Yes: answer(true); return;
        case Menu_Act::Confirm_No: answer(false); return;
        case Menu_Act::Confirm_Third:
            if (m.on_third) m.on_third();
            return;
        case Menu_Act::Confirm_Toggle:
            // Flipped before the call, so the procedure receives the new state.
            m.toggle_on = !m.toggle_on;
            if (m.on_toggle) m.on_toggle(m.toggle_on);
            return;
        default: return;
    }
}

// A right click or Escape drops the dialog without running any procedure, whereas N and the no
// button run on_no. In the OK only form Escape runs on_no as well.
void modal_key(const App_Event* ev) {
    Confirm_Modal& m = confirm_modal;
    if (!m.open) return;
    switch (ev->type) {
        case App_Event_Type::Mouse_Move: m.mouse = {ev->mouse_x, ev->mouse_y}; return;
        case App_Event_Type::Mouse_Down:
            if (ev->mouse_button == App_Mouse_Button::Right) {
                m = Confirm_Modal{};
            } else if (ev->mouse_button == App_Mouse_Button::Left) {
                // The buttons are laid out again before the hit test, so that the click meets the
                // dialog's widgets and not those another screen left in the list.
                confirm_widgets();
                widget_click({ev->mouse_x, ev->mouse_y});
            }
            return;
        case App_Event_Type::Key_Down: break;
        default: return;
    }
    // A key still held from before the dialog opened must not answer it by repeating.
    if (ev->key_repeat) return;
    i32 k = ev->key_code;
    bool enter = k == APP_KEY_ENTER || k == APP_KEY_KP_ENTER;
    if (m.ok_only) {
        if (k == APP_KEY_SPACE || k == APP_KEY_N || k == APP_KEY_Y || k == APP_KEY_ESCAPE || enter) answer(false);
        return;
    }
    // Delete also confirms a refund, whatever key Bind::Refund is on.
    bool bound = m.yes_bind != Bind::None &&
                 (bind_of_event(k, ev->modifiers) == m.yes_bind || (m.yes_bind == Bind::Refund && k == APP_KEY_DELETE));
    // The bound key is tested first: if the player has put that binding on N, N answers yes. Enter
    // does not answer a neutral question, which has no preferred side.
    if (bound || k == APP_KEY_Y || (enter && !m.neutral)) answer(true);
    else if (k == APP_KEY_N) answer(false);
    else if (k == APP_KEY_ESCAPE) m = Confirm_Modal{};
}

void modal_draw() {
    const Confirm_Modal& m = confirm_modal;
    if (!m.open) return;
    if (m.notice) {
        unlock_popup_draw();
        return;
    }
    // Has to come before layout_of below, because it is what fills the shared wrapped lines for
    // this frame.
    confirm_widgets();
    V2 ui = ui_size();
    Modal_Layout l = layout_of(wrapped, ui);
    Ui_Rect_List rects;
    // A battle tip leaves the screen behind it undimmed.
    if (!m.battle_tip) push_rect(&rects, 0, 0, ui.x, ui.y, 0x99000000u);
    push_rect(&rects, l.x0, l.y0, l.x1, l.bottom, 0xff362b29u);
    push_rect(&rects, l.x0 + 2, l.y0 + 2, l.x1 - 2, l.bottom - 2, 0xff241c1au);
    // The drawn body sits under the body text, centred; the footer under it.
    const f32 body_top = modal_line_top(l, l.title_lines + l.body_lines) + (16 - l.cell) / 2;
    const V2 drawn = wrapped.drawn;
    const f32 bx0 = (l.x0 + l.x1 - drawn.x) / 2;
    // The callback runs twice with the same rectangle: here with the list to add its rectangles
    // to, and again with null once the text layer is open. Without room left (a height of 0 or
    // less) it is skipped, and the footer with it.
    if (m.body_draw && drawn.y > 0) m.body_draw(&rects, bx0, body_top, bx0 + drawn.x, body_top + drawn.y);
    widgets_draw_backs(&rects);
    rect_batch_upload(&ui_layers.modal, rects);
    text_layer(1);
    menu_text_begin();
    f32 s = l.cell, d = (16 - s) / 2;
    // Scales the canvas so that one text cell covers s UI units and positions are UI units divided
    // by s. At s = 12 a window 1200 wide gives 800 canvas units, which is 100 cells of 8.
    text_canvas(ui.x * 8 / s, ui.y * 8 / s);
    auto line_at = [&](std::string_view t, f32 y, u8 r, u8 g, u8 b) {
        f32 x = l.x0 + ((l.x1 - l.x0) - text_width(text_frame.font_slot, t) * s) / 2;
        text_color(r, g, b);
        text_pos(x / s, y / s);
        text_print(t);
    };
    for (i64 i = 0; i < l.title_lines + l.body_lines; i++) {
        const bool title = i < l.title_lines;
        line_at(wrapped.lines[i], modal_line_top(l, i), title ? 245 : 190, title ? 235 : 195, title ? 180 : 205);
    }
    if (m.body_draw && drawn.y > 0) {
        const i64 first = l.title_lines + l.body_lines;
        for (i64 k = 0; k < wrapped.footer; k++)
            line_at(wrapped.lines[first + k], body_top + drawn.y + 16 + d + line_pitch(s) * (f32)k, 190, 195, 205);
        m.body_draw(nullptr, bx0, body_top, bx0 + drawn.x, body_top + drawn.y);
        text_canvas(ui.x * 8 / s, ui.y * 8 / s);
    }
    // Button labels keep 16 unit cells whatever size the body was wrapped at.
    text_canvas(ui.x / 2, ui.y / 2);
    widgets_draw_labels();
    text_layer(0);
}

// Does nothing outside the menu and the globe. With yes_warning set and no on_no, the erasing
// button comes out red and the keeping one green.
void reset_progress_confirm() {
    App_Mode mode = game_status.app_mode;
    if (mode != App_Mode::Menu && mode != App_Mode::Globe) return;
    confirm_open(lang_get("settings.confirm.reset_title"), lang_get("settings.confirm.reset_body"),
                 [] { reset_progress_start(false); }, Bind::None);
    confirm_modal.yes_label = lang_get("settings.confirm.erase_yes");
    confirm_modal.no_label = lang_get("settings.confirm.reset_no");
    confirm_modal.yes_warning = true;
}

// The same question form as reset_progress_confirm, differing in its texts and in passing true to
// reset_progress_start.
void clear_badges_confirm() {
    App_Mode mode = game_status.app_mode;
    if (mode != App_Mode::Menu && mode != App_Mode::Globe) return;
    confirm_open(lang_get("settings.confirm.clear_badges_title"), lang_get("settings.confirm.clear_badges_body"),
                 [] { reset_progress_start(true); }, Bind::None);
    confirm_modal.yes_label = lang_get("settings.confirm.clear_badges_yes");
    confirm_modal.no_label = lang_get("settings.confirm.reset_no");
    confirm_modal.yes_warning = true;
}


