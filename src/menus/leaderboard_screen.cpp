/*
 * Lays out, draws and handles input for the leaderboard, all from the shared lb_screen state. Each
 * frame runs the fetch step, rebuilds the widget list, draws the rows and the player's place, then
 * puts the picker over them if it is open. A click rebuilds the widget list from the current state
 * before it is tested, and lb_view_act carries out the screen's widget actions, asking for a
 * refresh after those that change what is listed. An open picker takes all input first, so the
 * widgets below it get none.
 */
#include "menus/leaderboard_screen.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "lang/glyphs.h"
#include "lang/lang.h"
#include "menus/credits.h"
#include "menus/main_menu.h"
#include "menus/widgets.h"
#include "online/leaderboard.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "state/money_text.h"
#include "state/player_settings.h"
#include "state/window_shell.h"
#include "steam/steam.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

namespace {

constexpr Widget_Rgba TAB_COLOR{0.26f, 0.40f, 0.58f, 1};
constexpr Widget_Rgba ARROW_COLOR{0.24f, 0.26f, 0.30f, 1};
constexpr Widget_Rgba BACK_COLOR{0.30f, 0.55f, 0.45f, 1};

// Worked out again from the current UI size at each call and never kept, so drawing and input
// follow a resize without further work.
Lb_Geometry geometry() {
    V2 ui = ui_size();
    return lb_geometry(ui.x, ui.y);
}

// The longest i64 takes 19 digits, 6 commas and a sign, so 32 bytes hold any value. The result is
// copied into a string because the buffer ends with the call.
std::string with_commas(i64 v) {
    char buf[32];
    return std::string(commas_into(buf, v));
}

// Three equal widgets with 12 between, from x0 to x1.
void three(f32 x0, f32 x1, f32 y, const Menu_Act (&acts)[3], const std::string_view (&keys)[3], i64 on) {
    // From 100 to 1024 this gives w = 300: the widgets start at 100, 412 and 724, and the last
    // ends exactly at x1.
    f32 w = (x1 - x0 - 24) / 3;
    for (int i = 0; i < 3; i++) {
        f32 a = x0 + (f32)i * (w + 12);
        w_choice(a, y, a + w, y + 36, acts[i], lang_get(keys[i]), i == on, TAB_COLOR);
    }
}

// From a height of 784 up the button stays at 692, which is 40 below the place line's box; a
// shorter window keeps it 92 from the bottom instead.
f32 back_y() { return std::min(ui_size().y - 92, 692.0f); }

void print_right(f32 x, f32 y, std::string_view s, u8 r, u8 g, u8 b) { print_at(x - label_width(s), y, s, r, g, b); }
void print_centre(f32 x, f32 y, std::string_view s, u8 r, u8 g, u8 b) {
    print_at(x - label_width(s) / 2, y, s, r, g, b);
}
// The longest part of s that fits `width` UI units.
std::string_view fit(std::string_view s, f32 width) { return text_fit(s, std::max(width, 0.0f) / 16); }

// The fill is pushed second and 2 units smaller on each side, so what stays visible of the first
// rectangle is the border.
void inset_box(f32 x0, f32 y0, f32 x1, f32 y1, u32 border, u32 fill) {
    push_ui_rect(x0, y0, x1, y1, border);
    push_ui_rect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, fill);
}

// A found list is not enough: while a refresh is pending the rows still belong to the former
// choice, so the player's mark must not be drawn on them.
bool rows_ready() {
    const Lb_State& s = lb_screen;
    return steam_is_up() && !s.refresh && s.list_state == RANK_FOUND;
}

