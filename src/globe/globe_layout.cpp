// The globe screen's layout as the menu widgets read it.
#include "globe/globe_layout.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "campaign/scenario_list.h"
#include "config/config.h"
#include "globe/globe_file.h"
#include "globe/globe_view.h"
#include "globe/run_modes.h"
#include "hud/hud_common.h"
#include "state/sandbox.h"
#include "lang/lang.h"
#include "menus/main_menu.h"
#include "menus/menu_actions.h"
#include "menus/scroll_list.h"
#include "state/window_shell.h"
#include "steam/workshop.h"
#include "text/text.h"
#include "text/text_measure.h"

namespace {

constexpr f32 LINE_H = 22;  // a text line of the panels before font growth

// A locked campaign's hint names the campaigns whose win opens it.
std::string locked_hint(i64 e) {
    const Campaign_Opening o = campaign_entry_opening(e);
    // Goes between the last two names only: openers A, B and C read as "A, B", this joining word,
    // then "C".
    const std::string last_gap = " " + std::string(lang_get("globe.locked_or")) + " ";
    std::string names;
    for (size_t i = 0; i < o.openers.size(); ++i) {
        if (i > 0) names += i + 1 < o.openers.size() ? ", " : last_gap;
        names += entry_display_name(scenario_list[(size_t)o.openers[i]]);
    }
    // Without a positive win count or a name to show, the general hint is used, as the other two
    // texts would have a hole in them.
    if (o.wins < 1 || names.empty()) return std::string(lang_get("globe.locked_hint_none"));
    if (o.wins == 1) return std::string(lang_fill("globe.locked_hint", {{"campaigns", names}}));
    return std::string(lang_fill("globe.locked_hint_wins", {{"n", std::to_string(o.wins)}, {"campaigns", names}}));
}

// The lines found are views into the text; they are copied to strings so that the result outlives
// a temporary text. At least one cell is passed on, however narrow the panel.
std::vector<std::string> wrapped(std::string_view text, f32 cells) {
    std::array<std::string_view, 64> lines;
    i64 n = 0;
    wrap_to_lines(text, std::max(cells, 1.0f), lines, &n);
    return std::vector<std::string>(lines.begin(), lines.begin() + n);
}

// The title: wrapped at scale 2 or 1.5 when it fits two lines, else at scale 1
// on up to three.
constexpr size_t TITLE_LINES_MAX = 3;
void title_fit(std::string_view title, f32 u, Globe_Panel_Layout* l) {
    const i64 slot = text_frame.font_slot;
    for (f32 scale : {2.0f, 1.5f}) {
        // A character cell is 16 pixels wide at scale 1, so 300 pixels hold floor(300 / 32) = 9
        // cells at scale 2 and 12 at scale 1.5.
        const f32 cells = std::floor(u / (16 * scale));
        std::vector<std::string> lines = wrapped(title, cells);
        bool fits = lines.size() <= 2;
        // A word longer than a line would be broken inside: that scale does not fit.
        for (size_t a = 0, b; a < title.size() && fits; a = b + 1) {
            // After the last word find gives npos, which min turns into the title's length; the
            // next start is then past the end and the loop stops.
            b = std::min(title.find(' ', a), title.size());
            fits = text_width(slot, title.substr(a, b - a)) <= cells;
        }
        for (size_t i = 0; i < lines.size() && fits; ++i) fits = text_width(slot, lines[i]) * 16 * scale <= u;
        if (fits) {
            l->title_scale = scale;
            l->title_lines = std::move(lines);
            return;
        }
    }
    // At scale 1 the title wraps too, so a long name is read whole; only a
    // rest past the third line is cut.
    l->title_scale = 1;
    const f32 cells = std::max(std::floor(u / 16), 1.0f);
    std::array<std::string_view, 64> lines;
    i64 n = 0;
    wrap_to_lines(title, cells, lines, &n);
    l->title_lines.clear();
    for (i64 i = 0; i < std::min<i64>(n, TITLE_LINES_MAX); ++i)
        l->title_lines.emplace_back(text_fit(lines[(size_t)i], cells));
    // The rest is located by pointer difference, which works because the wrapped lines are views
    // into title. It must be taken before the second wrap overwrites lines. Three cells are kept
    // free for the dots.
    if (n > (i64)TITLE_LINES_MAX) {
        // The last line shows how the rest begins, then "...".
        const std::string_view rest = title.substr((size_t)(lines[TITLE_LINES_MAX - 1].data() - title.data()));
        n = 0;
        wrap_to_lines(rest, std::max(cells - 3, 1.0f), lines, &n);
        l->title_lines.back() = std::string(text_fit(lines[0], cells - 3)) + "...";
    }
}

// Eases in and out with zero slope at both ends: 0.25 gives 2.5 * 0.0625 = 0.156, and 0.5 stays
// 0.5.
f32 smooth_unit(f32 x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return (3 - 2 * x) * x * x;
}

}  // namespace

