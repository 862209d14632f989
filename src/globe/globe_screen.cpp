/*
 * Turns window events into changes of the home globe's state, and advances and draws that state
 * once per frame. Nearly everything passes through globe_view: the event handlers set the level,
 * tab, drag and view angles, and globe_frame then updates the view before drawing from it. The
 * selection itself is menu_selected, an index into scenario_list that must be checked with
 * valid_entry before use. globe_enter has to set up the screen before frames and events make
 * sense, as it resets the motion, places the camera and builds the pins and rows.
 */
#include "globe/globe_screen.h"
#include "globe/sandbox.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "coop/coop_lobby.h"
#include "core/game_status.h"
#include "editor/editor_state.h"
#include "globe/globe_draw.h"
#include "globe/globe_file.h"
#include "globe/globe_layout.h"
#include "globe/globe_menu_draw.h"
#include "globe/globe_pins.h"
#include "menus/globe_widgets.h"
#include "menus/main_menu.h"
#include "menus/menu_actions.h"
#include "menus/scroll_list.h"
#include "menus/settings_screen.h"
#include "menus/widgets.h"
#include "menus/workshop_browser.h"
#include "mods/mods.h"
#include "platform/app.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "state/player_settings.h"
#include "state/sandbox.h"
#include "state/screen_requests.h"
#include "state/window_shell.h"

