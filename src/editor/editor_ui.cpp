/*
 * Holds the editor's widget and text lists and supplies what lays them out and draws them: line
 * wrapping, short-lived text storage, the toast's moving rectangle, and buttons with their labels.
 * Positions are in UI units, which ed_ui_size derives from the window. The toast finds its place
 * from ed_widgets, so those must be laid out before editor_toast_rect is asked for. Text made for
 * a frame lives in one of two arenas, chosen with ed_arena_use, and is lost when that arena is
 * reused.
 */
#include "editor/editor_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/editor_state.h"
#include "state/camera_view.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/text_state.h"
#include "state/window_shell.h"
#include "text/ui_layers.h"

std::vector<Ed_Widget> ed_widgets;
std::vector<Ed_Text> ed_texts;
std::vector<Ed_Text> toast_lines;
std::vector<Ed_Widget> ed_modal_widgets;
std::vector<Ed_Text> ed_modal_texts;

V2 ed_ui_size() {
    // The frame sizes the window each frame with the scale of ui_canvas
    // (the DPI factor being how many drawable pixels a window point holds).
    const Camera_Window& w = camera_window;
    // A scale not yet set counts as 1, and the sizes are kept at 1 or more, so the result is never
    // zero and can be divided by.
    f32 s = w.ui_scale > 0 ? w.ui_scale : 1;
    return {std::max(w.width, 1.0f) / s, std::max(w.height, 1.0f) / s};
}

void ed_txt(std::vector<Ed_Text>* list, f32 x, f32 y, std::string_view text, Ed_Rgb c, bool small) {
    // A null list is allowed, which lets ed_txt_lines measure a text's height without storing it.
    if (!list) return;
    list->push_back({x, y, text, c.r, c.g, c.b, small});
}

// Wraps text to width cells and returns the y below the last line. Starting at 0 with a line
// height of 1 therefore yields the number of lines, which is how the toast counts its own.
f32 ed_txt_lines(std::vector<Ed_Text>* list, f32 x, f32 y, std::string_view text, i64 width, Ed_Rgb c, bool small,
                 f32 line_h) {
    width = std::max<i64>(width, 8);
    std::string_view rest = text;
    while (!rest.empty()) {
        // At least one byte is taken per line, so the loop ends even if nothing fits.
        size_t n = (size_t)std::clamp<i64>(text_fit_len(rest, width), 1, (i64)rest.size());
        size_t cut;
        size_t nl = rest.substr(0, n).find('\n');
        if (nl != std::string_view::npos) {
            cut = nl;
        } else if (n >= rest.size()) {
            cut = rest.size();
        } else {
            size_t sp = rest.substr(0, n).rfind(' ');
            // Breaks at the last space unless that would leave a very short line: with 30 fitting,
            // a space at 10 or earlier is ignored and the word is cut at 30.
            cut = (sp != std::string_view::npos && sp > n / 3) ? sp : n;
        }
        ed_txt(list, x, y, rest.substr(0, cut), c, small);
        y += line_h;
        rest.remove_prefix(cut);
        // Drops the spaces and newlines at the break, so a run of newlines gives one break and no
        // blank lines. It also moves past a leading newline, where cut is 0.
        size_t skip = rest.find_first_not_of(" \n");
        rest = skip == std::string_view::npos ? std::string_view{} : rest.substr(skip);
    }
    return y;
}

