// The custom-map panel: its record, its widgets and how it is drawn. The
// panel is 820 x 616 UI units centred on the menu's screen; its rectangles go
// to their own batch on layer 5 and the suggestion list over it on layer 9.
#include "editor/custom_screen.h"

#include <algorithm>
#include <cstdio>

#include "campaign/custom_rebuild.h"
#include "hud/hud_common.h"
#include "lang/glyphs.h"
#include "lang/lang.h"
#include "map/countries.h"
#include "map/towns.h"
#include "map/town_search.h"
#include "menus/credits.h"
#include "menus/widgets.h"
#include "state/player_settings.h"
#include "state/window_shell.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/text_state.h"
#include "text/ui_layers.h"

// Draws the open panel afresh on each call of record_custom, from the state in custom_screen, the
// towns tables, town_results and the job slot. record_custom first has layout_custom rebuild the
// shared widget list, then uploads the rectangles, prints the texts over them and ends with the
// suggestion list. Layout and drawing both take their places from custom_panel_origin and
// custom_rows_now, so a row moved there moves its button and its text together. Town names pass
// through custom_shown before they are measured or printed, since widths count in the font's
// cells.
Custom_Screen custom_screen;

namespace {

constexpr f32 PANEL_W = 820, PANEL_H = 616;

// Red lies in the lowest byte and alpha in the highest: rgba(87, 138, 214) gives 0xFFD68A57. The
// parts are not masked, so a value over 255 would spill into the next channel.
constexpr u32 rgba(u32 r, u32 g, u32 b, u32 a = 255) { return r | g << 8 | b << 16 | a << 24; }

bool job_runs() { return custom_slot.job != nullptr; }

// Other states, such as a table still on its way, count as available. When this is true the place
// field's label and example ask for a postal code instead of a town.
bool towns_unavailable() {
    Towns_State s = towns.state;
    return s == Towns_State::Missing || s == Towns_State::Failed || s == Towns_State::Off;
}

// Both rows are clamped because they index the country tables: a stored -1 becomes the first
// country, a number past the end the last one.
i64 search_row() { return std::clamp<i64>(country_search, 0, COUNTRY_COUNT - 1); }
i64 saved_row() { return std::clamp<i64>(player_settings.custom_country, 0, COUNTRY_COUNT - 1); }

// A district's chip name: longer than 22 bytes is cut to 21 and "." added.
std::string chip_name(std::string_view name) {
    // Counts bytes, not letters. The full stop takes the place of the 22nd byte, so a cut name is
    // no longer than the longest uncut one.
    if (name.size() <= 22) return std::string(name);
    return std::string(text_cut_bytes(name, 21)) + ".";
}

// The kind's text, "custom.kind_city" ...; a kind past the five gives "custom.kind_".
std::string kind_text(u8 kind) {
    static constexpr const char* names[] = {"city", "town", "village", "hamlet", "district"};
    std::string key = "custom.kind_";
    if (kind < 5) key += names[kind];
    return std::string(lang_get(key));
}

// The place text or its example, in a framed box.
void box(Ui_Rect_List* r, f32 x0, f32 y0, f32 x1, f32 y1, bool focused) {
    // The frame is a filled rectangle with a second one laid over it, 2 units smaller on each
    // side, so the two pushes must keep this order.
    push_rect(r, x0, y0, x1, y1, focused ? rgba(87, 138, 214) : rgba(61, 64, 77));
    push_rect(r, x0 + 2, y0 + 2, x1 - 2, y1 - 2, rgba(15, 18, 23));
}

// A one-line text field: the end of its text that fits the box, with the
// cursor after it when focused.
void field_draw(f32 x, f32 y, f32 w, std::string_view text, bool focused, u8 r, u8 g, u8 b) {
    // Converted before measuring, so the width is that of the text really printed. The cursor is
    // part of the string and is kept in view with the text's end.
    std::string shown = custom_shown(text);
    if (focused) shown += "_";
    // Text cells are 16 units wide and 8 units stay free at either side: a field of 780 holds (780
    // - 16) / 16 = 47.75 cells.
    f32 cells = (w - 16) / 16;
    std::string_view v = shown;
    while (!v.empty() && text_width(text_frame.font_slot, v) > cells) {
        // One step drops a byte together with the 10xxxxxx bytes behind it, so a multi-byte
        // character is not split. At least one byte goes each time, which ends the loop.
        size_t n = 1;
        while (n < v.size() && ((unsigned char)v[n] & 0xC0) == 0x80) ++n;
        v.remove_prefix(n);
    }
    print_at(x + 8, y + 9, v, r, g, b);
}

// One suggestion's texts: label and country are printed as one string from the left, right stands
// against the list's right edge. They are kept apart because only the label is shortened when
// space is short.
struct Row_Texts {
    std::string label, country, right;
};

// Reads the row from the table its source names, without a range check: call result_valid first. A
// row of the country's table takes its country from the index as a whole, a world row carries its
// own code.
Row_Texts row_texts(const Town_Result& res) {
    Row_Texts t;
    u8 kind = 0;
    i64 pop = 0, country = -1;
    if (res.source == Town_Source::Towns) {
        const Town_Row& row = towns.index.rows[(size_t)res.row];
        t.label = custom_shown(town_label(res.row, town_results.text));
        kind = (u8)row.kind;
        pop = row.population;
        country = country_index(towns.index.country);
    } else {
        const World_Row& row = towns.world.rows[(size_t)res.row];
        t.label = custom_shown(world_label(res.row, town_results.text));
        kind = (u8)row.kind;
        // World populations lie in an array beside the rows, under the same index.
        pop = towns.world.population[(size_t)res.row];
        // The length is given because the code is two characters and need not end in a zero.
        country = country_index(std::string_view(row.country, 2));
    }
    t.country = std::string(", ") + std::string(country_label(country < 0 ? 0 : country));
    t.right = kind_text(kind);
    // A population of 0 means there is no number to show, so the kind stands alone.
    if (pop > 0) t.right += " " + thousands(pop);
    return t;
}

// Results hold row numbers, not copies, so they are checked against the tables as they are now.
// For a world row only the row table is measured, so its population array must be just as long.
bool result_valid(const Town_Result& r) {
    if (r.row < 0) return false;
    if (r.source == Town_Source::Towns) return r.row < (i64)towns.index.rows.size();
    return r.row < (i64)towns.world.rows.size();
}

// Uses its own batch and text layer, so that the list covers the panel's fields and buttons. The
// caller must have put the canvas back to the large text size.
void draw_list(V2 o) {
    const Custom_Rows k = custom_rows_now();
    Ui_Rect_List rects;
    i64 rows = town_results.count;
    const f32 top = o.y + k.list_top;
    // The height follows the row count: at normal size 8 rows give 10 + 25 * 8 = 210 units from
    // the top. An empty list would still be one row high.
    f32 bottom = top + 10 + k.list_row * (f32)std::max<i64>(rows, 1);
    push_rect(&rects, o.x + 18, top, o.x + 802, bottom + 2, rgba(87, 138, 214));
    push_rect(&rects, o.x + 20, top + 2, o.x + 800, bottom, rgba(20, 23, 31));
    i64 sel = custom_screen.selected;
    // A selection outside the list draws no highlight.
    if (sel >= 0 && sel < rows)
        push_rect(&rects, o.x + 22, top + 6 + k.list_row * (f32)sel, o.x + 798, top + 6 + k.list_row * (f32)(sel + 1),
                  rgba(56, 87, 138));
    rect_batch_upload(&ui_layers.custom_map2, rects);
    ui_layers.custom_map_second = true;
    text_layer(9);
    for (i64 r = 0; r < rows; ++r) {
        const Town_Result& res = town_results.items[(size_t)r];
        // A skipped result leaves its line blank. The rows below keep their places, because y
        // comes from r, and so still match the highlight.
        if (!result_valid(res)) continue;
        Row_Texts t = row_texts(res);
        f32 slot_w = text_width(text_frame.font_slot, t.right);
        // The line runs from 28 to 792, or 764 / 16 = 47 whole cells. With 14 cells on the right,
        // 2 of gap and 9 for the country, the label has 47 - 14 - 2 - 9 = 22.
        f32 room = 47 - slot_w - 2 - text_width(text_frame.font_slot, t.country);
        std::string label = t.label;
        if (text_width(text_frame.font_slot, label) > room) {
            // One cell is held back for the full stop, and the maximum keeps the room from going
            // negative when the other texts fill the line. Trailing commas and spaces go too, so
            // that a cut at "Name, " does not end in ",.".
            std::string_view cut = text_fit(label, std::max<f32>(room - 1, 0));
            if (cut.empty()) cut = std::string_view(label).substr(0, (size_t)text_fit_len(label, 1));
            while (!cut.empty() && (cut.back() == ',' || cut.back() == ' ')) cut.remove_suffix(1);
            label = std::string(cut) + ".";
        }
        f32 y = top + 10 + k.list_row * (f32)r;
        print_at(o.x + 28, y, label + t.country, 225, 230, 238);
        // Starts as many cells left of 792 as the text is wide, so all right-hand texts end on the
        // same edge.
        print_at(o.x + 792 - 16 * slot_w, y, t.right, 150, 160, 176);
    }
}

}  // namespace

