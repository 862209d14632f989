// The publish dialog: openers, layout, drawing, input and the buttons' acts.
#include "menus/publish_dialog.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx.h"
#include "campaign/campaign.h"
#include "campaign/player_maps.h"
#include "lang/lang.h"
#include "map/osm.h"
#include "menus/bugreport_dialog.h"
#include "menus/widgets.h"
#include "mods/mods.h"
#include "online/bugreport.h"
#include "platform/files.h"
#include "steam/workshop.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"
#include "mods/workshop_items.h"

// Both lists hold one layout pass: publish_layout clears and refills them, then publish_modal_draw
// paints them and a left click is tested against pub_widgets. A reference or index into them is
// good only until the next pass.
std::vector<Ed_Widget> pub_widgets;
std::vector<Ed_Text> pub_texts;

namespace {

// The Steam Workshop legal agreement, opened by the terms button.
constexpr const char* LEGAL_AGREEMENT_URL = "https://steamcommunity.com/sharedfiles/workshoplegalagreement";
constexpr f32 LINE_H = 12;

V2 pub_mouse{};  // the pointer, for hovering

// Packs red into the lowest byte and alpha into the highest, so rgba(51, 56, 69, 255) gives
// 0xFF453833.
u32 rgba(u8 r, u8 g, u8 b, u8 a) { return (u32)a << 24 | (u32)b << 16 | (u32)g << 8 | r; }

// The edges count as inside. r is in the order publish_field_rect writes: x0, y0, x1, y1.
bool inside(const f32 r[4], V2 p) { return p.x >= r[0] && p.x <= r[2] && p.y >= r[1] && p.y <= r[3]; }

// The limits are compared with std::string::size, so they count bytes, not drawn characters.
size_t field_limit(Publish_Field f) {
    return f == Publish_Field::Title ? PUB_TITLE_MAX : f == Publish_Field::Description ? PUB_DESCRIPTION_MAX : PUB_NOTE_MAX;
}

// Returns the live string in publish_state, not a copy: publish_modal_event types straight into
// it.
std::string& field_text(Publish_Field f) {
    Publish_State& p = publish_state;
    return f == Publish_Field::Title ? p.title : f == Publish_Field::Description ? p.description : p.note;
}

// The returned reference points into pub_widgets, and the next add_button may move the vector's
// storage. Finish with it, as set_tint and terms.small do, before adding another button.
Ed_Widget& add_button(f32 x0, f32 y0, f32 x1, f32 y1, std::string_view label, Pub_Act act, bool enabled) {
    Ed_Widget w;
    w.x0 = x0, w.y0 = y0, w.x1 = x1, w.y1 = y1;
    w.act = (Ed_Act)1;
    // The act sits above the low byte, which stays 0: Legal (4) is stored as 1024, and
    // publish_modal_event gets 4 back by dividing by 256. The two factors must stay equal.
    w.payload = (i64)act * 256;
    w.text = std::string(label);
    w.enabled = enabled;
    pub_widgets.push_back(std::move(w));
    return pub_widgets.back();
}

// The width depends on the font slot in use. Callers multiply it by 16 for UI units, so buttons
// grow with the language and the font.
f32 label_cells(std::string_view label) { return text_width(font_current_slot(), label); }

void set_tint(Ed_Widget& w, f32 r, f32 g, f32 b) { w.tint = {r, g, b, 1}; }

// Title, credit key and status for an opened dialog (steps shared by both openers).
void opened_status() {
    // Reads prior_id, so it runs after pub_begin has accepted the dialog. The missing Steam
    // connection takes precedence: the update note is shown only when Steam is ready and the item
    // was published before.
    Publish_State& p = publish_state;
    if (!ws_ready()) publish_status_set(lang_get("workshop.no_steam"), true);
    else if (p.prior_id != 0) publish_status_set(lang_get("publish.update_note"), false);
    if (!app_mouse_shown()) app_show_mouse(true);
}

void cut_into(std::string* field, std::string_view text, size_t limit) { field->assign(text.substr(0, limit)); }

}  // namespace

// ---------------------------------------------------------------------------
// Openers