Globe_Side_Panel globe_side_panel_width(f32 W, f32 H) {
    Globe_Side_Panel p;
    // The panel's right edge: at W = 1500 it is 32 + 405 = 437. The clamp stops the growth at 492.
    p.x1 = 32 + std::clamp(0.27f * W, 360.0f, 460.0f);
    p.bottom = std::max(H - 108, 296.0f);
    return p;
}

// The title gets a tenth of the height unless the width between two side margins of right + 16 is
// too small for it. At 1920 x 1080 the width would allow 904 / 6.425703 = 140, so 108 wins. A
// window too narrow gives 0, not a negative height.
f32 globe_title_height(f32 W, f32 H) {
    const f32 right = globe_side_panel_width(W, H).x1;
    return std::max(0.0f, std::min(0.1f * H, (W - 2 * (right + 16)) / 6.425703f));
}

f32 globe_font_growth() { return hud_row_growth(); }

f32 globe_title_gap() { return globe_data.loaded && !globe_view.pins.empty() ? 12.0f : 52.0f; }

static f32 smooth01(f32 x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return (3 - 2 * x) * x * x;
}

// Places the disc in the free area right of the panels or menu column, with a radius of at least
// 60. A level other than List or Home returns the default Globe_Disc.
Globe_Disc globe_disc_place(Globe_Level level, f32 W, f32 H) {
    Globe_Disc d;
    if (level == Globe_Level::List) {
        // The left limit is the info panel's right edge plus 16. The 20 and the clamped width
        // repeat those in panel_layout_with, so they must change together. At 1920 x 1080 the
        // limit is 950.4, the centre x 1419.2, and the radius 0.34 * 1080 = 367.2.
        const f32 a = globe_side_panel_width(W, H).x1 + 20 + std::clamp(0.22f * W, 320.0f, 440.0f) + 16;
        d.x = (W - 32 + a) / 2;
        d.y = H / 2;
        d.r = std::max(60.0f, std::min(0.34f * H, (W - 32 - a) / 2 - 16));
    } else if (level == Globe_Level::Home) {
        const f32 e = menu_left_column(W)[1] + 24;
        d.r = std::max(60.0f, std::min(0.42f * H, (W - 32 - e) / 2 - 8));
        d.x = (W - 32 + e) / 2;
        // The disc's top sits 16 below the title and its gap, unless its bottom would then come
        // nearer than 12 to the screen's edge; in that case it moves up.
        d.y = std::min(H - 12 - d.r, globe_title_height(W, H) + globe_title_gap() + 16 + d.r);
    }
    return d;
}

// Slides between the home and list places by the eased level_t. During a dive that point is then
// drawn to the middle of the screen, arriving after 60% of the dive time.
V2 globe_disc_centre(f32 W, f32 H) {
    const Globe_Disc home = globe_disc_place(Globe_Level::Home, W, H), list = globe_disc_place(Globe_Level::List, W, H);
    const f32 s = smooth01(globe_view.level_t);
    V2 c = {home.x + s * (list.x - home.x), home.y + s * (list.y - home.y)};
    if (globe_view.dive) {
        // The lower limit of 0.1 seconds keeps a zero setting from dividing by zero.
        const f32 u = std::clamp(globe_view.dive_timer / std::max(config.globe_dive_seconds, 0.1f), 0.0f, 1.0f);
        const f32 k = smooth01(u / 0.6f);
        c = {c.x + (W / 2 - c.x) * k, c.y + (H / 2 - c.y) * k};
    }
    return c;
}

