/*
 * Builds the credits as a list of placed lines and draws it with a BACK button. Two tables of
 * language keys are turned into lines by block_lines, layout_at puts the two blocks side by side
 * or one under the other, and credits_layout tries that at falling text sizes. The widgets and the
 * drawing each ask for the layout with the same window size, so the button and the lines agree
 * without any stored state.
 */
#include "menus/credits.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "lang/lang.h"
#include "state/player_settings.h"
#include "menus/widgets.h"
#include "platform/app.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "state/window_shell.h"
#include "text/logo_icons.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

Credits_State credits;

namespace {

// The key is looked up at layout time, so the texts follow the current language. A key whose text
// is empty takes up a blank line too.
struct Credit_Entry {
    u8 style;
    const char* key;  // "" for a blank line
};

// The order here is the order on the screen. The two tables are separate because each is one
// column when the window is wide enough.
constexpr Credit_Entry PEOPLE[] = {
    {0, "credits.role_developer"}, {1, "credits.developers"}, {2, ""},
    {0, "credits.role_capsule_art"}, {1, "credits.capsule_artist"}, {2, "credits.capsule_artist_url"}, {2, ""},
    {0, "credits.role_sound"}, {1, "credits.sound_designer"}, {2, ""},
    {0, "credits.inspiration"}, {2, "credits.inspiration_text"}, {1, "credits.inspiration_urls"},
};
constexpr Credit_Entry MAP_DATA[] = {
    {0, "credits.map_data"}, {1, "credits.osm"}, {2, "credits.osm_license"}, {1, "credits.osm_url"}, {2, ""},
    {0, "credits.custom_maps"}, {2, "credits.overture_intro"}, {1, "credits.overture"}, {1, "credits.overture_url"},
    {2, "credits.overture_sources"}, {2, "credits.postal"}, {2, "credits.cc_by"}, {1, "credits.cc_by_url"},
    {2, "credits.places"},
};

// Returns a view into the same text, empty if it was all blanks.
std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Adds a block's lines from y; returns (end y, widest line in UI units).
std::pair<f32, f32> block_lines(Credits_Layout* l, std::span<const Credit_Entry> block, f32 y) {
    // All distances are given for cell size 16 and scaled by c. With one line per text, PEOPLE at
    // scale 16 takes 4 * 38 + 9 * 25 = 377 and ends at 160 + 377 = 537.
    f32 c = l->scale / 16, widest = 0;
    for (const Credit_Entry& e : block) {
        f32 pitch = (e.style == 0 ? 38 : 25) * c;
        std::string_view text = e.key[0] ? lang_get(e.key) : std::string_view();
        if (text.empty()) {
            y += pitch;
            continue;
        }
        // One entry may hold several lines, all in its style: "a\r\nb" gives "a" and "b". An empty
        // line between two breaks, or after a final one, is kept as a line.
        while (true) {
            size_t cut = text.find('\n');
            std::string_view piece = text.substr(0, cut);
            if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
            // Lines over the limit are not stored, but they still count for the height and width.
            // The x is a placeholder that layout_at replaces.
            if (l->lines.size() < CREDIT_LINES_MAX) l->lines.push_back({e.style, std::string(piece), 0, y});
            widest = std::max(widest, text_width(text_frame.font_slot, piece) * l->scale);
            y += pitch;
            if (cut == std::string_view::npos) break;
            text.remove_prefix(cut + 1);
        }
    }
    return {y, widest};
}

Credits_Layout layout_at(f32 w, f32 h, f32 s) {
    (void)h;
    Credits_Layout l;
    l.scale = s;
    f32 c = s / 16;
    l.title_y = 86 * c;
    auto [y1, w1] = block_lines(&l, PEOPLE, 160 * c);
    // Marks where the second block's lines begin, which is how both branches below tell the
    // columns apart.
    size_t first = l.lines.size();
    // Starts at the same height as the first block, which is right for two columns; the stacked
    // form moves it down afterwards.
    auto [y2, w2] = block_lines(&l, MAP_DATA, 160 * c);
    f32 bottom;
    // Two columns need both widths, a gap of 64 * c and a margin of 32 on either side.
    if (w >= 64 * c + w1 + w2 + 64) {
        l.left = std::max(32.0f, (w - (64 * c + w1 + w2)) / 2);
        for (size_t i = 0; i < l.lines.size(); i++) l.lines[i].x = i < first ? l.left : l.left + w1 + 64 * c;
        bottom = std::max(y1, y2);
    } else {
        // Puts the second block one plain line below the end of the first: with c = 1 and y1 = 537
        // the shift is 402, so its first line goes from 160 to 562.
        f32 shift = 25 * c + y1 - 160 * c;
        l.left = std::max(32.0f, (w - std::max(w1, w2)) / 2);
        for (size_t i = 0; i < l.lines.size(); i++) {
            l.lines[i].x = l.left;
            if (i >= first) l.lines[i].y += shift;
        }
        bottom = y2 + shift;
    }
    l.back_x0 = l.left;
    l.back_x1 = l.left + std::max(170.0f, label_width(lang_get("credits.back")) + 32);
    // The gap above the button scales with the text, but its height stays 36 because its label is
    // drawn at cell size 16 in any case.
    l.back_y0 = bottom + 30 * c;
    l.back_y1 = l.back_y0 + 36;
    return l;
}

}  // namespace

