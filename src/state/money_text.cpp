/*
 * Formats whole numbers and money into caller buffers, and works out the top box from the widths
 * of its lines. The money text rounds first, then writes sign and dollar itself and leaves the
 * digits to commas_into.
 */
#include "state/money_text.h"

#include <algorithm>
#include <cmath>

#include "core/frame_text.h"
#include "state/window_shell.h"
#include "text/font_slots.h"
#include "text/text_measure.h"

std::string_view commas_into(std::span<char> out, i64 value) {
    char digits[32];
    int n = 0;
    // Negating as unsigned keeps the lowest i64 defined, where a signed negation would overflow.
    u64 m = value < 0 ? (u64)0 - (u64)value : (u64)value;
    do {
        // Digits are stored in reverse and n counts the commas too, so they land at 3, 7, 11:
        // 1234567 is stored as "765,432,1".
        if (n > 0 && n % 4 == 3) digits[n++] = ',';
        digits[n++] = (char)('0' + m % 10);
        m /= 10;
    } while (m > 0);
    size_t at = 0;
    auto put = [&](char c) {
        if (at < out.size()) out[at++] = c;
    };
    if (value < 0) put('-');
    while (n > 0) put(digits[--n]);
    return {out.data(), at};
}

std::string_view money_text(std::span<char> out, f32 amount) {
    // Rounded as a double so that halves go away from zero exactly; a
    // non-finite or absurd amount is held to what an i64 carries.
    f64 r = std::round(std::fabs((f64)amount));
    // The cap lies below the i64 maximum, so the cast cannot overflow; infinity and NaN become 0.
    i64 m = std::isfinite(r) ? (i64)std::min(r, 9.0e18) : 0;
    size_t at = 0;
    if (m > 0 && amount < 0 && at < out.size()) out[at++] = '-';
    if (at < out.size()) out[at++] = '$';
    at += commas_into(out.subspan(at), m).size();
    return {out.data(), at};
}

std::string_view money_text(f32 amount) {
    char buf[40];
    // buf ends with this call, so the text is pushed to the frame's scratch.
    return frame_text_push(money_text(buf, amount));
}

Hud_Box hud_box_fit(f32 W, f32 w1, f32 w2, bool two) {
    // With W 800, 20 cells start at 240 and end at 560, so a one-line box spans 234 to 566.
    auto start = [&](f32 w) { return std::max(16.0f, (W - 16 * w) / 2); };
    f32 x0 = start(w1), x1 = x0 + 16 * w1;
    if (two) {
        f32 s = start(w2);
        x0 = std::min(x0, s);
        x1 = std::max(x1, s + 16 * w2);
    }
    return {x0 - 6, 6, x1 + 6, two ? 56.0f : 34.0f};
}

Hud_Box hud_box_layout(std::string_view line1, std::string_view line2, bool two) {
    i64 slot = font_current_slot();
    return hud_box_fit(ui_size().x, text_width(slot, line1), two ? text_width(slot, line2) : 0, two);
}