i64 ed_longest_line(std::string_view text) {
    i64 best = 0;
    size_t start = 0;
    // The test is <= so that an empty last line after a closing newline is still visited; the
    // break ends the loop. Lengths are in bytes.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string_view::npos ? text.size() : nl;
        best = std::max<i64>(best, (i64)(end - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return best;
}

namespace {

struct Arena {
    char bytes[ED_ARENA_SIZE];
    size_t used = 0;
};
Arena arenas[2];
// The arena that ed_arena_text writes to, until ed_arena_use picks the other.
Arena* scratch = &arenas[0];

}  // namespace

void ed_arena_use(int which, bool reset) {
    scratch = &arenas[which == 1 ? 1 : 0];
    // Resetting only rewinds the position, so views handed out earlier then show whatever is
    // written over them. Without a reset, new text goes after the old.
    if (reset) scratch->used = 0;
}

std::string_view ed_arena_text(std::string_view s) {
    Arena& a = *scratch;
    if (a.used >= ED_ARENA_SIZE - 1) return {};
    // Text that does not fit is cut to the room left, and a full arena gives an empty view, so
    // callers may get less than they passed.
    size_t n = std::min(s.size(), ED_ARENA_SIZE - a.used);
    std::copy_n(s.data(), n, a.bytes + a.used);
    std::string_view out(a.bytes + a.used, n);
    a.used += n;
    return out;
}

namespace {

std::string thousands(i64 n) {
    char buf[32];
    if (n < 0) {
        // The most negative number has no positive twin: its digits come straight.
        if (n == INT64_MIN) return "-9,223,372,036,854,775,808";
        return "-" + thousands(-n);
    }
    if (n < 1000) {
        snprintf(buf, sizeof buf, "%lld", (long long)n);
        return buf;
    }
    // Later groups are padded to three digits, so 1005 gives 1,005. For 1234567 this adds ,567 to
    // the result for 1234, which is 1 with ,234 added: 1,234,567.
    snprintf(buf, sizeof buf, ",%03lld", (long long)(n % 1000));
    return thousands(n / 1000) + buf;
}

}  // namespace

std::string_view ed_thousands(i64 n) { return ed_arena_text(thousands(n)); }

// Longer messages stay longer, within 4 to 9: 18 characters give 3.5, raised to 4; 72 give 6.5;
// from 117 on it is 9.
f32 ed_toast_hold_limit(size_t len) { return std::clamp((f32)len / 18.0f + 2.5f, 4.0f, 9.0f); }

Ed_Toast_Rect editor_toast_rect_on(f32 cw) {
    const Editor_State& e = editor;
    // Rebuilt on each call, so toast_lines matches the last width asked for and is empty when
    // there is no toast.
    toast_lines.clear();
    Ed_Toast_Rect r;
    if (e.toast.empty()) return r;
    // Points at the middle of the Save button, or the middle of the screen when no such button is
    // laid out.
    f32 anchor = cw / 2;
    for (const Ed_Widget& w : ed_widgets) {
        if (w.act == Ed_Act::Save) {
            anchor = (w.x0 + w.x1) / 2;
            break;
        }
    }
    f32 wmax = std::min(cw - 24, 640.0f);
    // At the full width of 640 this is (640 - 36) / 16, cut down to 37 characters a line.
    i64 cells = (i64)((wmax - 36) / 16);
    // With a line height of 1 the stored y values are line numbers (0, 1, 2), not UI units.
    i64 n = (i64)ed_txt_lines(&toast_lines, 0, 0, e.toast, cells, ED_TOAST, false, 1);
    i64 longest = 0;
    for (const Ed_Text& t : toast_lines) longest = std::max<i64>(longest, (i64)t.text.size());
    f32 natural = toast_lines.empty() ? 36 : 16.0f * (f32)longest + 36;
    f32 w = std::min(wmax, std::max(natural, std::min(cw - 24, 240.0f)));
    // yh is the resting place just above the screen: two lines give a height of 74 and a yh of
    // -86.
    f32 h = 22.0f * (f32)n + 30, yh = -12 - h, y;
    if (e.toast_hide >= 0) {
        f32 t = std::clamp(e.toast_hide / 0.24f, 0.0f, 1.0f);
        // Leaving starts slowly and speeds up, from 60 to yh. Hiding is tested first, so it
        // overrides an entry still under way.
        y = 60 + (yh - 60) * t * t;
    } else if (e.toast_age < 0.32f) {
        f32 p = std::clamp(e.toast_age / 0.32f, 0.0f, 1.0f) - 1;
        // p runs from -1 to 0, taking the factor from 0 to 1; it passes 1 shortly before the end,
        // so the toast drops a little below 60 and settles back.
        y = yh + (60 - yh) * (1 + 2.70158f * p * p * p + 1.70158f * p * p);
    } else {
        y = 60;
    }
    f32 dx = 0;
    if (e.toast_shake < 0.45f) {
        f32 k = 1 - e.toast_shake / 0.45f;
        // A sideways shake of up to 12 that fades to nothing at 0.45.
        dx = 12 * k * k * std::sin(2 * (f32)M_PI * 9 * e.toast_shake);
    }
    r.shown = true;
    // Kept 12 from both sides; if the screen is too narrow for that, the left margin wins. The
    // shake is added afterwards and may go past the margin.
    r.x0 = std::min(std::max(anchor - w / 2, 12.0f), std::max(cw - 12 - w, 12.0f)) + dx;
    r.x1 = r.x0 + w;
    r.y0 = y;
    r.y1 = y + h;
    // The pointer follows the anchor but stays 24 inside the toast's ends, even when the toast was
    // pushed aside.
    r.pointer_x = std::min(r.x1 - 24, std::max(r.x0 + 24, anchor + dx));
    return r;
}

Ed_Toast_Rect editor_toast_rect() { return editor_toast_rect_on(ed_ui_size().x); }

namespace {

u32 pack(f32 r, f32 g, f32 b, f32 a) {
    auto c = [](f32 v) { return (u32)(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    // Red goes in the lowest byte and alpha in the highest. Adding 0.5 rounds to nearest, so 0.5
    // becomes 128.
    return c(r) | c(g) << 8 | c(b) << 16 | c(a) << 24;
}

}  // namespace

// The first state that applies sets the colours: disabled, then active, then tinted, then plain.
void ed_draw_button(const Ed_Widget& w, bool hovered) {
    std::array<f32, 4> fill, border;
    if (!w.enabled) {
        fill = {0.12f, 0.13f, 0.15f, 1};
        border = {0.2f, 0.21f, 0.24f, 1};
    } else if (w.active) {
        fill = {0.34f, 0.29f, 0.11f, 1};
        border = {0.95f, 0.85f, 0.3f, 1};
    } else if (w.tint[3] > 0) {
        const f32 add[4] = {0.0495f, 0.055f, 0.0715f, 0.55f};
        // Darkens the tint for the fill; an opaque tint stays opaque, as 0.45 + 0.55 is 1.
        for (int i = 0; i < 4; i++) fill[i] = w.tint[i] * 0.45f + add[i];
        border = w.tint;
    } else {
        fill = {0.16f, 0.17f, 0.21f, 1};
        border = {0.34f, 0.36f, 0.42f, 1};
    }
    if (hovered && w.enabled) {
        for (int i = 0; i < 3; i++) {
            border[i] = border[i] * 0.7f + 0.3f;
            fill[i] = fill[i] * 0.92f + 0.08f;
        }
    }
    push_ui_rect(w.x0, w.y0, w.x1, w.y1, pack(border[0], border[1], border[2], border[3]));
    // Drawn over the border rectangle, leaving 2 units of it showing. A tab's fill runs to its
    // bottom edge, so no border shows there.
    push_ui_rect(w.x0 + 2, w.y0 + 2, w.x1 - 2, w.tab ? w.y1 : w.y1 - 2, pack(fill[0], fill[1], fill[2], fill[3]));
}

void ed_draw_label(f32 x, f32 y, std::string_view text, bool small) {
    V2 ui = ed_ui_size();
    f32 cell = small ? 8.0f : 16.0f;
    // Sizes the canvas so that 8 of its units equal one character cell. At a UI width of 1280 and
    // a cell of 16 the canvas is 640 wide, or 80 columns, and x 32 is column 2.
    text_canvas(ui.x / cell * 8, ui.y / cell * 8);
    text_pos(x / cell, y / cell);
    text_print(text);
}

void ed_draw_label_block(const Ed_Widget& w) {
    if (w.text.empty()) return;
    // A disabled button reads as disabled, switched on or not, as its fill does.
    if (!w.enabled) text_color((u8)100, (u8)103, (u8)112);
    else if (w.active) text_color((u8)255, (u8)240, (u8)160);
    else text_color((u8)232, (u8)235, (u8)242);
    const f32 cell = w.small ? 8.0f : 16.0f;
    std::string_view s = w.text;
    i64 lines = 1 + (i64)std::count(s.begin(), s.end(), '\n');
    // The gap of 4 goes between lines only, hence the 4 taken off: two lines of 16 take 36 and
    // start 18 above the middle.
    f32 y = (w.y0 + w.y1) / 2 - ((f32)lines * (cell + 4) - 4) / 2;
    size_t start = 0;
    while (start <= s.size()) {
        size_t nl = s.find('\n', start);
        std::string_view line = s.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        f32 lw = text_width(text_frame.font_slot, line) * cell;
        // A line too wide for the button starts 4 inside its left edge and runs over on the right.
        f32 x = std::max((w.x0 + w.x1) / 2 - lw / 2, w.x0 + 4);
        ed_draw_label(x, y, line, w.small);
        y += cell + 4;
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}