void publish_open(std::string_view name) {
    // When pub_begin refuses, nothing below may run: the record then keeps the fields it had.
    if (!pub_begin(name, false)) return;
    Publish_State& p = publish_state;
    std::string title(name);
    std::string cmp;
    // The name is checked before a path is built from it. The title starts as the map's own name
    // and is replaced only if the campaign file can be read and carries a name that is not empty.
    if (editor_map_name_ok(name) && file_read_all(mymaps_cmp_path(name), &cmp, CAMPAIGN_FILE_MAX)) {
        const Campaign c = campaign_parse(cmp);
        if (!c.name.empty()) title = c.name;
    }
    cut_into(&p.title, title, PUB_TITLE_MAX);
    p.note.clear();
    const Map_Header h = editor_map_name_ok(name) ? map_header_read(mymaps_map_path(name)) : Map_Header{};
    // Geodata maps get the custom credit and OSM maps the OSM one. A header that is not ok, or a
    // different source, leaves the key empty, and publish_layout then omits the credit note.
    p.credit_key = !h.ok ? "" : h.source == MAP_SOURCE_GEODATA ? "credit.custom" : h.source == MAP_SOURCE_OSM ? "credit.osm" : "";
    opened_status();
}

void publish_open_mod(std::string_view stem) {
    if (!pub_begin(stem, true)) return;
    Publish_State& p = publish_state;
    // A negative index means the stem is not among the player's own mods. The dialog still opens,
    // with the stem as its title and an empty description.
    const i64 at = mod_index_of(Mod_Source::Own, stem, 0);
    if (at >= 0) {
        const Mod& m = mods_state.mods[(size_t)at];
        cut_into(&p.title, m.name, PUB_TITLE_MAX);
        cut_into(&p.description, m.description, PUB_DESCRIPTION_MAX);
    } else {
        cut_into(&p.title, stem, PUB_TITLE_MAX);
        p.description.clear();
    }
    p.note.clear();
    opened_status();
}

// ---------------------------------------------------------------------------
// Layout

void publish_field_rect(const Pub_Box& b, Publish_Field f, f32 out[4]) {
    // Offsets run from the panel's top edge, so the fields keep their place when the panel
    // shrinks. Drawing, clicks and scrolling take their rectangles from here; the captions are
    // placed separately in publish_layout, 18 to 20 units above each field, and must move along
    // with them.
    const f32 top = f == Publish_Field::Title ? 74 : f == Publish_Field::Description ? 140 : 352;
    const f32 bottom = f == Publish_Field::Title ? 108 : f == Publish_Field::Description ? 270 : 386;
    out[0] = b.x0 + 20, out[1] = b.y0 + top, out[2] = b.x1 - 20, out[3] = b.y0 + bottom;
}

std::string publish_progress_text() {
    const Publish_State& p = publish_state;
    const Ugc_Pub& u = ws_client.pub;
    if (!p.busy) return {};
    if (u.state == Ugc_Pub_State::Updating) {
        // The percentage needs a known total, which also keeps the division from being by zero. It
        // is rounded down, so 999 of 1000 bytes reads 99 and 100 appears only when the counts
        // meet.
        if (u.update_status == 3 && u.bytes_total != 0) {
            const u64 pct = (u64)std::floor((f64)u.bytes_done / (f64)u.bytes_total * 100.0);
            return std::string(lang_fill("publish.uploading_pct", {{"pct", std::to_string(pct)}}));
        }
        return std::string(lang_get("publish.uploading"));
    }
    if (u.state == Ugc_Pub_State::Creating) return std::string(lang_get("publish.creating"));
    return {};
}

// Used by the input code, which has no canvas size at hand. It refills the lists just as the
// drawing pass does.
Pub_Box publish_layout() { return publish_layout(ed_ui_size()); }