namespace {

// Guards each use of menu_selected as an index: it may be negative, or past the end once the list
// has shrunk.
bool valid_entry(i64 e) { return e >= 0 && e < (i64)scenario_list.size(); }

// Clears the drag totals along with the turn and the spin, so a new drag sums its movement from
// zero.
void stop_motion() {
    Globe_View& g = globe_view;
    g.turn_active = false;
    g.spin[0] = g.spin[1] = 0;
    g.drag_total[0] = g.drag_total[1] = 0;
}

// The wheel steps list_scroll without checking a bound and relies on the clamp here, which needs
// the freshly built rows.
void refresh_rows() {
    const V2 ui = ui_size();
    globe_view.rows = globe_rows();
    globe_list_clamp(ui.x, ui.y, globe_view.rows);
}

// The stage list's first row follows the mouse y on its scroll bar.
void stage_scroll_follow(Scroll_List box, f32 y) {
    // box is a copy, so the new first row has to be written back to main_menu to last.
    scroll_bar_drag(&box, y);
    main_menu.stage_top = box.first;
}

void start_drag(V2 p, i32 button) {
    Globe_View& g = globe_view;
    g.drag_active = true;
    // A middle-button drag counts as moved from the start, so releasing it is not taken for a
    // click on a pin or the globe.
    g.drag_moved = button == 2;
    g.drag_start[0] = p.x;
    g.drag_start[1] = p.y;
    g.drag_button = button;
    stop_motion();
}

// Tests what lies under the mouse from the top down: widgets, list rows, the "more" row, the stage
// scroll bar, the stages, then the panels. Only a press that none of them takes reaches the globe,
// so the order decides who wins where areas overlap.
void mouse_down(const App_Event* ev) {
    Globe_View& g = globe_view;
    const V2 p = {ev->mouse_x, ev->mouse_y};
    g.mouse[0] = p.x;
    g.mouse[1] = p.y;
    const V2 ui = ui_size();
    // This comes before the panel tests, so a middle drag can begin over a panel as well.
    if (ev->mouse_button == App_Mouse_Button::Middle && !g.drag_active) return start_drag(p, 2);
    if (g.drag_active || ev->mouse_button != App_Mouse_Button::Left) return;
    globe_menu_widgets(false);
    for (const Widget& w : widgets) {
        if (w.disabled || p.x < w.x0 || p.x > w.x1 || p.y < w.y0 || p.y > w.y1) continue;
        sfx_click();
        activate_widget(w.act);
        // Leaves the loop straight after the action, before anything the action changed in widgets
        // could be read through w.
        return;
    }
    g.rows = globe_rows();
    // Rows take clicks only once the list level has begun to show.
    const i64 row_entry = g.level_t > 0 ? globe_row_at(ui.x, ui.y, g.rows, p) : -1;
    if (row_entry >= 0) {
        sfx_play(Sfx::Worldmap_Select);
        globe_focus_entry(row_entry);
        return;
    }
    Globe_Box more;
    i64 more_row;
    if (g.level_t > 0 && globe_list_more_rect(ui.x, ui.y, g.rows, &more, &more_row) && p.x >= more.x0 &&
        p.x <= more.x1 && p.y >= more.y0 && p.y <= more.y1) {
        sfx_click();
        g.list_scroll += 1;
        globe_list_clamp(ui.x, ui.y, g.rows);
        return;
    }
    Globe_Panel_Layout info;
    Scroll_List box;
    // Past reveal_bottom the panel does not take the press, even where the bar's box extends
    // further down.
    if (globe_info_layout(ui.x, ui.y, &info, &box) && scroll_bar_hit(box, p) && p.y <= info.reveal_bottom) {
        g.stage_bar_drag = true;
        stage_scroll_follow(box, p.y);
        return;
    }
    const i64 stage = globe_stage_at(ui.x, ui.y, p, true);
    if (stage >= 0) {
        sfx_click();
        mm_start_selected(stage);
        return;
    }
    // A press on a bare part of a panel ends here; otherwise it would start a drag and, on
    // release, set off a cloud behind the panel.
    if (globe_over_panel(ui.x, ui.y, p)) return;
    start_drag(p, 0);
}

void mouse_up(const App_Event* ev) {
    Globe_View& g = globe_view;
    const i32 button = ev->mouse_button == App_Mouse_Button::Left ? 0 : ev->mouse_button == App_Mouse_Button::Middle ? 2 : 1;
    if (button == 0) g.stage_bar_drag = false;
    // Only the button that started the drag can end it; releasing another one meanwhile changes
    // nothing.
    if (!g.drag_active || button != g.drag_button) return;
    g.drag_active = false;
    if (button != 0 || g.drag_moved) return;
    // The spin is cleared first so that the zero-second update carries no leftover motion, and
    // hover_pin is read only after that update.
    g.spin[0] = g.spin[1] = 0;
    globe_view_update(0);
    // hover_pin is an index into pins, which globe_build_pins can refill with fewer entries, hence
    // the range check.
    if (g.hover_pin >= 0 && g.hover_pin < (i64)g.pins.size()) {
        sfx_play(Sfx::Worldmap_Select);
        globe_focus_entry(g.pins[(size_t)g.hover_pin].entry);
        globe_go_level(Globe_Level::List);
        return;
    }
    // A click off the pins closes the detail panel even when the ray misses the globe; the sound
    // needs a hit.
    g.show_info = false;
    if (globe_nuke_at(globe_camera(), ev->mouse_x, ev->mouse_y)) sfx_play_nuke();
}

void mouse_move(const App_Event* ev) {
    Globe_View& g = globe_view;
    const f32 x = ev->mouse_x, y = ev->mouse_y;
    if (g.drag_active) {
        // Measured from the press point in a straight line: an offset of (3, 4) is exactly 5 and
        // still a click, (4, 4) is not. Once set, the flag stays set even if the mouse returns.
        if (std::hypot(x - g.drag_start[0], y - g.drag_start[1]) > 5) g.drag_moved = true;
        // The first move after entering has no last position to go from.
        if (g.mouse[0] > -1e5f) {
            const f32 dx = x - g.mouse[0], dy = y - g.mouse[1];
            globe_pan(globe_camera(), &g.view_lon, &g.view_lat, g.altitude, dx, dy);
            g.drag_total[0] += dx;
            g.drag_total[1] += dy;
        }
    }
    g.mouse[0] = x;
    g.mouse[1] = y;
    if (!g.stage_bar_drag) return;
    // The release may happen where no mouse-up event arrives, so the bar drag also ends when a
    // move reports the left button up.
    if (!(ev->modifiers & APP_MOD_LMB)) {
        g.stage_bar_drag = false;
        return;
    }
    const V2 ui = ui_size();
    Globe_Panel_Layout info;
    Scroll_List box;
    if (globe_info_layout(ui.x, ui.y, &info, &box)) stage_scroll_follow(box, y);
}

void wheel(const App_Event* ev) {
    Globe_View& g = globe_view;
    if (ev->scroll_y == 0) return;
    const V2 ui = ui_size();
    const V2 p = {ev->mouse_x, ev->mouse_y};
    g.mouse[0] = p.x;
    g.mouse[1] = p.y;
    Globe_Panel_Layout info;
    Scroll_List box;
    if (globe_info_layout(ui.x, ui.y, &info, &box) && scroll_list_hit(box, p)) {
        // One row per event, whatever the scroll amount. With 12 stages and 5 visible, the first
        // row stays within 0 to 7.
        main_menu.stage_top = std::clamp<i64>(main_menu.stage_top + (ev->scroll_y > 0 ? -1 : 1), 0,
                                              std::max<i64>(box.total - box.visible, 0));
        return;
    }
    const Globe_Side_Panel side = globe_side_panel_width(ui.x, ui.y);
    // The side panel slides with the level change, so its box is shifted by the same offset before
    // the test.
    const f32 o = globe_panel_slide(ui.x, ui.y);
    if (g.level_t > 0 && p.x >= side.x0 + o && p.x <= side.x1 + o && p.y >= side.y0 && p.y <= side.bottom) {
        g.list_scroll += ev->scroll_y > 0 ? -1 : 1;
        refresh_rows();
        return;
    }
    if (globe_over_panel(ui.x, ui.y, p)) return;
    // Zooming by hand takes over from a running turn or level change, which would otherwise keep
    // moving the same view.
    g.turn_active = false;
    g.level_anim = false;
    const V2 c = globe_disc_centre(ui.x, ui.y);
    // A scroll of +1 gives the factor 0.85, +2 gives about 0.72 and -1 about 1.18, so equal steps
    // in and out cancel.
    globe_zoom_at(ui.x, ui.y, c.x, c.y, g.view_lon, g.view_lat, g.altitude, p.x, p.y, std::pow(0.85, ev->scroll_y),
                  &g.view_lon, &g.view_lat, &g.altitude);
}

// Acts only on the List level with the details open. The first matching kind wins, and default
// maps also need the developer setting.
void delete_key() {
    const Globe_View& g = globe_view;
    if (!g.show_info || !valid_entry(menu_selected) || g.level != Globe_Level::List) return;
    const Scenario_Entry& s = scenario_list[(size_t)menu_selected];
    if (s.custom) activate_widget(Menu_Act::Custom_Delete);
    else if (s.user) activate_widget(Menu_Act::Delete_User_Map);
    else if (config.dev && mm_entry_is_default(s)) activate_widget(Menu_Act::Delete_Default_Map);
}

void key_down(const App_Event* ev) {
    Globe_View& g = globe_view;
    const i32 k = ev->key_code;
    const bool list = g.level == Globe_Level::List;
    switch (k) {
        case APP_KEY_S:
            settings_screen.open = true;
            settings_page.slider_grabbed = 0;
            pointer_show();
            return;
        case APP_KEY_W: workshop_open(); return;
        case APP_KEY_ESCAPE:
            // In the developer's admin view the first Escape only closes that view; another is
            // needed to go Home.
            if (config.dev && main_menu.admin_view) main_menu.admin_view = main_menu.dev_list = false;
            else if (list) globe_go_level(Globe_Level::Home);
            return;
        case APP_KEY_ENTER:
        case APP_KEY_KP_ENTER:
            if (list) mm_play_unless_guest();
            else globe_tab_select(0);
            return;
        case APP_KEY_TAB:
            if (!list) return;
            // Unlike globe_tab_select, this switches the rows without moving the selection, then
            // scrolls to the selected entry.
            g.tab = g.tab == 0 ? 1 : 0;
            g.list_scroll = 0;
            g.rows = globe_rows();
            {
                const V2 ui = ui_size();
                globe_list_scroll_to(ui.x, ui.y, g.rows, menu_selected);
            }
            return;
        case APP_KEY_DELETE: delete_key(); return;
        case APP_KEY_RIGHT:
        case APP_KEY_LEFT:
            stop_motion();
            // An arrow key pans as a sideways drag of 40 pixels would, after stopping any motion
            // under way.
            globe_pan(globe_camera(), &g.view_lon, &g.view_lat, g.altitude, k == APP_KEY_RIGHT ? 40.0f : -40.0f, 0);
            return;
        case APP_KEY_DOWN:
        case APP_KEY_UP:
            if (list) globe_cycle_entry(k == APP_KEY_DOWN ? 1 : -1);
            return;
        default: return;
    }
}

}  // namespace

