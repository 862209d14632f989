// The mods screen's layout: header, the mod list, the selected mod's
// details, the bottom row of actions, the message line and the name entry,
// all as widget lists rebuilt from the state on every call.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lang/lang.h"
#include "mods/mods.h"
#include "menus/mods_screen.h"
#include "text/font_slots.h"
#include "text/text_measure.h"

namespace {

// Turns mods_state and ms_state into positioned widgets. ms_layout empties the lists, then fills
// them downward: the banner's end sets the panels' top, which decides how many rows fit, and the
// selected mod's details fill the right panel. Texts pass through one shared arena, while buttons
// own their labels. Scroll positions are clamped here and written back, so input code may
// overshoot them. The name entry must come last, because main_buttons and main_texts record where
// its widgets begin.
constexpr Ed_Rgb GOLD{255, 230, 150}, GREY{150, 155, 168}, DIM{150, 154, 168}, LIGHT{222, 224, 232},
                 RED{240, 120, 110}, GREEN{140, 230, 160};
constexpr std::array<f32, 4> PANEL{0.08f, 0.09f, 0.11f, 1}, ROW{0.18f, 0.22f, 0.30f, 1},
                             GO{0.22f, 0.60f, 0.34f, 1}, WEB{0.24f, 0.42f, 0.66f, 1}, STOP{0.56f, 0.24f, 0.22f, 1},
                             NO_TINT{};

f32 cells(std::string_view s) { return text_width(font_current_slot(), s); }

// Keeps a text for the lists: the widgets hold views, so every formatted or
// language text lives in the screen's arena until the next layout.
std::string_view keep(std::string_view s) {
    std::string& a = ms_state.scratch;
    // Reserving once up front is what keeps earlier views valid: an append that had to grow the
    // string would move every text already handed out.
    if (a.capacity() < MS_SCRATCH) a.reserve(MS_SCRATCH);
    // A full arena yields an empty text rather than growing.
    if (a.size() >= MS_SCRATCH - 1) return {};
    // Cuts the text to the room left, so the size never passes MS_SCRATCH - 1 and the append stays
    // inside the reserved block.
    const size_t n = std::min(s.size(), MS_SCRATCH - 1 - a.size());
    const size_t at = a.size();
    a.append(s.data(), n);
    return std::string_view(a.data() + at, n);
}

std::string_view fit(std::string_view s, f32 n) { return text_fit(s, n); }

// Packs the action above the low 16 bits and the argument into them: Toggle (2) on mod 5 gives 2 *
// 65536 + 5 = 131077, which left_press splits again with a shift and a mask. The clamp stops a
// large or negative argument from spilling into the action.
i64 payload(Ms_Act act, i64 arg) { return (i64)act * 65536 + std::clamp<i64>(arg, 0, 65535); }

// Appends a button and returns a reference into the vector. The reference holds only until the
// next button is pushed, so use it at once, as the Toggle button does to set active.
Ed_Widget& button(f32 x0, f32 y0, f32 x1, f32 y1, std::string_view label, Ms_Act act, i64 arg, bool enabled,
                  std::array<f32, 4> tint) {
    Ed_Widget w;
    w.x0 = x0, w.y0 = y0, w.x1 = x1, w.y1 = y1;
    // left_press takes the action from payload and does not read act.
    w.act = (Ed_Act)1;
    w.payload = payload(act, arg);
    w.text = std::string(label);
    w.enabled = enabled;
    w.tint = tint;
    ms_state.buttons.push_back(std::move(w));
    return ms_state.buttons.back();
}

// Label width at 16 units per cell plus 24 in all for the sides, but no less than the given
// minimum: 10 cells give 184, while 4 cells give 88 and are raised to a minimum of 110.
f32 width_rule(std::string_view label, f32 least) { return std::max(cells(label) * 16 + 24, least); }

// A bottom-row button: placed at x, 38 high; returns the next button's x.
f32 row_button(f32 x, f32 y, std::string_view key, Ms_Act act, bool enabled, std::array<f32, 4> tint) {
    const std::string_view label = lang_get(key);
    const f32 w = width_rule(label, 110);
    button(x, y, x + w, y + 38, label, act, 0, enabled, tint);
    return x + w + 8;
}

void text(f32 x, f32 y, std::string_view s, Ed_Rgb c) { ed_txt(&ms_state.texts, x, y, keep(s), c, false); }

// Callers use the returned y as the place where the next block starts, so text that wraps further
// pushes everything below it down.
f32 lines(f32 x, f32 y, std::string_view s, i64 width, Ed_Rgb c) {
    return ed_txt_lines(&ms_state.texts, x, y, keep(s), width, c, false, 22);
}

std::string_view tag_of(Mod_Source s) {
    switch (s) {
    case Mod_Source::Own: return lang_get("mods.tag.own");
    case Mod_Source::Workshop: return lang_get("mods.tag.workshop");
    case Mod_Source::Built_In: return lang_get("mods.tag.builtin");
    }
    return {};
}

// An overridden line counts as good: another mod's value stands in its place, but the line itself
// was not rejected.
bool in_force(Mod_Line_Status s) { return s == Mod_Line_Status::Applied || s == Mod_Line_Status::Overridden; }

// Builds the row's second line and sets red when something is wrong. With 3 applied, 1 overridden
// and 2 out-of-range lines, good is 4 and bad is 2, so the text counts 4 settings, adds 2 ignored
// and turns red. A count of 0 takes the plural text.
std::string row_status(const Mod& m, bool* red) {
    const std::string tag(tag_of(m.source));
    switch (m.state) {
    case Mod_State::Ok: {
        i64 good = 0, bad = 0;
        for (const Mod_Line& l : m.lines) (in_force(l.status) ? good : bad)++;
        const std::string n = std::to_string(good), b = std::to_string(bad);
        std::string base(good == 1 ? lang_fill("mods.row.count_one", {{"tag", tag}})
                                   : lang_fill("mods.row.count", {{"tag", tag}, {"n", n}}));
        *red = bad >= 1;
        if (bad >= 1) return std::string(lang_fill("mods.row.with_ignored", {{"count", base}, {"bad", b}}));
        return base;
    }
    case Mod_State::Missing: *red = true; return std::string(lang_fill("mods.row.missing", {{"tag", tag}}));
    case Mod_State::Downloading: *red = true; return std::string(lang_fill("mods.row.downloading", {{"tag", tag}}));
    case Mod_State::Too_Big: *red = true; return std::string(lang_fill("mods.row.too_big", {{"tag", tag}}));
    }
    return {};
}

std::string number(f64 x) {
    char buf[64];
    // The digits may lie in the local buffer, so they are copied into a string before the buffer
    // goes away.
    return std::string(mod_number_text(buf, x));
}

// The lower text of a settings line and whether it reports a problem.
std::string line_note(const Mod& m, const Mod_Line& l, bool* red) {
    const Mods_State& s = mods_state;
    *red = false;
    if (l.status == Mod_Line_Status::Applied) {
        bool balance = false;
        const std::string def(mod_key_default(l.key, &balance));
        // A line of a switched-off mod can carry the Applied status too, so enabled decides
        // between the two texts. Only the first names the ini file that the default belongs to.
        if (m.enabled)
            return std::string(lang_fill("mods.line.was", {{"value", def}, {"file", balance ? "balance.ini" : "config.ini"}}));
        return std::string(lang_fill("mods.line.off", {{"value", def}}));
    }
    if (l.status == Mod_Line_Status::Overridden) {
        // The index is checked against the current list before use; one that fits no mod shows as
        // "?".
        const std::string by = l.overrider >= 0 && l.overrider < (i64)s.mods.size() ? s.mods[(size_t)l.overrider].name : "?";
        return std::string(lang_fill("mods.line.overridden", {{"mod", by}}));
    }
    *red = true;
    Mod_Key k;
    // The limits can be shown only if the key is known, and k is filled only by that lookup.
    // Otherwise the general reason for the status is used.
    if (l.status == Mod_Line_Status::Out_Of_Range && mod_key_info(l.key, &k))
        return std::string(lang_fill("mods.why.range_lohi", {{"lo", number(k.min)}, {"hi", number(k.max)}}));
    return std::string(lang_get(mod_why_key(l.status)));
}

// Fills the right panel from the top down, with y1 and then y2 carrying the end of the last block.
// Besides adding widgets it clamps detail_first, because only here is it known how many settings
// lines fit.
void details(const Mod& m, f32 split, f32 top, f32 bottom, f32 cw) {
    Ms_State& ms = ms_state;
    const f32 x = split + 24;
    // Whole 16-unit cells across the panel. For cw 1280, split is 541.44 and x is 565.44, which
    // leaves 666.56 units, or 41 cells.
    const f32 u = std::trunc((cw - 38 - x - 10) / 16);
    text(x, top + 6, fit(m.name, u), GOLD);
    std::string where;
    if (m.source == Mod_Source::Own) where = lang_fill("mods.detail.own", {{"path", m.path}});
    else if (m.source == Mod_Source::Workshop) where = lang_fill("mods.detail.workshop", {{"id", std::to_string(m.workshop_id)}});
    else where = lang_get("mods.detail.builtin");
    f32 y1 = lines(x, top + 34, where, (i64)u, GREY);
    if (m.source == Mod_Source::Own) {
        const std::string_view here = lang_get("mods.btn.edit_here");
        const f32 w1 = width_rule(here, 120);
        // Editing in place needs a mod in the Ok state, while the file button stays enabled in
        // every state.
        button(x, y1 + 6, x + w1, y1 + 40, here, Ms_Act::Edit_Here, 0, m.state == Mod_State::Ok, GO);
        const std::string_view file = lang_get("mods.btn.edit_file");
        const f32 x2 = x + w1 + 8;
        button(x2, y1 + 6, x2 + width_rule(file, 120), y1 + 40, file, Ms_Act::Edit_File, 0, true, NO_TINT);
        // The buttons end at y1 + 40, so this leaves 8 units before the next block.
        y1 += 48;
    }
    if (!m.description.empty()) y1 = lines(x, y1 + 6, m.description, (i64)u, LIGHT);
    f32 y2 = y1 + 12;
    switch (m.state) {
    case Mod_State::Ok:
        if (m.lines.empty()) y2 = lines(x, y2, lang_get("mods.detail.empty"), (i64)u, GREY);
        break;
    case Mod_State::Missing: y2 = lines(x, y2, lang_get("mods.detail.missing"), (i64)u, RED); break;
    case Mod_State::Downloading: y2 = lines(x, y2, lang_get("mods.detail.downloading"), (i64)u, GREY); break;
    case Mod_State::Too_Big: y2 = lines(x, y2, lang_get("mods.detail.too_big"), (i64)u, RED); break;
    }
    const i64 L = (i64)m.lines.size();
    // Each setting takes 48 units for its two texts, and at least one is shown even when the room
    // is too small.
    i64 s = std::max<i64>((i64)std::trunc((bottom - 8 - y2) / 48), 1);
    // If not all fit, the count is taken again with room for the "lines shown" text at the bottom.
    // With 300 units left, 6 lines fit; a mod with 7 lines therefore gets 266 / 48, which is 5.
    if (s < L) s = std::max<i64>((i64)std::trunc((bottom - 34 - y2) / 48), 1);
    // Scrolling bounds this only from below, so the upper end is set here: 7 lines with 5 shown
    // allow a first line of 2 at most, and an empty mod gives 0.
    ms.detail_first = std::clamp<i64>(ms.detail_first, 0, std::max<i64>(L - s, 0));
    for (i64 j = 0; j < std::min(s, L - ms.detail_first); j++) {
        const Mod_Line& l = m.lines[(size_t)(ms.detail_first + j)];
        const f32 y = y2 + 48 * (f32)j;
        std::string upper = l.key + " = " + l.value;
        // Shortens the key rather than the value, so the value stays readable. With u at 41 and
        // the value 0.25, the tail takes 9 cells at one cell per character and leaves 32 for the
        // key. If 4 cells or fewer remain, the whole text is cut at the end below.
        if (cells(upper) > u) {
            const std::string tail = ".. = " + l.value;
            const f32 room = u - cells(tail);
            if (room > 4) upper = std::string(fit(l.key, room)) + tail;
        }
        Ed_Rgb c = RED;
        if (l.status == Mod_Line_Status::Applied) c = m.enabled ? GREEN : GREY;
        else if (l.status == Mod_Line_Status::Overridden) c = GREY;
        text(x, y, fit(upper, u), c);
        bool red = false;
        const std::string note = line_note(m, l, &red);
        // The note is indented by 32 units, which is two cells, hence u - 2.
        text(x + 32, y + 22, fit(note, u - 2), red ? RED : GREY);
    }
    if (s < L)
        text(x, bottom - 26,
             fit(lang_fill("mods.lines_shown", {{"from", std::to_string(ms.detail_first + 1)},
                                                {"to", std::to_string(std::min(ms.detail_first + s, L))},
                                                {"n", std::to_string(L)}}),
                 u),
             DIM);
}

}  // namespace

