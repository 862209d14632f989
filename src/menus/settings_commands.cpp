/*
 * Runs console commands on the same state the settings screen edits, player_settings and startup.
 * The scale and brightness commands bring the typed number into range, store it, save, and only
 * then build a reply from the stored value. Colour vision and graphics go through the settings
 * screen's own steps, which save and reload the configuration.
 */
#include "menus/settings_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/config.h"
#include "lang/lang.h"
#include "menus/settings.h"
#include "menus/settings_screen.h"
#include "menus/widgets.h"
#include "platform/app.h"
#include "state/flash.h"
#include "state/startup_state.h"
#include "state/window_shell.h"
#include "text/font_slots.h"

namespace {

// The typed number (1 when none), clamped; NaN lands on the lower bound.
f32 value_in(const Admin_Args& a, f32 lo, f32 hi) {
    f32 v = a.has_number ? (f32)a.number : 1.0f;
    // Caught before the clamp, whose comparisons are all false for NaN and would let it through.
    if (std::isnan(v)) return lo;
    return std::clamp(v, lo, hi);
}

// Rounds to the nearest whole percent: 1.256 becomes 126.
int percent(f32 v) { return (int)std::floor(v * 100 + 0.5f); }

void reply(const char* text) { flash_raise(text, false); }

// fmt must hold exactly one %d, with a literal percent sign written as %%. The field is set before
// the save, so the file and the reply both carry the clamped value: a typed 5 for the unit size is
// stored as 3 and answered as 300%.
void set_scale(const Admin_Args& a, f32* field, f32 lo, f32 hi, const char* fmt) {
    *field = value_in(a, lo, hi);
    settings_save();
    char buf[128];
    snprintf(buf, sizeof buf, fmt, percent(*field));
    reply(buf);
}

}  // namespace

void cmd_ui_scale(const Admin_Args& a) {
    Player_Settings& p = player_settings;
    p.ui_scale = value_in(a, 0.75f, 2);
    settings_save();
    // Dividing by the display's own scale makes the shown figure comparable with the setting: a
    // factor of 3 on a display of scale 2 reads 150%. std::max would return a NaN first argument,
    // hence the test.
    f32 d = std::max(std::isnan(app_dpi_scale()) ? 1.0f : app_dpi_scale(), 1.0f);
    char buf[128];
    snprintf(buf, sizeof buf, "UI scale: %d%% (showing %d%%)", percent(p.ui_scale), percent(ui_scale_factor() / d));
    reply(buf);
}

void cmd_font_size(const Admin_Args& a) {
    Player_Settings& p = player_settings;
    p.font_size = value_in(a, 1, 2);
    // The text scale follows at once (the glyphs are rebuilt when it changed).
    bool file = font_current_slot() >= 8;
    // Measured after the new font_size is stored; the window can hold the text to another size, so
    // the reply gives both figures.
    f32 hud = hud_scale_for(ui_size().y, file);
    if (file) text_frame_begin(hud, config.font_file_height);
    settings_save();
    char buf[128];
    snprintf(buf, sizeof buf, "Font size: %d%% (showing %d%%)", percent(p.font_size), percent(hud));
    reply(buf);
}

void cmd_flag_size(const Admin_Args& a) { set_scale(a, &player_settings.flag_size, 0.25f, 3, "flag size: %d%%"); }
void cmd_flag_brightness(const Admin_Args& a) {
    set_scale(a, &player_settings.flag_brightness, 0, 2, "flag brightness: %d%%");
}
void cmd_glow_brightness(const Admin_Args& a) {
    set_scale(a, &player_settings.glow_brightness, 0, 2, "glow brightness: %d%%");
}
void cmd_unit_size(const Admin_Args& a) { set_scale(a, &player_settings.unit_size, 1, 3, "unit size: %d%%"); }

void cmd_controls(const Admin_Args&) {
    settings_page.tab = Settings_Tab::Controls;
    settings_screen.open = true;
    // A slider still held from before must not follow the mouse on the newly opened page.
    settings_page.slider_grabbed = 0;
    if (player_settings.cursor_hidden || !app_mouse_shown()) {
        app_show_mouse(true);
        player_settings.cursor_hidden = false;
    }
}

void cmd_colour_vision(const Admin_Args& a) {
    int mode;
    // With no number each call moves on one palette, 3 wrapping to 0. A typed number loses its
    // fraction and is clamped: 2.9 gives 2, 7 gives 3, -1 gives 0. The result therefore always
    // indexes LABELS.
    if (!a.has_number) mode = (startup.color_vision + 1) % 4;
    else if (std::isnan(a.number)) mode = 0;
    else mode = (int)std::clamp(std::trunc(a.number), 0.0, 3.0);
    color_vision_set(mode);
    static constexpr const char* LABELS[] = {"settings.cv_off", "settings.cv_protanopia", "settings.cv_deuteranopia",
                                             "settings.cv_tritanopia"};
    std::string text = "colour vision: ";
    text += lang_get(LABELS[mode]);
    flash_raise(text, false);
}

void cmd_toggle_reduce_flashing(const Admin_Args&) {
    Player_Settings& p = player_settings;
    p.reduce_flashing = !p.reduce_flashing;
    settings_save();
    reply(p.reduce_flashing ? "reduce flashing on" : "reduce flashing off");
}

void cmd_toggle_screen_shake(const Admin_Args&) {
    Player_Settings& p = player_settings;
    p.screen_shake = !p.screen_shake;
    settings_save();
    reply(p.screen_shake ? "screen shake on" : "screen shake off");
}

void cmd_toggle_low_graphics(const Admin_Args&) {
    // The call flips the level whatever its argument, so the reply must read the level afterwards.
    graphics_step(1);
    reply(startup.graphics_level == 1 ? "graphics: low" : "graphics: high");
}

void cmd_reset_mosh_tip(const Admin_Args&) {
    player_settings.tips_mosh_seen = false;
    player_settings.tips_swim_seen = false;
    settings_save();
    reply("the mosh pit and swimmer tips show again");
}