void globe_go_level(Globe_Level level) {
    Globe_View& g = globe_view;
    if (g.level == level || (level == Globe_Level::List && g.dive)) return;
    // The level switches at once, while level_t and the altitude start from their present values.
    // Turning back halfway therefore continues from where the view stands instead of jumping.
    g.level = level;
    g.level_t_from = g.level_t;
    g.altitude_from = g.altitude;
    g.level_anim = true;
}

void globe_enter(Globe_Level level) {
    Globe_View& g = globe_view;
    globe_ensure_loaded();
    globe_build_pins();
    g.show_info = valid_entry(menu_selected);
    // Sandbox mode forces tab 1. A selected entry that is not free play leaves the tab as it was.
    if (sandbox_state.sandbox_on) g.tab = 1;
    else if (!valid_entry(menu_selected)) g.tab = 0;
    else if (globe_entry_free_play(menu_selected)) g.tab = 1;
    g.list_scroll = 0;
    g.hover_pin = -1;
    g.drag_active = false;
    g.stage_bar_drag = false;
    stop_motion();
    g.turn_time = 0;
    g.dive = false;
    g.dive_timer = 0;
    g.dive_pin = -1;
    for (f64& v : g.dive_from) v = 0;
    for (f64& v : g.dive_to) v = 0;
    g.level = level;
    // Entering sets the end value directly, so no level animation plays.
    g.level_t = level == Globe_Level::List ? 1.0f : 0.0f;
    g.level_anim = false;
    g.view_lon = -40;
    g.view_lat = 30;
    const V2 ui = ui_size();
    // The altitude is worked back from the radius the globe's disc should have at this level and
    // window size.
    g.altitude = globe_altitude_for_radius(ui.y, globe_disc_place(level, ui.x, ui.y).r);
    g.canvas[0] = ui.x;
    g.canvas[1] = ui.y;
    g.fit_altitude = globe_fit_altitude(ui.x, ui.y);
    const Globe_Pin* centre = nullptr;
    for (const Globe_Pin& p : g.pins)
        if (g.show_info && p.entry == menu_selected) centre = &p;
    // Locked pins come first in the list, so this fallback is a locked entry's pin whenever there
    // is one.
    if (!centre && !g.pins.empty()) centre = &g.pins[0];
    if (centre) {
        g.view_lon = centre->lon;
        // Keeps the view off the poles: a pin at latitude 71 is viewed from 60.
        g.view_lat = std::clamp(centre->lat, -60.0, 60.0);
    }
    g.rows = globe_rows();
    globe_list_scroll_to(ui.x, ui.y, g.rows, menu_selected);
    game_status.app_mode = App_Mode::Globe;
    pointer_show();
}