// The screen's own rectangles, under the widgets.
void draw_under() {
    const Lb_State& s = lb_screen;
    Lb_Geometry g = geometry();
    // The strip behind the date, or behind the stage number on the campaigns tab. It leaves 4
    // units to the 44-wide arrows beside it: the left arrow ends at x0 + 44 and the strip starts
    // at x0 + 48.
    if (s.tab == 1) push_ui_rect(g.x0 + 48, 150, g.x1 - 48, 186, 0xff261f1cu);
    else push_ui_rect(g.x0 + 0.62f * g.w + 64, 150, g.x1 - 48, 186, 0xff261f1cu);
    push_ui_rect(g.x0, 320, g.x1, 322, 0xff52423du);
    inset_box(g.x0 - 6, 614, g.x1 + 6, 652, 0xff453833u, 0xff241c1au);
    // s.me is compared only once the player's own entry is found. The mark is 26 high on a pitch
    // of 28: row 0 covers 321 to 347 and row 1 349 to 375.
    if (rows_ready() && s.me_state == RANK_FOUND)
        for (size_t i = 0; i < s.rows.size(); i++)
            if (s.rows[i].user == s.me) push_ui_rect(g.x0, 326 + 28 * (f32)i - 5, g.x1, 326 + 28 * (f32)i + 21, 0xff3d5229u);
}

// The body's message, word-wrapped to the content width (at most 10 lines).
void body_message(const Lb_Geometry& g, std::string_view text) {
    // The wrap width is counted in steps of 16 UI units, as in fit, so a content width of 800
    // gives 50.
    std::vector<std::string_view> lines = credit_wrap(g.w / 16, text);
    for (size_t i = 0; i < lines.size() && i < 10; i++) print_at(g.x0, 326 + 28 * (f32)i, lines[i], 224, 228, 236);
}

// A key from lb_body_key takes the place of all the rows. With no key and no found list the body
// stays blank.
void draw_body(const Lb_Geometry& g) {
    const Lb_State& s = lb_screen;
    std::string_view key = lb_body_key();
    if (!key.empty()) return body_message(g, lang_get(key));
    if (s.list_state != RANK_FOUND) return;
    for (size_t i = 0; i < s.rows.size(); i++) {
        const Lb_Row& row = s.rows[i];
        f32 y = 326 + 28 * (f32)i;
        bool mine = row.user == s.me;
        u8 r = mine ? 150 : 224, gr = mine ? 240 : 228, b = mine ? 170 : 236;
        std::string rank = with_commas(row.rank), score = with_commas(row.score);
        print_right(g.x0 + 112, y, lang_fill("leaderboard.rank", {{"rank", rank}}), r, gr, b);
        std::string name = steam_persona_name(row.user);
        // The name is asked for again in each frame, so the dots give way as soon as a usable name
        // comes back. The dots skip the code page conversion, which only a real name needs.
        if (name.empty() || name == "[unknown]") name = "...";
        else name = cp_from_utf8_in(lang_table.codepage, name);
        // The name gets what the score leaves over, less a gap of 16. With g.w = 900 and a score
        // 100 wide that is 900 - 100 - 16 - 144 = 640 units. A negative room is raised to 0 in
        // fit.
        f32 room = g.x1 - label_width(score) - 16 - (g.x0 + 144);
        print_at(g.x0 + 144, y, fit(name, room), r, gr, b);
        print_right(g.x1, y, score, r, gr, b);
    }
}

// The picker lies over everything: its own rectangle batch (a buffer takes
// one upload a frame) and text layer 1, drawn after the screen's text.
Rect_Batch picker_batch;

