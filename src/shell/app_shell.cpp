#include "shell/app_shell.h"
#include "shell/camera_motion.h"
#include "shell/camera_view.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "abilities/tick_extras.h"
#include "audio/sfx.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "config/keybinds.h"
#include "coop/coop_session.h"
#include "coop/coop_state.h"
#include "draw/frame_standins.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "globe/sandbox.h"
#include "install/install.h"
#include "install/map_load.h"
#include "install/procedural.h"
#include "lang/lang.h"
#include "menus/menu_standin.h"
#include "menus/settings.h"
#include "mods/mods.h"
#include "planning/reload_standins.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "shell/after_reload.h"
#include "shell/bind_migration.h"
#include "shell/events.h"
#include "shell/gpu_lost.h"
#include "shell/flash.h"
#include "shell/frame_figures.h"
#include "shell/loading_screen.h"
#include "shell/play_frame.h"
#include "draw/unit_colors.h"
#include "draw/world_meshes.h"
#include "shell/sim_stepping.h"
#include "shell/startup.h"
#include "shell/window_shell.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "steam/steam.h"
#include "text/text.h"
#include "text/text_gpu.h"
#include "text/ui_layers.h"
#include "lang/font_files.h"

// ---- init ----

static void font_setting(std::string_view key, std::string_view value, void*) { font_settings_apply(key, value); }
static void player_setting(std::string_view key, std::string_view value, void*) {
    if (bind_parse(key, value)) return;
    mods_settings_apply(key, value);
}
static void binds_save() { settings_save(); }

static bool init_graphics() {
    Gpu_Desc gd;
    gd.buffer_pool_size = GFX_BUFFER_POOL;
    bool ok = gpu_setup(gd);
    if (ok) {
        gfx_objects_setup();
        crt_on = config.crt_enabled;
    } else {
        printf("graphics: the OpenGL layer did not start; nothing will be drawn\n");
    }
    // The built-in fonts, the font files of fonts/ and the text atlas.
    text_setup();
    settings_read(font_setting, nullptr);
    return ok;
}

static bool init_audio() { return audio_init("sounds"); }

static bool init_threads() {
    sim_pool_init();
    return sim_request.exists;
}

static bool init_start_values() {
    game_status.game_speed = 2;
    glow_on = config.glow_enabled;
    kind_colors = kind_colors_build(glow_on);
    ui_batches_make();
    return true;
}

static bool init_languages() {
    lang_discover();
    return true;
}

static bool init_settings() {
    binds_reset_defaults();
    binds_hooks.save = binds_save;
    settings_read(player_setting, nullptr);
    return true;
}

static bool init_key_bindings() {
    binds_migrate(&binds_state);
    lang_rekey();
    return true;
}

// The unlock order and what this player holds; a player without an unlocks
// file is granted one unlock per stage already won.
static bool init_unlocks() {
    unlocks_init();
    bool loaded = unlocks_load();
    if (!loaded) unlocks_count_won_scenarios();
    return loaded;
}

static bool init_window_title() {
    window_title_update();
    return true;
}

static bool init_steam() {
    bool up = steam_init();
    printf(up ? "Steam: connected (leaderboards on)\n" : "Steam: not available (leaderboards off)\n");
    return up;
}

static bool init_mods() {
    mods_scan();
    if (mods_state.mods_on) {
        f32 grant = player_money_grant();
        config_load();
        for (Mod& m : mods_state.mods)
            if (m.enabled) m.changed = false;
        config_after_reload(grant, true);
        i64 enabled = 0;
        for (const Mod& m : mods_state.mods) enabled += m.enabled;
        printf("mods: on -- %lld enabled; modded play uses its own save (%s)\n", (long long)enabled,
               "steam_cloud/modded");
    }
    if (mods_state.docs.empty()) mods_doc_load();
    return true;
}

static bool init_sandbox_rules() {
    std::string text;
    bool ok = file_read_all("steam_cloud/sandbox/rules.ini", &text, SETTINGS_FILE_MAX_BYTES);
    sandbox_state.sandbox_rules_text = ok ? text : std::string();
    return ok;
}

// A configured region is loaded behind a fresh planning state on the
// generated city; the loading screen follows in the frame.
static bool init_first_screen() {
    if (!config.osm_region.empty()) {
        fresh_planning_reset();
        start_osm_load(config.osm_region);
        return true;
    }
    game_status.app_mode = App_Mode::Menu;
    return true;
}

