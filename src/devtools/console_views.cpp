// Sections: panels and switches; overlays and effects; building views; the
// camera and the sun.
#include "devtools/console_views.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "config/config.h"
#include "core/game_status.h"
#include "devtools/console_reply.h"
#include "lang/font_files.h"
#include "menus/low_fps.h"
#include "menus/settings.h"
#include "render/scene.h"
#include "state/bldg_view_state.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/coop_state.h"
#include "state/dev_state.h"
#include "state/player_settings.h"
#include "state/toolbar_state.h"
#include "state/unit_colors.h"

namespace {

// Flips a switch and says which way it went.
void flip(bool* flag, const char* on, const char* off) {
    *flag = !*flag;
    // The flag has already changed here, so the message tells the new state.
    flash_raise(*flag ? on : off, false);
}

}  // namespace

// ---- panels and switches ----

void admin_row_toggle_battle_stats(const Admin_Args&) {
    // The change comes before settings_save, so that the saved settings hold the new value.
    player_settings.battle_stats = !player_settings.battle_stats;
    settings_save();
    admin_flashf("battle stats %s", player_settings.battle_stats ? "on" : "off");
}

void admin_row_toggle_kills_meter_total(const Admin_Args&) {
    player_settings.battle_stats_total = !player_settings.battle_stats_total;
    settings_save();
    admin_flashf("kills meter %s", player_settings.battle_stats_total ? "total" : "per unit");
}

void admin_row_toggle_command_bar(const Admin_Args&) { toolbar_hidden = !toolbar_hidden; }

// This changes the loaded config only; no save follows, unlike the battle-stats rows.
void admin_row_toggle_smooth_motion(const Admin_Args&) {
    config.unit_smooth = !config.unit_smooth;
    admin_flashf("smooth motion %s", config.unit_smooth ? "on" : "off");
}

void admin_row_toggle_diagnostics(const Admin_Args&) { player_settings.diagnostics = !player_settings.diagnostics; }

void admin_row_low_fps_prompt(const Admin_Args&) { low_fps_prompt_open(); }

void admin_row_cycle_font(const Admin_Args& a) {
    // Not saved: the settings screen's stepper is the player's way to keep one.
    const i64 last = (i64)font_files.files.size() + 5;
    // A reference, so both branches below write straight to font_files.index.
    i64& index = font_files.index;
    // The valid range is 0 to last, both included. With 3 font files last is 8: a typed 20 gives
    // 8, and stepping on from 8 wraps to 0.
    if (a.has_number) index = (i64)std::clamp(std::trunc(a.number), 0.0, (f64)last);
    else index = (index + 1) % (last + 1);
    dev_state.font_banner_frames = 90;
    const std::string name(font_name_of(index));
    admin_flashf("font: %s", name.c_str());
}

// ---- overlays and effects ----

void admin_row_field_view(const Admin_Args& a) {
    // The mode must stay within 0..2, as it indexes FIELD_VIEW_NAMES below. A typed 7 gives 2 and
    // a typed -1 gives 0; with no number, 2 wraps to 0.
    u8& mode = dev_state.hunt_field_mode;
    if (a.has_number) mode = (u8)std::clamp(std::trunc(a.number), 0.0, 2.0);
    else mode = (u8)((mode + 1) % 3);
    flash_raise(FIELD_VIEW_NAMES[mode], false);
}

void admin_row_toggle_walkable_cells(const Admin_Args&) {
    flip(&dev_state.walkable_view, "walkable view on", "walkable view off");
    // Putting the walkable view up takes the grid view down, but putting it away doesn't bring the
    // grid back. The rebuild is asked for both ways.
    if (dev_state.walkable_view) dev_state.grid_view = false;
    dev_state.debug_cells_rebuild = true;
}

void admin_row_toggle_crt(const Admin_Args&) {
    flip(&crt_on, "crt on", "crt off");
    // The config value and the last-seen copy are brought level with the live switch in one step,
    // so the three agree after the row has run.
    config.crt_enabled = crt_enabled_seen = crt_on;
}

void admin_row_toggle_glow(const Admin_Args&) {
    flip(&glow_on, "glow on", "glow off");
    // The refresh must follow the flip, so that it works from the new glow_on.
    unit_colors_refresh();
}