void marks_push(std::vector<Ms_Mark>* list, f32 x0, f32 y0, f32 x1, f32 y1, std::array<f32, 4> rgba) {
    list->push_back({x0, y0, x1, y1, rgba});
}

std::array<f32, 4> ms_layout(f32 cw, f32 ch) {
    Ms_State& ms = ms_state;
    const Mods_State& s = mods_state;
    // The texts hold views into scratch, so both must be emptied together; a text kept from the
    // last layout would show the new contents.
    ms.buttons.clear();
    ms.texts.clear();
    ms.marks.clear();
    ms.modal_marks.clear();
    ms.scratch.clear();
    // Makes the arena reserve its full size before the first real text goes in.
    keep({});
    const f32 W = cw - 24;
    const i64 n = (i64)s.mods.size();

    // Header.
    text(44, 44, lang_get("mods.title"), GOLD);
    if (s.mods_on) {
        const std::string_view off = lang_get("mods.all_off");
        const f32 w = width_rule(off, 130);
        button(W - 20 - w, 36, W - 20, 70, off, Ms_Act::Switch, 0, true, STOP);
        const std::string_view on = lang_get("mods.switch_on");
        text(W - 20 - w - 16 - cells(on) * 16, 44, on, GREEN);
    } else {
        const std::string_view off = lang_get("mods.switch_off");
        text(W - 20 - cells(off) * 16, 44, off, GREY);
    }
    const f32 c = std::trunc((cw - 88) / 16);
    text(44, 80, fit(lang_get("mods.subtitle"), c), DIM);
    f32 b;
    if (!s.mods_on) b = lines(44, 110, lang_get("mods.banner.none"), (i64)c, GREY);
    else if (s.active) b = lines(44, 110, lang_get("mods.banner.active"), (i64)c, GOLD);
    else b = lines(44, 110, lang_get("mods.banner.unread"), (i64)c, GREY);

    // Panels.
    const f32 top = b + 18, bottom = ch - 150, split = 0.42f * (cw - 48) + 24;
    ms.list_rect = {38, top, split, bottom};
    ms.detail_rect = {split + 14, top, cw - 38, bottom};
    marks_push(&ms.marks, 38, top - 4, split, bottom, PANEL);
    marks_push(&ms.marks, split + 14, top - 4, cw - 38, bottom, PANEL);

    // Rows.
    i64 r = std::max<i64>((i64)std::trunc((bottom - top - 84) / 52), 1);
    if (r < n) r = std::max<i64>((i64)std::trunc((bottom - top - 110) / 52), 1);
    // key_down reads this to keep the selected row in view.
    ms.rows_shown = r;
    ms.first_row = std::clamp<i64>(ms.first_row, 0, std::max<i64>(n - r, 0));
    if (n == 0) lines(48, top + 8, lang_get("mods.none_found"), (i64)std::trunc((split - 54) / 16), GREY);
    const i64 editing = mods_editing_index();
    i64 number_of = 0;
    // Enabled mods are numbered by their place among the enabled ones, so those scrolled off above
    // must be counted first. With two of them above, the first enabled row in view reads "3.".
    for (i64 m = 0; m < ms.first_row && m < n; m++) number_of += s.mods[(size_t)m].enabled;
    for (i64 i = 0; i < std::min(r, n - ms.first_row); i++) {
        const i64 m = ms.first_row + i;
        const Mod& mod = s.mods[(size_t)m];
        const f32 y = top + 52 * (f32)i;
        if (mod.enabled) number_of++;
        if (m == ms.selected) marks_push(&ms.marks, 40, y - 2, split - 2, y + 48, ROW);
        button(46, y + 5, 110, y + 41, lang_get(mod.enabled ? "mods.on" : "mods.off"), Ms_Act::Toggle, m, true, NO_TINT)
            .active = mod.enabled;
        // This button has no label, so it is neither drawn nor clicked with a sound and serves
        // only as the row's hit area. It starts at 118, clear of the Toggle button that ends at
        // 110. Both carry the index in the whole list, not the row on screen.
        button(118, y - 2, split - 2, y + 48, {}, Ms_Act::Select, m, true, NO_TINT);
        const f32 k = std::trunc((split - 134) / 16);
        f32 name_budget = k;
        if (m == editing) {
            const std::string_view mark = lang_get("mods.row.editing");
            text(split - 10 - cells(mark) * 16, y + 3, mark, GOLD);
            // The name gives up the width of the editing mark plus one cell between them.
            name_budget = k - (cells(mark) + 1);
        }
        std::string name = mod.enabled ? std::to_string(number_of) + ". " + mod.name : mod.name;
        if (name_budget > 3) name = std::string(fit(name, name_budget));
        text(124, y + 3, name, mod.state == Mod_State::Ok ? LIGHT : RED);
        bool red = false;
        std::string status = row_status(mod, &red);
        if (k > 3) status = std::string(fit(status, k));
        text(124, y + 24, status, red ? RED : GREY);
    }

    // Under the rows.
    const f32 d = std::trunc((split - 64) / 16);
    if (r < n)
        text(48, bottom - 96,
             fit(lang_fill("mods.rows_shown", {{"from", std::to_string(ms.first_row + 1)},
                                               {"to", std::to_string(std::min(ms.first_row + r, n))},
                                               {"n", std::to_string(n)}}),
                 d),
             DIM);
    text(48, bottom - 70, fit(lang_get("mods.order_hint"), d), DIM);
    const Mod* sel = ms_selected_mod();
    // The mod's place among the enabled ones, which is what Up and Down change; -1 when nothing is
    // selected.
    const i64 q = sel ? mods_enabled_index(sel->source, sel->stem, sel->workshop_id) : -1;
    const bool on = sel && sel->enabled;
    const std::string_view up = lang_get("mods.up"), down = lang_get("mods.down");
    const f32 wu = width_rule(up, 110);
    button(46, bottom - 44, 46 + wu, bottom - 8, up, Ms_Act::Up, 0, on && q >= 1, NO_TINT);
    const f32 xd = 46 + wu + 8;
    // With 3 enabled mods, place 0 can only go down, 1 can go both ways and 2 only up. The size is
    // made signed before 1 is taken off, so an empty list gives -1 instead of wrapping round.
    button(xd, bottom - 44, xd + width_rule(down, 110), bottom - 8, down, Ms_Act::Down, 0,
           on && q >= 0 && q < (i64)s.enabled.size() - 1, NO_TINT);

    if (sel) details(*sel, split, top, bottom, cw);

    // Bottom row.
    const f32 by = ch - 136;
    f32 x = row_button(44, by, "mods.btn.new", Ms_Act::New, true, GO);
    const bool steam = ms_steam_ready();
    // A built-in mod matches neither branch and adds no actions of its own.
    if (sel && sel->source == Mod_Source::Own) {
        x = row_button(x, by, "mods.btn.publish", Ms_Act::Publish, steam && sel->state == Mod_State::Ok, WEB);
        x = row_button(x, by, "mods.btn.delete", Ms_Act::Delete, true, STOP);
    } else if (sel && sel->source == Mod_Source::Workshop) {
        x = row_button(x, by, "mods.btn.view", Ms_Act::View, steam, WEB);
        x = row_button(x, by, "mods.btn.unsubscribe", Ms_Act::Unsubscribe, steam, STOP);
    }
    const std::string_view back = lang_get("mods.btn.back");
    button(W - 20 - width_rule(back, 120), by, W - 20, by + 38, back, Ms_Act::Back, 0, true, NO_TINT);

    // Message line.
    if (ms.say_len > 0) lines(44, ch - 86, std::string_view(ms.say, (size_t)ms.say_len), (i64)c, ms.say_error ? RED : GREEN);
    else lines(44, ch - 86, lang_get("mods.keys_hint"), (i64)c, GREY);
    // Must stay after the last widget of the main screen and before the first of the name entry:
    // drawing splits both lists at these counts.
    ms.main_buttons = ms.buttons.size();
    ms.main_texts = ms.texts.size();

    // Name entry.
    if (ms.naming) {
        marks_push(&ms.modal_marks, 0, 0, cw, ch, {0, 0, 0, 0.6f});
        // The box is 760 wide at most and centred: on a 1280 x 720 canvas it spans x 260 to 1020
        // and y 248 to 472.
        const f32 w = std::min(cw - 88, 760.0f), x0 = (cw - w) / 2, x1 = x0 + w, y0 = ch / 2 - 112, y1 = y0 + 224;
        marks_push(&ms.modal_marks, x0 - 2, y0 - 2, x1 + 2, y1 + 2, {0.30f, 0.32f, 0.38f, 1});
        marks_push(&ms.modal_marks, x0, y0, x1, y1, {0.10f, 0.11f, 0.14f, 1});
        text(x0 + 20, y0 + 18, lang_get("mods.name.title"), GOLD);
        lines(x0 + 20, y0 + 48, lang_get("mods.name.hint"), (i64)std::trunc((w - 40) / 16), GREY);
        // Kept in the state because frame_mods_screen draws the field and the typed name itself.
        ms.name_rect = {x0 + 20, y0 + 100, x1 - 20, y0 + 136};
        const std::string_view cancel = lang_get("editor.btn.cancel");
        const f32 wc = width_rule(cancel, 120);
        button(x1 - 20 - wc, y0 + 166, x1 - 20, y0 + 204, cancel, Ms_Act::Cancel_Name, 0, true, NO_TINT);
        const std::string_view create = lang_get("mods.name.create");
        const f32 xr = x1 - 20 - wc - 10;
        // Create stays disabled until at least one character has been typed.
        button(xr - width_rule(create, 120), y0 + 166, xr, y0 + 204, create, Ms_Act::Create, 0, ms.new_name_len >= 1, GO);
    }
    return {24, 24, cw - 24, ch - 24};
}