std::string custom_shown(std::string_view utf8) { return cp_from_utf8_in(lang_table.codepage, utf8); }

// The factor of g is the number of grown lines above a row. With g = 4 the place box starts at 120
// + 16 = 136 and is 38 high, so it ends at 174, clear of the next label at 174 + 20 = 194. A
// negative g counts as 0, so rows don't close up below the normal spacing.
Custom_Rows custom_rows(f32 g) {
    g = std::max(g, 0.0f);
    Custom_Rows r;
    r.g = g;
    r.intro1 = 56 + g;
    r.intro2 = 76 + 2 * g;
    r.place_label = 102 + 3 * g;
    r.place_box = 120 + 4 * g;
    r.box_h = 34 + g;
    r.cross_label = 174 + 5 * g;
    r.cross_box = 192 + 6 * g;
    const f32 d = 7 * g;  // everything under the two fields
    r.center_on = 244 + d;
    // One more g than the rows around it, for the heading printed at center_on just above the
    // chips.
    r.chips = 266 + d + g;
    r.first_line = 242 + d;
    r.after_chips = 350 + d + g;
    r.line = 20 + g;
    r.status_end = 408 + d;
    r.streets_end = 428 + d;
    r.create = 448 + d;
    r.separator = 495 + d;
    r.bottom_buttons = 504 + d;
    // The key hints sit between the buttons and the credits, clear of both.
    r.keys = 550 + d;
    r.credit_line = 12 + g / 2;  // the small font grows by half as much
    r.credits_end = 602 + d + 2 * g;
    r.list_top = 156 + 5 * g;
    r.list_row = 25 + g;
    r.panel_h = PANEL_H + d + 2 * g;
    return r;
}