// Inverts the outline of a unit sphere: seen from distance 1 + a, its edge lies at a tangent of 1
// / sqrt((1 + a)^2 - 1), which equals r / F. Solving for a gives the line below. With H = 1080 and
// r = 367.2, q is about 4.04 and the altitude about 3.16. A tiny radius ends at the upper limit,
// 4.0.
f64 globe_altitude_for_radius(f32 H, f32 r) {
    const f64 F = (H / 2.0) / 0.36397023426620234;
    const f64 q = F / std::max<f64>(r, 1e-6);
    return std::clamp(std::sqrt(q * q + 1) - 1, 0.03, 4.0);
}

// Uses the same easing of level_t as globe_disc_centre, so that the disc's size and place change
// in step. The blend is between altitudes, not radii.
f64 globe_fit_altitude(f32 W, f32 H) {
    const f64 home = globe_altitude_for_radius(H, globe_disc_place(Globe_Level::Home, W, H).r);
    const f64 list = globe_altitude_for_radius(H, globe_disc_place(Globe_Level::List, W, H).r);
    return home + smooth01(globe_view.level_t) * (list - home);
}

// The x offset of the list panel: wholly off the left edge up to level_t 0.4, half way at 0.6 and
// in place from 0.8. Drawing and hit tests must add the same offset.
f32 globe_panel_slide(f32 W, f32 H) {
    return -(globe_side_panel_width(W, H).x1 + 8) * (1 - smooth01((globe_view.level_t - 0.4f) / 0.4f));
}

bool globe_entry_free_play(i64 e) {
    if (e < 0 || e >= (i64)scenario_list.size()) return false;
    const Scenario_Entry& s = scenario_list[(size_t)e];
    return s.custom || s.user || s.workshop_id != 0 || s.coop_id != 0;
}

// Returns scenario_list indices in display order. Tab 0 has the stock entries alone; another tab
// has the free-play ones, then -1 as a divider and the stock entries. Callers must test for the
// divider before indexing with a row.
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

std::string globe_row_sub(i64 e) {
    if (e < 0 || e >= (i64)scenario_list.size()) return {};
    const Scenario_Entry& en = scenario_list[(size_t)e];
    // The lock text takes precedence over the subtitle, and the map's size stands in only for an
    // empty subtitle.
    if (campaign_entry_locked(e)) return std::string(lang_get("globe.locked"));
    return en.subtitle.empty() ? map_size_label(en.land_km2) : en.subtitle;
}

f32 globe_row_sub_room(i64 e, f32 row_w) {
    if (e < 0 || e >= (i64)scenario_list.size()) return 0;
    // The right end of the line is kept for the lock, or for 14 pixels a stage up to 16 stages.
    // Three stages leave row_w - 24 - 58.
    const f32 dots = campaign_entry_locked(e) ? (f32)config.globe_lock_px
                                              : 14 * (f32)std::min<i64>(scenario_list[(size_t)e].stages, 16);
    return row_w - 24 - (dots + 16);
}

f32 globe_row_title_room(i64 e, f32 row_w) {
    if (e < 0 || e >= (i64)scenario_list.size()) return 0;
    return campaign_entry_locked(e) ? row_w - 32 - (f32)config.globe_lock_px : row_w - 24;
}

// An index outside the vector, which includes the usual empty vector of an unwrapped list, means
// one line.
i64 globe_fit_title_lines(const Globe_List_Fit& f, i64 i) {
    return i >= 0 && i < (i64)f.row_titles.size() ? f.row_titles[(size_t)i] : 1;
}

i64 globe_fit_sub_lines(const Globe_List_Fit& f, i64 i) {
    return i >= 0 && i < (i64)f.row_subs.size() ? f.row_subs[(size_t)i] : 1;
}

