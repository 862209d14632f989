/*
 * Lays out the open dialog and carries out its clicks and its OK. editor.modal selects the dialog;
 * editor_layout_modal empties the shared widget and text lists and has one layout function refill
 * them. A click lays the dialog out again, finds the widget hit and sends its action and payload
 * to editor_do. editor_modal_ok checks the typed text and either applies it and closes the dialog,
 * or sets a status message and leaves it open for another try.
 */
#include "editor/editor_dialogs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "audio/sfx.h"
#include "campaign/campaign.h"
#include "campaign/campaign_rename.h"
#include "campaign/player_maps.h"
#include "config/config.h"
#include "editor/editor_doc.h"
#include "editor/editor_files.h"
#include "editor/editor_group.h"
#include "editor/editor_open.h"
#include "editor/editor_ref.h"
#include "editor/editor_rows.h"
#include "editor/editor_sel_panel.h"
#include "editor/editor_stages.h"
#include "editor/editor_select.h"
#include "editor/editor_setters.h"
#include "editor/editor_toolbar.h"
#include "editor/editor_ui.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "map/osm.h"
#include "mods/modkeys.h"
#include "planning/building_classes.h"
#include "platform/files.h"
#include "state/confirm_modal.h"
#include "text/text_measure.h"

namespace {

constexpr std::array<f32, 4> TINT_OK{0.22f, 0.6f, 0.34f, 1}, TINT_ROW{0.24f, 0.28f, 0.36f, 1};


std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A dialog button; its label is small when it does not fit.
Ed_Widget& push(f32 x0, f32 y0, f32 x1, f32 y1, Ed_Act act, i64 payload, std::string_view text) {
    Ed_Widget& w = ed_push(x0, y0, x1, y1, act, payload, text, &ed_modal_widgets);
    // A full-size character is 16 units wide and a small one 8; the 8 taken off is the margin
    // within the button.
    w.small = (f32)ed_longest_line(w.text) * 16 > x1 - x0 - 8;
    return w;
}

void text(f32 x, f32 y, std::string_view s, Ed_Rgb c, bool small) {
    ed_txt(&ed_modal_texts, x, y, ed_arena_text(s), c, small);
}

// At most `cells` cells of s, ending on a whole character.
std::string_view cut_cells(std::string_view s, f32 cells) { return text_fit(s, std::max(cells, 0.0f)); }

// Centred, with at least 20 units free on each side. On a small screen the box shrinks, so layouts
// should measure from the returned box and not from the size they asked for.
Ed_Modal_Box panel(f32 w, f32 h) {
    const V2 ui = ed_ui_size();
    w = std::min(w, ui.x - 40);
    h = std::min(h, ui.y - 40);
    return {(ui.x - w) / 2, (ui.y - h) / 2, (ui.x + w) / 2, (ui.y + h) / 2};
}

void title(const Ed_Modal_Box& b, std::string_view key, f32 dy) { text(b.x0 + 20, b.y0 + dy, lang_get(key), ED_TITLE, false); }

void hint(const Ed_Modal_Box& b, std::string_view key) {
    ed_txt_lines(&ed_modal_texts, b.x0 + 20, b.y0 + 50, ed_arena_text(lang_get(key)), (i64)((b.x1 - b.x0 - 40) / 8),
                 ED_DIM, true, 12);
}

// Both buttons hang from the lower right corner, so they stay in the box when panel has shrunk it.
void cancel_ok(const Ed_Modal_Box& b, std::string_view ok_key) {
    const f32 cx = b.x1 - 20 - 140, y = b.y1 - 56;
    push(cx, y, cx + 140, y + 36, Ed_Act::Modal_Cancel, 0, lang_get("editor.btn.cancel"));
    push(cx - 12 - 140, y, cx - 12, y + 36, Ed_Act::Modal_Ok, 0, lang_get(ok_key)).tint = TINT_OK;
}

struct Kind_Keys {
    const char* title;
    const char* hint;
};
// Indexed by the numeric value of Ed_Modal, so the order must follow that enum. The empty pairs
// hold the places of dialogs that take no text from here.
constexpr Kind_Keys KEYS[] = {
    {"", ""},
    {"editor.dlg.name_title", "editor.dlg.name_hint"},
    {"editor.dlg.open_title", ""},
    {"", ""},
    {"editor.dlg.help_title", ""},
    {"editor.dlg.setting_title", "editor.dlg.setting_hint"},
    {"editor.dlg.subtitle_title", "editor.dlg.subtitle_hint"},
    {"editor.dlg.welcome_title", "editor.dlg.welcome_hint"},
    {"editor.dlg.height_title", "editor.dlg.height_hint"},
    {"editor.dlg.ref_width_title", "editor.dlg.ref_width_hint"},
};

// Shared by the dialogs that edit name_buf; they differ in title, hint and OK label.
Ed_Modal_Box layout_one_line() {
    const Ed_Modal m = editor.modal;
    Ed_Modal_Box b = panel(720, 260);
    title(b, KEYS[(int)m].title, 20);
    hint(b, KEYS[(int)m].hint);
    cancel_ok(b, m == Ed_Modal::Name ? "editor.btn.save" : "editor.btn.ok");
    return b;
}

std::string_view map_row_line(const Ed_Map_Entry& r) {
    std::string w(editor_len_text(r.info.size[0])), h(editor_len_text(r.info.size[1]));
    char nb[24], ns[24];
    snprintf(nb, sizeof nb, "%lld", (long long)r.info.buildings);
    snprintf(ns, sizeof ns, "%lld", (long long)r.stages);
    return lang_fill("editor.dlg.open_row", {{"w", w}, {"h", h}, {"b", nb}, {"s", ns}});
}

Ed_Modal_Box layout_open() {
    Editor_State& e = editor;
    Ed_Modal_Box b = panel(900, 620);
    title(b, "editor.dlg.open_title", 20);
    const i64 maps = (i64)editor_maps.size();
    const f32 top = b.y0 + 56, room = b.y1 - 70 - top;
    // Rows are 44 high with gaps of 4, and the last row needs no gap. At full height the room is
    // 494, and 498 / 48 gives 10 rows.
    i64 rows = std::max<i64>(1, (i64)std::floor((room + 4) / 48));
    f32 strip = 0;
    if (maps > rows) {
        strip = room - (f32)rows * 48;
        // With more maps than rows, a strip under the list shows that it goes on. Ten rows would
        // leave 14 units for it, which is too little, so one row is given up and the strip is cut
        // to 26.4.
        if (strip < 26 && rows > 1) {
            --rows;
            strip += 48;
        }
        strip = std::min(strip, 26.4f);
    }
    // Clamped at each layout, because deleting maps or resizing the window can leave the old
    // scroll position past the end.
    e.modal_scroll = std::clamp<i64>(e.modal_scroll, 0, std::max<i64>(maps - rows, 0));
    if (maps == 0) text(b.x0 + 20, b.y0 + 64, lang_get("editor.dlg.open_none"), ED_DIM, false);
    const f32 row_w = b.x1 - b.x0 - 170;
    f32 y = top;
    for (i64 m = 0; m < rows && e.modal_scroll + m < maps; ++m, y += 48) {
        const i64 i = e.modal_scroll + m;
        const Ed_Map_Entry& r = editor_maps[(size_t)i];
        // The payload is an index into editor_maps, so it holds only as long as that list is
        // unchanged. The row's text is laid over the button separately, as it has two lines of
        // different size.
        push(b.x0 + 20, y, b.x1 - 150, y + 44, Ed_Act::Open_Pick, i, "").tint = TINT_ROW;
        text(b.x0 + 32, y + 7, cut_cells(r.title, (row_w - 24) / 16), ED_BRIGHT, false);
        text(b.x0 + 32, y + 28, cut_cells(map_row_line(r), (row_w - 24) / 8), ED_DIM, true);
        Ed_Widget& del = push(b.x1 - 140, y + 7, b.x1 - 20, y + 37, Ed_Act::Delete_Map, i, lang_get("editor.btn.delete"));
        del.tint = ED_TINT_DANGER;
        del.small = true;
    }
    // The strip disappears at the end of the list, though its room stays reserved so that the rows
    // do not jump.
    if (maps > e.modal_scroll + rows && strip > 0) {
        Ed_Widget& more = push(b.x0 + 20, y, b.x1 - 20, y + strip, Ed_Act::List_More, 0, "");
        more.tint = TINT_ROW;
        more.tab = true;
        if (strip >= 23)
            text(b.x0 + 32, y + 7, cut_cells(editor_maps[(size_t)(e.modal_scroll + rows)].title, (row_w - 24) / 16),
                 ED_DIM, false);
    }
    push(b.x1 - 160, b.y1 - 56, b.x1 - 20, b.y1 - 20, Ed_Act::Modal_Cancel, 0, lang_get("editor.btn.cancel"));
    return b;
}

Ed_Modal_Box layout_choice() {
    Editor_State& e = editor;
    const std::vector<Ed_Choice_Option> opts = editor_choice_options(e.types_mode);
    const i64 n = (i64)opts.size();
    // At most 17 entries go in a column, and the rows are then evened out: 40 options make 3
    // columns of 14. Entries fill each column downwards before starting the next.
    const i64 cols = std::max<i64>(1, (n + 16) / 17), rows = (n + cols - 1) / cols;
    Ed_Modal_Box b = panel((f32)cols * 380 + 40, (f32)rows * 28 + 130);
    title(b, e.types_mode == 1 ? "building.type" : "building.use", 18);
    e.modal_scroll = 0;
    for (i64 k = 0; k < n; ++k) {
        const Ed_Choice_Option& o = opts[(size_t)k];
        const f32 x = b.x0 + 20 + (f32)(k / rows) * 380, y = b.y0 + 52 + (f32)(k % rows) * 28;
        if (o.heading) {
            const Ed_Rgb c{(u8)std::lround(std::clamp(o.colour[0], 0.0f, 1.0f) * 255),
                           (u8)std::lround(std::clamp(o.colour[1], 0.0f, 1.0f) * 255),
                           (u8)std::lround(std::clamp(o.colour[2], 0.0f, 1.0f) * 255)};
            // Headings are drawn as text with no widget, so they cannot be clicked.
            text(x + 4, y + 8, o.label, c, false);
            continue;
        }
        // 22 bytes at 16 units each are 352, which fits the 370 wide button, so these labels keep
        // the full size.
        Ed_Widget& w = push(x, y, x + 370, y + 24, Ed_Act::Choice_Pick, o.value, text_cut_bytes(o.label, 22));
        w.active = o.selected;
    }
    push(b.x1 - 160, b.y1 - 52, b.x1 - 20, b.y1 - 18, Ed_Act::Modal_Cancel, 0, lang_get("editor.btn.cancel"));
    return b;
}

Ed_Modal_Box layout_help() {
    Editor_State& e = editor;
    Ed_Modal_Box b = panel(1200, 900);
    title(b, "editor.dlg.help_title", 18);
    // Every paragraph wrapped, measured first, then the visible lines laid out.
    struct Line {
        std::string_view s;
        bool heading;
    };
    std::vector<Ed_Text> wrapped;
    std::vector<Line> lines;
    const i64 cells = (i64)((b.x1 - b.x0 - 40) / 16);
    for (int p = 1; p <= 40; ++p) {
        char key[32];
        // Paragraphs are numbered from 1, odd ones headings and even ones body text. The first
        // number without a text ends the help, so a gap in the numbering hides everything after
        // it.
        snprintf(key, sizeof key, "editor.help.%d", p);
        const std::string_view t = lang_get(key);
        if (t.empty() || t == key) break;
        const bool heading = p % 2 == 1;
        // An empty line sets off each heading after the first; it takes up a line of the scroll
        // like any other.
        if (heading && p > 1) lines.push_back({{}, false});
        wrapped.clear();
        // wrapped is reused for each paragraph. The lines kept are views of the text in the arena,
        // so they outlive its clearing.
        ed_txt_lines(&wrapped, 0, 0, ed_arena_text(t), cells, ED_BRIGHT, false, 1);
        for (const Ed_Text& w : wrapped) lines.push_back({w.text, heading});
    }
    const f32 top = b.y0 + 56;
    // Lines are 20 units apart. At full height 774 units are free, which shows 38 lines.
    const i64 visible = std::max<i64>(1, (i64)std::floor((b.y1 - 70 - top) / 20));
    const i64 total = (i64)lines.size();
    e.modal_scroll = std::clamp<i64>(e.modal_scroll, 0, std::max<i64>(total - visible, 0));
    for (i64 i = 0; i < visible && e.modal_scroll + i < total; ++i) {
        const Line& l = lines[(size_t)(e.modal_scroll + i)];
        if (!l.s.empty()) ed_txt(&ed_modal_texts, b.x0 + 20, top + 20 * (f32)i, l.s, l.heading ? ED_TITLE : ED_BRIGHT, false);
    }
    if (total > visible) text(b.x0 + 20, b.y1 - 43, lang_get("editor.help_scroll"), ED_DIM, false);
    push(b.x1 - 160, b.y1 - 52, b.x1 - 20, b.y1 - 18, Ed_Act::Modal_Cancel, 0, lang_get("editor.btn.close"));
    return b;
}

Ed_Modal_Box layout_welcome() {
    Editor_State& e = editor;
    Ed_Modal_Box b = panel(760, 560);
    title(b, "editor.dlg.welcome_title", 20);
    hint(b, "editor.dlg.welcome_hint");
    const f32 bx0 = b.x0 + 20, by0 = b.y0 + 110, bx1 = b.x1 - 20, by1 = b.y1 - 70;
    std::vector<Ed_Text> wrapped;
    const i64 cells = std::max<i64>(8, (i64)((bx1 - bx0 - 16) / 8));
    // The underscore marks the end of the text, where typing goes on.
    ed_txt_lines(&wrapped, 0, 0, ed_arena_text(e.welcome_buf + "_"), cells, ED_BRIGHT, true, 1);
    const i64 total = (i64)wrapped.size();
    // The 28 is 8 above the first line, 14 for a line and 6 below the last. At full height the
    // field is 380 high and shows 26 lines.
    const i64 visible = (i64)std::floor((by1 - by0 - 28) / 14) + 1;
    e.modal_scroll = std::clamp<i64>(e.modal_scroll, 0, std::max<i64>(total - visible, 0));
    // The scroll counts lines up from the end.
    const i64 first = std::max<i64>(total - visible - e.modal_scroll, 0);
    ed_welcome_view = {{bx0, by0, bx1, by1}, total, visible, first};
    for (i64 i = 0; i < visible && first + i < total; ++i)
        ed_txt(&ed_modal_texts, bx0 + 8, by0 + 8 + 14 * (f32)i, wrapped[(size_t)(first + i)].text, ED_BRIGHT, true);
    char count[32];
    // The size shown is in bytes, so an accented letter counts for more than one.
    snprintf(count, sizeof count, "%d/%d", (int)e.welcome_buf.size(), (int)ED_WELCOME_MAX);
    text(b.x0 + 20, b.y1 - 48, count, ED_DIM, true);
    cancel_ok(b, "editor.btn.ok");
    return b;
}

// Each check that fails returns with the dialog still open and the typed name intact. Once they
// have passed, the save goes ahead at once or waits for the overwrite question.
void name_ok(std::string_view typed) {
    Editor_State& e = editor;
    if (typed.empty()) return editor_status_set("editor.status.need_name", true);
    // The file name is the sanitized form, which can turn out unusable even when the typed text is
    // not empty, hence the second check.
    const std::string stem = osm_sanitize(typed);
    if (!editor_map_name_ok(stem)) return editor_status_set("editor.status.need_name", true);
    if (config.dev && !e.dev_cmp_path.empty() && dev_cmp_rename_clash(e.dev_cmp_path, typed)) {
        const std::string target = dev_cmp_rename_target(e.dev_cmp_path, typed).path;
        return editor_status_set("editor.status.rename_clash", true, {{"cmp", path_base_name(target)}});
    }
    // The dialog closes; the save it was opened for stays pending.
    e.modal = Ed_Modal::None;
    // Stored before the commit, which takes no argument and may run much later, from the
    // confirmation. Closing through editor_modal_close instead would also zero name_then.
    e.name_buf = std::string(text_cut_bytes(typed, ED_NAME_MAX));
    // Saving a map under its own current name asks nothing; the question is for a name that
    // belongs to another file.
    if (stem != e.map_stem && path_exists(mymaps_map_path(stem))) {
        confirm_open(lang_get("editor.confirm.overwrite_title"), lang_get("editor.confirm.overwrite_body"),
                     editor_named_commit, Bind::None);
        return;
    }
    editor_named_commit();
}

// The order of the checks picks the most telling message: first the form, then whether the key
// exists and applies to a stage, then the value.
void setting_ok(std::string_view typed) {
    std::string key, value;
    if (!ed_setting_parse(typed, &key, &value)) return editor_status_set("editor.status.setting_format", true);
    Mod_Key k;
    if (!modkey_find(key, &k) || !k.stage) return editor_status_set("editor.status.setting_refused", true, {{"key", key}});
    if (!override_allowed(key, value)) {
        char lo[32], hi[32];
        snprintf(lo, sizeof lo, "%g", k.min);
        snprintf(hi, sizeof hi, "%g", k.max);
        return editor_status_set("editor.status.setting_range", true, {{"key", key}, {"lo", lo}, {"hi", hi}});
    }
    editor.modal = Ed_Modal::None;
    // Opened after all the checks, so a refused setting leaves no undo step.
    editor_begin_change();
    editor_stage_set(key, value);
    editor_status_set("editor.status.setting_added", false, {{"key", key}});
}

}  // namespace