// Paints in push order: box, search field, row marks, scroll bar. `rows` has to be the list
// picker_texts was given in the same frame, or the marks would sit behind the wrong names.
void picker_rects(const Lb_Geometry& g, const std::vector<i64>& rows, Ui_Rect_List* list) {
    const Lb_State& s = lb_screen;
    const f32 bottom = 248 + 28 * (f32)g.rows;
    auto box = [list](f32 x0, f32 y0, f32 x1, f32 y1, u32 border, u32 fill) {
        push_rect(list, x0, y0, x1, y1, border);
        push_rect(list, x0 + 2, y0 + 2, x1 - 2, y1 - 2, fill);
    };
    box(g.x0, 190, g.x1, bottom, 0xffd68a57u, 0xff1f1714u);
    box(g.x0 + 10, 200, g.x1 - 10, 232, 0xffd68a57u, 0xff17120fu);
    // i is the place on screen and `at` the index into the filtered rows. A list shorter than the
    // box ends the loop early and leaves the rest empty.
    for (i64 i = 0; i < g.rows; i++) {
        i64 at = s.picker_scroll + i;
        if (at >= (i64)rows.size()) break;
        f32 y = 242 + 28 * (f32)i;
        // The selection's colour wins when the selected row is also the scenario now shown.
        if (at == s.picker_sel) push_rect(list, g.x0 + 4, y, g.x1 - 4, y + 28, 0xff8a5738u);
        else if (rows[(size_t)at] == lb_scenario_shown()) push_rect(list, g.x0 + 4, y, g.x1 - 4, y + 28, 0xff3d5229u);
    }
    // The bar appears only when rows are hidden. With 40 rows, 10 visible and picker_scroll 15: h
    // = 280, the thumb is 280 * 10 / 40 = 70 high, and its top is 242 + 210 * 15 / 30 = 347. Very
    // long lists keep a thumb of 8.
    if ((i64)rows.size() > g.rows) {
        const f32 top = 242, h = 28 * (f32)g.rows, tx = g.x1 - 6 - 3;
        push_rect(list, tx, top, tx + 3, top + h, 0xff362b29u);
        f32 th = std::max(8.0f, h * (f32)g.rows / (f32)rows.size());
        f32 ty = top + (h - th) * (f32)s.picker_scroll / (f32)std::max<i64>((i64)rows.size() - g.rows, 1);
        push_rect(list, tx, ty, tx + 3, ty + th, 0xff857066u);
    }
}

void picker_texts(const Lb_Geometry& g, const std::vector<i64>& rows) {
    const Lb_State& s = lb_screen;
    text_layer(1);
    if (s.search.empty()) {
        std::string_view hint = lang_get("leaderboard.search_hint");
        print_at(g.x0 + 20, 208, hint, 110, 114, 124);
        print_at(g.x0 + 20 + label_width(hint), 208, "_", 225, 230, 238);
    } else {
        print_at(g.x0 + 20, 208, s.search + "_", 225, 230, 238);
    }
    for (i64 i = 0; i < g.rows; i++) {
        i64 at = s.picker_scroll + i;
        if (at >= (i64)rows.size()) break;
        // Two indices in a chain: `at` counts the filtered rows, and the value stored there is the
        // index into scenario_list.
        std::string name = entry_display_name(scenario_list[(size_t)rows[(size_t)at]]);
        print_at(g.x0 + 14, 242 + 28 * (f32)i + 6, fit(name, g.w - 28), 225, 230, 238);
    }
    if (rows.empty()) print_at(g.x0 + 14, 248, lang_get("leaderboard.no_match"), 150, 156, 170);
    text_layer(0);
}

// The search is cleared before the rows are asked for, since they depend on it. The selection
// starts on the scenario shown, else on the first row, or at -1 when there are no rows.
void picker_open() {
    Lb_State& s = lb_screen;
    s.picker_open = true;
    s.search.clear();
    std::vector<i64> rows = lb_drop_rows();
    auto it = std::find(rows.begin(), rows.end(), lb_scenario_shown());
    s.picker_sel = it != rows.end() ? (i64)(it - rows.begin()) : (rows.empty() ? -1 : 0);
    s.picker_scroll = 0;
    lb_scroll_clamp(geometry().rows);
}

// A row outside the list, such as the -1 of an empty list, is ignored without a sound and leaves
// the picker as it was.
void picker_choose(i64 row) {
    std::vector<i64> rows = lb_drop_rows();
    if (row < 0 || row >= (i64)rows.size()) return;
    sfx_click();
    campaign_select(rows[(size_t)row]);
    lb_screen.picker_open = false;
}

