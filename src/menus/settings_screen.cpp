/*
 * Lays out, draws and operates the settings screen as an immediate-mode page. settings_widgets
 * rebuilds the shared widget list from the live settings, and drawing, clicking and dragging each
 * call it first, so a hit is tested against the layout of that moment. layout_tab places a tab's
 * controls while draw_tab_texts prints the free texts around them, so positions in the two must be
 * changed together. Clicks end in a step function or activate_widget, which change
 * player_settings, startup or the language table. The step functions save what they change, while
 * a slider drag changes the values without saving.
 */
#include "menus/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "audio/mixer.h"
#include "audio/sfx.h"
#include "campaign/assist.h"
#include "campaign/progress_reset.h"
#include "config/config.h"
#include "config/keybinds.h"
#include "config/stockfiles.h"
#include "core/game_status.h"
#include "lang/font_files.h"
#include "lang/lang.h"
#include "menus/confirm.h"
#include "state/player_settings.h"
#include "menus/settings.h"
#include "menus/widgets.h"
#include "mods/mods.h"
#include "online/usage.h"
#include "planning/outbreak.h"
#include "platform/app.h"
#include "render/cmd.h"
#include "render/scene.h"
#include "state/startup_state.h"
#include "state/window_shell.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/ui_layers.h"
#include "install/worldsnap.h"

// The open tab and the slider being held, shared with the console's shortcut to the Controls tab.
// A slider_grabbed of 0 means that none is held.
Settings_Page settings_page;