const std::vector<Init_Step>& init_steps() {
    static const std::vector<Init_Step> steps = {
        {"graphics", init_graphics},
        {"audio", init_audio},
        {"worker pool and simulation thread", init_threads},
        {"start values", init_start_values},
        {"languages", init_languages},
        {"settings", init_settings},
        {"key-binding migration", init_key_bindings},
        {"unlocks", init_unlocks},
        {"window title", init_window_title},
        {"steam", init_steam},
        {"mods", init_mods},
        {"sandbox rules", init_sandbox_rules},
        {"first screen", init_first_screen},
    };
    return steps;
}

std::vector<std::string> init_run(const std::vector<Init_Step>& steps) {
    std::vector<std::string> failed;
    for (const Init_Step& s : steps)
        if (!s.run()) failed.push_back(s.name);
    return failed;
}

void shell_init() { init_run(init_steps()); }

// ---- job polls ----

// Polls whose jobs do not exist in this build yet: the bug report, the
// progress reset, the usage upload and question, the stock prompt, the
// custom-map jobs, the Workshop and publishing, and the editor's save.
static void poll_none() {}


const std::vector<Job_Poll>& job_polls() {
    static const std::vector<Job_Poll> polls = {
        {"bug report", poll_none},          {"progress reset", poll_none}, {"usage upload", poll_none},
        {"usage question", poll_none},      {"stock files", poll_none}, {"stock prompt", poll_none},
        {"towns table", poll_none},         {"world town index", poll_none}, {"custom-map build", poll_none},
        {"workshop", poll_none},            {"publishing", poll_none},    {"editor save", poll_none},
    };
    return polls;
}

// ---- frame ----

void shell_frame() {
    if (native_dialog_up) return;
    f32 dt = (f32)app_frame_duration();
    // Results of the half-steps the simulation thread ran since the last frame.
    if (sim_request.in_flight) {
        frame_figures.wait_ms += sim_thread_wait();
        sim_stepper.thread_sim_ms = sim_request.ms;
        if (sim_request.half_steps > 0) {
            f64 sample = sim_request.ms / (f64)sim_request.half_steps;
            if (sim_stepper.half_step_ms <= 0) sim_stepper.half_step_ms = sample;
            else sim_stepper.half_step_ms += (sample - sim_stepper.half_step_ms) * 0.25;
        }
        if (sim_request.changed) sim_stepper.units_changed = true;
        // A tick the thread completed gets its extras and its capture here, on
        // the frame thread (the vehicles already ticked on the thread).
        if (sim_request.tick_complete) {
            if (tick_extras(dt)) sim_stepper.units_changed = true;
            frame_figures.ticks++;
            smooth_capture(&sim_stepper);
        }
    }
    event_queue_replay();
    coop_frame(dt);
    if (gpu_lost.lost) return;
    if (gpu_lost_log(false)) return;
    stuck_drag_release(event_clock_s());
    if (gfx_rec.recording) frame_replay();
    frame_text_reset();
    // While the install worker computes, the frame shows only the loading screen.
    if (install_state.job && !install_state.job->done.load()) {
        loading_screen_draw();
        return;
    }
    // The player's UI scale setting joins with the settings screen; 1 until then.
    if (gpu_valid()) {
        Ui_Canvas canvas = ui_frame_begin((f32)app_width(), (f32)app_height(), app_dpi_scale(), 1.0f);
        camera_window = {(f32)app_width(), (f32)app_height(), canvas.scale};
    }
    camera_frame(dt);
    for (const Job_Poll& p : job_polls()) p.poll();
    switch (game_status.app_mode) {
    case App_Mode::Play: play_frame(dt); return;
    default: menus_render(); return;
    }
}

void shell_event(const App_Event* ev) { event(ev); }

// ---- cleanup ----

void shell_cleanup() {
    sim_thread_stop();
    event_queue_free();
    file_delete(RUNNING_MARKER_PATH);
    steam_shutdown();
    text_gpu_release();
    gfx_objects_release();
    install_shutdown();
    world_meshes_release();
    config_free_strings();
    sim_pool_destroy();
    sfx_shutdown();
    gfx_recorder_reset();
    gpu_shutdown();
}