void admin_row_toggle_dead_ground(const Admin_Args&) {
    flip(&dev_state.dead_ground_tint, "dead ground shown", "dead ground hidden");
}

void admin_row_toggle_green(const Admin_Args&) {
    flip(&dev_state.green_fill, "green areas shown", "green areas hidden");
}

void admin_row_toggle_shadows(const Admin_Args&) { flip(&config.view3d_shadows, "shadows on", "shadows off"); }

// ---- building views ----

namespace {

// Puts a view up, replacing any other, or away when it is up; true when up.
bool view_toggle(Bldg_View v) {
    // One variable holds the view, so two can't be up together. With Classes up, asking for Height
    // gives Height and returns true; asking for Height again gives None and returns false.
    bldg_view_toggled = bldg_view_toggled == v ? Bldg_View::None : v;
    return bldg_view_toggled == v;
}

}  // namespace

void admin_row_class_view(const Admin_Args&) {
    flash_raise(view_toggle(Bldg_View::Classes) ? "class view on" : "class view off", false);
}

void admin_row_height_view(const Admin_Args&) {
    flash_raise(view_toggle(Bldg_View::Height) ? "height view on" : "height view off", false);
}

void admin_row_ownership_view(const Admin_Args&) {
    // The test itself does the toggling, so it must run just once per call. The view goes up
    // outside a co-op game too; only the message differs.
    if (!view_toggle(Bldg_View::Ownership)) flash_raise("ownership view off", false);
    else if (coop_state.phase == Coop_Phase::Connected) flash_raise("ownership view on", false);
    else flash_raise("ownership view on (shows in a co-op game)", false);
}

// ---- the camera and the sun ----

void admin_row_tilt_camera(const Admin_Args& a) {
    // The row queues a request instead of moving the camera. The request carries a heading as well
    // as a tilt, so the present turn is passed along, converted from radians to degrees, to keep
    // it as it is.
    const f32 t = a.has_number ? (f32)a.number : 45;
    camera_requests.push_back({.ask = Camera_Ask::Heading, .tilt = t, .turn = camera.turn / DEG});
    const f32 most = max_tilt() / DEG;
    // The request above holds the typed tilt as it is; only this reply is held to the limit. With
    // a limit of 60, typing 80 reports 60.
    admin_flashf("camera tilt %.0f deg (most %.0f)", (double)std::min(t, most), (double)most);
}

void admin_row_turn_camera(const Admin_Args& a) {
    const f32 h = a.has_number ? (f32)a.number : 45;
    // The camera's turn runs the other way from the compass.
    camera_requests.push_back({.ask = Camera_Ask::Heading, .tilt = camera.tilt / DEG, .turn = -h});
    admin_flashf("camera heading %.0f deg", (double)h);
}

void admin_row_flat_camera(const Admin_Args&) {
    camera_requests.push_back({.ask = Camera_Ask::Heading, .tilt = 0, .turn = 0});
    flash_raise("camera flat", false);
}

void admin_row_sun_from(const Admin_Args& a) {
    config.view3d_sun_from = a.has_number ? (f32)a.number : 225;
    admin_flashf("sun from %.0f deg, %.0f deg up", (double)config.view3d_sun_from, (double)config.view3d_sun_elevation);
}

void admin_row_play_intro(const Admin_Args&) {
    // The fit is queued ahead of the intro. Both requests are queued whether or not an intro is
    // allowed; camera_intro_allowed only picks the reply.
    camera_requests.push_back({.ask = Camera_Ask::Fit_Play_Area});
    camera_requests.push_back({.ask = Camera_Ask::Intro_Start});
    if (camera_intro_allowed()) admin_flashf("intro: %.1f s", (double)config.camera_intro_seconds);
    else flash_raise("no intro (off in settings, or camera.intro_seconds / camera.tilt_max is 0)", false);
}

void admin_row_reset_camera(const Admin_Args&) { camera_requests.push_back({.ask = Camera_Ask::Fit_Play_Area}); }

void admin_row_glide_camera_here(const Admin_Args& a) {
    // Unlike the other camera rows, this one writes the camera's glide fields directly and queues
    // no request.
    camera.glide_target = a.world;
    camera.glide_on = true;
}