namespace {

// Indexed by the numeric value of Settings_Tab, so the order must follow that enum; a swapped pair
// would put the wrong name on a tab.
constexpr const char* TAB_KEYS[SETTINGS_TAB_COUNT] = {
    "settings.tab_gameplay", "settings.tab_audio", "settings.tab_display", "settings.tab_language",
    "settings.tab_accessibility", "settings.tab_controls", "settings.tab_privacy", "settings.tab_files",
    "settings.tab_admin",
};

constexpr Widget_Rgba TAB_ON = {0.86f, 0.70f, 0.30f, 1}, TAB_OFF = {0.30f, 0.32f, 0.38f, 1};
constexpr Widget_Rgba GREEN = {0.30f, 0.55f, 0.45f, 1}, BROWN = {0.44f, 0.32f, 0.30f, 1}, RED = {0.50f, 0.26f, 0.26f, 1};
constexpr Widget_Rgba AMBER = {0.62f, 0.46f, 0.20f, 1}, BLUE = {0.26f, 0.34f, 0.48f, 1};

// The Admin tab shows only in developer mode.
bool tab_shown(int tab) { return tab != (int)Settings_Tab::Admin || config.dev; }

// The tab column fits the widest tab shown.
f32 tab_width() {
    f32 w = 0;
    for (int i = 0; i < SETTINGS_TAB_COUNT; i++)
        if (tab_shown(i)) w = std::max(w, label_width(lang_get(TAB_KEYS[i])));
    // 24 is the label's padding, and 200 keeps short languages from shrinking the column: a widest
    // label of 190 gives 214, one of 120 gives 200.
    return std::max(200.0f, w + 24);
}

// The main column's left edge for a column `width` wide.
f32 column_left(f32 width) {
    // Centres the column in the space right of the tabs. On a canvas 1280 wide with tabs of 200
    // the span is 248 to 1256, so an 800 column starts at 248 + 104 = 352. When the span is
    // narrower than the column, it starts at the span's left edge and never slides under the tabs.
    std::array<f32, 2> s = settings_content_span();
    return s[0] + std::max(0.0f, (s[1] - s[0] - width) / 2);
}

// A button from the column's left, the label's width + 40 wide.
Widget& left_button(f32 col, f32 y0, f32 y1, Menu_Act act, std::string_view key, Widget_Rgba c) {
    std::string_view label = lang_get(key);
    return w_button(col, y0, label_width(label) + 40, y1 - y0, act, label, c);
}

// A lone action button from the column's left: at least 220 wide, else the
// label's width + 24.
Widget& wide_button(f32 col, f32 y0, f32 y1, Menu_Act act, std::string_view key, Widget_Rgba c) {
    std::string_view label = lang_get(key);
    return w_button(col, y0, std::max(220.0f, label_width(label) + 24), y1 - y0, act, label, c);
}

void toggle(f32 col, f32 y0, f32 y1, Menu_Act act, std::string_view key, bool on) {
    w_toggle(col, y0, col + 800, y1, act, lang_get(key), on);
}

// Progress and badges can be reset only from these two modes; layout_tab greys the buttons
// elsewhere and draw_tab_texts prints the reason.
bool in_menu_or_globe() {
    App_Mode m = game_status.app_mode;
    return m == App_Mode::Menu || m == App_Mode::Globe;
}

// ---- Controls -----------------------------------------------------------------

constexpr Bind CONTROL_COLUMNS[2][22] = {
    {Bind::Slot1, Bind::Slot2, Bind::Slot3, Bind::Slot4, Bind::Slot5, Bind::Slot6, Bind::Slot7, Bind::Detonate,
     Bind::Corridor, Bind::Hold, Bind::SafeZone, Bind::Wall, Bind::Upgrade, Bind::Gate, Bind::Paint, Bind::Refund,
     Bind::Undo, Bind::Loadout, Bind::Cancel, Bind::OfficerMode, Bind::NextSpecial, Bind::ViewOwner},
    {Bind::Ready, Bind::Retry, Bind::Speed1, Bind::Speed2, Bind::Speed3, Bind::Speed4, Bind::ToggleBar, Bind::PanUp,
     Bind::PanLeft, Bind::PanDown, Bind::PanRight, Bind::ZoomIn, Bind::ZoomOut, Bind::TurnLeft, Bind::TurnRight,
     Bind::PanDrag, Bind::TiltHold, Bind::ViewClasses, Bind::ViewHeight, Bind::PlaceClick, Bind::PlacePaint,
     Bind::CoopPing},
};
// Drawn only in developer mode. Bind::None pads the shorter column and is skipped by
// each_control_row.
constexpr Bind DEV_COLUMNS[2][5] = {
    {Bind::DebugDump, Bind::LogStart, Bind::LogStop, Bind::DevSpeed, Bind::CrtPanel},
    {Bind::CellView, Bind::WalkView, Bind::FieldView, Bind::DebugView, Bind::None},
};

struct Control_Row {
    Bind bind;
    f32 x, y0, y1;
};

// Key rows are 27 apart (21 with the developer rows). A window shorter than
// the 800-unit reference closes them up, down to 21, so that the message line
// and the buttons under them stay on screen.
f32 controls_row_height() {
    if (config.dev) return 21.0f;
    // What is left after the top margin of 72, the message line (34), the buttons (36) and a
    // margin of 8, shared by 22 rows. A height of 700 gives 550 / 22 = 25; 800 gives 29, cut to
    // 27.
    f32 fit = std::floor((ui_size().y - 72 - 34 - 36 - 8) / 22);
    return std::clamp(fit, 21.0f, 27.0f);
}
// The top of the button row: 700 at the reference spacing.
f32 controls_buttons_y() { return config.dev ? 700.0f : 72 + 22 * controls_row_height() + 34; }

// The one source of row geometry: layout_controls takes the key buttons from it and
// draw_controls_texts the action names, so the two stay in line. Each row's y1 stops 4 short of
// the next row to leave a gap.
template <typename Fn>
void each_control_row(Fn fn) {
    f32 col = column_left(960), h = controls_row_height();
    for (int c = 0; c < 2; c++) {
        // A column is 468 wide (268 for the name, 200 for the key button), so an offset of 492
        // leaves 24 between the two and ends exactly at 960.
        f32 x = col + 492.0f * (f32)c;
        for (int i = 0; i < 22; i++) fn(Control_Row{CONTROL_COLUMNS[c][i], x, 72 + (f32)i * h, 72 + (f32)(i + 1) * h - 4});
        if (!config.dev) continue;
        for (int i = 0; i < 5; i++) {
            if (DEV_COLUMNS[c][i] == Bind::None) continue;
            // Developer rows start at row 23, leaving row 22 free for their heading: with rows of
            // 21 it spans 534 to 555, and draw_controls_texts prints the heading at 538.
            f32 r = 23 + (f32)i;
            fn(Control_Row{DEV_COLUMNS[c][i], x, 72 + r * h, 72 + (r + 1) * h - 4});
        }
    }
}

// A swap would give the other action the key that this one holds now, so that key is tested
// against the other action's rules. Ask only while a conflict is pending, since k.bind indexes the
// binding table.
bool clash_swap_allowed() {
    const Bind_Conflict& k = bind_capture.conflict;
    return bind_key_allowed(k.other, binds_state.binds[(int)k.bind]);
}

// Labels are formatted only when something has marked them stale. The returned view points into
// binds_state, so it must not be kept past the next reformat.
std::string_view bind_text(Bind b, bool short_form) {
    if (!binds_state.labels_valid) binds_format_all();
    const Bind_Label& l = short_form ? binds_state.short_labels[(int)b] : binds_state.labels[(int)b];
    return std::string_view(l.text, l.len);
}

void layout_controls() {
    const Bind_Capture& cap = bind_capture;
    each_control_row([&](const Control_Row& r) {
        // Later tests win. A bound key is green and an unbound one reddish, the action that
        // already owns the wanted key turns bright red, and the row being captured or waiting for
        // the player's answer takes the highlight colour.
        Widget_Rgba c = binds_state.binds[(int)r.bind].key != 0 ? GREEN : Widget_Rgba{0.46f, 0.26f, 0.26f, 1};
        if (cap.conflict.other == r.bind) c = {0.78f, 0.32f, 0.28f, 1};
        if (cap.capturing == r.bind || (cap.conflict.other != Bind::None && cap.conflict.bind == r.bind)) c = TAB_ON;
        std::string_view text;
        if (cap.capturing == r.bind) {
            text = lang_get(r.bind == Bind::TiltHold || r.bind == Bind::CoopPing ? "controls.press_modifier"
                                                                                  : "controls.press_key");
        } else {
            // The long label is tried first, then the short one; if neither fits the 200-wide
            // button it stays blank but can still be clicked.
            text = bind_text(r.bind, false);
            if (label_width(text) > 200) text = bind_text(r.bind, true);
            if (label_width(text) > 200) text = {};
        }
        // Every row shares the act Bind_Row, so the widget carries its action in bind, where
        // settings_click reads it back.
        w_button(r.x + 268, r.y0, 200, r.y1 - r.y0, Menu_Act::Bind_Row, text, c).bind = (u8)r.bind;
    });
    f32 col = column_left(960);
    std::vector<Row_Button> row;
    // Without a clash there is only the reset button. With one, the player must answer it first:
    // swap when the rules allow it, take the key over, or cancel.
    if (cap.conflict.other == Bind::None) {
        row.push_back({Menu_Act::Bind_Reset_All, lang_get("controls.reset"), BROWN});
    } else {
        if (clash_swap_allowed()) row.push_back({Menu_Act::Bind_Swap, lang_get("controls.swap"), {0.24f, 0.52f, 0.40f, 1}});
        row.push_back({Menu_Act::Bind_Take_Over, lang_get("controls.replace"), AMBER});
        row.push_back({Menu_Act::Bind_Cancel, lang_get("controls.cancel"), {0.34f, 0.36f, 0.42f, 1}});
    }
    // The widths are summed by the same formula that places the buttons below, or the row would be
    // off centre. Three buttons of 130 with two gaps of 12 make 414, so the first starts 273 into
    // the column. Both branches add at least one button, which keeps size() - 1 from wrapping
    // round.
    f32 total = 0;
    for (const Row_Button& b : row) total += std::max(130.0f, label_width(b.label) + 20);
    total += 12 * (f32)(row.size() - 1);
    f32 x = col + (960 - total) / 2;
    for (const Row_Button& b : row) {
        f32 w = std::max(130.0f, label_width(b.label) + 20);
        w_button(x, controls_buttons_y(), w, 36, b.act, b.label, b.color);
        x += w + 12;
    }
}

void draw_controls_texts() {
    const Bind_Capture& cap = bind_capture;
    each_control_row([&](const Control_Row& r) {
        std::string key = "controls.bind." + std::string(bind_settings_name(r.bind));
        f32 y = r.y0 + ((r.y1 - r.y0) - 16) / 2;
        if (cap.conflict.other == r.bind) print_at(r.x + 8, y, lang_get(key), 255, 150, 130);
        else print_at(r.x + 8, y, lang_get(key), 222, 224, 230);
    });
    f32 col = column_left(960);
    if (config.dev) print_at(col + 8, 538, lang_get("controls.dev_header"), 255, 200, 110);
    // The message sits between the last row and the buttons: 672 under rows ending at 662, or 666
    // under developer rows ending at 656.
    f32 y = controls_buttons_y() - (config.dev ? 34.0f : 28.0f);
    std::string line;
    u8 r = 170, g = 174, b = 184;
    // One line serves three messages, the most urgent first: a pending clash, then a warning from
    // the capture, then the general hint.
    if (cap.conflict.other != Bind::None) {
        std::array<char, BIND_LABEL_BYTES> buf;
        std::string key(bind_format(buf, cap.conflict.binding, false));
        std::string other(lang_get("controls.bind." + std::string(bind_settings_name(cap.conflict.other))));
        // Uses the same test as layout_controls, so the sentence mentions a swap only when the
        // Swap button is there.
        line = lang_fill(clash_swap_allowed() ? "controls.clash" : "controls.clash_take",
                         {Lang_Pair{"key", key}, Lang_Pair{"other", other}});
        r = 255, g = 150, b = 130;
    } else if (!cap.warning.empty()) {
        line = cap.warning;
        r = 255, g = 200, b = 110;
    } else {
        line = lang_get("controls.hint");
    }
    print_at(col + (960 - label_width(line)) / 2, y, line, r, g, b);
}

// ---- the other tabs -------------------------------------------------------------

std::string_view font_name() { return font_name_of(font_files.index); }

// Slots from 8 up are treated as fonts loaded from a file. The text size stepper and hud_scale_for
// both depend on this.
bool font_is_file() { return font_current_slot() >= 8; }

// The interface scale without the display's own share, so it can be set beside p.ui_scale: a
// factor of 1.5 on a display of scale 1.5 is shown as 100%. ui_scale_step relies on that too.
f32 shown_ui_scale() { return ui_scale_factor() / std::max(app_dpi_scale(), 1.0f); }

// The text scale this window really gives, which may be below the chosen font_size; text_size_step
// steps down from it.
f32 hud_scale_now() { return hud_scale_for(ui_size().y, font_is_file()); }

constexpr const char* CV_KEYS[] = {"settings.cv_off", "settings.cv_protanopia", "settings.cv_deuteranopia",
                                   "settings.cv_tritanopia"};

// Adds the open tab's widgets and nothing else; an act given here decides what settings_click or
// settings_slider_drag does with it. The heights are fixed numbers that leave room for the texts
// of draw_tab_texts.
void layout_tab(Settings_Tab tab) {
    const Player_Settings& p = player_settings;
    f32 col = column_left(800);
    switch (tab) {
        case Settings_Tab::Gameplay: {
            w_button(col + 490, 72, 310, 34, Menu_Act::Difficulty_Change, lang_get("settings.difficulty_change"), GREEN);
            toggle(col, 272, 306, Menu_Act::Camera_Intro, "settings.camera_intro", p.camera_intro);
            toggle(col, 312, 346, Menu_Act::Restart_Tips, "settings.restart_tips", p.restart_tips);
            toggle(col, 352, 386, Menu_Act::Tutorial, "settings.tutorial", p.tutorial);
            left_button(col, 392, 428, Menu_Act::Reset_Tutorial, "settings.reset_tutorial", BROWN);
            // Read once so that both buttons are greyed together while a stage is being played.
            bool menu = in_menu_or_globe();
            left_button(col, 472, 508, Menu_Act::Reset_Progress, "settings.reset_progress", RED).disabled = !menu;
            left_button(col, 512, 548, Menu_Act::Clear_Badges, "settings.clear_badges", BROWN).disabled = !menu;
            left_button(col, 592, 628, Menu_Act::Restore_Defaults, "settings.restore_defaults", BROWN);
            return;
        }
        case Settings_Tab::Audio: {
            Audio_Volumes v = audio_volumes();
            w_slider(col, 72, col + 800, 102, Menu_Act::Vol_Master, lang_get("settings.vol_master"), v.master, 0);
            w_slider(col, 112, col + 800, 142, Menu_Act::Vol_Music, lang_get("settings.vol_music"), v.music, 0);
            w_slider(col, 152, col + 800, 182, Menu_Act::Vol_Sfx, lang_get("settings.vol_sfx"), v.sfx, 0);
            toggle(col, 192, 226, Menu_Act::Crowd_Noise, "settings.crowd_noise", p.crowd_noise);
            return;
        }
        case Settings_Tab::Display: {
            // Shows the window's real state and not a stored wish, so the toggle stays right when
            // the mode was changed elsewhere.
            toggle(col, 72, 106, Menu_Act::Fullscreen, "settings.fullscreen", app_is_fullscreen());
            toggle(col, 112, 146, Menu_Act::Crt_Filter, "settings.crt", crt_on);
            if (config.dev) toggle(col, 152, 186, Menu_Act::Diagnostics, "settings.diagnostics", p.diagnostics);
            // The developer-only Diagnostics toggle takes the row at 152, so the three sliders
            // move down by 40 when it is there.
            f32 y = config.dev ? 192.0f : 152.0f;
            // Sliders work in 0 to 1, so each value is divided by its largest: a flag size of 1.5
            // stands at 0.5. settings_slider_drag multiplies by the same 3 and 2, so a changed
            // range must be changed in both.
            w_slider(col, y, col + 800, y + 30, Menu_Act::Flag_Size, lang_get("settings.flag_size"), p.flag_size / 3, 300);
            w_slider(col, y + 40, col + 800, y + 70, Menu_Act::Flag_Brightness, lang_get("settings.flag_bright"),
                     p.flag_brightness / 2, 200);
            w_slider(col, y + 80, col + 800, y + 110, Menu_Act::Glow_Brightness, lang_get("settings.glow_bright"),
                     p.glow_brightness / 2, 200);
            settings_stepper(6, Menu_Act::Font_Prev, Menu_Act::Font_Next, false);
            // draw_tab_texts passes the same condition for row 7; keep the two alike, or the
            // buttons and their text would disagree.
            settings_stepper(7, Menu_Act::Font_Size_Down, Menu_Act::Font_Size_Up, !font_is_file());
            settings_stepper(8, Menu_Act::Ui_Scale_Down, Menu_Act::Ui_Scale_Up, false);
            settings_stepper(9, Menu_Act::Graphics_Prev, Menu_Act::Graphics_Next, false);
            wide_button(col, 512, 548, Menu_Act::Perf_Test, "settings.perf_test", AMBER);
            return;
        }
        case Settings_Tab::Language: {
            const Lang_Table& t = lang_table;
            // Two columns filled downwards, the left one taking the odd entry. With 9 languages h
            // is 5, so entry 7 lands in the right column, third place, at y = 72 + 40 * 3 = 192.
            // The + 1 leaves the first row to the heading. An empty table skips the loop, so h is
            // never a zero divisor.
            i64 n = (i64)t.entries.size(), h = (n + 1) / 2;
            for (i64 k = 0; k < n; k++) {
                f32 x = col + 406.0f * (f32)(k / h), y = 72 + 40.0f * (f32)(k % h + 1);
                Widget& w = w_button(x, y, 394, 34, Menu_Act::Language_Row, t.entries[(size_t)k].name,
                                     k == t.current ? TAB_ON : TAB_OFF);
                // The entry's index travels in the widget's value; settings_click turns it back
                // into an integer and checks its range.
                w.value = (f32)k;
                // Each name in a font that has its letters, whatever the current language.
                const Lang_Entry& e = t.entries[(size_t)k];
                // Stored one above the slot number, so that slot 0 is still different from a plain
                // 0.
                w.font = font_slot_for_text(e.name, e.name_codepage, e.script) + 1;
            }
            return;
        }
        case Settings_Tab::Accessibility:
            settings_stepper(0, Menu_Act::Color_Vision_Prev, Menu_Act::Color_Vision_Next, false);
            settings_stepper(6, Menu_Act::Unit_Size_Down, Menu_Act::Unit_Size_Up, false);
            toggle(col, 352, 386, Menu_Act::Reduce_Flashing, "settings.reduce_flash", p.reduce_flashing);
            settings_stepper(8, Menu_Act::Ui_Scale_Down, Menu_Act::Ui_Scale_Up, false);
            // The same act as the slider on the Display tab. The drag looks the act up among the
            // widgets of the open tab, so one handler serves both.
            w_slider(col, 432, col + 800, 462, Menu_Act::Glow_Brightness, lang_get("settings.glow_bright"),
                     p.glow_brightness / 2, 200);
            toggle(col, 472, 506, Menu_Act::Screen_Shake, "settings.screen_shake", p.screen_shake);
            return;
        case Settings_Tab::Controls: layout_controls(); return;
        case Settings_Tab::Privacy:
            toggle(col, 432, 466, Menu_Act::Usage_Sharing, "settings.usage_share", usage_state.sharing);
            wide_button(col, 512, 548, Menu_Act::Privacy_Policy, "usage.privacy_policy", BLUE);
            return;
        case Settings_Tab::Files: {
            // Only files a revert can still fix: the map is not one of them,
            // nor a file an earlier revert already wrote back.
            const Stock_Files_State& st = stock_files;
            Stock_Set fixable = st.changed & (Stock_Set) ~(st.after_run | st.restart | stock_bit(Stock_File::Map));
            wide_button(col, 392, 428, Menu_Act::Stock_Revert, "stock.revert", BLUE).disabled = fixable == 0;
            return;
        }
        case Settings_Tab::Admin: {
            toggle(col, 72, 106, Menu_Act::Adaptive_Difficulty, "settings.admin_adaptive",
                   p.difficulty == Difficulty::Adaptive);
            // The level can be stepped only under the adaptive difficulty, the one case in which
            // the assist applies.
            settings_stepper(1, Menu_Act::Assist_Down, Menu_Act::Assist_Up, p.difficulty != Difficulty::Adaptive);
            return;
        }
    }
}

// Prints the wrapped text and returns how many lines it took, so that a caller can place what
// follows: three lines at a step of 22 move it down by 66. The array holds at most 32 lines.
i64 draw_wrapped_lines(f32 x, f32 y, f32 step, std::string_view text, u8 r, u8 g, u8 b) {
    std::string_view lines[32];
    i64 n = 0;
    wrap_to_lines(text, 49, lines, &n);
    for (i64 i = 0; i < n; i++) print_at(x, y + step * (f32)i, lines[i], r, g, b);
    return n;
}

void draw_wrapped(f32 x, f32 y, f32 step, std::string_view text, u8 r, u8 g, u8 b) {
    draw_wrapped_lines(x, y, step, text, r, g, b);
}

// The stock files' status, coloured by what is left to do, with the changed
// files' names and the help under it.
void draw_files_texts(f32 col) {
    const Stock_Files_State& st = stock_files;
    // Files that are already dealt with and only wait for the end of a run or for a restart. A
    // changed file outside this set is a stray and turns the line red; changed files that all wait
    // leave it grey; with nothing changed and nothing waiting it is green.
    Stock_Set waiting = st.after_run | st.restart;
    bool stray = (st.changed & (Stock_Set)~waiting) != 0;
    u8 r = 190, g = 195, b = 205;
    if (st.changed == 0 && waiting == 0) r = 140, g = 220, b = 150;
    else if (stray) r = 240, g = 120, b = 110;
    print_at(col + 8, 81, lang_get(stock_status_key(!st.revert_done || st.revert_ok)), r, g, b);
    if (st.changed == 0) return;
    std::string names = stock_changed_list();
    std::string_view changed = lang_fill("stock.tab_changed", {{"files", names}});
    // Below the status line: its top at 81, 16 for the line and 12 of space.
    f32 y = 81 + 16 + 12;
    y += 22 * (f32)draw_wrapped_lines(col + 8, y, 22, changed, 190, 195, 205) + 12;
    draw_wrapped(col + 8, y, 22, lang_get("stock.tab_help"), 150, 156, 170);
}

// What the adaptive assist does now: the crowd kept and the outbreak's size,
// the streaks that move it, and when a change takes effect.
void draw_admin_texts(f32 col) {
    const Player_Settings& p = player_settings;
    char crowd[32], outbreak[32];
    // The share is kept in thousandths: 850 is printed as 85.
    snprintf(crowd, sizeof crowd, "%.0f", (f64)assist_crowd_keep_permille() / 10.0);
    // Hardcore runs are shown with the full outbreak, whatever the assist has worked out.
    f32 pct = game_status.run_mode == Run_Mode::Hardcore ? 100.0f : assist_outbreak_percent();
    snprintf(outbreak, sizeof outbreak, "%.0f", (f64)pct);
    print_at(col + 8, 160, lang_fill("settings.admin_effect", {{"crowd", crowd}, {"outbreak", outbreak}}), 222, 224, 230);
    std::string losses = std::to_string(p.assist_losses), wins = std::to_string(p.assist_wins);
    // A configured streak of zero or less is shown as 1, since a change needs at least one result.
    std::string losses_need = std::to_string(std::max<i64>(1, config.adaptive_losses));
    std::string wins_need = std::to_string(std::max<i64>(1, config.adaptive_wins));
    print_at(col + 8, 184,
             lang_fill("settings.admin_streaks",
                       {{"losses", losses}, {"losses_need", losses_need}, {"wins", wins}, {"wins_need", wins_need}}),
             222, 224, 230);
    const bool play = game_status.app_mode == App_Mode::Play;
    if (play) {
        // The crowd this board kept after the assist's thinning, of the crowd it was laid with.
        std::string kept = std::to_string(install_world.start_civilians[0]);
        std::string total = std::to_string(install_world.start_civilians[1]);
        print_at(col + 8, 208, lang_fill("settings.admin_board", {{"kept", kept}, {"total", total}}), 222, 224, 230);
    }
    // Picks the one reason that matters, in order: a fixed difficulty switches the assist off,
    // then Hardcore does, and only then does the board count. On a board the change can act now
    // only while planning, with a map installed and its snapshot taken; otherwise it waits for the
    // next board. Outside play there is no board to change.
    const char* key = "settings.admin_no_board";
    if (p.difficulty != Difficulty::Adaptive) key = "settings.admin_off_fixed";
    else if (game_status.run_mode == Run_Mode::Hardcore) key = "settings.admin_off_hardcore";
    else if (play)
        key = game_status.game_state == Game_State::Planning && install_world.installed_map && world_snapshot.taken
                  ? "settings.admin_now"
                  : "settings.admin_next";
    // Play mode has the extra line at 208, so the text under it starts 24 lower.
    f32 y = play ? 240.0f : 216.0f;
    y += 24 * (f32)draw_wrapped_lines(col + 8, y, 24, lang_get(key), 255, 220, 120) + 32;
    draw_wrapped(col + 8, y, 24, lang_get("settings.admin_help"), 170, 174, 184);
}

// The palette band under the colour-vision row: the street colour with the
// current palette's eight swatches on it.
void swatch_panel_push() {
    // widgets_flush_backs gets this function whichever tab is open, so it must check the tab
    // itself.
    if (settings_page.tab != Settings_Tab::Accessibility) return;
    f32 col = column_left(800);
    // Two nested rectangles: the outer one shows as a border 2 wide around the street colour.
    push_ui_rect(col, 186, col + 800, 270, ui_pack_color(77 / 255.0f, 82 / 255.0f, 97 / 255.0f, 1));
    const f32* st = config.col_street;
    push_ui_rect(col + 2, 188, col + 798, 268, ui_pack_color(st[0], st[1], st[2], 1));
    std::array<Palette_Swatch, 8> sw = palette_swatches();
    for (size_t i = 0; i < sw.size(); i++) {
        // Four swatches to a row, 200 apart, and the second row 40 lower: swatch 5 sits at col +
        // 208, y 237. swatch_labels_draw repeats this grid and must move with it.
        f32 x = col + 8 + 200 * (f32)(i % 4), y = 197 + 40 * (f32)(i / 4);
        const std::array<f32, 4>& c = sw[i].color;
        push_ui_rect(x, y, x + 24, y + 24, ui_pack_color(c[0], c[1], c[2], c[3]));
    }
}

// Same grid as the swatches, each label 34 to the right: the 24 of the square and a gap of 10.
void swatch_labels_draw() {
    f32 col = column_left(800);
    std::array<Palette_Swatch, 8> sw = palette_swatches();
    for (size_t i = 0; i < sw.size(); i++)
        print_at(col + 8 + 200 * (f32)(i % 4) + 34, 197 + 40 * (f32)(i / 4) + 4, lang_get(sw[i].label), 222, 224, 230);
}

// Prints the texts that belong to no button, toggle or slider of the tab. It runs after the widget
// backgrounds are flushed, at heights that match layout_tab.
void draw_tab_texts(Settings_Tab tab) {
    const Player_Settings& p = player_settings;
    f32 col = column_left(800);
    char buf[64];
    switch (tab) {
        case Settings_Tab::Gameplay: {
            std::string_view title = lang_get("settings.difficulty");
            print_at(col + 8, 81, title, 222, 224, 230);
            // Only Challenging has its own name and description here; the other values, Adaptive
            // among them, read as normal.
            bool hard = p.difficulty == Difficulty::Challenging;
            print_at(col + 8 + label_width(title) + 32, 81, lang_get(hard ? "difficulty.challenging" : "difficulty.normal"),
                     255, 220, 120);
            draw_wrapped(col + 8, 112, 24, lang_get(hard ? "difficulty.challenging_desc" : "difficulty.normal_desc"), 170,
                         174, 184);
            if (!in_menu_or_globe()) print_at(col + 8, 556, lang_get("settings.reset_progress_menu_only"), 170, 174, 184);
            return;
        }
        case Settings_Tab::Display: {
            settings_stepper_texts(6, lang_get("settings.font"), font_name(), false);
            // Prints the size in effect, not the setting, so a window too small for the chosen
            // size shows the smaller figure.
            snprintf(buf, sizeof buf, "%d%%", (int)std::lround(hud_scale_now() * 100));
            settings_stepper_texts(7, lang_get("settings.font_size"), buf, !font_is_file());
            snprintf(buf, sizeof buf, "%d%%", (int)std::lround(shown_ui_scale() * 100));
            settings_stepper_texts(8, lang_get("settings.ui_scale"), buf, false);
            bool low = startup.graphics_level == 1;
            settings_stepper_texts(9, lang_get("settings.graphics"),
                                   lang_get(low ? "settings.graphics_low" : "settings.graphics_high"), false);
            print_at(col + 8, 476, lang_get(low ? "settings.graphics_low_desc" : "settings.graphics_high_desc"), 170,
                     174, 184);
            return;
        }
        case Settings_Tab::Language: {
            print_at(col + 8, 81, lang_get("settings.language"), 222, 224, 230);
            // The same column height as in layout_tab, so the note starts under the last language
            // row. With 9 languages h is 5: the last row ends at 306 and the note begins at 320.
            i64 h = ((i64)lang_table.entries.size() + 1) / 2;
            f32 y = 40.0f * (f32)(h + 1) + 80;
            y += 22 * (f32)draw_wrapped_lines(col + 8, y, 22, lang_get("settings.language_note"), 170, 174, 184);
            // The chosen font lacks this language's letters: say which font
            // draws them instead.
            i64 fallback = font_current_fallback();
            // A negative index, or the chosen font itself, means that no other font stands in and
            // there is nothing to say.
            if (fallback >= 0 && fallback != font_files.index) {
                std::string chosen(font_name()), used(font_name_of(fallback));
                // y already points past the note, so y - 22 is the top of its last line and the
                // new text starts 34 below that.
                draw_wrapped(col + 8, y - 22 + 34, 22,
                             lang_fill("settings.font_fallback", {{"font", chosen}, {"fallback", used}}), 170, 174, 184);
            }
            return;
        }
        case Settings_Tab::Accessibility: {
            // The mask keeps the index inside the four-entry tables, whatever the stored number.
            settings_stepper_texts(0, lang_get("settings.color_vision"), lang_get(CV_KEYS[startup.color_vision & 3]), false);
            static constexpr const char* DESC[] = {"settings.cv_off_desc", "settings.cv_protanopia_desc",
                                                   "settings.cv_deuteranopia_desc", "settings.cv_tritanopia_desc"};
            draw_wrapped(col + 8, 112, 24, lang_get(DESC[startup.color_vision & 3]), 170, 174, 184);
            swatch_labels_draw();
            // Clamped as unit_size_step clamps it, so an out-of-range setting is shown as the size
            // the stepper would start from.
            snprintf(buf, sizeof buf, "%d%%", (int)std::lround(std::clamp(p.unit_size, 1.0f, 3.0f) * 100));
            settings_stepper_texts(6, lang_get("settings.unit_size"), buf, false);
            snprintf(buf, sizeof buf, "%d%%", (int)std::lround(shown_ui_scale() * 100));
            settings_stepper_texts(8, lang_get("settings.text_size"), buf, false);
            return;
        }
        case Settings_Tab::Controls: draw_controls_texts(); return;
        case Settings_Tab::Privacy: {
            print_at(col + 8, 81, lang_get("usage.q2_title"), 245, 235, 180);
            std::string_view body = lang_get("usage.q2_body");
            f32 y = 112;
            // The body brings its own line breaks and is not wrapped here. A carriage return
            // before the break is dropped, and an empty line still takes its 24: "a", an empty
            // line and "b" are printed at 112, 136 and 160. The last piece has no break after it
            // and ends the loop.
            while (true) {
                size_t cut = body.find('\n');
                std::string_view line = body.substr(0, cut);
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                print_at(col + 8, y, line, 190, 195, 205);
                y += 24;
                if (cut == std::string_view::npos) break;
                body.remove_prefix(cut + 1);
            }
            return;
        }
        case Settings_Tab::Files: draw_files_texts(col); return;
        case Settings_Tab::Admin: {
            // %+lld would print a zero as "+0", so zero goes without a sign; the other levels show
            // theirs, as in "+2" or "-1".
            if (p.assist_level == 0) snprintf(buf, sizeof buf, "0");
            else snprintf(buf, sizeof buf, "%+lld", (long long)p.assist_level);
            settings_stepper_texts(1, lang_get("settings.admin_level"), buf,
                                   p.difficulty != Difficulty::Adaptive);
            draw_admin_texts(col);
            return;
        }
        // The sliders and the toggle carry their own labels, so this tab needs no further text.
        case Settings_Tab::Audio: return;
    }
}

}  // namespace