void globe_home_enter() {
    // A game started straight into a place has not read the globe yet.
    globe_ensure_loaded();
    if (globe_data.loaded) globe_enter(Globe_Level::List);
}

void globe_leave_run() {
    coop_on_leave_run_impl();
    // Cleared because the next line enters the home screen directly; a request left standing would
    // remain after that entry.
    screen_requests.home_enter = false;
    globe_home_enter();
}

void globe_tab_select(u8 tab) {
    Globe_View& g = globe_view;
    g.tab = tab;
    g.list_scroll = 0;
    g.show_info = false;
    g.rows = globe_rows();
    // Tab 1 keeps any valid selection, while tab 0 keeps it only when it is not free play.
    // Otherwise the first row naming an entry takes the focus, or none if there is no such row.
    if (valid_entry(menu_selected) && (tab == 1 || !globe_entry_free_play(menu_selected))) {
        globe_focus_entry(menu_selected);
    } else {
        for (i64 r : g.rows) {
            if (r < 0) continue;
            globe_focus_entry(r);
            break;
        }
    }
    globe_go_level(Globe_Level::List);
}

void globe_cycle_entry(i64 direction) {
    Globe_View& g = globe_view;
    g.rows = globe_rows();
    const i64 n = (i64)g.rows.size();
    if (n == 0) return;
    const i64 c = g.show_info && valid_entry(menu_selected) ? menu_selected : -1;
    i64 p = -1;
    for (i64 i = 0; i < n; ++i)
        if (c >= 0 && g.rows[(size_t)i] == c) p = i;
    // Adding n before the remainder makes the step wrap both ways: with 5 rows, +1 from row 4
    // gives 0 and -1 from row 0 gives 4. When the selection is not among the rows, moving down
    // starts at the first and moving up at the last.
    i64 b = p >= 0 ? ((n + p + direction) % n + n) % n : direction <= 0 ? n - 1 : 0;
    // A negative row names no entry and is stepped over once; if the next is negative too, the
    // selection stays.
    if (g.rows[(size_t)b] < 0) {
        b = ((b + (direction <= 0 ? -1 : 1)) % n + n) % n;
        if (g.rows[(size_t)b] < 0) return;
    }
    sfx_play(Sfx::Worldmap_Select);
    globe_focus_entry(g.rows[(size_t)b]);
}

