#include "shell/loading_screen.h"

#include <algorithm>

#include "config/config.h"
#include "install/install.h"
#include "install/map_load.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "text/text.h"
#include "shell/window_shell.h"

u8 install_closing = 0;

std::string_view loading_step_label() {
    if (install_closing != 0) return lang_get("loading.step.done");
    if (install_state.job) return lang_get(install_phase_text_key());
    return {};
}

void loading_screen_draw() {
    if (pointer_hidden) {
        app_show_mouse(true);
        pointer_hidden = false;
    }
    Crt_Params crt;
    if (!title_screen_begin(&crt)) return;
    text_pos(0, 2);
    text_color((u8)255, (u8)240, (u8)150);
    // A stage start names its map; a place load, the place it fetches.
    std::string_view name = osm_load_running() ? osm_load_name() : install_state.loading_title;
    if (name.empty()) name = lang_get("loading.map");
    Lang_Pair name_pair[] = {{"name", name}};
    text_print(lang_fill("loading.loading_x", name_pair));
    text_pos(0, 3);
    text_color((u8)160, (u8)160, (u8)160);
    std::string_view step = loading_step_label();
    if (step.empty()) step = lang_get("loading.building_city");
    Lang_Pair step_pair[] = {{"step", step}};
    text_print(lang_fill("loading.step_x", step_pair));
    title_screen_end(crt);
}

bool title_screen_begin(Crt_Params* crt) {
    if (!gpu_valid()) return false;
    scene_action_set(config.col_background);
    *crt = crt_params_fill();
    crt_pass_begin(*crt);
    text_set_ui_canvas((f32)app_width(), (f32)app_height());
    text_frame_begin(1.0f, 1.0f);
    text_origin(2, 2);
    text_pos(0, 0);
    // The title stands where the logo goes until the logo art is drawn.
    text_color((u8)120, (u8)230, (u8)140);
    text_print(lang_get("game.title"));
    return true;
}

void title_screen_end(const Crt_Params& crt) {
    text_draw_layer(0);
    crt_pass_end(crt);
    commit();
}