Custom_Rows custom_rows_now() { return custom_rows(hud_row_growth()); }

// A 1280 x 720 screen gives (230, 52). On a screen too low for the panel the top stays at 8, so
// the title remains visible and the foot runs off instead.
V2 custom_panel_origin(V2 ui) {
    return {(ui.x - PANEL_W) / 2, std::max((ui.y - custom_rows_now().panel_h) / 2, 8.0f)};
}

// Returns a language key, not the text itself; the caller passes it to lang_get. Codes not named
// here get the general postal wording.
std::string_view custom_code_label(std::string_view code) {
    if (code == "US") return "custom.code_zip";
    if (code == "GB" || code == "JE" || code == "GG" || code == "IM" || code == "GI") return "custom.code_postcode";
    if (code == "IE") return "custom.code_eircode";
    return "custom.code_postal";
}

std::string thousands(i64 n) {
    std::string d = std::to_string(n);
    size_t first = d[0] == '-' ? 1 : 0;
    std::string out;
    for (size_t i = 0; i < d.size(); ++i) {
        size_t after = d.size() - i;
        // `after` counts the characters from this one to the end. In 1234567 commas go in before
        // the 2 (6 left) and the 5 (3 left). Comparing with `first` keeps one from leading, so
        // -123456 becomes "-123,456".
        if (i > first && after % 3 == 0) out += ',';
        out += d[i];
    }
    return out;
}