void globe_event(const App_Event* ev) {
    if (globe_view.dive) return;
    switch (ev->type) {
        case App_Event_Type::Key_Down: key_down(ev); return;
        case App_Event_Type::Mouse_Down: mouse_down(ev); return;
        case App_Event_Type::Mouse_Up: mouse_up(ev); return;
        case App_Event_Type::Mouse_Scroll: wheel(ev); return;
        case App_Event_Type::Mouse_Move: mouse_move(ev); return;
        default: return;
    }
}

// A rebuild can come from a download, a build, a save or a deletion while
// the globe shows; the console opening (or locking again) every campaign
// changes the pins' locks.
void globe_follow_list() {
    Globe_View& g = globe_view;
    if (globe_pins_stale()) {
        globe_build_pins();
        // Compares keys because after a rebuild the same index may hold a different entry.
        const bool kept = valid_entry(menu_selected) && scenario_list[(size_t)menu_selected].key == g.focus_key;
        if (g.show_info && !g.focus_key.empty() && !kept) {
            g.show_info = false;
            g.rows = globe_rows();
            for (i64 r : g.rows) {
                if (r < 0) continue;
                globe_focus_entry(r);
                break;
            }
        }
    }
    // Must come after the check above: stored earlier, the key would be compared with itself and a
    // vanished entry would go unnoticed.
    g.focus_key = g.show_info && valid_entry(menu_selected) ? scenario_list[(size_t)menu_selected].key : std::string();
}

void globe_mods_follow() {
    const Globe_View& g = globe_view;
    // Tab 1 alone is not enough; on the Home level free play counts as off.
    const bool free_play = g.level == Globe_Level::List && g.tab == 1;
    // Called every frame, so it returns unless the answer changed; the mod switch and the pin
    // rebuild are not per-frame work.
    if (free_play == mods_state.free_play) return;
    mods_state_changed(free_play);
    globe_build_pins();
}

void globe_frame() {
    pointer_show();
    globe_mods_follow();
    sandbox_mode_apply();
    // A list rebuilt under the globe (a map made or received, the campaign
    // locks switched at the console) must not leave pins on stale entries.
    globe_follow_list();
    // A test play left for the menu is over: what starts from here is no
    // editor test, and must offer no way back to the editor.
    editor.test_playing = false;
    const f64 dt = app_frame_duration();
    globe_view_update(dt);
    // A negative frame time must not run the clock backwards.
    globe_pins_state.clock += std::max(dt, 0.0);
    globe_nukes_age((f32)dt);
    // Without a usable GPU the state above still advances; only the drawing is skipped.
    if (!gpu_valid()) return;
    scene_action_set(config.col_globe_background);
    Crt_Params crt = crt_params_fill();
    crt_pass_begin(crt);
    // The globe goes first so that the menu lies over it, both between the begin and end of the
    // CRT pass.
    globe_draw_world();
    globe_menu_draw();
    crt_pass_end(crt);
    commit();
}