// The lines are views into the caller's text, which has to outlive them. A blank text gives no
// lines.
std::vector<std::string_view> credit_wrap(f32 width, std::string_view text) {
    i64 cells = width < 2 ? 1 : (i64)width;
    std::vector<std::string_view> out;
    text = trim(text);
    while (!text.empty()) {
        std::string_view line = text;
        if (text_width(text_frame.font_slot, text) > (f32)cells) {
            // n is how much fits and b is where a word break falls; without a break the word is
            // cut at n. Each pass has to take at least one byte, or the loop would not end.
            i64 n = text_fit_len(text, cells);
            i64 b = text_wrap_break(text, cells);
            line = text.substr(0, (size_t)(b >= 1 ? b : n));
        }
        text.remove_prefix(line.size());
        out.push_back(trim(line));
        text = trim(text);
    }
    return out;
}

Credits_Layout credits_layout(f32 w, f32 h) {
    Credits_Layout l;
    for (f32 s : {16.0f, 12.0f, 8.0f}) {
        l = layout_at(w, h, s);
        // The 44 keeps the row of the Escape hint at the bottom free. If no size fits, the layout
        // at 8 is the one returned.
        if (l.back_y1 <= h - 44) break;
    }
    return l;
}

void credits_layout_widgets() {
    V2 ui = ui_size();
    Credits_Layout l = credits_layout(ui.x, ui.y);
    widgets_clear();
    w_button(l.back_x0, l.back_y0, l.back_x1 - l.back_x0, l.back_y1 - l.back_y0, Menu_Act::Credits_Back,
             lang_get("credits.back"), {0.30f, 0.55f, 0.45f, 1});
}

void credits_draw() {
    // Comes before the GPU check, so the pointer is shown even on a frame that draws nothing.
    if (!app_mouse_shown()) app_show_mouse(true);
    // Leaves before the pass begins, so there is no pass to end and no frame to commit.
    if (!gpu_valid()) return;
    Crt_Params crt = screen_pass_begin();
    V2 ui = ui_size();
    menu_text_begin();
    credits_layout_widgets();
    widgets_flush_backs(0xff140f0du);
    Credits_Layout l = credits_layout(ui.x, ui.y);
    f32 s = l.scale;
    // The logo in the left margin when there is room, centred on the title row.
    if (l.left - 64 >= 120) {
        const Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
        const f32 h = std::min(0.1f * ui.y, (l.left - 64) / 6.425703f);
        const Logo_Drawn m = logo_measure(canvas, h);
        if (m.ok) logo_draw(canvas, l.left / 2, l.title_y - m.height / 2, h, true, 1);
    }
    // One text cell covers s UI units here, hence the divisions by s below. The labels and the
    // hint afterwards use a canvas of half the UI size, where a cell covers 16.
    text_canvas(ui.x * 8 / s, ui.y * 8 / s);
    text_color((u8)120, (u8)230, (u8)140);
    text_pos(l.left / s, l.title_y / s);
    text_print(lang_get("credits.title"));
    for (const Credit_Line& line : l.lines) {
        if (line.style == 0) text_color((u8)255, (u8)220, (u8)120);
        else if (line.style == 1) text_color((u8)245, (u8)248, (u8)252);
        else text_color((u8)205, (u8)210, (u8)220);
        text_pos(line.x / s, line.y / s);
        text_print(line.text);
    }
    text_canvas(ui.x / 2, ui.y / 2);
    widgets_draw_labels();
    text_color((u8)150, (u8)150, (u8)156);
    text_pos(l.left / 16, (ui.y - 44) / 16);
    text_print(lang_get("credits.esc_back"));
    text_draw();
    crt_pass_end(crt);
    commit();
}
