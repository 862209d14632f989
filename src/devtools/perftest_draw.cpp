// The draw lists the overlay and the results screen share, the numbers'
// string pool, the cell-size cap and both panels' geometry.
#include "devtools/perftest_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "lang/lang.h"
#include "state/money_text.h"
#include "text/font_slots.h"
#include "text/text_measure.h"

Perf_Draw perf_draw;

// Resetting string_count lets the pool slots be written again, so texts stored earlier may change
// under their views. Whoever fills the lists must clear first and then store every text anew.
void perf_draw_clear() {
    perf_draw.rects.rects.clear();
    perf_draw.rects.colors.clear();
    perf_draw.text_count = 0;
    perf_draw.string_count = 0;
}

void perf_rect(f32 x0, f32 y0, f32 x1, f32 y1, Perf_Rgba c) {
    push_rect(&perf_draw.rects, x0, y0, x1, y1, ui_pack_color(c[0], c[1], c[2], c[3]));
}

void perf_text(f32 x, f32 y, f32 size, Perf_Rgb colour, std::string_view text) {
    if (text.empty() || perf_draw.text_count >= PERF_TEXT_MAX) return;
    perf_draw.texts[(size_t)perf_draw.text_count++] = {x, y, size, colour, text};
}

f32 perf_cells(std::string_view text) { return text_width(font_current_slot(), text); }

void perf_text_right(f32 edge, f32 y, f32 size, Perf_Rgb colour, std::string_view text) {
    perf_text(edge - perf_cells(text) * size, y, size, colour, text);
}

void perf_text_centred(f32 x, f32 y, f32 size, Perf_Rgb colour, std::string_view text) {
    perf_text(x - perf_cells(text) * size / 2, y, size, colour, text);
}

namespace {
char* pool_slot() {
    if (perf_draw.string_count >= PERF_STRING_MAX) return nullptr;
    return perf_draw.strings[(size_t)perf_draw.string_count++].data();
}
}  // namespace

std::string_view perf_pool_format(const char* fmt, ...) {
    char* slot = pool_slot();
    if (!slot) return {};
    va_list ap;
    va_start(ap, fmt);
    // vsnprintf returns the length the whole text would have had, so a result of 120 characters is
    // cut to a view of 95. A formatting error gives an empty text but still uses up the slot.
    int n = std::vsnprintf(slot, PERF_STRING_BYTES, fmt, ap);
    va_end(ap);
    if (n < 0) n = 0;
    return std::string_view(slot, (size_t)std::min(n, PERF_STRING_BYTES - 1));
}

// The choice is made before rounding, so 9.996 prints as "10.00" while 10 prints as "10.0".
std::string_view perf_num(f64 value) { return perf_pool_format(value < 10 ? "%.2f" : "%.1f", value); }

std::string_view perf_commas(i64 value) {
    char* slot = pool_slot();
    if (!slot) return {};
    return commas_into(std::span<char>(slot, PERF_STRING_BYTES), value);
}

i32 perf_unit_cap(f32 ui_scale, f32 dpi) {
    const f32 v = std::max(dpi / ui_scale, 1.0f);
    // The result is a multiple of 8: at UI scale 1, a DPI scale of 1.5 gives 8 * 3 = 24, and a DPI
    // scale of 3 gives 48, cut to 32.
    return std::clamp(8 * (i32)std::round(2 * v), 16, 32);
}

void perf_row(f32 x, f32 y, f32 size, std::initializer_list<Perf_Pair> pairs) {
    for (const Perf_Pair& p : pairs) {
        const std::string_view label = lang_get(p.key);
        perf_text(x, y, size, PERF_LABEL, label);
        // One cell separates a label from its value and two separate the pairs: a 4-cell label and
        // a 5-cell value at size 16 move x on by (5 + 7) * 16 = 192.
        x += (perf_cells(label) + 1) * size;
        const std::string_view value = perf_num(p.value);
        perf_text(x, y, size, PERF_VALUE, value);
        x += (perf_cells(value) + 2) * size;
    }
}

namespace {
// The first of 32, 24, 16 and 12 within the cap for which the panel's
// share of the canvas holds `cells_w` x `cells_h` cells; 8 when none does.
f32 cell_size(f32 w, f32 h, i32 cap, f32 share_w, f32 cells_w, f32 share_h, f32 cells_h) {
    for (f32 u : {32.0f, 24.0f, 16.0f, 12.0f})
        if (u <= (f32)cap && share_w * w >= cells_w * u && share_h * h >= cells_h * u) return u;
    return 8;
}
}  // namespace

Perf_Overlay_Layout perf_overlay_layout(f32 w, f32 h, i32 cap) {
    Perf_Overlay_Layout l;
    // On a 1920 x 1080 canvas with cap 32, size 32 fails since 44 * 32 = 1408 exceeds 1075. Size
    // 24 fits with 1056 across and about 703 of 713 down.
    l.u = cell_size(w, h, cap, 0.56f, 44, 0.66f, 29.28f);
    l.pitch = std::round(1.3f * l.u);
    l.margin = std::max(0.75f * l.u, 10.0f);
    l.right = l.margin + 44 * l.u;
    l.bottom = l.margin + 20.6f * l.pitch + 1.5f * l.u;
    l.x0 = l.margin + l.u;
    l.xr = l.right - l.u;
    return l;
}

Perf_Results_Layout perf_results_layout(f32 w, f32 h, i32 cap) {
    Perf_Results_Layout l;
    // The 41.1 cells are the panel's height before the pitch is rounded: 26 lines of 1.35 cells
    // plus 6. Change this figure together with the pitch and height below.
    l.u = cell_size(w, h, cap, 0.96f, 75, 0.94f, 41.1f);
    l.pitch = std::round(1.35f * l.u);
    l.width = 75 * l.u;
    l.height = 26 * l.pitch + 6 * l.u;
    l.left = std::round((w - l.width) / 2);
    l.top = std::round((h - l.height) / 2);
    l.col_left = l.left + 2 * l.u;
    // 34 cells of column and a gap of 3. The right column then ends at cell 73 of 75, which leaves
    // the same 2-cell margin as on the left.
    l.col_right = l.col_left + 37 * l.u;
    return l;
}