// Left and right edges of the space beside the tabs, with a margin of 24 on both sides of the tab
// column and at the window's edge. The left edge moves with the language, since tab_width follows
// the labels.
std::array<f32, 2> settings_content_span() { return {24 + tab_width() + 24, ui_size().x - 24}; }

// Starts from an empty list on each call, so a Widget reference held from before must not be used
// afterwards.
void settings_widgets() {
    Settings_Page& s = settings_page;
    // A page left on the Admin tab goes back to the first one once developer mode is off, so that
    // a hidden tab is never laid out.
    if (!tab_shown((int)s.tab)) s.tab = Settings_Tab::Gameplay;
    widgets_clear();
    f32 tw = tab_width();
    for (int i = 0; i < SETTINGS_TAB_COUNT; i++) {
        if (!tab_shown(i)) continue;
        // The act is computed, so the tab acts must run from 101 without gaps in the order of
        // Settings_Tab. The place also comes from i: a hidden tab leaves its slot empty and the
        // others do not move.
        w_button(24, 72 + 42.0f * (f32)i, tw, 36, (Menu_Act)(101 + i), lang_get(TAB_KEYS[i]),
                 i == (int)s.tab ? TAB_ON : TAB_OFF);
    }
    // BACK sits at 700 on the 800-unit reference canvas; a shorter window lifts
    // it above the "Esc" hint instead of cutting it off, never onto the tabs.
    const f32 tabs_end = 72 + 42.0f * SETTINGS_TAB_COUNT;
    // With nine tabs tabs_end is 450. A height of 800 puts the button at 700, 600 puts it at 500,
    // and 540 would give 440, which is raised to 462 to clear the tabs.
    f32 back_y = std::min(700.0f, std::max(ui_size().y - 100, tabs_end + 12));
    w_button(24, back_y, tw, 36, Menu_Act::Settings_Back, lang_get("settings.back"), GREEN);
    layout_tab(s.tab);
}

