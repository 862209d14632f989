#include "shell/loading_screen.h"
#include "shell/camera_motion.h"

#include <algorithm>

#include "config/config.h"
#include "campaign/marker_flags.h"
#include "campaign/stage_flow.h"
#include "campaign/scenario_list.h"
#include "draw/world_fx.h"
#include "draw/world_meshes.h"
#include "globe/globe_draw.h"
#include "globe/globe_view.h"
#include "install/install.h"
#include "campaign/map_load.h"
#include "campaign/planning_reset.h"
#include "draw/view_matrix.h"
#include "render/batches.h"
#include "render/water.h"
#include "state/menu_status.h"
#include "state/flash.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "draw/bldg3d_frame.h"
#include "draw/bldg_view.h"
#include "render/water_banks.h"
#include "render/scene.h"
#include "state/camera_view.h"
#include "world/buildings.h"
#include "text/logo_icons.h"
#include "text/text.h"
#include "state/player_settings.h"
#include "state/window_shell.h"
#include "campaign/assist.h"
#include "state/unit_colors.h"

u8 install_closing = 0;

static bool scene_pass_begin(Crt_Params* crt);
static void title_text_begin();

static f32 dive_progress() {
    return std::clamp(globe_view.dive_timer / std::max(config.globe_dive_seconds, 0.1f), 0.0f, 1.0f);
}

bool install_closing_begin() {
    if (!globe_view.dive) return false;
    install_closing = 1;
    loading_screen_draw();
    return true;
}

bool install_finished() {
    planning_thin_crowd(assist_crowd_keep_permille());
    // Saved shares count against the thinned crowd; the second counter keeps the crowd as laid.
    install_world.start_civilians[0] = units.n_civilian;
    if (!plan_restore_after_install()) flags_load();
    camera_requests_run();
    return install_closing_begin();
}

bool install_closing_frame() {
    if (install_closing == 2) {
        loading_screen_draw();
        install_closing = 3;
        return true;
    }
    if (install_closing == 1) {
        // The meshes a deep (tilted or perspective) or shadowed view needs,
        // built behind the loading screen.
        Camera_View view = camera_view_build();
        if (view.deep || b3d_active()) b3d_build_geometry();
        if (view.deep && install_world.installed_map) water_banks_sync();
        install_closing = 2;
        loading_screen_draw();
        return true;
    }
    if (globe_view.dive) {
        // The dive runs while the map installs: a map still to install goes
        // on to the play frame, whose install drive starts it and draws this
        // screen (the dive with it). Only an ended install waits for the dive.
        const Install_State& st = install_state;
        if (st.pending_present || st.restore_request) return false;
        if (dive_progress() < 1) {
            loading_screen_draw();
            return true;
        }
        globe_view.dive = false;
        globe_view.dive_timer = 0;
        globe_view.dive_pin = -1;
        reveal_fade = config.globe_reveal_seconds > 0 ? 1.0f : 0.0f;
    }
    install_closing = 0;
    return false;
}

std::string_view loading_step_label() {
    if (install_closing != 0) return lang_get("loading.step.done");
    if (install_state.job) return lang_get(install_phase_text_key());
    return {};
}

// The name of the menu entry the globe dives into; empty when none.
static std::string dive_entry_name() {
    const Globe_View& g = globe_view;
    if (g.dive_pin < 0 || g.dive_pin >= (i64)g.pins.size()) return {};
    i64 e = g.pins[(size_t)g.dive_pin].entry;
    if (e < 0 || e >= (i64)scenario_list.size()) return {};
    return entry_display_name(scenario_list[(size_t)e]);
}