void picker_event(const App_Event* ev) {
    Lb_State& s = lb_screen;
    Lb_Geometry g = geometry();
    // Counted before the event is applied. That suits the arrows and the wheel, which leave the
    // search alone; typing a character asks for the rows again after its change.
    i64 n = (i64)lb_drop_rows().size();
    switch (ev->type) {
        case App_Event_Type::Key_Down:
            if (ev->key_code == APP_KEY_ESCAPE) s.picker_open = false;
            else if (ev->key_code == APP_KEY_ENTER || ev->key_code == APP_KEY_KP_ENTER) picker_choose(s.picker_sel);
            else if (ev->key_code == APP_KEY_BACKSPACE) {
                // Dropping one byte drops one whole character, because the Char case lets in
                // nothing but ASCII.
                if (!s.search.empty()) s.search.pop_back();
                lb_reset_selection(g.rows);
            } else if (ev->key_code == APP_KEY_DOWN || ev->key_code == APP_KEY_UP) {
                // With nothing selected, Down starts at the top and Up at the bottom.
                const bool down = ev->key_code == APP_KEY_DOWN;
                // The selection stops at the ends and doesn't wrap: with n = 5, Down at 4 stays at
                // 4.
                if (n > 0 && s.picker_sel < 0) s.picker_sel = down ? 0 : n - 1;
                else if (n > 0) s.picker_sel = std::clamp<i64>(s.picker_sel + (down ? 1 : -1), 0, n - 1);
                lb_scroll_clamp(g.rows);
            }
            return;
        case App_Event_Type::Char:
            if (ev->char_code >= 32 && ev->char_code <= 126 && s.search.size() < LB_SEARCH_MAX) {
                s.search.push_back((char)ev->char_code);
                s.picker_scroll = 0;
                s.picker_sel = lb_drop_rows().empty() ? -1 : 0;
            }
            return;
        case App_Event_Type::Mouse_Scroll:
            // One row a notch: a touchpad's fractions of a notch scroll too.
            s.picker_scroll += ev->scroll_y > 0 ? -1 : ev->scroll_y < 0 ? 1 : 0;
            // With n = 30 and 10 visible rows the offset runs from 0 to 20. The inner max keeps
            // the upper bound at 0 for short lists, as std::clamp needs bounds in order.
            s.picker_scroll = std::clamp<i64>(s.picker_scroll, 0, std::max<i64>(n - g.rows, 0));
            return;
        case App_Event_Type::Mouse_Move: {
            i64 at = lb_row_at(g, ev->mouse_x, ev->mouse_y);
            // Off the rows the last selection stays, so Enter can still choose it.
            if (at >= 0) s.picker_sel = at;
            return;
        }
        case App_Event_Type::Mouse_Down:
            // Any button closes the picker, but only a left press on a row chooses; elsewhere the
            // row is negative and picker_choose ignores it.
            if (ev->mouse_button == App_Mouse_Button::Left) picker_choose(lb_row_at(g, ev->mouse_x, ev->mouse_y));
            s.picker_open = false;
            return;
        default: return;
    }
}

}  // namespace

void layout_leaderboard_for() {
    const Lb_State& s = lb_screen;
    Lb_Geometry g = geometry();
    const f32 x0 = g.x0, x1 = g.x1, w = g.w, mid = x0 + 0.62f * w;
    widgets_clear();
    f32 half = (x1 - x0 - 12) / 2;
    w_choice(x0, 100, x0 + half, 136, Menu_Act::Board_Campaigns, lang_get("leaderboard.tab_campaigns"), s.tab == 0,
             TAB_COLOR);
    w_choice(x1 - half, 100, x1, 136, Menu_Act::Board_Daily, lang_get("leaderboard.tab_daily"), s.tab == 1, TAB_COLOR);
    if (s.tab == 1) {
        // Both tabs use the same two actions here; lb_view_act looks at the tab to decide whether
        // they step the day or the scenario.
        w_button(x0, 150, 44, 36, Menu_Act::Board_Prev, "<", ARROW_COLOR);
        w_button(x1 - 44, 150, 44, 36, Menu_Act::Board_Next, ">", ARROW_COLOR);
    } else {
        w_button(x0, 150, 44, 36, Menu_Act::Board_Prev, "<", ARROW_COLOR);
        w_button(mid - 44, 150, 44, 36, Menu_Act::Board_Next, ">", ARROW_COLOR);
        // The label is empty because lb_screen_frame prints the scenario's name over this button,
        // cut to fit and with a "v" beside it.
        w_button(x0 + 48, 150, mid - 48 - (x0 + 48), 36, Menu_Act::Board_Map_List, "", ARROW_COLOR);
        w_button(mid + 16, 150, 44, 36, Menu_Act::Board_Stage_Prev, "<", ARROW_COLOR);
        w_button(x1 - 44, 150, 44, 36, Menu_Act::Board_Stage_Next, ">", ARROW_COLOR);
        // The actions and labels must stand in the order of Run_Mode's values, since s.mode is
        // used as the index of the lit widget.
        three(x0, x1, 196, {Menu_Act::Board_Mode_Normal, Menu_Act::Board_Mode_Hardcore, Menu_Act::Board_Mode_Ultra},
              {run_mode_label_key(Run_Mode::Normal), run_mode_label_key(Run_Mode::Hardcore),
               run_mode_label_key(Run_Mode::Ultra)},
              (i64)s.mode);
    }
    // The order has to match the numbers lb_view_act stores in s.scope: 0, 1 and 2.
    three(x0, x1, 242, {Menu_Act::Board_Top, Menu_Act::Board_Around, Menu_Act::Board_Friends},
          {"leaderboard.top", "leaderboard.around", "leaderboard.friends"}, s.scope);
    std::string_view back = lang_get("credits.back");
    w_button(x0, back_y(), std::max(170.0f, label_width(back) + 32), 36, Menu_Act::Board_Back, back, BACK_COLOR);
}