Pub_Box publish_layout(V2 canvas) {
    const Publish_State& p = publish_state;
    pub_widgets.clear();
    pub_texts.clear();
    // Polled before anything is laid out, since the texts and buttons below depend on the record
    // it may change. p is a reference, so they see the values after the call.
    if (p.busy) ws_publish_progress();
    const f32 W = canvas.x, H = canvas.y;
    // The panel keeps at least 20 units to each canvas edge. On 1280 x 720 it is 860 x 620, from
    // (210, 50) to (1070, 670); on 800 x 600 it shrinks to 760 x 560.
    const f32 pw = std::min(860.0f, W - 40), ph = std::min(620.0f, H - 40);
    Pub_Box b;
    b.x0 = (W - pw) / 2, b.y0 = (H - ph) / 2, b.x1 = b.x0 + pw, b.y1 = b.y0 + ph;
    const Ed_Rgb label{150, 156, 168};
    const bool update = p.prior_id != 0;
    const char* heading = p.for_mod ? (update ? "publish.title_update_mod" : "publish.title_new_mod")
                                    : (update ? "publish.title_update" : "publish.title_new");
    ed_txt(&pub_texts, b.x0 + 20, b.y0 + 18, lang_get(heading), ED_TITLE, false);
    ed_txt(&pub_texts, b.x0 + 20, b.y0 + 54, lang_get("publish.field_title"), label, true);
    ed_txt(&pub_texts, b.x0 + 20, b.y0 + 120, lang_get("publish.field_desc"), label, true);
    // Wrap width in characters, at 8 units each: a panel 860 wide leaves 820 units, which gives
    // 102.
    const i64 wide = (i64)std::floor((pw - 40) / 8);
    // The returned y is where the wrapped text ended, so the credit note follows it however many
    // lines the translation takes.
    f32 y = ed_txt_lines(&pub_texts, b.x0 + 20, b.y0 + 290, lang_get("publish.public"), wide, ED_BRIGHT, true, LINE_H);
    if (!p.credit_key.empty())
        ed_txt_lines(&pub_texts, b.x0 + 20, y, lang_get("publish.credit_note"), wide, ED_DIM, true, LINE_H);
    ed_txt(&pub_texts, b.x0 + 20, b.y0 + 334, lang_get(update ? "publish.field_note" : "publish.field_note_first"), label,
           true);
    // Wrapped narrower than the rest to leave room for the terms button: in an 860 panel it gets
    // 85 characters, or 680 units, and ends 10 units short of the button.
    ed_txt_lines(&pub_texts, b.x0 + 20, b.y0 + 400, lang_get("publish.terms"), (i64)std::floor((pw - 180) / 8), ED_DIM,
                 true, LINE_H);
    const std::string progress = publish_progress_text();
    if (!progress.empty()) {
        // progress is a local string that is gone when this function returns, while pub_texts is
        // drawn later, so the list is handed the arena's text instead. p.status lives in
        // publish_state and needs no such step.
        ed_arena_use(1, false);
        ed_txt(&pub_texts, b.x0 + 20, b.y1 - 104, ed_arena_text(progress), ED_TITLE, true);
    }
    if (!p.status.empty())
        ed_txt_lines(&pub_texts, b.x0 + 20, b.y1 - 88, p.status, wide, p.status_error ? ED_BAD : ED_GOOD, true, LINE_H);

    const bool steam = ws_ready();
    Ed_Widget& terms = add_button(b.x1 - 150, b.y0 + 398, b.x1 - 20, b.y0 + 424, lang_get("publish.terms_btn"),
                                  Pub_Act::Terms, steam);
    terms.small = true;
    // The three labels share one act, which only closes the dialog. Hiding it during an upload
    // does not cancel the upload.
    const std::string_view close = lang_get(p.busy ? "publish.hide" : p.done_id != 0 ? "editor.btn.close" : "editor.btn.cancel");
    const f32 cw = std::max(16 * label_cells(close) + 24, 130.0f);
    add_button(b.x1 - 20 - cw, b.y1 - 54, b.x1 - 20, b.y1 - 18, close, Pub_Act::Cancel, true);
    f32 right = b.x1 - 20 - cw - 12;
    // Places buttons from right to left: each call puts one against `right` and moves `right` past
    // it by its width plus a gap of 12. The first call is therefore the rightmost button. With a
    // 150 wide button, `right` drops by 162.
    auto wide_button = [&](const char* key, Pub_Act act, bool enabled) -> Ed_Widget& {
        const std::string_view text = lang_get(key);
        const f32 w = std::max(16 * label_cells(text) + 24, 150.0f);
        Ed_Widget& bt = add_button(right - w, b.y1 - 54, right, b.y1 - 18, text, act, enabled);
        right -= w + 12;
        return bt;
    };
    // Once an item id exists the publish button gives way to the page button, plus the agreement
    // button when it is needed. Before that, publishing is greyed out during a job and while Steam
    // is not ready.
    if (p.done_id != 0) {
        set_tint(wide_button("publish.btn_view", Pub_Act::View, true), 0.24f, 0.42f, 0.66f);
        if (p.needs_legal) set_tint(wide_button("publish.btn_legal", Pub_Act::Legal, true), 0.62f, 0.48f, 0.18f);
    } else {
        set_tint(wide_button(update ? "publish.btn_update" : "publish.btn_publish", Pub_Act::Publish, !p.busy && steam),
                 0.22f, 0.60f, 0.34f);
    }
    return b;
}

