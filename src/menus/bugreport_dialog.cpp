/*
 * Lays out and draws the bug report panel and turns key, text and mouse events into changes of
 * bugreport_state. Drawing and event handling both compute the geometry and the buttons afresh
 * through the same two functions, so a click is tested against the places that are drawn. Opening
 * resets the texts and the status; typing, deleting and submitting are passed on to the bugreport
 * functions. The field and scrollbar drawing take their text and box as arguments and do not read
 * the dialog's state.
 */
#include "menus/bugreport_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lang/lang.h"
#include "menus/widgets.h"
#include "online/bugreport.h"
#include "state/confirm_modal.h"
#include "state/window_shell.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"
#include "planning/tool_release.h"

namespace {

constexpr f32 PANEL_W = 760, PANEL_H = 440;

bool inside(const f32 r[4], V2 p) { return p.x >= r[0] && p.x <= r[2] && p.y >= r[1] && p.y <= r[3]; }

// The typed texts stay in bugreport_state until bugreport_open clears them, and a report being
// sent is not touched.
void close_dialog() {
    bugreport_state.open = false;
    ui_layers.bugreport_open = false;
}

// The first shown line of a multi-line field, and how many show.
void shown_lines(i64 total, i64 fit, i64 scroll, i64* first, i64* n) {
    *n = std::min(fit, total);
    *first = total - *n - std::min(scroll, total - *n);
}

// The second rectangle covers all but a 2-unit rim of the first, which is left as the border.
void field_box(Ui_Rect_List* rects, const f32 r[4], bool focused) {
    push_rect(rects, r[0], r[1], r[2], r[3], focused ? 0xffd68a57u : 0xff4d403du);
    push_rect(rects, r[0] + 2, r[1] + 2, r[2] - 2, r[3] - 2, 0xff17120fu);
}

}  // namespace

// The message field's scrollbar, when its text is longer than it shows.
void text_area_draw(Ui_Rect_List* rects, const f32 r[4], std::string_view text, bool focused, i64 scroll) {
    const Field_Metrics m = field_metrics(r[0], r[1], r[2], r[3]);
    if (!m.multi) return;
    // The cursor counts as text because it can wrap onto a line of its own. text_field_draw
    // appends it in the same way, so the bar and the text agree on the number of lines.
    const std::string shown = focused ? std::string(text) + "_" : std::string(text);
    const i64 total = (i64)field_lines(shown, m.width).size();
    if (total <= m.lines) return;
    i64 first = 0, n = 0;
    shown_lines(total, m.lines, scroll, &first, &n);
    const f32 tx0 = r[2] - 8, tx1 = r[2] - 4, ty0 = r[1] + 4, ty1 = r[3] - 4;
    push_rect(rects, tx0, ty0, tx1, ty1, 0xff362b29u);
    const f32 h = ty1 - ty0;
    push_rect(rects, tx0, ty0 + h * (f32)first / (f32)total, tx1, ty0 + h * (f32)(first + m.lines) / (f32)total,
              0xff8a756bu);
}

// field_metrics decides from the box whether the field has several lines; scroll has no effect on
// a single-line one.
void text_field_draw(const f32 r[4], std::string_view text, bool focused, i64 scroll) {
    const Field_Metrics m = field_metrics(r[0], r[1], r[2], r[3]);
    const std::string shown = focused ? std::string(text) + "_" : std::string(text);
    const f32 x = r[0] + 8, y = r[1] + 6;
    if (m.multi) {
        const std::vector<std::string_view> lines = field_lines(shown, m.width);
        i64 first = 0, n = 0;
        shown_lines((i64)lines.size(), m.lines, scroll, &first, &n);
        for (i64 i = 0; i < n; i++) print_at(x, y + 18 * (f32)i, lines[(size_t)(first + i)], 235, 240, 245);
        return;
    }
    // One line: the end of the text (and the cursor) stays in sight.
    std::string_view s = shown;
    while (!s.empty() && text_fit(s, (f32)m.width).size() < s.size()) {
        // Drops one whole UTF-8 character per round: the lead byte here, then its continuation
        // bytes (binary 10xxxxxx) below. For the bytes C3 A9 both go, so the text never starts in
        // the middle of a character.
        s.remove_prefix(1);
        while (!s.empty() && ((u8)s.front() & 0xc0) == 0x80) s.remove_prefix(1);
    }
    print_at(x, y, s, 235, 240, 245);
}