// Works out how many of n rows fit. First it tries to show all rows with long texts wrapped;
// failing that, it uses equal rows and may leave a strip for the top of the next one.
Globe_List_Fit globe_list_visible(f32 W, f32 H, i64 n) {
    Globe_List_Fit f;
    const f32 g = globe_font_growth();
    f.top = globe_view.tab == 1 ? 254.0f : 112.0f;
    f.row_h = 54 + 2 * g;
    f.pitch = f.row_h + 8;
    const f32 A = globe_side_panel_width(W, H).bottom - 10 - 22 - f.top;
    // A title or second text too long for its line wraps onto a second line,
    // its row growing by that line, when every row still fits; the titles go
    // first, as they name the places.
    const std::vector<i64> rows = globe_rows();
    // The per-row line counts are indexed by row, so they are made only when n matches the current
    // rows.
    if ((i64)rows.size() == n && n > 0) {
        const Globe_Side_Panel side = globe_side_panel_width(W, H);
        const f32 row_w = side.x1 - side.x0 - 20;
        std::vector<u8> titles((size_t)n, 1), subs((size_t)n, 1);
        i64 long_titles = 0, long_subs = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const i64 e = rows[i];
            if (e < 0) continue;
            const i64 slot = text_frame.font_slot;
            if (text_width(slot, entry_display_name(scenario_list[(size_t)e])) * 16 > globe_row_title_room(e, row_w)) {
                titles[i] = 2;
                ++long_titles;
            }
            if (text_width(slot, globe_row_sub(e)) * 16 > globe_row_sub_room(e, row_w)) {
                subs[i] = 2;
                ++long_subs;
            }
        }
        const f32 line = LINE_H + g;
        // n rows have n - 1 gaps of 8, so the last pitch gives its gap back.
        f32 total = (f32)n * f.pitch - 8;
        bool grown = false;
        // Wrapping is all or nothing: either every long title gets its second line or none does.
        // The raised total then counts against the second texts below.
        if (long_titles > 0 && total + (f32)long_titles * line <= A) {
            total += (f32)long_titles * line;
            f.row_titles = titles;
            f.title_lines = 2;
            grown = true;
        }
        if (long_subs > 0 && total + (f32)long_subs * line <= A) {
            // Filled even when only second texts wrap, because globe_row_rect_in takes a non-empty
            // row_titles as the sign that heights differ.
            f.row_titles.resize((size_t)n, 1);
            f.row_subs = subs;
            f.sub_lines = 2;
            grown = true;
        }
        if (grown) {
            f.row_subs.resize((size_t)n, 1);
            f.visible = n;
            return f;
        }
    }
    // The added 8 allows for the missing gap after the last row. With pitch 62 and A = 500, 508 /
    // 62 gives 8 rows.
    const i64 fit = (i64)std::floor((A + 8) / f.pitch);
    f.visible = std::max<i64>(fit, 1);
    if (f.visible >= n) return f;
    f32 rest = A - (f32)f.visible * f.pitch;
    // A strip under 26 pixels is too thin to use, so one row is given up for it. In the example
    // above 4 pixels remain; 7 rows are shown and rest becomes 66, which the next limit cuts to
    // 32.4 for a row height of 54.
    if (fit > 1 && rest < 26) {
        f.visible -= 1;
        rest += f.pitch;
    }
    f.leftover = std::min(std::max(rest, 0.0f), std::max(0.6f * f.row_h, 26.0f));
    return f;
}

bool globe_row_rect_in(const Globe_List_Fit& f, f32 W, f32 H, const std::vector<i64>& rows, i64 i, Globe_Box* out) {
    // The row's place within the visible window; out is left untouched when the row is outside it.
    const i64 k = i - globe_view.list_scroll;
    if (i < 0 || i >= (i64)rows.size() || k < 0 || k >= f.visible) return false;
    const Globe_Side_Panel side = globe_side_panel_width(W, H);
    const f32 o = globe_panel_slide(W, H);
    out->x0 = side.x0 + o + 10;
    out->x1 = side.x1 + o - 10;
    // Rows of their own heights (every row shown, no scroll): each below the last.
    const f32 line = LINE_H + globe_font_growth();
    auto height = [&](i64 j) {
        return f.row_h + line * (f32)(globe_fit_title_lines(f, j) - 1 + globe_fit_sub_lines(f, j) - 1);
    };
    out->y0 = f.top + f.pitch * (f32)k;
    // With differing heights the top is the sum of the rows above, not a multiple of the pitch.
    if (!f.row_titles.empty()) {
        out->y0 = f.top;
        for (i64 j = globe_view.list_scroll; j < i; ++j) out->y0 += height(j) + 8;
    }
    out->y1 = out->y0 + height(i);
    return true;
}

// Gives the strip under the last full row where the next one begins to show. The row handed back
// is an index into rows, not a scenario entry.
bool globe_list_more_rect(f32 W, f32 H, const std::vector<i64>& rows, Globe_Box* out, i64* row) {
    const Globe_List_Fit f = globe_list_visible(W, H, (i64)rows.size());
    const i64 next = globe_view.list_scroll + f.visible;
    if (!(f.leftover > 0) || next >= (i64)rows.size()) return false;
    const Globe_Side_Panel side = globe_side_panel_width(W, H);
    const f32 o = globe_panel_slide(W, H);
    *out = {side.x0 + o + 10, f.top + f.pitch * (f32)f.visible, side.x1 + o - 10, 0};
    out->y1 = out->y0 + f.leftover;
    *row = next;
    return true;
}