// Draws the whole screen back to front: widget backgrounds, then the page's texts, then the
// overlays. Text is only collected until text_draw, so all of it, the dialog's and the busy box's
// included, must be queued before that call.
void menu_screens_draw() {
    V2 ui = ui_size();
    Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    menu_text_begin();
    settings_widgets();
    // The swatch panel is pushed through this call so that it goes out together with the widget
    // backgrounds, beneath the text.
    widgets_flush_backs(0xff140f0du, swatch_panel_push);
    print_at(24, 26, lang_get("settings.title"), 120, 230, 140);
    if (mods_state.mods_on) {
        std::string_view m = lang_get("settings.mods_on");
        // On the hint's row when the window is too short for 710, so it stays on screen.
        print_at(column_left(800) + 800 - label_width(m), std::min(710.0f, ui.y - 44), m, 255, 210, 120);
    }
    draw_tab_texts(settings_page.tab);
    widgets_draw_labels();
    print_at(24, ui.y - 44, lang_get("settings.esc_back"), 150, 150, 156);
    // The dialog's texts go to layer 1 before the frame's text is uploaded.
    if (confirm_modal.open) modal_draw();
    // A running progress reset covers the screen with its busy box on layer 15.
    Progress_Reset_State& reset = progress_reset_state;
    // Read once, so the upload before text_draw and the flush after it agree. reset.job is
    // followed only while a reset is running.
    const bool busy = reset_progress_running();
    if (busy) {
        Ui_Rect_List rects;
        busy_box_draw(&rects, 15, ui.x, ui.y, reset.box_age,
                      lang_get(reset.job->badges_only ? "settings.clearing_badges_title" : "settings.resetting_title"),
                      lang_get("settings.resetting_hint"));
        rect_batch_upload(&reset.box_batch, rects);
    }
    // The page's text goes out first, so the overlay layers flushed after it cover it. An open
    // dialog comes last and ends up on top.
    text_draw();
    if (busy) ui_layer_flush(reset.box_batch, 15, canvas);
    if (confirm_modal.open) ui_layer1_flush(canvas);
}