// ---------------------------------------------------------------------------
// Drawing

void publish_modal_draw() {
    const Publish_State& p = publish_state;
    // Set before the early return, so the flag also goes false on the first frame after the dialog
    // closes.
    ui_layers.publish_open = p.open;
    if (!p.open) return;
    const V2 ui = ed_ui_size();
    // The layout must come first: it fills the widget and text lists drawn below.
    const Pub_Box b = publish_layout(ui);
    // The dialog's rectangles go to its own batch; the screen's own list is
    // kept aside meanwhile and put back after.
    Ui_Rect_List screen = std::move(ui_rects);
    // A moved-from list has no promised content, so it is replaced with an empty one before
    // push_ui_rect and the button drawing add to it.
    ui_rects = Ui_Rect_List{};
    push_ui_rect(0, 0, ui.x, ui.y, rgba(0, 0, 0, 153));
    push_ui_rect(b.x0, b.y0, b.x1, b.y1, rgba(51, 56, 69, 255));
    push_ui_rect(b.x0 + 2, b.y0 + 2, b.x1 - 2, b.y1 - 2, rgba(26, 28, 36, 255));
    f32 r[3][4];
    for (int f = 0; f < 3; f++) {
        publish_field_rect(b, (Publish_Field)f, r[f]);
        // The highlight is dropped during a job because typing is ignored then.
        const bool focused = p.field == (Publish_Field)f && !p.busy;
        // The border is a rectangle 2 units larger on each side, with the field's own background
        // drawn over it; the order of the two calls matters.
        push_ui_rect(r[f][0] - 2, r[f][1] - 2, r[f][2] + 2, r[f][3] + 2,
                     focused ? rgba(87, 138, 214, 255) : rgba(61, 64, 77, 255));
        push_ui_rect(r[f][0], r[f][1], r[f][2], r[f][3], rgba(15, 18, 23, 255));
    }
    const bool desc_focus = p.field == Publish_Field::Description && !p.busy;
    text_area_draw(&ui_rects, r[1], p.description, desc_focus, p.description_scroll);
    const Ugc_Pub& u = ws_client.pub;
    // The bar shows whenever a total is known in the Updating state, while the percentage text
    // also asks for one particular update_status. The fraction is clamped so the bar stays in its
    // track: half done fills 410 of 820 units.
    if (p.busy && u.state == Ugc_Pub_State::Updating && u.bytes_total != 0) {
        const f32 f = std::clamp((f32)((f64)u.bytes_done / (f64)u.bytes_total), 0.0f, 1.0f);
        push_ui_rect(b.x0 + 20, b.y1 - 116, b.x1 - 20, b.y1 - 110, rgba(51, 56, 69, 255));
        push_ui_rect(b.x0 + 20, b.y1 - 116, b.x0 + 20 + (b.x1 - b.x0 - 40) * f, b.y1 - 110, rgba(77, 153, 209, 255));
    }
    for (const Ed_Widget& w : pub_widgets)
        ed_draw_button(w, ed_widget_holds(w, pub_mouse));
    // The upload has to happen before the swap below, which discards the dialog's rectangles from
    // ui_rects.
    rect_batch_upload(&ui_layers.publish, ui_rects);
    ui_rects = std::move(screen);

    text_layer(8);
    menu_text_begin();
    for (const Ed_Text& t : pub_texts) {
        text_color(t.r, t.g, t.b);
        ed_draw_label(t.x, t.y, t.text, t.small);
    }
    for (const Ed_Widget& w : pub_widgets) ed_draw_label_block(w);
    menu_text_begin();
    text_field_draw(r[0], p.title, p.field == Publish_Field::Title && !p.busy, 0);
    // The description is drawn in two parts, text_area_draw into the rectangles and this call for
    // the glyphs. Both need the same rectangle, focus and scroll, or the parts would not line up.
    text_field_draw(r[1], p.description, desc_focus, p.description_scroll);
    text_field_draw(r[2], p.note, p.field == Publish_Field::Note && !p.busy, 0);
    // Puts the text layer back, so that text drawn after the dialog does not land on layer 8.
    text_layer(0);
}

// ---------------------------------------------------------------------------
// Input and acts

