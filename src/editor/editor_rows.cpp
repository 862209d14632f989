/*
 * Turns panel content into ed_widgets entries and ed_texts labels; nothing is drawn here. A panel
 * is built by chaining: each row function takes the y it starts at and returns the y for the next
 * row, so a row left out closes up by itself. Every button goes through ed_push, which pairs an
 * act with a payload, and the payload carries the step, index or kind of the press. Text formatted
 * on the fly is put in the layout arena, because local buffers end with the call.
 */
#include "editor/editor_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "lang/glyphs.h"
#include "lang/lang.h"
#include "map/osm.h"
#include "text/text_measure.h"
#include "state/window_shell.h"

namespace {

// Callers multiply these cells by 16 for normal text and by 8 for small text to get pixels.
f32 cells(std::string_view s) { return text_width(text_frame.font_slot, s); }

// Step text like "-10" or "+5" in the layout arena.
std::string_view step_text(char sign, i64 n) {
    char buf[24];
    snprintf(buf, sizeof buf, "%c%lld", sign, (long long)n);
    return ed_arena_text(buf);
}

// Indexed by kind - 1, so the order and the thirteen entries must stay in step with the range
// check in editor_use_text.
constexpr const char* KIND_NAMES[] = {"residential", "commercial", "industrial",     "education", "medical",
                                      "religious",   "civic",      "transportation", "entertainment",
                                      "agricultural", "military",  "service",        "outbuilding"};
// Indexed by bit number in the `kinds` mask; the same number is the button's payload.
constexpr const char* KEEP_KEYS[] = {"editor.keep.buildings", "editor.keep.roads", "editor.keep.water",
                                     "editor.keep.rivers",    "editor.keep.parks", "editor.keep.nociv"};

}  // namespace

// The reference points into the vector, so the next push to the same list may invalidate it. Set
// extra fields before pushing again.
Ed_Widget& ed_push(f32 x0, f32 y0, f32 x1, f32 y1, Ed_Act act, i64 payload, std::string_view text,
                   std::vector<Ed_Widget>* list) {
    Ed_Widget& w = (list ? *list : ed_widgets).emplace_back();
    w.x0 = x0;
    w.y0 = y0;
    w.x1 = x1;
    w.y1 = y1;
    w.act = act;
    w.payload = payload;
    w.text = text;
    return w;
}

Ed_Widget& ed_btn(f32 x, f32 y, f32 width, Ed_Act act, i64 payload, std::string_view key, bool enabled,
                  std::array<f32, 4> tint) {
    Ed_Widget& w = ed_push(x, y, x + width, y + 30, act, payload, lang_get(key));
    w.enabled = enabled;
    w.tint = tint;
    // Leaves 8 px of margin: at width 171 a line of 10 takes 160 of the 163 px and stays normal,
    // while 11 turns small.
    w.small = (f32)ed_longest_line(w.text) * 16 > width - 8;
    return w;
}

f32 ed_step_row(f32 x, f32 y, std::string_view label, std::string_view value, Ed_Act act,
                std::array<std::string_view, 4> texts, std::array<i64, 4> payloads, bool enabled) {
    ed_txt(&ed_texts, x, y, label, ED_DIM, false);
    auto button = [&](f32 x0, size_t i) {
        // Small text at 8 px a cell plus 16 of padding, at least 34: "-10" gives 40, "+5" would
        // give 32 and is raised to 34.
        const f32 w = std::max(cells(texts[i]) * 8 + 16, 34.0f);
        Ed_Widget& b = ed_push(x0, y + 20, x0 + w, y + 50, act, payloads[i], texts[i]);
        b.small = true;
        b.enabled = enabled;
        return w;
    };
    f32 left = x, right = x + ED_PANEL_W;
    bool any_left = false, any_right = false;
    for (size_t i : {0u, 1u}) {
        if (texts[i].empty()) continue;
        left += (any_left ? 4 : 0);
        left += button(left, i);
        any_left = true;
    }
    // Runs inwards from the right edge, so texts[3] is outermost. The width is worked out before
    // the push because the left edge depends on it, and must use the same formula as `button`.
    for (size_t i : {3u, 2u}) {
        if (texts[i].empty()) continue;
        right -= (any_right ? 4 : 0);
        const f32 w = std::max(cells(texts[i]) * 8 + 16, 34.0f);
        right -= w;
        button(right, i);
        any_right = true;
    }
    // With "-10", "-1", "+1" and "+10" the buttons take 78 px a side, so the room runs from 82 to
    // 266: 184 px, or 11 normal characters.
    const f32 room_l = any_left ? left + 4 : x, room_r = any_right ? right - 4 : x + ED_PANEL_W;
    const f32 room = room_r - room_l;
    const i64 fit = (i64)std::floor(room / 16);
    if (fit >= 1) {
        std::string_view v = text_cut_bytes(value, (size_t)fit);
        ed_txt(&ed_texts, room_l + std::max((room - cells(v) * 16) / 2, 0.0f), y + 27, v, enabled ? ED_BRIGHT : ED_DIM,
               false);
    }
    return y + 60;
}

f32 ed_pick_row(f32 x, f32 y, std::string_view label, std::string_view value, Ed_Act act) {
    ed_txt(&ed_texts, x, y, label, ED_DIM, false);
    Ed_Widget& b = ed_push(x, y + 20, x + ED_PANEL_W, y + 50, act, 0, text_cut_bytes(value, 20));
    b.tint = {0.26f, 0.30f, 0.38f, 1};
    return y + 60;
}