// The checks run in order of weight: no Steam, then a pending refresh, which hides a place that
// belongs to the former board, then the state of the player's own entry. Any other state gives an
// empty text.
std::string lb_place_text() {
    const Lb_State& s = lb_screen;
    if (!steam_is_up()) return "-";
    if (s.refresh || s.me_state == RANK_FINDING) return std::string(lang_get("leaderboard.loading"));
    if (s.me_state == RANK_FOUND) {
        std::string rank = with_commas(s.me_rank), total = with_commas(s.entry_count), n = with_commas(s.me_score);
        return std::string(lang_fill("leaderboard.place", {{"rank", rank}, {"total", total}, {"n", n}}));
    }
    if (s.me_state == RANK_NO_ENTRY) return std::string(lang_get("leaderboard.me_none"));
    if (s.me_state == RANK_FAILED) return std::string(lang_get("leaderboard.failed"));
    return {};
}

void lb_screen_frame() {
    lb_frame_fetch();
    if (!app_mouse_shown()) app_show_mouse(true);
    // Placed after the fetch step, so fetching goes on while there is nothing to draw to.
    if (!gpu_valid()) return;
    const Lb_State& s = lb_screen;
    Crt_Params crt = screen_pass_begin();
    V2 ui = ui_size();
    Lb_Geometry g = geometry();
    menu_text_begin();
    layout_leaderboard_for();
    widgets_flush_backs(0xff140f0du, draw_under);
    text_layer(0);
    widgets_draw_labels();
    print_centre(ui.x / 2, 48, lang_get("leaderboard.title"), 120, 230, 140);
    if (s.tab == 1) {
        // The day number packs the date in decimal digits: the last two are the day, the two
        // before them the month, and the rest the year.
        i64 day = lb_day(s.day_offset);
        char date[32];  // room for any day number, not only a real date
        snprintf(date, sizeof date, "%04lld-%02lld-%02lld", (long long)(day / 10000), (long long)(day / 100 % 100),
                 (long long)(day % 100));
        std::string_view key = s.day_offset == 1 ? "leaderboard.yesterday" : "leaderboard.today";
        print_centre((g.x0 + g.x1) / 2, 160, lang_fill(key, {{"date", date}}), 224, 228, 236);
    } else {
        const f32 mid = g.x0 + 0.62f * g.w;
        i64 e = lb_scenario_shown();
        if (e >= 0) {
            // A strip 400 wide leaves 360 for the name. Centred 8 to the left, it covers at most
            // 12 to 372, clear of the "v" at 376.
            f32 room = mid - 48 - (g.x0 + 48) - 40;
            std::string name = entry_display_name(scenario_list[(size_t)e]);
            print_centre((g.x0 + 48 + mid - 48) / 2 - 8, 160, fit(name, room), 224, 228, 236);
            print_at(mid - 48 - 24, 160, "v", 150, 156, 170);
            // s.stage counts from 0 and may exceed what this scenario has, so it is held to range
            // for display only: a stored 7 with 5 stages shows as 5. With no stages it shows 1.
            i64 stage = std::clamp<i64>(s.stage, 0, std::max<i64>(lb_stages_shown() - 1, 0)) + 1;
            print_centre((mid + 64 + g.x1 - 48) / 2, 160, lang_fill("leaderboard.level", {{"n", with_commas(stage)}}),
                         224, 228, 236);
        }
    }
    print_right(g.x0 + 112, 298, lang_get("leaderboard.col_rank"), 150, 156, 170);
    print_at(g.x0 + 144, 298, lang_get("leaderboard.col_player"), 150, 156, 170);
    print_right(g.x1, 298, lang_get("leaderboard.col_saved"), 150, 156, 170);
    draw_body(g);
    std::string_view mine = lang_get("leaderboard.your_place");
    print_at(g.x0, 622, mine, 150, 240, 170);
    std::string place = lb_place_text();
    print_right(g.x1, 622, fit(place, g.w - label_width(mine) - 16), 150, 240, 170);
    print_at(g.x0, ui.y - 44, lang_get("credits.esc_back"), 150, 150, 156);
    // Fetched once and handed to both picker functions, so names and marks come from one list.
    std::vector<i64> rows;
    if (s.picker_open) {
        rows = lb_drop_rows();
        picker_texts(g, rows);
    }
    // The picker's text has to be queued before this call, while its rectangles go out after it so
    // that they cover the page's text.
    text_draw();
    if (s.picker_open) {
        Ui_Rect_List list;
        picker_rects(g, rows, &list);
        rect_batch_upload(&picker_batch, list);
        ui_layer_flush(picker_batch, 1, ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(),
                                                   player_settings.ui_scale));
    }
    crt_pass_end(crt);
    commit();
}