// Returns the scenario entry under p, unlike globe_list_more_rect. The divider and the gaps
// between rows give -1, and the first row past the window ends the search.
i64 globe_row_at(f32 W, f32 H, const std::vector<i64>& rows, V2 p) {
    const Globe_List_Fit fit = globe_list_visible(W, H, (i64)rows.size());
    for (i64 i = globe_view.list_scroll; i < (i64)rows.size(); ++i) {
        Globe_Box b;
        if (!globe_row_rect_in(fit, W, H, rows, i, &b)) break;
        if (rows[(size_t)i] < 0) continue;
        if (p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1) return rows[(size_t)i];
    }
    return -1;
}

void globe_list_clamp(f32 W, f32 H, const std::vector<i64>& rows) {
    const i64 n = (i64)rows.size(), v = globe_list_visible(W, H, n).visible;
    // The inner max keeps the upper limit at 0 when all rows fit.
    globe_view.list_scroll = std::min(std::max<i64>(globe_view.list_scroll, 0), std::max<i64>(n - v, 0));
}

void globe_list_scroll_to(f32 W, f32 H, const std::vector<i64>& rows, i64 entry) {
    const i64 v = globe_list_visible(W, H, (i64)rows.size()).visible;
    i64& s = globe_view.list_scroll;
    // The test for a non-negative entry keeps -1 from matching the divider.
    for (i64 i = 0; i < (i64)rows.size() && entry >= 0; ++i) {
        if (rows[(size_t)i] != entry) continue;
        // Scrolls by the least amount that shows the row: with 8 visible rows from 0, row 12 sets
        // the scroll to 5, showing 5 to 12.
        if (i < s) s = i;
        else if (i >= s + v) s = i - v + 1;
    }
    globe_list_clamp(W, H, rows);
}

bool globe_over_panel(f32 W, f32 H, V2 p) {
    const Globe_View& g = globe_view;
    if (g.level_t <= 0) return false;
    const Globe_Side_Panel side = globe_side_panel_width(W, H);
    const f32 o = globe_panel_slide(W, H);
    if (p.x >= side.x0 + o && p.x <= side.x1 + o && p.y >= side.y0 && p.y <= side.bottom) return true;
    if (!g.show_info || menu_selected < 0 || menu_selected >= (i64)scenario_list.size()) return false;
    const Globe_Panel_Layout l = globe_panel_layout(menu_selected, W, H);
    return p.x >= l.left && p.x <= l.right && p.y >= l.top && p.y <= l.bottom;
}