// The lines are views into the given text, which must outlive them.
std::vector<std::string_view> custom_status_lines(std::string_view text) {
    // 48 characters a line: where the 48th is not the end, the line ends after
    // its last space when that lies in the second half, else after 48.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t b = 0;
        i64 chars = 0, space_char = -1;
        size_t space_byte = 0;
        while (b < text.size() && chars < 48) {
            if (text[b] == ' ') space_char = chars, space_byte = b;
            ++b;
            while (b < text.size() && ((unsigned char)text[b] & 0xC0) == 0x80) ++b;
            ++chars;
        }
        if (b >= text.size()) {
            lines.push_back(text);
            break;
        }
        // With the last space at character 45 the line takes 46 characters and is then trimmed to
        // 45. A space at character 10 is too early, so the line is cut at 48, inside the word. The
        // end is past the first byte either way, so the loop moves on.
        size_t end = space_char >= 24 ? space_byte + 1 : b;
        std::string_view line = text.substr(0, end);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end);
    }
    return lines;
}

// Empties and refills the menu's widget list, so it must run before anything draws or looks up the
// panel's widgets. Buttons grow with their labels, from a least width, so that longer translations
// fit.
void layout_custom() {
    widgets_clear();
    const Custom_Screen& s = custom_screen;
    V2 o = custom_panel_origin(ui_size());
    const Custom_Rows k = custom_rows_now();
    // A running build changes only the colour; the buttons stay in the list with the same acts.
    const bool busy = job_runs();
    const Widget_Rgba grey = {0.28f, 0.3f, 0.34f, 1};
    std::string_view create = lang_get("custom.create");
    f32 cw = std::max(160.0f, label_width(create) + 28);
    w_button(o.x + 20, o.y + k.create, cw, 40, Menu_Act::Custom_Create, create,
             busy ? grey : Widget_Rgba{0.22f, 0.6f, 0.34f, 1});
    if (s.cross_needed) {
        std::string_view busiest = lang_get("custom.busiest");
        w_button(o.x + 20 + cw + 12, o.y + k.create, label_width(busiest) + 28, 40, Menu_Act::Custom_Busiest, busiest,
                 busy ? grey : Widget_Rgba{0.26f, 0.42f, 0.6f, 1});
    }
    if (s.picked && s.district_count > 0) {
        f32 x = o.x + 20, y = o.y + k.chips;
        bool second = false;
        // Row -1 is the chip for the town's centre, which comes first; from 0 on they are the
        // districts.
        for (i64 d = -1; d < s.district_count; ++d) {
            std::string name;
            if (d < 0) name = std::string(lang_get("custom.downtown"));
            else {
                i64 row = s.districts[(size_t)d];
                if (row < 0 || row >= (i64)towns.index.rows.size()) continue;
                name = chip_name(custom_shown(towns.index.rows[(size_t)row].name));
            }
            f32 w = label_width(name) + 20;
            // Chips fill two rows at most and those left over are not shown. At normal size the
            // second row ends at 266 + 38 + 30 = 334, above the status text at 350.
            if (x + w > o.x + 800) {
                if (second) break;
                second = true;
                x = o.x + 20;
                y += 38;
            }
            Widget& chip = w_button(x, y, w, 30, Menu_Act::Custom_Downtown, name,
                                    d < 0 ? Widget_Rgba{0.26f, 0.42f, 0.6f, 1} : Widget_Rgba{0.3f, 0.34f, 0.42f, 1});
            // Carries the place in s.districts, not the town's row, so it stays right even when an
            // invalid district was skipped.
            chip.value = (f32)d;
            x += w + 8;
        }
    }
    std::string_view blank = lang_get("custom.blank");
    w_button(o.x + 20, o.y + k.bottom_buttons, std::max(160.0f, label_width(blank) + 28), 40, Menu_Act::Custom_Blank, blank,
             {0.42f, 0.4f, 0.24f, 1});
    std::string_view close = lang_get("custom.close");
    f32 clw = std::max(140.0f, label_width(close) + 28);
    w_button(o.x + 800 - clw, o.y + k.bottom_buttons, clw, 40, Menu_Act::Custom_Close, close, {0.44f, 0.3f, 0.3f, 1});
}

