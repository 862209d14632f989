/*
 * Breaks the current message into lines, places a box above an anchor, and draws both.
 * flash_layout gathers the live figures and flash_layout_fit does the arithmetic from its
 * arguments alone. The two drawing functions take the finished layout, so box and text share the
 * same jump and fade.
 */
#include "hud/flash_box.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "menus/widgets.h"
#include "state/flash.h"
#include "state/toolbar_buttons.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

// The lines are views into f.text, so the layout must not outlive the message.
bool flash_layout_fit(const Flash_Fit& f, Flash_Layout* out) {
    *out = Flash_Layout{};
    if (!(f.time_left > 0) || f.text.empty()) return false;
    // Bytes per line at 16 units each: a width of 800 gives 46, and a very narrow window still
    // gets 8.
    size_t c = (size_t)std::max(8.0f, std::trunc((f.W - 64) / 16));
    std::string_view rest = f.text;
    i64 n = 0;
    while (!rest.empty() && n < 3) {
        std::string_view line = rest;
        if (n < 2 && rest.size() > c) {
            size_t cut = 0;
            // Starts at c itself, as a space just past a full line lets all c bytes stay.
            // rest.size() > c keeps that index in range.
            for (size_t i = c; i >= 1 && cut == 0; i--)
                if (rest[i] == ' ') cut = i;
            if (cut == 0) cut = text_cut_bytes(rest, c).size();
            line = rest.substr(0, cut);
        }
        out->lines[n++] = line;
        rest.remove_prefix(line.size());
        while (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
    }
    out->line_count = n;
    size_t longest = 0;
    for (i64 i = 0; i < n; i++) longest = std::max(longest, out->lines[i].size());
    f32 u = 16.0f * (f32)longest, v = 22.0f * (f32)(n - 1) + 16;
    // The 16-unit minimum keeps a long or tall message's start on screen.
    f32 x = std::max((f.W - u) / 2, 16.0f), y = std::max(f.anchor - 18 - v, 16.0f);
    f32 d = 0, J = f.jump_seconds, t = f.jump_clock;
    if (J > 0 && t >= 0 && t < J) {
        f32 k = t / J;
        // One full sine wave made positive gives two hops: full height at k = 0.25, half height at
        // 0.75.
        d = std::fabs(std::sin(6.2831853f * k)) * f.jump_px * (k < 0.5f ? 1.0f : 0.5f);
    }
    out->box[0] = x - 6;
    out->box[1] = y - d - 6;
    out->box[2] = x + u + 6;
    out->box[3] = y - d + v + 6;
    // Fades over the last 0.4 seconds: 0.1 left gives 0.25.
    out->alpha = std::clamp(f.time_left / 0.4f, 0.0f, 1.0f);
    return true;
}

bool flash_layout(f32 anchor, Flash_Layout* out) {
    Flash_Fit f;
    f.text = flash_text();
    f.time_left = hud_flash.time_left;
    f.jump_clock = hud_flash.jump_age;
    f.W = ui_size().x;
    // The battle bar's ability grid rises above the bar: the message stands
    // above the grid too, or the tiles drawn after it would hide it.
    f.anchor = bar_panel.x1 > bar_panel.x0 ? std::min(anchor, bar_panel.y0) : anchor;
    f.jump_seconds = config.warning_line_jump_seconds;
    f.jump_px = config.warning_line_jump_px;
    return flash_layout_fit(f, out);
}

void flash_boxes_push(const Flash_Layout& l) {
    const f32* b = l.box;
    push_ui_rect(b[0], b[1], b[2], b[3], ui_pack_color(0, 0, 0, 0.72f * l.alpha));
    push_ui_rect(b[0], b[1], b[0] + 3, b[3], ui_pack_color(1, 89 / 255.0f, 77 / 255.0f, l.alpha));
}

void flash_text_draw(const Flash_Layout& l) {
    u8 a = (u8)std::trunc(l.alpha * 255 + 0.5f);
    for (i64 i = 0; i < l.line_count; i++) {
        f32 y = l.box[1] + 22.0f * (f32)i;
        // The shadow goes first, one unit right and down, so the bright text covers it. Positions
        // are divided by 16 because text_pos counts in 16-unit cells.
        text_color((u8)0, (u8)0, (u8)0, (u8)std::trunc(a * 0.82f));
        text_pos((l.box[0] + 7) / 16, (y + 7) / 16);
        text_print(l.lines[i]);
        text_color((u8)255, (u8)225, (u8)210, a);
        text_pos((l.box[0] + 6) / 16, (y + 6) / 16);
        text_print(l.lines[i]);
    }
}
