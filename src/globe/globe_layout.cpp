// The globe screen's layout as the menu widgets read it.
#include "globe/globe_layout.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "campaign/scenario_list.h"
#include "globe/globe_view.h"
#include "state/sandbox.h"
#include "lang/lang.h"
#include "menus/main_menu.h"
#include "menus/menu_actions.h"
#include "state/window_shell.h"
#include "text/text.h"
#include "text/text_measure.h"

namespace {

constexpr f32 LINE_H = 22;  // a text line of the panels (no font growth yet)

i64 wrapped_lines(std::string_view text, f32 cells) {
    std::array<std::string_view, 64> lines;
    i64 n = 0;
    wrap_to_lines(text, std::max(cells, 1.0f), lines, &n);
    return n;
}

// The title's height: wrapped at scale 2 or 1.5 when it fits two lines, else one line at scale 1.
f32 title_height(std::string_view title, f32 u) {
    const i64 slot = text_frame.font_slot;
    for (f32 scale : {2.0f, 1.5f}) {
        std::array<std::string_view, 64> lines;
        i64 n = 0;
        wrap_to_lines(title, std::floor(u / (16 * scale)), lines, &n);
        bool fits = n <= 2;
        for (i64 i = 0; i < n && fits; ++i) fits = text_width(slot, lines[(size_t)i]) * 16 * scale <= u;
        if (fits) return (16 * scale + 4) * (f32)std::max<i64>(n, 1);
    }
    return 16 + 4;
}

}  // namespace

Globe_Side_Panel globe_side_panel_width(f32 W, f32 H) {
    Globe_Side_Panel p;
    p.x1 = 32 + std::clamp(0.27f * W, 360.0f, 460.0f);
    p.bottom = std::max(H - 108, 296.0f);
    return p;
}

bool globe_entry_free_play(i64 e) {
    if (e < 0 || e >= (i64)scenario_list.size()) return false;
    const Scenario_Entry& s = scenario_list[(size_t)e];
    return s.custom || s.user || s.workshop_id != 0 || s.coop_id != 0;
}

std::vector<i64> globe_rows() {
    std::vector<i64> rows, stock;
    for (i64 e = 0; e < (i64)scenario_list.size(); ++e) (globe_entry_free_play(e) ? rows : stock).push_back(e);
    if (globe_view.tab == 0) return stock;
    if (!stock.empty()) {
        rows.push_back(-1);
        rows.insert(rows.end(), stock.begin(), stock.end());
    }
    return rows;
}

Globe_Panel_Layout globe_panel_layout(i64 e, f32 W, f32 H) {
    Globe_Panel_Layout l;
    if (e < 0 || e >= (i64)scenario_list.size()) return l;
    const Scenario_Entry& s = scenario_list[(size_t)e];
    l.entry = e;
    Globe_Side_Panel side = globe_side_panel_width(W, H);
    l.left = side.x1 + 20;
    l.right = l.left + std::clamp(0.22f * W, 320.0f, 440.0f);
    // No globe data is loaded yet: the title keeps room for the line saying so.
    const f32 G = globe_view.pins.empty() ? 52.0f : 12.0f;
    const f32 title_h = std::max(0.0f, std::min(0.1f * H, (W - 2 * (side.x1 + 16)) / 6.425703f));
    l.top = std::max(title_h + G + 16, 56.0f);
    f32 bottom = std::max(H - 108, 296.0f);
    const f32 u = l.right - l.left - 32, cells = std::floor(u / 16);

    f32 y = l.top + 16 + title_height(entry_display_name(s), u) + 10;
    std::pair<std::string, bool> info = map_info_text(s);
    if (info.second) y += (f32)wrapped_lines(info.first, cells) * LINE_H + 6;
    else if (!s.subtitle.empty()) y += (f32)wrapped_lines(s.subtitle, cells) * LINE_H + 6;
    if (s.land_km2 > 0) y += 28;

    const Widget_Rgba RED = {0.50f, 0.26f, 0.26f, 1}, BLUE = {0.24f, 0.42f, 0.66f, 1};
    std::vector<std::pair<Menu_Act, std::pair<const char*, Widget_Rgba>>> kinds;
    if (s.user) {
        // Publishing needs the Workshop interface, which this build does not have.
        kinds.push_back({Menu_Act::Edit_Map, {"menu.edit_map", {0.30f, 0.42f, 0.56f, 1}}});
        kinds.push_back({Menu_Act::Delete_User_Map, {"menu.delete_map", RED}});
    } else if (s.workshop_id != 0) {
        kinds.push_back({Menu_Act::Workshop_View, {"menu.workshop_view", BLUE}});
        kinds.push_back({Menu_Act::Unsubscribe, {"menu.unsubscribe", RED}});
    } else if (s.custom) {
        kinds.push_back({Menu_Act::Custom_Delete, {"menu.delete_map", RED}});
    } else if (mm_entry_is_default(s)) {
        kinds.push_back({Menu_Act::Delete_Default_Map, {"menu.delete_map", RED}});
    }
    f32 bx = l.left + 16, by = y;
    for (size_t i = 0; i < kinds.size(); ++i) {
        Globe_Panel_Button b;
        b.act = kinds[i].first;
        b.label = lang_get(kinds[i].second.first);
        b.color = kinds[i].second.second;
        b.w = std::max(text_width(text_frame.font_slot, b.label) * 16 + 16, 110.0f);
        if (i > 0 && bx + b.w > l.right - 16) {
            bx = l.left + 16;
            by += 44;
        }
        b.x = bx;
        b.y = by;
        bx += b.w + 8;
        l.buttons.push_back(std::move(b));
    }
    if (!l.buttons.empty()) y = by + 50;

    const f32 stage_rows_top = y + 30 + 32;
    const f32 list_end = (f32)s.stages * 32 + stage_rows_top + 20;
    const i64 hint = campaign_entry_locked(e) ? wrapped_lines(lang_get("globe.locked_hint"), cells) : 0;
    const bool finished = s.stages > 0 && mm_entry_finished(e);
    const bool has_run = mm_entry_has_run(e);
    const bool modes = !sandbox_state.sandbox_on && s.map_present && (globe_entry_free_play(e) || finished);
    const f32 P = (f32)hint * LINE_H + list_end + 62 + (finished ? 28.0f : 4.0f) + (has_run ? 44.0f : 0.0f) +
                  (modes ? 106.0f : 0.0f);
    l.bottom = std::min(bottom, P);
    f32 S = l.play_y = l.bottom - 16 - 60;
    if (has_run) l.start_over_y = S -= 44;
    if (modes) l.mode_y = S -= 106;
    return l;
}

i64 globe_custom_hint_draw(f32 W, f32 H, f32 x_offset, bool draw) {
    Globe_Side_Panel side = globe_side_panel_width(W, H);
    std::array<std::string_view, 64> lines;
    i64 n = 0;
    wrap_to_lines(lang_get("globe.custom_empty"), std::floor((side.x1 - side.x0 - 28) / 16), lines, &n);
    for (i64 i = 0; i < n && draw; ++i) print_at(side.x0 + x_offset + 14, 210 + LINE_H * (f32)i, lines[(size_t)i], 190, 195, 205);
    return n;
}