// Eight colours in two rows of four, read from the configuration at each call. They follow a
// palette change as soon as color_vision_set has reloaded it.
std::array<Palette_Swatch, 8> palette_swatches() {
    const Config& c = config;
    auto rgba = [](const f32* v) { return std::array<f32, 4>{v[0], v[1], v[2], v[3]}; };
    // A see-through zone colour laid over the street, opaque.
    auto over_street = [&](const f32* v) {
        // Plain alpha blending by channel: a zone value of 0.8 at alpha 0.25 over a street of 0.4
        // gives 0.2 + 0.3 = 0.5.
        f32 a = std::clamp(v[3], 0.0f, 1.0f);
        std::array<f32, 4> o{};
        for (int i = 0; i < 3; i++) o[(size_t)i] = v[i] * a + c.col_street[i] * (1 - a);
        o[3] = 1;
        return o;
    };
    // With the glow on, zombies show in the dot's colour, and a horde adds the core's light to it,
    // each channel capped at 1: 0.7 + 0.5 gives 1. With the glow off both swatches are the same.
    std::array<f32, 4> zombie = c.glow_enabled ? rgba(c.glow_dot_color) : rgba(c.col_zombie);
    std::array<f32, 4> horde = zombie;
    if (c.glow_enabled)
        for (int i = 0; i < 3; i++) horde[(size_t)i] = std::min(horde[(size_t)i] + c.glow_core_color[i], 1.0f);
    return {{
        {"settings.sw_civilian", rgba(c.col_civilian)},
        {"settings.sw_zombie", zombie},
        {"settings.sw_horde", horde},
        {"settings.sw_officer", rgba(c.col_police)},
        {"settings.sw_corpse", rgba(c.col_corpse)},
        {"settings.sw_wall", rgba(c.col_barricade)},
        {"settings.sw_safe_zone", over_street(c.col_safe_zone_stripe)},
        {"settings.sw_breached", over_street(c.col_safe_zone_breached)},
    }};
}