void loading_screen_draw() {
    pointer_show();
    Crt_Params crt;
    if (!scene_pass_begin(&crt)) return;
    // The first two closing frames of a map install show the world behind the
    // text (no units, no overlays).
    if (install_closing == 2 && install_world.installed_map) {
        Camera_View view = camera_view_build();
        Mat4 mvp = camera_view_matrix(view);
        const World_Meshes& w = world_meshes;
        world_background_draw(mvp);
        mesh_draw(mvp, w.greens, gfx_objects.fill_pip);
        water_draw(mvp, w.water, water_params_fill(view, 0));
        mesh_draw(mvp, w.roads, gfx_objects.fill_pip);
        dead_ground_draw(mvp, Rect{{0, 0}, install_world.world_size});
        // The buildings as the planning view will show them: standing with the
        // water's banks in a tilted view, with their shadows when those are on.
        b3d_frame_prepare(mvp, view);
        bool standing = false;
        if (view.deep) {
            water_banks_draw(mvp);
            standing = b3d_draw(mvp, view, view_light());
        }
        if (!standing) world_buildings_draw(mvp, true);
    }
    std::string_view step = loading_step_label();
    if (step.empty()) step = lang_get("loading.building_city");
    Lang_Pair step_pair[] = {{"step", step}};
    if (globe_view.dive) {
        // The globe's dive goes on behind the text, over the world.
        globe_view_update(std::min(app_frame_duration(), 0.05));
        globe_draw_world();
        text_set_ui_canvas((f32)app_width(), (f32)app_height());
        text_frame_begin(1.0f, 1.0f);
        const std::string name = dive_entry_name();
        if (!name.empty()) {
            text_color((u8)235, (u8)245, (u8)255);
            // The label is placed in UI units (the text's canvas is half the UI canvas).
            const V2 ui = ui_size();
            text_set_ui_canvas(ui.x * 0.5f, ui.y * 0.5f);
            text_label_at(32, ui.y - 64, 2, name);
            text_set_ui_canvas((f32)app_width(), (f32)app_height());
            text_canvas((f32)app_width(), (f32)app_height());
        }
        text_origin(0, 0);
        text_pos(2, 1.75f);
        text_color((u8)255, (u8)240, (u8)150);
        text_print(lang_fill("loading.step_x", step_pair));
    } else {
        title_text_begin();
        text_pos(0, 2);
        text_color((u8)255, (u8)240, (u8)150);
        // A stage start names its map; a place load, the place it fetches.
        std::string_view name = osm_load_running() ? osm_load_name() : install_state.loading_title;
        if (name.empty()) name = lang_get("loading.map");
        Lang_Pair name_pair[] = {{"name", name}};
        text_print(lang_fill("loading.loading_x", name_pair));
        // Half a line apart: the rows' glyphs would touch otherwise.
        text_pos(0, 3.5f);
        text_color((u8)160, (u8)160, (u8)160);
        text_print(lang_fill("loading.step_x", step_pair));
        // What was said to the player meanwhile (a co-op host's session code):
        // the flash box that shows it in play is not drawn over this screen.
        title_status_draw(hud_flash.time_left > 0 ? flash_text() : std::string_view(menu_status), 5.5f);
    }
    title_screen_end(crt);
}

void title_status_draw(std::string_view text, f32 row) {
    if (text.empty()) return;
    text_pos(0, row);
    text_color((u8)200, (u8)220, (u8)255);
    text_print(text);
}

static bool scene_pass_begin(Crt_Params* crt) {
    if (!gpu_valid()) return false;
    *crt = screen_pass_begin();
    return true;
}

static void title_text_begin() {
    const Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    const f32 logo_h = std::min(0.7f * canvas.w / 6.425703f, 0.15f * canvas.h);
    const bool logo = logo_draw(canvas, canvas.w / 2, (canvas.h - logo_h) / 2, logo_h, true, 1).ok;
    text_set_ui_canvas((f32)app_width(), (f32)app_height());
    text_frame_begin(1.0f, 1.0f);
    text_origin(2, 2);
    text_pos(0, 0);
    // Without the logo art the title is written in its place.
    if (!logo) {
        text_color((u8)120, (u8)230, (u8)140);
        text_print(lang_get("game.title"));
    }
}

void title_screen_end(const Crt_Params& crt) {
    text_draw_layer(0);
    crt_pass_end(crt);
    commit();
}
