// Small HUD helpers many panels share: the money text every price, value,
// refund and balance is shown with ("$1,234", "-$5") and the thousands
// commas under it, and the dark box at the top centre of the play screen
// that holds the planning zone readout's one or two lines (the stage label
// stands clear of it).
// Entry points: money_text, commas_into, hud_box_layout (hud_box_fit for a
// given width).
#pragma once
#include <span>
#include <string_view>

#include "core/base.h"

// The amount rounded to whole money (halves away from zero) with thousands
// commas and a "-" only when it rounds to a nonzero loss: 999.5 -> "$1,000",
// -0.49 -> "$0". Written into out (cut when it does not fit) or, without a
// buffer, into the frame's text scratch.
std::string_view money_text(std::span<char> out, f32 amount);
std::string_view money_text(f32 amount);
// Writes value with thousands commas ("-1,000") into out; what does not fit
// is dropped. Returns what was written.
std::string_view commas_into(std::span<char> out, i64 value);

struct Hud_Box {
    f32 left = 0, top = 0, right = 0, bottom = 0;  // UI units
};
// The box around one or two centred lines of w1 and w2 character cells in a
// window W UI units wide: each line starts at max(16, (W - 16w) / 2); the
// box runs 6 beyond the widest span, from y 6 to 34 (one line) or 56 (two).
Hud_Box hud_box_fit(f32 W, f32 w1, f32 w2, bool two);
// The same for the lines' texts in the current font and window.
Hud_Box hud_box_layout(std::string_view line1, std::string_view line2, bool two);