// Handles one press. A slider is grabbed and moved at once, without a click sound; language and
// key rows are handled here because they need the data their widget carries; the rest goes to
// activate_widget by act. A press on no widget does nothing.
void settings_click(V2 pos) {
    settings_widgets();
    i64 i = widget_hit(pos);
    if (i < 0) return;
    // A copy, because the slider drag rebuilds the list this widget lives in.
    const Widget w = widgets[(size_t)i];
    if (w.kind == Widget_Kind::Slider) {
        settings_page.slider_grabbed = (u8)w.act;
        settings_slider_drag(pos.x);
        return;
    }
    sfx_click();
    if (w.act == Menu_Act::Language_Row) {
        i64 k = (i64)w.value;
        // A click on the language already in use stops here and spares a reload and a save.
        if (k < 0 || k >= (i64)lang_table.entries.size() || k == lang_table.current) return;
        // The index must change before lang_load, which works from the table, and the window title
        // follows once the new texts are there.
        lang_table.current = k;
        lang_load();
        window_title_update();
        settings_save();
        return;
    }
    if (w.act == Menu_Act::Bind_Row) {
        Bind b = (Bind)w.bind;
        // Remembered before the clear wipes it: a second click on the row being captured only ends
        // the capture, while a click on another row moves the capture there.
        bool was = bind_capture.capturing == b;
        bind_capture_clear();
        if (was) return;
        bind_capture.capturing = b;
        // Set after the clear, which would otherwise take the warning away again.
        if (b == Bind::Cancel) bind_capture.warning = lang_get("controls.cancel_hint");
        if (b == Bind::PanDrag) bind_capture.warning = lang_get("controls.pan_drag_hint");
        return;
    }
    activate_widget(w.act);
}