// The panel is centred in the current UI size. At 1920 by 1080 its corner is (580, 320) and the
// message box spans x 600 to 1320, y 448 to 570.
Bugreport_Geometry bugreport_geometry() {
    const V2 ui = ui_size();
    Bugreport_Geometry g;
    g.x0 = (ui.x - PANEL_W) / 2;
    g.y0 = (ui.y - PANEL_H) / 2;
    g.x1 = g.x0 + PANEL_W;
    g.y1 = g.y0 + PANEL_H;
    const f32 msg[4] = {g.x0 + 20, g.y0 + 128, g.x1 - 20, g.y0 + 250};
    const f32 contact[4] = {g.x0 + 20, g.y0 + 296, g.x1 - 20, g.y0 + 332};
    std::copy(msg, msg + 4, g.msg);
    std::copy(contact, contact + 4, g.contact);
    return g;
}

// Only the state's flag is set here; bugreport_draw raises the layer's flag. sending is not reset,
// so a report still on its way keeps the Send button grey after reopening.
void bugreport_open() {
    Bugreport_State& b = bugreport_state;
    b.open = true;
    b.contact_focused = false;
    b.message.clear();
    b.contact.clear();
    b.status.clear();
    b.status_key.clear();
    b.sent = false;
    b.message_scroll = 0;
    drags_cancel();
    if (!app_mouse_shown()) app_show_mouse(true);
}

void bugreport_buttons() {
    const Bugreport_Geometry g = bugreport_geometry();
    const Bugreport_State& b = bugreport_state;
    const std::string_view send = lang_get("bugreport.send");
    // text_width counts cells of 16 units. A 10-cell label gives 10 * 16 + 28 = 188, a short one
    // the minimum of 160; the Close button takes the same width.
    const f32 w = std::max(160.0f, text_width(font_current_slot(), send) * 16 + 28);
    const f32 cx = (g.x0 + g.x1) / 2, top = g.y1 - 60;
    // This picks the colour only; the button keeps its Bug_Send act in either case.
    const bool idle = !b.sending && !b.sent;
    widgets_clear();
    w_button(cx - w - 8, top, w, 40, Menu_Act::Bug_Send, send,
             idle ? Widget_Rgba{0.24f, 0.52f, 0.40f, 1} : Widget_Rgba{0.28f, 0.30f, 0.34f, 1});
    w_button(cx + 8, top, w, 40, Menu_Act::Bug_Close, lang_get("bugreport.close"), Widget_Rgba{0.44f, 0.30f, 0.30f, 1});
}

void bugreport_event(const App_Event* ev) {
    Bugreport_State& b = bugreport_state;
    const Bugreport_Geometry g = bugreport_geometry();
    switch (ev->type) {
        case App_Event_Type::Key_Down:
            switch (ev->key_code) {
                case APP_KEY_ESCAPE: close_dialog(); return;
                case APP_KEY_ENTER:
                // Enter submits from either field and adds no line break here.
                case APP_KEY_KP_ENTER: bugreport_submit(); return;
                case APP_KEY_TAB: b.contact_focused = !b.contact_focused; return;
                case APP_KEY_BACKSPACE: bugreport_backspace(); return;
                default: return;
            }
        case App_Event_Type::Char: bugreport_type(ev->char_code); return;
        case App_Event_Type::Mouse_Down: {
            const V2 p = {ev->mouse_x, ev->mouse_y};
            // A right click closes the dialog wherever it lands, inside the panel or not.
            if (ev->mouse_button == App_Mouse_Button::Right) {
                close_dialog();
                return;
            }
            if (ev->mouse_button != App_Mouse_Button::Left) return;
            // A click outside both boxes leaves the focus where it was.
            if (inside(g.msg, p)) b.contact_focused = false;
            else if (inside(g.contact, p)) b.contact_focused = true;
            // Send and Close act through the widgets (menu_acts).
            bugreport_buttons();
            widget_click(p);
            return;
        }
        case App_Event_Type::Mouse_Scroll:
            // The wheel acts at the last position stored by Mouse_Move. The cursor is appended
            // under the same condition as in drawing, so the scroll range is measured on the text
            // that is shown.
            b.message_scroll = text_area_scroll(b.message_scroll, ev->scroll_y, b.mouse, g.msg[0], g.msg[1], g.msg[2],
                                                g.msg[3], b.contact_focused ? b.message : b.message + "_");
            return;
        case App_Event_Type::Mouse_Move: b.mouse = {ev->mouse_x, ev->mouse_y}; return;
        default: return;
    }
}