// Rewritten by each layout of the welcome dialog, so it describes the field as last laid out.
Ed_Welcome_View ed_welcome_view;

// Accepts digits and one point, with no sign, exponent or spaces, so the result cannot be
// negative. On failure out is left untouched.
bool ed_read_decimal(std::string_view s, f64* out) {
    if (s.empty()) return false;
    f64 whole = 0, frac = 0, scale = 1;
    bool point = false;
    for (char c : s) {
        if (c == '.') {
            if (point) return false;
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (point) {
                // Decimals are gathered as a whole number with its scale: "1.05" gives whole 1,
                // frac 5 and scale 100.
                scale *= 10;
                frac = frac * 10 + (c - '0');
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else {
            return false;
        }
    }
    *out = whole + frac / scale;
    return true;
}

// Splits at the first space or equals sign and skips a run of either. "outbreak.spawns = 4" gives
// the key outbreak.spawns and the value 4, and later separators stay in the value. A missing key
// or value returns false with both outputs untouched.
bool ed_setting_parse(std::string_view text, std::string* key, std::string* value) {
    const size_t sep = text.find_first_of(" =");
    if (sep == std::string_view::npos) return false;
    const size_t rest = text.find_first_not_of(" =", sep);
    const std::string_view k = trim(text.substr(0, sep));
    const std::string_view v = rest == std::string_view::npos ? std::string_view{} : trim(text.substr(rest));
    if (k.empty() || v.empty()) return false;
    *key = k;
    *value = v;
    return true;
}

// With buildings selected, the marked option is what they share; with none, it is what the tool
// will give to new buildings.
std::vector<Ed_Choice_Option> editor_choice_options(u8 sub_kind) {
    std::vector<Ed_Choice_Option> out;
    const Ed_Sel_Summary sum = editor_sel_summary();
    const bool buildings = (sum.kinds & (1u << (u32)Ed_Kind::Building)) != 0;
    const Ed_Bldg_Sum* s = buildings ? &editor_sel_building_sum() : nullptr;
    if (sub_kind == 0) {
        // The shared use of the selected buildings, or the tool's.
        const i64 sel = s ? (s->same_kind ? (i64)s->kind : -2) : (i64)editor.new_bldg_kind;
        for (i64 v = 0; v <= 13; ++v) out.push_back({v, std::string(editor_use_text((u8)v)), false, {}, v == sel});
        return out;
    }
    i64 sel = editor.new_bldg_type;
    if (s) {
        // -2 matches no option, so a mixed selection shows nothing marked, whereas -1 marks the
        // "none" entry.
        sel = -2;
        if (s->same_type) {
            // A shared type that is missing from EDITOR_TYPES also leaves -1.
            sel = -1;
            for (i64 t = 0; t < EDITOR_TYPE_COUNT; ++t)
                if (s->type == EDITOR_TYPES[t]) sel = t;
        }
    }
    out.push_back({-1, std::string(lang_get("editor.type_none")), false, {}, sel == -1});
    struct Group {
        const char* key;
        const f32* colour;
    };
    const f32 grey[4] = {0.6f, 0.6f, 0.6f, 1};
    const Group groups[] = {{"building.class.fuel", config.col_class_fuel},
                            {"building.class.armory", config.col_class_armory},
                            {"building.class.civic", config.col_class_civic},
                            {"building.class.rescue", config.col_class_rescue},
                            {"building.class.trade", config.col_class_trade},
                            {"editor.class_other", grey}};
    // Returns the index of the matching entry in groups, so the two must be kept in the same
    // order. Classes without a heading of their own go to the last one.
    auto group_of = [](i64 t) {
        switch (bldg_class_by_name(EDITOR_TYPES[t])) {
            case Class_List::Fuel: return 0;
            case Class_List::Armory: return 1;
            case Class_List::Civic: return 2;
            case Class_List::Airlift:
            case Class_List::Evacuate:
            case Class_List::Medic: return 3;
            case Class_List::Trade: return 4;
            default: return 5;
        }
    };
    // One pass over the types per group keeps the order of EDITOR_TYPES under each heading.
    for (int g = 0; g < 6; ++g) {
        const std::array<f32, 4> c{groups[g].colour[0], groups[g].colour[1], groups[g].colour[2], 1};
        out.push_back({INT64_MIN, std::string(lang_get(groups[g].key)), true, c, false});
        for (i64 t = 0; t < EDITOR_TYPE_COUNT; ++t)
            if (group_of(t) == g) out.push_back({t, std::string(editor_type_label(EDITOR_TYPES[t])), false, {}, t == sel});
    }
    return out;
}

// The text fills name_buf, cut to its limit. The welcome dialog edits welcome_buf instead, which
// is not touched here.
void editor_modal_open(Ed_Modal m, std::string_view text) {
    Editor_State& e = editor;
    e.modal = m;
    e.modal_scroll = 0;
    e.name_buf = std::string(text_cut_bytes(text, ED_NAME_MAX));
}

// Also drops the action waiting for a name, so a cancelled save does not go on later.
void editor_modal_close() {
    editor.modal = Ed_Modal::None;
    editor.name_then = 0;
}

Ed_Modal_Box editor_layout_modal() {
    // Dialog text goes into arena 1, and arena 0 is selected again at the end. A return in between
    // would send the text that follows into the dialog's arena.
    ed_arena_use(1, true);
    ed_modal_widgets.clear();
    ed_modal_texts.clear();
    Ed_Modal_Box b;
    switch (editor.modal) {
        case Ed_Modal::Name:
        case Ed_Modal::Setting:
        case Ed_Modal::Subtitle:
        case Ed_Modal::Height:
        case Ed_Modal::Ref_Width: b = layout_one_line(); break;
        case Ed_Modal::Open: b = layout_open(); break;
        case Ed_Modal::Choice: b = layout_choice(); break;
        case Ed_Modal::Help: b = layout_help(); break;
        case Ed_Modal::Welcome: b = layout_welcome(); break;
        default: break;
    }
    ed_arena_use(0, false);
    return b;
}

void editor_modal_click(V2 p) {
    // Laid out anew so that the test uses the dialog's present state and not that of the last
    // frame drawn.
    editor_layout_modal();
    for (const Ed_Widget& w : ed_modal_widgets) {
        if (p.x < w.x0 || p.x > w.x1 || p.y < w.y0 || p.y > w.y1) continue;
        // A disabled widget swallows the click instead of passing it to one behind it.
        if (!w.enabled) return;
        sfx_click();
        // Copied first, because the action may lay the dialog out again and clear the list that w
        // refers to.
        const Ed_Act act = w.act;
        const i64 payload = w.payload;
        editor_do((u8)act, payload);
        return;
    }
}

void editor_modal_ok() {
    Editor_State& e = editor;
    // An own copy, since name_ok writes to name_buf while it is still reading the typed text.
    const std::string typed(trim(e.name_buf));
    switch (e.modal) {
        case Ed_Modal::Name: return name_ok(typed);
        case Ed_Modal::Setting: return setting_ok(typed);
        case Ed_Modal::Subtitle:
            e.modal = Ed_Modal::None;
            e.settings.subtitle = campaign_subtitle_clean(typed);
            e.dirty = true;
            return;
        case Ed_Modal::Welcome:
            e.modal = Ed_Modal::None;
            e.settings.welcome = std::string(trim(e.welcome_buf));
            e.dirty = true;
            return;
        case Ed_Modal::Height: {
            f64 v;
            if (!ed_read_decimal(typed, &v)) return editor_status_set("editor.status.height_bad", true);
            e.modal = Ed_Modal::None;
            // The height is capped at a million before it is narrowed to f32.
            editor_height_set((f32)std::min(v, 1e6));
            return;
        }
        case Ed_Modal::Ref_Width: {
            f64 v;
            // Widths below 1 are refused, while those above 100000 are cut to it. The status line
            // then reports the width that was stored.
            if (!ed_read_decimal(typed, &v) || v < 1) return editor_status_set("editor.status.ref_width_bad", true);
            e.modal = Ed_Modal::None;
            e.ref.width = (f32)std::min(v, 100000.0);
            editor_ref_store();
            editor_status_set("editor.status.ref_sized", false, {{"w", editor_len_text(e.ref.width)}});
            return;
        }
        default: return;
    }
}