// Moves the grabbed slider to x and applies the value at once, so the player sees or hears it
// during the drag. It does not save: that would write the whole file for each mouse move.
void settings_slider_drag(f32 x) {
    u8 act = settings_page.slider_grabbed;
    // Slider acts must lie together between Vol_Master and Glow_Brightness. The check also turns
    // away 0, when no slider is held.
    if (act < (u8)Menu_Act::Vol_Master || act > (u8)Menu_Act::Glow_Brightness) return;
    settings_widgets();
    for (const Widget& w : widgets) {
        if ((u8)w.act != act) continue;
        const Slider_Layout l = slider_layout(w);
        // The place along the track, held to 0 to 1 when the mouse runs past an end. A track
        // without width can give 0 / 0, which counts as 0.
        f32 t = (x - l.left) / (l.right - l.left);
        t = std::isnan(t) ? 0 : std::clamp(t, 0.0f, 1.0f);
        Player_Settings& p = player_settings;
        Audio_Volumes v = audio_volumes();
        switch ((Menu_Act)act) {
            case Menu_Act::Vol_Master: v.master = t; break;
            case Menu_Act::Vol_Music: v.music = t; break;
            case Menu_Act::Vol_Sfx: v.sfx = t; break;
            // The inverse of the division in layout_tab. The flag size has a floor so that flags
            // never vanish: 0.05 along the track would be 0.15 and becomes 0.25.
            case Menu_Act::Flag_Size: p.flag_size = std::max(3 * t, 0.25f); break;
            case Menu_Act::Flag_Brightness: p.flag_brightness = 2 * t; break;
            case Menu_Act::Glow_Brightness: p.glow_brightness = 2 * t; break;
            default: break;
        }
        audio_set_volumes(v.master, v.music, v.sfx);
        return;
    }
}