// The two layer flags are set before the early return, so that closing the panel also takes its
// batches off the screen. custom_map_second turns true again only if draw_list runs.
void record_custom() {
    ui_layers.custom_map_open = custom_screen.open;
    ui_layers.custom_map_second = false;
    if (!custom_screen.open) return;
    const Custom_Screen& s = custom_screen;
    layout_custom();
    V2 ui = ui_size();
    V2 o = custom_panel_origin(ui);
    const Custom_Rows k = custom_rows_now();
    const f32 panel_h = k.panel_h;
    Ui_Rect_List rects;
    push_rect(&rects, 0, 0, ui.x, ui.y, rgba(0, 0, 0, 153));
    push_rect(&rects, o.x, o.y, o.x + PANEL_W, o.y + panel_h, rgba(38, 41, 51));
    push_rect(&rects, o.x + 2, o.y + 2, o.x + PANEL_W - 2, o.y + panel_h - 2, rgba(26, 28, 36));
    box(&rects, o.x + 20, o.y + k.place_box, o.x + 800, o.y + k.place_box + k.box_h, s.focus == Custom_Field::Place);
    box(&rects, o.x + 20, o.y + k.cross_box, o.x + 800, o.y + k.cross_box + k.box_h, s.focus == Custom_Field::Cross);
    push_rect(&rects, o.x + 20, o.y + k.separator, o.x + 800, o.y + k.separator + 2, rgba(56, 61, 77));
    // Pushed after the panel's own rectangles into the same batch, so the button backs lie on top
    // of them.
    widgets_draw_backs(&rects);
    rect_batch_upload(&ui_layers.custom_map, rects);

    text_layer(5);
    menu_text_begin();
    std::string_view title = lang_get("custom.title");
    print_at(o.x + (PANEL_W - label_width(title)) / 2, o.y + 24, title, 245, 235, 180);
    print_at(o.x + 20, o.y + k.intro1, lang_get("custom.intro1"), 180, 186, 198);
    print_at(o.x + 20, o.y + k.intro2, lang_get("custom.intro2"), 180, 186, 198);
    const bool unavailable = towns_unavailable();
    std::string_view search_code = country_code(search_row());
    print_at(o.x + 20, o.y + k.place_label, lang_get(unavailable ? custom_code_label(search_code) : "custom.place"), 150, 200,
             255);
    const bool place_focus = s.focus == Custom_Field::Place;
    if (!s.place.empty() || place_focus) {
        if (s.picked) field_draw(o.x + 20, o.y + k.place_box, 780, s.place, place_focus, 170, 230, 170);
        else field_draw(o.x + 20, o.y + k.place_box, 780, s.place, place_focus, 235, 240, 245);
    }
    if (s.place.empty()) {
        // Without a table the example is a code of the country being searched, otherwise one of
        // the saved country.
        std::string example = unavailable
                                  ? std::string(lang_fill("custom.example", {{"code", country_example(search_row())}}))
                                  : std::string(lang_fill("custom.place_example", {{"code", country_example(saved_row())}}));
        // With focus the cursor already stands in the first cell, at 28, so the example starts one
        // cell of 16 further on.
        if (place_focus) print_at(o.x + 44, o.y + k.place_box + 6, example, 110, 114, 124);
        else print_at(o.x + 28, o.y + k.place_box + 9, example, 110, 114, 124);
    }
    print_at(o.x + 20, o.y + k.cross_label, lang_get(s.cross_needed ? "custom.cross_needed" : "custom.cross"), 150, 200, 255);
    const bool cross_focus = s.focus == Custom_Field::Cross;
    if (!s.cross.empty() || cross_focus) field_draw(o.x + 20, o.y + k.cross_box, 780, s.cross, cross_focus, 235, 240, 245);
    else print_at(o.x + 28, o.y + k.cross_box + 9, lang_get("custom.cross_example"), 110, 114, 124);
    // A running position: the status moves it down and the street names follow directly below.
    f32 line_y = o.y + k.first_line;
    if (s.picked && s.district_count > 0) {
        print_at(o.x + 20, o.y + k.center_on, lang_get("custom.center_on"), 150, 200, 255);
        line_y = o.y + k.after_chips;
    }
    if (!s.status.empty()) {
        u8 r = 170, g = 210, b = 255;
        // An error outranks a hint, and both outrank the colour for a running job.
        if (s.status_error) r = 230, g = 150, b = 140;
        else if (s.status_hint) r = 255, g = 205, b = 70;
        else if (job_runs()) r = 230, g = 205, b = 130;
        for (std::string_view line : custom_status_lines(s.status)) {
            // Lines that would start too low are dropped. At normal size that leaves 3 lines below
            // the chips (350, 370, 390) or 9 without them (242 to 402).
            if (line_y >= o.y + k.status_end) break;
            print_at(o.x + 20, line_y, line, r, g, b);
            line_y += k.line;
        }
    }
    if (!s.streets_there.empty() && line_y < o.y + k.streets_end) {
        std::string t = std::string(lang_get("custom.streets_there")) + " ";
        for (size_t i = 0; i < s.streets_there.size(); ++i) t += (i ? ", " : "") + custom_shown(s.streets_there[i]);
        print_at(o.x + 20, line_y, text_cut_bytes(t, 48), 180, 186, 198);
    }
    // The note looks its button up by act, so it stays beside it whatever width the translated
    // label gave it.
    for (const Widget& w : widgets)
        if (w.act == Menu_Act::Custom_Blank) print_at(w.x1 + 16, w.y0 + 12 - k.g / 2, lang_get("custom.blank_note"), 150, 155, 165);
    // An opened list without results counts as closed, both for the key hints here and for drawing
    // below.
    const bool list = s.list_open && town_results.count > 0;
    print_at(o.x + 20, o.y + k.keys, lang_get(list ? "custom.keys_hits" : "custom.keys"), 120, 124, 134);
    widgets_draw_labels();

    // The credits in the small font, the third line ending at the panel's foot.
    std::vector<std::string_view> credits = credit_wrap(97, lang_get("credit.custom"));
    std::vector<std::string_view> postal = credit_wrap(97, lang_get("credit.postal"));
    credits.insert(credits.end(), postal.begin(), postal.end());
    // The full UI size as canvas makes cells of 8 units instead of 16, hence the divisions by 8
    // below.
    text_canvas(ui.x, ui.y);
    text_color((u8)110, (u8)114, (u8)124);
    for (size_t i = 0; i < credits.size() && i < 3; ++i) {
        // At normal size the three lines start at 570, 582 and 594 below the panel's top. The
        // first is placed two pitches above the last, however many lines there are.
        text_pos((o.x + 20) / 8, (o.y + k.credits_end - 8 - k.credit_line * (f32)(2 - i)) / 8);
        text_print(credits[i]);
    }
    // Back to the large cells, which the list's rows are measured for.
    text_canvas(ui.x / 2, ui.y / 2);

    if (list) draw_list(o);
    text_layer(0);
}