// The picker is asked first, so Escape closes only the picker and a second Escape closes the
// screen.
void lb_event(const App_Event* ev) {
    Lb_State& s = lb_screen;
    if (s.picker_open) return picker_event(ev);
    if (ev->type == App_Event_Type::Key_Down && ev->key_code == APP_KEY_ESCAPE) {
        s.open = false;
    } else if (ev->type == App_Event_Type::Mouse_Down && ev->mouse_button == App_Mouse_Button::Left) {
        layout_leaderboard_for();
        widget_click({ev->mouse_x, ev->mouse_y});
    }
}

// A case that breaks goes on to the refresh at the end; one that returns, such as Back or opening
// the picker, changes nothing the board depends on.
void lb_view_act(Menu_Act act) {
    Lb_State& s = lb_screen;
    switch (act) {
        case Menu_Act::Board_Back:
            s.open = false;
            s.picker_open = false;
            return;
        case Menu_Act::Board_Map_List: return picker_open();
        case Menu_Act::Board_Campaigns: s.tab = 0; break;
        case Menu_Act::Board_Daily: s.tab = 1; break;
        case Menu_Act::Board_Prev:
        case Menu_Act::Board_Next:
            // The daily tab knows two days: Prev means yesterday and Next today, so pressing Prev
            // again changes nothing.
            if (s.tab == 1) s.day_offset = act == Menu_Act::Board_Prev ? 1 : 0;
            else lb_scenario_step(act == Menu_Act::Board_Prev ? -1 : 1);
            break;
        case Menu_Act::Board_Stage_Prev:
        case Menu_Act::Board_Stage_Next:
        {
            // From the stage shown (held to the scenario), round its stages.
            i64 n = lb_stages_shown();
            // A stored stage of 7 with 5 stages counts as 4, so Prev leads to 3 and not to 6. With
            // n = 0 the clamp is skipped, as its bounds would be reversed.
            i64 at = n > 0 ? std::clamp<i64>(s.stage, 0, n - 1) : s.stage;
            s.stage = lb_stage_step(at, n, act == Menu_Act::Board_Stage_Prev ? -1 : 1);
            break;
        }
        case Menu_Act::Board_Mode_Normal: s.mode = Run_Mode::Normal; break;
        case Menu_Act::Board_Mode_Hardcore: s.mode = Run_Mode::Hardcore; break;
        case Menu_Act::Board_Mode_Ultra: s.mode = Run_Mode::Ultra; break;
        case Menu_Act::Board_Top: s.scope = 0; break;
        case Menu_Act::Board_Around: s.scope = 1; break;
        case Menu_Act::Board_Friends: s.scope = 2; break;
        default: return;
    }
    lb_refresh(clock_steady_ns());
}