// ---- steps --------------------------------------------------------------------

void ui_scale_step(int dir) {
    static constexpr f32 STEPS[] = {0.75f, 1, 1.25f, 1.5f, 1.75f, 2};
    Player_Settings& p = player_settings;
    f32 pick = -1;
    if (dir >= 0) {
        for (f32 s : STEPS)
            if (s > p.ui_scale + 0.01f) {
                pick = s;
                break;
            }
        if (pick < 0) return;
        f32 with = ui_scale((f32)app_width(), (f32)app_height(), app_dpi_scale(), pick);
        // A small window limits the scale; a larger setting that would not show any larger is
        // refused, so presses do not pile up unseen. Written as a negation so that NaN is refused
        // too.
        if (!(with > ui_scale_factor())) return;
    } else {
        // Starts from the smaller of the setting and what is shown, so the first press already has
        // an effect: a setting of 2 shown as 1.3 goes to 1.25, not to 1.75. The loop keeps the
        // last step below that.
        f32 e = std::min(p.ui_scale, shown_ui_scale()) - 0.01f;
        for (f32 s : STEPS)
            if (s < e) pick = s;
        if (pick < 0) return;
    }
    p.ui_scale = std::clamp(pick, 0.75f, 2.0f);
    settings_save();
}

void text_size_step(int dir) {
    static constexpr f32 STEPS[] = {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.8f, 2.0f};
    Player_Settings& p = player_settings;
    f32 pick = -1;
    if (dir < 0) {
        // Steps down from the size on screen: a setting of 2 that the window holds to 1.45 goes
        // straight to 1.4.
        f32 e = hud_scale_now() - 0.01f;
        for (f32 s : STEPS)
            if (s < e) pick = s;
        if (pick < 0) return;
    } else {
        for (f32 s : STEPS)
            if (s > p.font_size + 0.01f) {
                pick = s;
                break;
            }
        if (pick < 0) return;
        // The largest size the window holds, without the setting's cap.
        f32 keep = p.font_size;
        // hud_scale_for reads the setting, so it is raised to its maximum for the measurement and
        // put back before anything can return or save. A step larger than the measured size is
        // refused.
        p.font_size = 2;
        f32 fits = hud_scale_now();
        p.font_size = keep;
        if (pick > fits + 0.01f) return;
    }
    p.font_size = std::clamp(pick, 1.0f, 2.0f);  // the text layer resizes its glyphs at the next panel
    settings_save();
}

void unit_size_step(int dir) {
    static constexpr f32 STEPS[] = {1, 1.25f, 1.5f, 2, 2.5f, 3};
    Player_Settings& p = player_settings;
    // Brings a NaN or out-of-range setting to a usable start. pick begins there as well, so at
    // either end the value stays and is still saved: 1.7 goes down to 1.5 or up to 2, and 3 stays
    // at 3.
    f32 x = std::clamp(std::isnan(p.unit_size) ? 1.0f : p.unit_size, 1.0f, 3.0f), pick = x;
    if (dir < 0) {
        for (f32 s : STEPS)
            if (s < x - 0.01f) pick = s;
    } else {
        for (f32 s : STEPS)
            if (s > x + 0.01f) {
                pick = s;
                break;
            }
    }
    p.unit_size = pick;
    settings_save();
}


void color_vision_set(int mode) {
    // Wraps in both directions, so the stepper may pass one below or above the range: -1 becomes 3
    // and 4 becomes 0. The added 4 is needed because % keeps the sign of a negative number.
    startup.color_vision = (u8)(((mode % 4) + 4) % 4);
    settings_save();
    settings_config_reload();
}

// There are two levels, so either direction just switches between them and the argument is not
// used. A level other than 1 becomes 1. The level is set before the reload, which builds the
// configuration from it.
void graphics_step(int) {
    startup.graphics_level = startup.graphics_level == 1 ? 0 : 1;
    settings_save();
    settings_config_reload();
}

// Leaving drops an unfinished key capture, so the next key press is not taken as a binding, and
// saves, which also stores values changed by a slider drag.
void settings_back() {
    bind_capture_clear();
    settings_save();
    settings_screen.open = false;
    settings_page.slider_grabbed = 0;
}