void pub_act(Pub_Act act) {
    Publish_State& p = publish_state;
    switch (act) {
        case Pub_Act::Publish: publish_start(); return;
        case Pub_Act::Cancel: p.open = false; return;
        // These buttons exist only once done_id is set, so the page address has a real item to
        // name. A failed open is reported in the status line.
        case Pub_Act::View:
        case Pub_Act::Legal:
            // Legal opens the same page: Steam asks for the agreement there.
            if (!steam_open_url(workshop_page_url(p.done_id))) publish_status_set(lang_get("workshop.no_overlay"), true);
            return;
        case Pub_Act::Terms:
            if (!steam_open_url(LEGAL_AGREEMENT_URL)) publish_status_set(lang_get("workshop.no_overlay"), true);
            return;
        case Pub_Act::None: return;
    }
}

// Edits go to the field that had the focus when the event arrived. During a job the text is
// locked, but Escape, Tab, scrolling and the enabled buttons still work.
void publish_modal_event(const App_Event& ev) {
    Publish_State& p = publish_state;
    std::string& text = field_text(p.field);
    const size_t limit = field_limit(p.field);
    const bool desc = p.field == Publish_Field::Description;
    switch (ev.type) {
        case App_Event_Type::Key_Down:
            switch (ev.key_code) {
                case APP_KEY_ESCAPE: p.open = false; return;
                case APP_KEY_ENTER:
                case APP_KEY_KP_ENTER:
                    // Enter adds a line to the description only. In the title and the note it does
                    // nothing, and it never publishes.
                    if (desc && !p.busy && text.size() < limit) {
                        text += '\n';
                        p.description_scroll = 0;
                    }
                    return;
                case APP_KEY_TAB: {
                    // Two steps forward among three fields equal one step back, without a negative
                    // remainder: from Description (1), Shift+Tab gives (1 + 2) % 3 = 0, the title.
                    const int step = (ev.modifiers & APP_MOD_SHIFT) ? 2 : 1;
                    p.field = (Publish_Field)(((int)p.field + step) % 3);
                    return;
                }
                case APP_KEY_BACKSPACE:
                    if (p.busy) return;
                    if (!text.empty()) text.pop_back();
                    if (desc) p.description_scroll = 0;
                    return;
                default: return;
            }
        case App_Event_Type::Char:
            // Only printable ASCII is taken. Control codes are dropped here because Enter and
            // Backspace are handled as key presses above.
            if (p.busy || ev.char_code < 32 || ev.char_code > 126 || text.size() >= limit) return;
            text += (char)ev.char_code;
            if (desc) p.description_scroll = 0;
            return;
        case App_Event_Type::Mouse_Down: {
            if (ev.mouse_button != App_Mouse_Button::Left) return;
            const V2 m{ev.mouse_x, ev.mouse_y};
            // Kept on a click too, so hovering and scrolling use the right spot even if no move
            // event came before it.
            pub_mouse = m;
            // Laid out afresh, so the click is tested against the buttons for the present state
            // and canvas size rather than the last drawn ones.
            const Pub_Box b = publish_layout();
            if (m.x >= b.x0 + 20 && m.x <= b.x1 - 20) {
                for (int f = 0; f < 3; f++) {
                    f32 r[4];
                    publish_field_rect(b, (Publish_Field)f, r);
                    if (inside(r, m)) p.field = (Publish_Field)f;
                }
            }
            for (const Ed_Widget& w : pub_widgets) {
                if (m.x < w.x0 || m.x > w.x1 || m.y < w.y0 || m.y > w.y1) continue;
                // A disabled button swallows the click, with no sound and no act.
                if (!w.enabled) return;
                sfx_click();
                pub_act((Pub_Act)(w.payload / 256));
                return;
            }
            return;
        }
        case App_Event_Type::Mouse_Scroll: {
            f32 r[4];
            publish_field_rect(publish_layout(), Publish_Field::Description, r);
            // The pointer comes from the last move or click. The "_" caret is added when the
            // focused field shows one, so the scroll range is measured on the text as displayed.
            p.description_scroll = text_area_scroll(p.description_scroll, ev.scroll_y, pub_mouse, r[0], r[1], r[2], r[3],
                                                    p.description + (desc && !p.busy ? "_" : ""));
            return;
        }
        case App_Event_Type::Mouse_Move: pub_mouse = {ev.mouse_x, ev.mouse_y}; return;
        default: return;
    }
}