f32 ed_choice_row(f32 x, f32 y, std::string_view label, std::span<const std::string_view> options, i64 current,
                  Ed_Act act, std::span<const i64> payloads) {
    ed_txt(&ed_texts, x, y, label, ED_DIM, false);
    // Returning here also avoids dividing by zero options below.
    if (options.empty()) return y + 20;
    const f32 d = (f32)options.size(), w = (ED_PANEL_W - 4 * (d - 1)) / d;
    for (size_t i = 0; i < options.size(); ++i) {
        const f32 x0 = x + (f32)i * (w + 4);
        Ed_Widget& b = ed_push(x0, y + 20, x0 + w, y + 50, act, i < payloads.size() ? payloads[i] : (i64)i, options[i]);
        // `current` is compared with the option's index, not with its payload.
        b.active = (i64)i == current;
        b.small = cells(options[i]) * 16 > w - 8;
    }
    return y + 60;
}

f32 ed_num_row(f32 x, f32 y, std::string_view caption, std::string_view value, Ed_Act act, i64 small, i64 big) {
    ed_txt(&ed_texts, x, y, caption, ED_DIM, false);
    const f32 top = y + 20;
    f32 left = x, right = x + ED_PANEL_W;
    if (big != 0) {
        ed_push(left, top, left + 52, top + 30, act, -big, step_text('-', big));
        left += 56;
        ed_push(right - 52, top, right, top + 30, act, big, step_text('+', big));
        right -= 56;
    }
    ed_push(left, top, left + 40, top + 30, act, -small, "-");
    left += 40;
    ed_push(right - 40, top, right, top + 30, act, small, "+");
    right -= 40;
    // A value wider than the room between the inner buttons is drawn small,
    // and cut to the room when even that does not fit.
    const f32 room = std::max(right - left, 0.0f);
    // With big steps the room is 348 - 112 - 80 = 156 px: 9 cells fit at normal size, 10 turn
    // small, and beyond 19 the value is cut.
    const bool tight = cells(value) * 16 > room;
    const f32 cell = tight ? 8 : 16;
    const std::string_view v = tight ? text_fit(value, room / cell) : value;
    const f32 w = cells(v) * cell;
    ed_txt(&ed_texts, left + (room - w) / 2, top + (tight ? 11 : 7), v, ED_BRIGHT, tight);
    return y + 60;
}

f32 editor_panel_keep(f32 x, f32 y, u32 kinds) {
    ed_txt(&ed_texts, x, y, lang_get("editor.keep_only"), ED_DIM, false);
    f32 row = y + 22;
    int in_row = 0;
    bool any = false;
    for (u32 k = 0; k < 6; ++k) {
        if (!(kinds & (1u << k))) continue;
        const f32 x0 = in_row == 0 ? x : x + ED_PANEL_SECOND;
        Ed_Widget& b = ed_push(x0, row, x0 + ED_PANEL_HALF, row + 28, Ed_Act::Keep_Kind, (i64)k, lang_get(KEEP_KEYS[k]));
        b.small = cells(b.text) * 16 > 163;
        any = true;
        if (++in_row == 2) {
            in_row = 0;
            row += 34;
        }
    }
    if (!any) return y + 22 + 6;
    // The last row ends 28 below its top.
    const f32 last_top = in_row == 0 ? row - 34 : row;
    // Three and four kinds both end at y + 84, giving y + 90: after a full row `row` has already
    // moved on by 34, which last_top takes back.
    return last_top + 28 + 6;
}

std::string_view editor_height_text(f32 metres) {
    // Written as a negation so that NaN also counts as unknown.
    if (!(metres > 0)) return lang_get("building.unknown");
    char m[32];
    snprintf(m, sizeof m, "%.0f", (f64)metres);
    return lang_fill("editor.height_m", {{"m", m}});
}

std::string_view editor_use_text(u8 kind) {
    if (kind == 0 || kind > 13) return lang_get("building.unknown");
    char key[48];
    snprintf(key, sizeof key, "building.kind.%s", KIND_NAMES[kind - 1]);
    return ed_arena_text(lang_get(key));
}

std::string_view editor_type_label(std::string_view type) {
    const size_t slash = type.rfind('/');
    const std::string_view part = slash == std::string_view::npos ? type : type.substr(slash + 1);
    const std::string key = "editor.type." + std::string(part);
    std::string_view own = lang_get(key);
    // A result equal to the key means the language has no text of its own for this type.
    if (own != key) return own;
    // The place name and the fallback are written into the layout arena.
    const std::string_view room = ed_arena_text(std::string(64, ' '));
    if (room.size() < 64) return {};
    std::span<char> buf(const_cast<char*>(room.data()), 64);
    std::string_view name = lang_place_name(buf, part, false);
    if (!name.empty()) return name;
    // Cut to 64 bytes so the upper-casing below stays inside buf; it maps byte for byte, so the
    // length holds.
    std::string_view fallback = text_cut_bytes(lang_get("statpanel.building"), 64);
    if (fallback.empty()) return {};
    const Codepage_Table& t = cp_table(lang_table.codepage);
    for (size_t i = 0; i < fallback.size(); ++i) buf[i] = (char)t.upper[(u8)fallback[i]];
    return {buf.data(), fallback.size()};
}
