// The tweak panel: search, show and set moddable keys in play; and
// mod_file_set, the one write of a key into the edited mod or the rules.
#include "menus/tweak.h"
#include "planning/tool_release.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/sfx.h"
#include "core/game_status.h"
#include "globe/sandbox.h"
#include "lang/lang.h"
#include "config/config.h"
#include "coop/coop_log.h"
#include "menus/settings.h"
#include "mods/mods.h"
#include "menus/mods_screen.h"
#include "platform/files.h"
#include "state/camera_view.h"
#include "state/coop_state.h"
#include "state/flash.h"
#include "state/sandbox.h"
#include "text/text.h"
#include "text/text_measure.h"

// The panel's whole state. matches holds indexes into mods_state.docs and selected is a position
// in matches, so a change to the docs, the moddable list or the search text needs tweak_refresh
// before the rows are right again.
Tweak_State tweak_state;

namespace {

// Drawing, clicking and tweak_first_shown share this limit; they must agree on it or a click picks
// another row than the one under the pointer.
constexpr i64 ROWS_MAX = 10;

char lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// Writes no terminator: the text ends at *len, so readers build a string_view from buffer and
// length.
template <size_t N>
void set_text(char (&buf)[N], i64* len, std::string_view text) {
    const std::string_view t = text_cut_bytes(text, N);
    std::copy_n(t.data(), t.size(), buf);
    *len = (i64)t.size();
}

void say(std::string_view text) { set_text(tweak_state.message, &tweak_state.message_len, text); }

std::string_view search_text() { return {tweak_state.search, (size_t)tweak_state.search_len}; }

// Follows selected through matches into docs and checks both indexes. With no matches selected
// rests at 0, which is out of range too, so the answer is null.
const Key_Doc* selected_doc() {
    const Tweak_State& t = tweak_state;
    if (t.selected < 0 || t.selected >= (i64)t.matches.size()) return nullptr;
    const i64 d = t.matches[(size_t)t.selected];
    return d >= 0 && d < (i64)mods_state.docs.size() ? &mods_state.docs[(size_t)d] : nullptr;
}

std::string target_name() {
    const Tweak_State& t = tweak_state;
    if (t.rules) return std::string(lang_get("sandbox.rules_name"));
    const std::vector<Mod>& mods = mods_state.mods;
    return t.mod_index >= 0 && t.mod_index < (i64)mods.size() ? mods[(size_t)t.mod_index].name : std::string();
}

// The outcome of a write as the flash and the mods screen's message line.
void tell(std::string_view text) {
    // One byte more than the cut text for snprintf's terminator; the length goes in through %.*s
    // because the view need not be terminated.
    char buf[TWEAK_MESSAGE_MAX + 1];
    const std::string_view cut = text_cut_bytes(text, TWEAK_MESSAGE_MAX);
    std::snprintf(buf, sizeof buf, "%.*s", (int)cut.size(), cut.data());
    flash_raise(buf, false);
    // Comes after the raise so that this time is the one that stands.
    hud_flash.time_left = 3;
    if (ms_state.open) ms_say(buf, false);
}

// The value comes from this panel's target.
bool from_target(Rule_Source src, i64 index) {
    // A rules value matches whatever its index; a mod's value must come from the very mod being
    // edited, so one set by another mod does not count.
    const Tweak_State& t = tweak_state;
    return t.rules ? src == Rule_Source::Sandbox : src == Rule_Source::Mod && index == t.mod_index;
}

std::string number(f64 x) {
    char buf[64];
    return std::string(mod_number_text(buf, x));
}

// Pushes Ctrl+M's panel open in play: the other play panels and drags let go.
void open_in_play() {
    drags_cancel();
}

// Tests the Ctrl bit alone, so Ctrl+Shift+M passes as well.
bool ctrl_m(const App_Event* ev) {
    return ev->type == App_Event_Type::Key_Down && ev->key_code == APP_KEY_M && (ev->modifiers & APP_MOD_CTRL);
}

// Window pixels of an event's pointer (events arrive in UI units).
V2 event_px(const App_Event* ev) {
    // A scale of zero or less counts as 1. At scale 1.5 the UI point (400, 100) becomes pixel
    // (600, 150).
    const f32 s = camera_window.ui_scale > 0 ? camera_window.ui_scale : 1;
    return {ev->mouse_x * s, ev->mouse_y * s};
}

void rect(f32 x0, f32 y0, f32 x1, f32 y1, std::array<f32, 4> c) {
    // Clamps, then rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Red lands in the
    // lowest byte of the packed colour, alpha in the highest.
    auto byte = [](f32 v) { return (u32)(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    push_rect(&tweak_state.rects, x0, y0, x1, y1, byte(c[0]) | byte(c[1]) << 8 | byte(c[2]) << 16 | byte(c[3]) << 24);
}

// Takes pixels and converts them to 8-pixel text cells, which holds only while the text canvas is
// the full window size.
void print_at(f32 x, f32 y, std::string_view s, u8 r, u8 g, u8 b) {
    text_pos(x / 8, y / 8);
    text_color(r, g, b);
    text_print(s);
}

std::string_view source_text(Rule_Source src, i64 index) {
    // Static because the result is a view into it. The next call for a mod overwrites it, so print
    // or copy the text before asking again.
    static std::string name;
    switch (src) {
    case Rule_Source::Config: return "config.ini";
    case Rule_Source::Balance: return "balance.ini";
    case Rule_Source::Stage: return lang_get("tweak.src.stage");
    case Rule_Source::Mod:
        name = index >= 0 && index < (i64)mods_state.mods.size() ? mods_state.mods[(size_t)index].name.substr(0, 22) : "";
        return name;
    case Rule_Source::Sandbox: return lang_get("sandbox.rules_name");
    }
    return {};
}

std::string range_text(const Mod_Key& k) {
    switch (k.kind) {
    case Mod_Key_Kind::Number:
    case Mod_Key_Kind::Whole:
        // Only a range open at both ends is shown in words; with one open end both numbers are
        // printed.
        if (k.min <= -1e9 && k.max >= 1e9)
            return std::string(lang_get(k.kind == Mod_Key_Kind::Whole ? "tweak.range.any_int" : "tweak.range.any_float"));
        return number(k.min) + " - " + number(k.max);
    case Mod_Key_Kind::Bool: return std::string(lang_get("tweak.range.bool"));
    case Mod_Key_Kind::Color: return std::string(lang_get("tweak.range.color"));
    }
    return {};
}

}  // namespace

// Matches when the query's letters occur in the key in order, gaps allowed and case ignored. Each
// letter takes the first place that fits, with no search for a better one. For "fr" in "fire rate"
// the f at the start gives 6 and the r of "fire" 1; the nine-byte key adds 20 - 9 = 11, so the
// score is 18.
bool fuzzy_score(std::string_view query, std::string_view key, i64* score) {
    *score = 0;
    // Stands before the key test: an empty search matches whatever the key, at score 0.
    if (query.empty()) return true;
    if (key.empty()) return false;
    size_t i = 0;
    i64 s = 0;
    bool run = false;  // the key byte before matched
    for (size_t k = 0; k < key.size() && i < query.size(); k++) {
        if (lower(key[k]) != lower(query[i])) {
            run = false;
            continue;
        }
        if (k == 0) {
            s += 6;
        } else {
            s += 1;
            if (run) s += 3;
            // Reading k - 1 is in bounds because k == 0 took the branch above.
            if (key[k - 1] == ' ') s += 5;  // a word's start
        }
        run = true;
        i++;
    }
    // Letters left over mean no match, and the score stays at the 0 set on entry.
    if (i < query.size()) return false;
    *score = s + std::max<i64>(0, 20 - (i64)key.size());
    return true;
}

// Asked again on events and on drawing, since the sandbox can be switched off or the mod list
// shrink while the panel is open.
bool tweak_target_valid() {
    const Tweak_State& t = tweak_state;
    if (t.rules) return sandbox_state.sandbox_on;
    return t.mod_index >= 0 && t.mod_index < (i64)mods_state.mods.size();
}

void tweak_panel_close() {
    tweak_state.open = false;
    tweak_state.editing = false;
    ui_layers.tweak_open = false;
}

// A negative index leaves the rules flag as it is, which is how tweak_panel_open gets here with
// the rules as target. The search text and selection survive from the last opening.
void tweak_panel_open_mod(i64 index) {
    Tweak_State& t = tweak_state;
    t.mod_index = index;
    if (index >= 0) t.rules = false;
    t.open = true;
    t.editing = false;
    t.message_len = 0;
    if (!app_mouse_shown()) app_show_mouse(true);
    // Must come before tweak_refresh, which builds the rows from the docs.
    if (mods_state.docs.empty()) mods_doc_load();
    tweak_refresh();
}

void tweak_panel_open() {
    // Set before the call, because the -1 passed on does not touch it.
    tweak_state.rules = true;
    tweak_panel_open_mod(-1);
    open_in_play();
}

void tweak_refresh() {
    Tweak_State& t = tweak_state;
    const Mods_State& s = mods_state;
    const std::string_view q = ini_trim(search_text());
    std::vector<std::pair<i64, i64>> kept;  // score, doc index
    for (i64 d : s.moddable) {
        if (d < 0 || d >= (i64)s.docs.size()) continue;
        Mod_Key k;
        // Keys without key info are left out here, so tweak_panel can fill in a row's Mod_Key
        // without testing the result.
        if (!mod_key_info(s.docs[(size_t)d].key, &k)) continue;
        i64 score = 0;
        if (fuzzy_score(q, s.docs[(size_t)d].key, &score)) kept.push_back({score, d});
    }
    // Best score first; the stable sort keeps equal scores in the moddable list's order. An empty
    // search skips the sort and shows that order unchanged.
    if (!q.empty())
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    t.matches.clear();
    for (const auto& [score, d] : kept) t.matches.push_back(d);
    // Keeps the position, not the key: with selection 7 and three matches left it becomes 2, and
    // the row there may hold another key.
    t.selected = t.matches.empty() ? 0 : std::clamp<i64>(t.selected, 0, (i64)t.matches.size() - 1);
}

bool tweak_selected_key(Mod_Key* out) {
    const Key_Doc* d = selected_doc();
    return d && mod_key_info(d->key, out);
}

// The view has no scroll position of its own; it follows the selection. With 25 matches and
// selection 14 it starts at 14 - 10 + 1 = 5, so the chosen row is the last one shown. The row
// arithmetic for clicks in tweak_panel_event must stay in step with this.
i64 tweak_first_shown() {
    const Tweak_State& t = tweak_state;
    const i64 rows = std::min<i64>((i64)t.matches.size(), ROWS_MAX);
    if (t.matches.empty() || t.selected < rows) return 0;
    return t.selected - rows + 1;
}

bool mod_file_set(std::string_view key, std::string_view value) {
    const Tweak_State& t = tweak_state;
    if (t.rules) return sandbox_rules_set(key, value) == Sandbox_Set::Done;
    const Coop_State& c = coop_state;
    // Mod files are locked during a live co-op battle and for a guest in any session phase; a host
    // outside battle may still write.
    if (c.battle_live || (c.phase != Coop_Phase::Off && c.side == Side::Guest)) {
        coop_say(lang_get("coop.flash.rules_locked"));
        sfx_deny();
        return false;
    }
    std::vector<Mod>& mods = mods_state.mods;
    if (t.mod_index < 0 || t.mod_index >= (i64)mods.size()) return false;
    Mod& m = mods[(size_t)t.mod_index];
    // Only the player's own mods that have a file can be edited; others fail here before the disk
    // is touched.
    if (m.source != Mod_Source::Own || m.path.empty()) return false;
    std::string text;
    if (!file_read_all(m.path, &text, MOD_FILE_MAX)) return false;
    const std::string next = mod_text_set(text, key, value);
    // The size test comes first, so an edit that would outgrow the limit fails and leaves the file
    // as it was.
    if (next.size() > MOD_FILE_MAX || !write_file_atomic(m.path, next)) return false;
    // The order matters: the changed mod is read back first, then the whole set is settled, and
    // the configuration reloads from that result. m refers into the mod list, so don't use it
    // after mods_settle.
    mod_read(m);
    mods_settle(mods_state);
    settings_config_reload();
    return true;
}

// Checks the typed value before writing. A refused value or a failed write leaves the editing line
// open with its text and the reason under the rows; only success ends editing.
void tweak_commit() {
    Tweak_State& t = tweak_state;
    Mod_Key k;
    if (!tweak_selected_key(&k)) return;
    const std::string value(ini_trim({t.value, (size_t)t.value_len}));
    switch (modkey_value_check(k, value)) {
    case Mod_Check::Not_Number: say(lang_get("mods.why.not_number")); return;
    case Mod_Check::Not_Whole: say(lang_get("mods.why.not_whole")); return;
    case Mod_Check::Out_Of_Range:
        say(lang_fill("mods.why.range_lohi", {{"lo", number(k.min)}, {"hi", number(k.max)}}));
        return;
    case Mod_Check::Bad_Color: say(lang_get("mods.why.color")); return;
    case Mod_Check::Bad_Bool: say(lang_get("mods.why.bool")); return;
    case Mod_Check::Ok: break;
    }
    // A copy of its own, so the flash can still name the key after the write has reloaded mods and
    // configuration.
    const std::string key(k.key);
    if (!mod_file_set(key, value)) {
        say(lang_get("tweak.write_failed"));
        return;
    }
    t.editing = false;
    t.message_len = 0;
    tell(lang_fill("tweak.flash_set", {{"key", key}, {"value", value}, {"mod", target_name()}}));
}

// Goes by the source mod_rule_value reports: when that is not this panel's target, nothing is
// written and a message says so.
void tweak_unset() {
    Tweak_State& t = tweak_state;
    Mod_Key k;
    if (!tweak_selected_key(&k)) return;
    const std::string key(k.key);
    Rule_Source src = Rule_Source::Config;
    i64 index = -1;
    mod_rule_value(key, &src, &index);
    if (!from_target(src, index)) {
        say(lang_get("tweak.not_set_here"));
        return;
    }
    // The empty value stands for taking the key out; it skips modkey_value_check, which
    // tweak_commit runs on typed values.
    if (!mod_file_set(key, "")) {
        say(lang_get("tweak.write_failed"));
        return;
    }
    t.message_len = 0;
    tell(lang_fill("tweak.flash_unset", {{"key", key}, {"mod", target_name()}}));
}

// True means the event is taken. The release of M is noted before the mode test, so leaving play
// with the key down does not leave key_held stuck.
bool tweak_key_event(const App_Event* ev) {
    Tweak_State& t = tweak_state;
    if (ev->type == App_Event_Type::Key_Up && ev->key_code == APP_KEY_M) t.key_held = false;
    if (game_status.app_mode != App_Mode::Play) {
        tweak_panel_close();
        return false;
    }
    if (!ctrl_m(ev)) return tweak_panel_event(ev);
    const Mods_State& s = mods_state;
    const bool claim = s.mods_on || sandbox_state.sandbox_on;
    // One press toggles once: repeats do nothing until M is released, yet are still claimed so the
    // held key does not act elsewhere.
    if (ev->key_repeat || t.key_held) return claim;
    t.key_held = true;
    if (t.open) {
        tweak_panel_close();
    } else if (sandbox_state.sandbox_on) {
        // The sandbox comes before the mods: with both on, Ctrl+M edits the rules.
        tweak_panel_open();
    } else if (!s.mods_on) {
        return false;
    } else {
        t.rules = false;
        const i64 index = mods_editing_index();
        // Needs both a modded game and a valid mod being edited; otherwise a flash explains why no
        // panel opens.
        if (mods_modded_play(s) && index >= 0 && index < (i64)s.mods.size()) {
            tweak_panel_open_mod(index);
            open_in_play();
        } else {
            flash_raise(text_cut_bytes(lang_get("tweak.no_mod"), 256), false);
            hud_flash.time_left = 4;
            sfx_deny();
        }
    }
    return claim;
}

// An open panel takes every event it is given, even those it has no use for, so nothing reaches
// the game beneath. False comes back only when it is closed or its target is gone.
bool tweak_panel_event(const App_Event* ev) {
    Tweak_State& t = tweak_state;
    if (!t.open) return false;
    if (!tweak_target_valid()) {
        tweak_panel_close();
        return false;
    }
    const i64 n = (i64)t.matches.size();
    switch (ev->type) {
    case App_Event_Type::Key_Down:
        switch (ev->key_code) {
        case APP_KEY_ESCAPE:
            // Escape works in two steps: the first drops the edit unsaved, the next closes the
            // panel.
            if (t.editing) {
                t.editing = false;
                t.message_len = 0;
            } else {
                tweak_panel_close();
            }
            break;
        case APP_KEY_ENTER:
        case APP_KEY_KP_ENTER:
            if (t.editing) {
                tweak_commit();
            } else if (Mod_Key k; tweak_selected_key(&k)) {
                Rule_Source src;
                i64 index;
                // Editing starts from the present value, wherever it was set, rather than from an
                // empty line.
                set_text(t.value, &t.value_len, mod_rule_value(k.key, &src, &index));
                t.editing = true;
                t.message_len = 0;
            }
            break;
        case APP_KEY_TAB:
            // Needs no refresh, because the matches depend on the search and the docs, not on the
            // target mod.
            if (!t.editing && !t.rules) t.mod_index = mods_edit_next(t.mod_index);
            break;
        case APP_KEY_BACKSPACE:
            if (t.editing) {
                if (t.value_len > 0) t.value_len--;
            } else if (t.search_len > 0) {
                t.search_len--;
                tweak_refresh();
            }
            break;
        case APP_KEY_DELETE:
            if (!t.editing) tweak_unset();
            break;
        case APP_KEY_DOWN:
        case APP_KEY_UP:
            if (!t.editing) {
                if (ev->key_code == APP_KEY_DOWN && t.selected < n - 1) t.selected++;
                if (ev->key_code == APP_KEY_UP && t.selected > 0) t.selected--;
                // Dropping the message lets the newly chosen key's note show in its place.
                t.message_len = 0;
            }
            break;
        default: break;
        }
        return true;
    case App_Event_Type::Char: {
        const u32 c = ev->char_code;
        // Takes printable ASCII only, so each typed character is one byte. Ctrl combinations are
        // swallowed without adding text.
        if (c < 32 || c > 126 || (ev->modifiers & APP_MOD_CTRL)) return true;
        if (t.editing) {
            if (t.value_len < (i64)TWEAK_VALUE_MAX) t.value[t.value_len++] = (char)c;
            t.message_len = 0;
        } else if (t.search_len < (i64)TWEAK_SEARCH_MAX && !(c == ' ' && t.search_len == 0)) {
            t.search[t.search_len++] = (char)c;
            tweak_refresh();
        }
        return true;
    }
    case App_Event_Type::Mouse_Down: {
        // During an edit clicks are swallowed, and the wheel too, because moving the selection
        // would send the typed value to another key.
        if (t.editing || n == 0 || ev->mouse_button != App_Mouse_Button::Left) return true;
        const V2 p = event_px(ev);
        // The same 900-pixel column as in tweak_panel, with rows from y 122 at 24 pixels each;
        // change both together. A click at y 200 gives 78 / 24 = 3.25, row 3.
        const f32 x0 = (camera_window.width - 900) / 2, x1 = x0 + 900;
        const i64 rows = std::min<i64>(n, ROWS_MAX);
        if (p.x < x0 || p.x > x1 || p.y < 122) return true;
        const i64 i = (i64)std::floor((p.y - 122) / 24);
        if (i >= rows) return true;
        // Adds the first shown row, worked out from the old selection. With 10 rows and selection
        // 14 the list starts at 5, so a click on row 3 picks 3 + 14 - 10 + 1 = 8.
        t.selected = t.selected < rows ? i : i + t.selected - rows + 1;
        t.message_len = 0;
        return true;
    }
    case App_Event_Type::Mouse_Scroll:
        // The wheel moves the selection by one per event, however large scroll_y is, and the view
        // follows.
        if (!t.editing && n > 0 && ev->scroll_y != 0)
            t.selected = std::clamp<i64>(t.selected + (ev->scroll_y > 0 ? -1 : 1), 0, n - 1);
        return true;
    case App_Event_Type::Mouse_Move: t.mouse = event_px(ev); return true;
    default: return true;
    }
}

void tweak_panel() {
    Tweak_State& t = tweak_state;
    // Only hides the panel when the target is lost; open stays set until the next event closes it.
    if (!t.open || !tweak_target_valid()) {
        ui_layers.tweak_open = false;
        return;
    }
    ui_layers.tweak_open = true;
    const f32 W = camera_window.width, H = camera_window.height;
    const f32 x0 = (W - 900) / 2, x1 = x0 + 900;
    const i64 n = (i64)t.matches.size();
    const i64 rows = std::min<i64>(n, ROWS_MAX), first = tweak_first_shown();
    // Height of the rows, at least one so that the no-match line has room. Everything below hangs
    // on it: with 10 rows R is 240, the note starts at 374 and the hint at 420.
    const f32 R = 24 * (f32)std::max<i64>(rows, 1);
    t.rects.rects.clear();
    t.rects.colors.clear();
    // Drawn before the background, which covers all but a 2-pixel frame of it.
    rect(x0 - 2, 50, x1 + 2, R + 198, {0.85f, 0.62f, 0.22f, 1});
    rect(x0, 52, x1, R + 196, {0.10f, 0.11f, 0.14f, 1});
    rect(x0 + 10, 82, x1 - 10, 114, t.editing ? std::array<f32, 4>{0.10f, 0.08f, 0.03f, 1} : std::array<f32, 4>{0.05f, 0.06f, 0.08f, 1});
    if (n > 0) {
        const f32 i = (f32)(t.selected - first);
        rect(x0 + 10, 122 + 24 * i, x1 - 10, 146 + 24 * i, {0.30f, 0.24f, 0.10f, 1});
        rect(x0 + 10, 122 + 24 * i, x0 + 14, 146 + 24 * i, {0.95f, 0.75f, 0.30f, 1});
    }
    rect_batch_upload(&ui_layers.tweak, t.rects);

    text_layer(10);
    text_canvas(W, H);
    std::string header;
    if (t.rules) {
        header = lang_fill("tweak.header_sandbox", {{"path", SANDBOX_RULES_PATH}});
    } else {
        // Needs no bounds test, since tweak_target_valid passed above.
        const Mod& m = mods_state.mods[(size_t)t.mod_index];
        header = lang_fill("tweak.header", {{"mod", m.name.substr(0, 28)}, {"path", m.path}});
    }
    // 109 cells of 8 pixels are 872, which from x0 + 12 ends 16 pixels short of the right edge.
    print_at(x0 + 12, 62, text_cut_bytes(header, 109), 255, 210, 120);

    // The input line at double size.
    text_canvas(W / 2, H / 2);
    // On the halved canvas a cell covers 16 window pixels, hence the 16 here where print_at uses
    // 8.
    text_pos((x0 + 18) / 16, 90.0f / 16);
    const Key_Doc* sel = selected_doc();
    if (t.editing) {
        text_color((u8)255, (u8)220, (u8)140);
        text_print(sel ? sel->key : std::string());
        text_print(" = ");
        text_color((u8)255, (u8)255, (u8)255);
        text_print(std::string_view(t.value, (size_t)t.value_len));
        text_print("_");
    } else {
        text_color((u8)255, (u8)210, (u8)120);
        text_print(">");
        text_color((u8)240, (u8)240, (u8)245);
        text_print(" ");
        text_print(search_text());
        text_print("_");
    }
    // Back to full size before print_at is used again.
    text_canvas(W, H);

    if (n == 0) {
        print_at(x0 + 20, 130, lang_get("tweak.no_match"), 210, 130, 120);
    } else {
        for (i64 i = 0; i < rows; i++) {
            const i64 at = first + i;
            const Key_Doc& d = mods_state.docs[(size_t)t.matches[(size_t)at]];
            Mod_Key k;
            mod_key_info(d.key, &k);
            const f32 y = 130 + 24 * (f32)i;
            const bool chosen = at == t.selected;
            print_at(x0 + 22, y, d.key, chosen ? 255 : 200, chosen ? 255 : 202, chosen ? 255 : 210);
            Rule_Source src = Rule_Source::Config;
            i64 index = -1;
            // Cut to 18 cells because the source column starts 160 pixels, or 20 cells, further
            // on.
            const std::string value(text_cut_bytes(mod_rule_value(d.key, &src, &index), 18));
            // Green marks a value set by this target, the kind Delete can take out.
            if (from_target(src, index)) print_at(x0 + 352, y, value, 140, 230, 160);
            else print_at(x0 + 352, y, value, 230, 232, 238);
            print_at(x0 + 512, y, source_text(src, index), 150, 155, 168);
            print_at(x0 + 712, y, range_text(k), 150, 155, 168);
        }
    }
    // The key's documentation, or the error line.
    if (t.message_len > 0) {
        print_at(x0 + 14, R + 134, std::string_view(t.message, (size_t)t.message_len), 240, 120, 110);
    } else if (sel) {
        std::string_view rest = mod_key_note(sel->key);
        for (int line = 0; line < 3 && !rest.empty(); line++) {
            // At least one byte per line, so the loop moves on even if nothing fits.
            size_t cut = (size_t)std::clamp<i64>(text_fit_len(rest, 109), 1, (i64)rest.size());
            if (cut < rest.size()) {
                const size_t sp = rest.substr(0, cut).rfind(' ');
                // Breaks at the last space only if it lies past a third of the line: with cut 109
                // that means index 37 or later. Otherwise the word is split, which avoids a very
                // short line. Text beyond three lines is not shown.
                if (sp != std::string_view::npos && sp > cut / 3) cut = sp;
            }
            print_at(x0 + 14, R + 134 + 12 * (f32)line, rest.substr(0, cut), 190, 195, 205);
            rest.remove_prefix(cut);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        }
    }
    const char* hint = t.editing ? "tweak.keys_editing" : t.rules ? "tweak.keys_sandbox" : "tweak.keys";
    print_at(x0 + 14, R + 180, lang_get(hint), 130, 132, 142);
    // Gives the text layer back, so that text printed after the panel does not land in its layer.
    text_layer(0);
}