void bugreport_draw() {
    Bugreport_State& b = bugreport_state;
    // A confirm dialog opened meanwhile (an unlock notice) takes the input
    // first, so it shows alone until it is answered.
    ui_layers.bugreport_open = b.open && !confirm_modal.open;
    // Leaving before bugreport_buttons matters: that call clears the widget list, which would take
    // away the buttons of a confirm dialog on top.
    if (!ui_layers.bugreport_open) return;
    const V2 ui = ui_size();
    const Bugreport_Geometry g = bugreport_geometry();
    bugreport_buttons();
    Ui_Rect_List rects;
    // Later rectangles cover earlier ones, so the order runs from the screen's dimming through
    // border, panel and field boxes to the scrollbar and the button backs.
    push_rect(&rects, 0, 0, ui.x, ui.y, 0x99000000u);
    push_rect(&rects, g.x0, g.y0, g.x1, g.y1, 0xff332926u);
    push_rect(&rects, g.x0 + 2, g.y0 + 2, g.x1 - 2, g.y1 - 2, 0xff241c1au);
    field_box(&rects, g.msg, !b.contact_focused);
    field_box(&rects, g.contact, b.contact_focused);
    text_area_draw(&rects, g.msg, b.message, !b.contact_focused, b.message_scroll);
    widgets_draw_backs(&rects);
    rect_batch_upload(&ui_layers.bugreport, rects);

    text_layer(1);
    menu_text_begin();
    const std::string_view title = lang_get("bugreport.title");
    // Half of a 16-unit cell is 8, so this moves the start left by half the title's width.
    print_at((g.x0 + g.x1) / 2 - text_width(font_current_slot(), title) * 8, g.y0 + 28, title, 245, 235, 180);
    std::string_view desc = lang_get("bugreport.desc");
    // At most two lines of the description are shown; further ones are dropped.
    for (int i = 0; i < 2 && !desc.empty(); i++) {
        const size_t nl = desc.find('\n');
        std::string_view line = desc.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        print_at(g.x0 + 20, g.y0 + 58 + 20 * (f32)i, line, 180, 186, 198);
        desc = nl == std::string_view::npos ? std::string_view() : desc.substr(nl + 1);
    }
    print_at(g.x0 + 20, g.y0 + 108, lang_get("bugreport.what_happened"), 150, 200, 255);
    text_field_draw(g.msg, b.message, !b.contact_focused, b.message_scroll);
    print_at(g.x0 + 20, g.contact[1] - 20, lang_get("bugreport.contact_label"), 150, 200, 255);
    text_field_draw(g.contact, b.contact, b.contact_focused, 0);
    // The status may name a file: it wraps onto a second line above the buttons.
    const std::string_view line = b.status.empty() ? lang_get("bugreport.hint") : std::string_view(b.status);
    u8 c[3] = {230, 150, 140};
    // The starting colour remains for a status that is neither sent nor sending. sent is tested
    // before sending and wins if both are set.
    if (b.status.empty()) c[0] = 120, c[1] = 124, c[2] = 134;
    else if (b.sent) c[0] = 150, c[1] = 220, c[2] = 150;
    else if (b.sending) c[0] = 230, c[1] = 205, c[2] = 130;
    // The wrap width is (760 - 40) / 16 = 45 cells. Two lines start 344 and 362 units below the
    // panel's top, and the buttons begin at 380, so a third would run into them.
    const std::vector<std::string_view> lines = field_lines(line, (i64)((PANEL_W - 40) / 16));
    for (size_t i = 0; i < lines.size() && i < 2; i++)
        print_at(g.x0 + 20, g.contact[3] + 12 + 18 * (f32)i, lines[i], c[0], c[1], c[2]);
    widgets_draw_labels();
    // Puts back layer 0 for whatever prints next; the button labels have to come before it to land
    // on layer 1 with the other text.
    text_layer(0);
}