namespace {

// The layout with at most `info_max` lines of the notice or subtitle.
Globe_Panel_Layout panel_layout_with(i64 e, f32 W, f32 H, size_t info_max) {
    // Runs in two directions: y goes down from the title to the stage rows, then S goes up from
    // the bottom edge through the buttons and notes. The stage list gets what is left between
    // them.
    Globe_Panel_Layout l;
    const Scenario_Entry& s = scenario_list[(size_t)e];
    l.entry = e;
    Globe_Side_Panel side = globe_side_panel_width(W, H);
    l.left = side.x1 + 20;
    l.right = l.left + std::clamp(0.22f * W, 320.0f, 440.0f);
    l.top = std::max(globe_title_height(W, H) + globe_title_gap() + 16, 56.0f);
    f32 bottom = std::max(H - 108, 296.0f);
    // The text width leaves a margin of 16 on both sides.
    const f32 u = l.right - l.left - 32, cells = std::floor(u / 16);
    const f32 g = globe_font_growth(), L = LINE_H + g;
    l.line_h = L;
    l.cell_h = 16 + g;

    title_fit(entry_display_name(s), u, &l);
    f32 y = l.top + 16 + (l.cell_h * l.title_scale + 4) * (f32)l.title_lines.size() + 10;
    std::pair<std::string, bool> info = map_info_text(s);
    if (info.second || !s.subtitle.empty()) {
        // A notice takes the subtitle's place; the two are not shown together.
        l.info_is_notice = info.second;
        l.info_y = y;
        l.info_lines = wrapped(info.second ? std::string_view(info.first) : std::string_view(s.subtitle), cells);
        // A cut text keeps at least one line, and its last line gives up four cells for the space
        // and dots.
        if (l.info_lines.size() > info_max) {
            l.info_lines.resize(std::max<size_t>(info_max, 1));
            std::string& last = l.info_lines.back();
            last = std::string(text_trim(text_fit(last, std::max(cells - 4, 1.0f)))) + " ...";
        }
        y += (f32)l.info_lines.size() * L + 6;
    }
    if (s.land_km2 > 0) {
        l.size_y = y;
        y += 28 + g;
    }

    const Widget_Rgba RED = {0.50f, 0.26f, 0.26f, 1}, BLUE = {0.24f, 0.42f, 0.66f, 1};
    std::vector<std::pair<Menu_Act, std::pair<const char*, Widget_Rgba>>> kinds;
    // The first matching kind decides the buttons, so a user map that also has a workshop_id gets
    // the editing set.
    if (s.user) {
        kinds.push_back({Menu_Act::Edit_Map, {"menu.edit_map", {0.30f, 0.42f, 0.56f, 1}}});
        if (ws_ready()) kinds.push_back({Menu_Act::Publish, {"menu.publish", BLUE}});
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
        // Starts a new button row 44 lower when this one would cross the right margin. The first
        // button is exempt, as an overlong one would only leave an empty row above it.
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

    l.status_y = y;
    // The heading line grows with the text; where STAGES and BEST SAVED do not
    // fit side by side, BEST SAVED takes the next line.
    l.head_y = y + 30 + g;
    const i64 slot = text_frame.font_slot;
    // The 32 is the least space between the two headings, in pixels.
    const bool one_line = (text_width(slot, lang_get("menu.scenarios")) + text_width(slot, lang_get("menu.best_saved"))) * 16 + 32 <= u;
    l.best_saved_y = one_line ? l.head_y : l.head_y + L;
    const f32 stage_rows_top = l.stage_rows_top = l.best_saved_y + 32 + g;
    const f32 list_end = (f32)s.stages * 32 + stage_rows_top + 20;
    if (campaign_entry_locked(e)) l.hint_lines = wrapped(locked_hint(e), cells);
    const i64 hint = (i64)l.hint_lines.size();
    const bool finished = s.stages > 0 && mm_entry_finished(e);
    if (finished) l.note_lines = wrapped(lang_get("menu.campaign_complete"), cells);
    // One line takes 28 + g and each further line L. The max before subtracting 1 keeps an
    // unsigned zero from wrapping.
    const f32 note_h = finished ? 28.0f + g + (f32)(std::max<size_t>(l.note_lines.size(), 1) - 1) * L : 4.0f;
    const bool has_run = mm_entry_has_run(e);
    const bool modes = !sandbox_state.sandbox_on && s.map_present && (globe_entry_free_play(e) || finished);
    // The height needed to show all stages. Uncapped, the upward pass puts note_y 6 below the last
    // stage row; three stages then give floor((96 + 6 - 4) / 32) = 3. The 44 and 106 here must
    // match the steps taken from S below, or the stage count goes wrong.
    const f32 P = (f32)hint * L + list_end + 62 + note_h + (has_run ? 44.0f : 0.0f) +
                  (modes ? 106.0f : 0.0f);
    l.bottom = std::min(bottom, P);
    // The panel unrolls downward while level_t goes from 0.65 to 1, after the list panel has
    // finished sliding in.
    l.reveal_bottom = l.top + smooth_unit((globe_view.level_t - 0.65f) / 0.35f) * (l.bottom - l.top);
    f32 S = l.play_y = l.bottom - 16 - 60;
    // S is lowered in the same assignment, so each optional block sits on top of the one before
    // and an absent one takes no space.
    if (has_run) l.start_over_y = S -= 44;
    if (modes) l.mode_y = S -= 106;
    l.note_y = S - note_h;
    l.note_y -= (f32)hint * L;
    // When the panel is capped this can fall below the number of stages, and mm_stage_scroll then
    // supplies the first row and the row count.
    const i64 fit = std::max<i64>((i64)std::floor((l.note_y - 4 - stage_rows_top) / 32), 0);
    const Stage_Scroll sc = mm_stage_scroll(e, s.stages, fit);
    l.first_stage = sc.first;
    l.visible_stages = sc.rows;
    l.stage_fit = fit;
    return l;
}

}  // namespace

Globe_Panel_Layout globe_panel_layout(i64 e, f32 W, f32 H) {
    if (e < 0 || e >= (i64)scenario_list.size()) return {};
    // The stage list keeps two rows (one for a single stage) under a long
    // notice or subtitle at a large text size: the text gives up its last
    // lines first.
    Globe_Panel_Layout l = panel_layout_with(e, W, H, 64);
    const i64 want = std::min<i64>(scenario_list[(size_t)e].stages, 2);
    // Each pass lays out the whole panel again, because the text's height shifts everything under
    // it. It stops at one line even if the stages still lack room.
    for (size_t n = l.info_lines.size(); n > 1 && l.stage_fit < want; --n) l = panel_layout_with(e, W, H, n - 1);
    return l;
}

// Both outputs are written only when the info panel is open, a valid entry is selected and the
// level has begun to change from 0.
bool globe_info_layout(f32 W, f32 H, Globe_Panel_Layout* layout, Scroll_List* box) {
    const Globe_View& g = globe_view;
    const i64 e = menu_selected;
    if (!g.show_info || e < 0 || e >= (i64)scenario_list.size() || g.level_t <= 0) return false;
    *layout = globe_panel_layout(e, W, H);
    box->left = layout->left + 6;
    box->right = layout->right - 6;
    box->top = layout->stage_rows_top;
    box->first = layout->first_stage;
    box->visible = layout->visible_stages;
    box->total = scenario_list[(size_t)e].stages;
    return true;
}

// Returns the stage index under p, or -1. With any set, stages whose unlock state is 0 count too,
// but a locked campaign gives -1 either way.
i64 globe_stage_at(f32 W, f32 H, V2 p, bool any) {
    const Globe_View& g = globe_view;
    const i64 e = menu_selected;
    if (!g.show_info || e < 0 || e >= (i64)scenario_list.size() || g.level_t <= 0 || campaign_entry_locked(e)) return -1;
    const Globe_Panel_Layout l = globe_panel_layout(e, W, H);
    // When some stages are scrolled out of view, the rows' hit area ends 10 pixels further left.
    const bool all = l.visible_stages >= scenario_list[(size_t)e].stages;
    for (i64 r = 0; r < l.visible_stages; ++r) {
        const i64 st = l.first_stage + r;
        const f32 y = l.stage_rows_top + 32 * (f32)r;
        if (!any && stage_unlock_state(e, st) == 0) continue;
        // Rows the unrolling panel has not fully uncovered cannot be hit.
        if (l.reveal_bottom < y + 24) continue;
        if (p.x >= l.left + 6 && p.x <= (all ? l.right - 6 : l.right - 16) && p.y >= y - 6 && p.y <= y + 24) return st;
    }
    return -1;
}

// Centres the box on centre_x but keeps it between the left margin and the version text. With W =
// 1000, version_w = 100, text_w = 300 and centre_x = 800, right is 852 and x moves from 650 to
// 552.
Globe_Box globe_notice_box(f32 W, f32 centre_x, f32 text_w, f32 version_w) {
    const f32 left = 32, right = W - 32 - version_w - 16;
    const f32 w = std::max(std::min(text_w, right - left), 0.0f);
    // The upper limit is raised to left where needed, as std::clamp requires its limits in order.
    const f32 x = std::clamp(centre_x - w / 2, left, std::max(right - w, left));
    return {x, 28, x + w, 44};
}

// With draw false it only counts the wrapped lines, so a caller can learn the hint's height first.
i64 globe_custom_hint_draw(f32 W, f32 H, f32 x_offset, bool draw) {
    Globe_Side_Panel side = globe_side_panel_width(W, H);
    std::array<std::string_view, 64> lines;
    i64 n = 0;
    wrap_to_lines(lang_get("globe.custom_empty"), std::floor((side.x1 - side.x0 - 28) / 16), lines, &n);
    const f32 mid = (side.x0 + side.x1) / 2 + x_offset;
    for (i64 i = 0; i < n && draw; ++i)
        print_at(mid - text_width(text_frame.font_slot, lines[(size_t)i]) * 8, 216 + LINE_H * (f32)i, lines[(size_t)i], 200,
                 215, 228);
    return n;
}
