#include "shell/app_shell.h"
#include "campaign/stage_economy.h"
#include "shell/camera_motion.h"
#include "state/camera_view.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "draw/collapse.h"
#include "draw/mushroom.h"
#include "abilities/para_drops.h"
#include "audio/mixer.h"
#include "audio/sfx.h"
#include "campaign/campaign.h"
#include "campaign/progress_reset.h"
#include "campaign/stage.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "config/keybinds.h"
#include "coop/coop_session.h"
#include "state/coop_state.h"
#include "coop/coop_lobby.h"
#include "state/dev_state.h"
#include "devtools/console.h"
#include "editor/editor_saving.h"
#include "campaign/undo.h"
#include "input/hud_hit.h"
#include "state/selection.h"
#include "draw/ground_fx.h"
#include "abilities/rubble_tiles.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "globe/globe_file.h"
#include "globe/globe_screen.h"
#include "tips/difficulty_picker.h"
#include "state/sandbox.h"
#include "globe/sandbox.h"
#include "state/toolbar_state.h"
#include "editor/builder_frame.h"
#include "install/install.h"
#include "install/builder_batches.h"
#include "campaign/map_load.h"
#include "campaign/planning_reset.h"
#include "lang/lang.h"
#include "menus/credits.h"
#include "menus/loadout_page.h"
#include "menus/main_menu.h"
#include "campaign/scenario_list.h"
#include "state/player_settings.h"
#include "menus/settings.h"
#include "menus/settings_screen.h"
#include "menus/workshop_browser.h"
#include "menus/mods_screen.h"
#include "state/menu_status.h"
#include "mods/mods.h"
#include "online/usage.h"
#include "online/leaderboard.h"
#include "menus/leaderboard_screen.h"
#include "planning/bldg_table.h"
#include "planning/roster.h"
#include "planning/sim_lookups.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "render/cmd.h"
#include "render/bldg3d.h"
#include "render/glow.h"
#include "render/water_banks.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/particles.h"
#include "render/scene.h"
#include "menus/after_reload.h"
#include "globe/globe_view.h"
#include "shell/bind_migration.h"
#include "shell/events.h"
#include "shell/gpu_lost.h"
#include "input/drags.h"
#include "state/frame_figures.h"
#include "devtools/sesslog.h"
#include "draw/world_audio_frame.h"
#include "shell/job_polls.h"
#include "state/input_state.h"
#include "shell/loading_screen.h"
#include "state/battle_marks.h"
#include "shell/play_frame.h"
#include "shell/screen_requests.h"
#include "state/unit_colors.h"
#include "draw/world_meshes.h"
#include "shell/sim_stepping.h"
#include "shell/startup.h"
#include "state/window_shell.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "sim/worker_pool.h"
#include "steam/steam.h"
#include "text/text.h"
#include "text/text_gpu.h"
#include "text/ui_layers.h"
#include "tips/ea_welcome.h"
#include "world/buildings.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "zones/zoneland.h"
#include "lang/font_files.h"
#include "campaign/save_files.h"
#include "planning/tool_release.h"

// ---- init ----

static void font_setting(std::string_view key, std::string_view value, void*) { font_settings_apply(key, value); }

static bool init_graphics() {
    Gpu_Desc gd;
    gd.buffer_pool_size = GFX_BUFFER_POOL;
    bool ok = gpu_setup(gd);
    if (ok) {
        gfx_objects_setup();
        crt_switch_init(config.crt_enabled);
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

static bool init_particle_atlas() {
    particle_atlas_sync();
    return true;
}

static bool init_start_values() {
    game_status.game_speed = 2;
    glow_switch_init(config.glow_enabled);
    kind_colors = kind_colors_build(glow_on);
    ui_batches_make();
    toolbar_hidden = false;
    dev_state.dead_ground_tint = true;
    dev_state.green_fill = true;
    // The placed units' records read the building facts the placements own.
    sim_lookups_install();
    return true;
}

static bool init_languages() {
    lang_discover();
    return true;
}

static bool init_settings() {
    binds_reset_defaults();
    settings_read(settings_apply_key, nullptr);
    return true;
}

// A player who shares usage records and has no id yet gets one.
static bool init_usage_id() {
    if (usage_state.sharing && usage_state.id.empty()) usage_state.id = usage_id_make();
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
    return unlocks_load();
}

static bool init_roster() {
    roster_default_slots();
    return true;
}

static bool init_window_title() {
    window_title_update();
    return true;
}

static bool init_usage_launch() {
    usage_launch();
    return true;
}

static bool init_steam() {
    // The owners of what Steam's dispatch routes above the Steam layer.
    leaderboard_steam_register();
    coop_lobby_steam_register();
    bool up = steam_init();
    printf(up ? "Steam: connected (leaderboards on)\n" : "Steam: not available (leaderboards off)\n");
    return up;
}

static bool init_mods() {
    mods_scan();
    if (mods_state.mods_on) {
        f32 grant = player_money_grant();
        config_load();
        mods_changed_clear();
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
    return sandbox_rules_load();
}

// A place named on the command line, else a configured region, is loaded
// behind a fresh planning state on the generated city; the loading screen
// follows in the frame. A place loaded so is free play: the enabled mods apply.
// The command line's co-op links start once the first screen is chosen.
static bool init_first_screen() {
    const std::string& place = startup.region.empty() ? config.osm_region : startup.region;
    if (!place.empty()) {
        mods_state_changed(true);
        fresh_planning_reset();
        camera_requests_run();
        start_osm_load(place);
    } else {
        game_status.app_mode = App_Mode::Menu;
        refresh_scenario_list();
        globe_ensure_loaded();
        // The turning globe is the home screen; the plain menu stands in without its file.
        if (globe_data.loaded) globe_enter(Globe_Level::Home);
        welcome_panel.show = true;
    }
    command_line_coop_start();
    return true;
}

const std::vector<Init_Step>& init_steps() {
    static const std::vector<Init_Step> steps = {
        {"graphics", init_graphics},
        {"particle atlas", init_particle_atlas},
        {"audio", init_audio},
        {"worker pool and simulation thread", init_threads},
        {"start values", init_start_values},
        {"languages", init_languages},
        {"settings", init_settings},
        {"usage id", init_usage_id},
        {"key-binding migration", init_key_bindings},
        {"unlocks", init_unlocks},
        {"roster", init_roster},
        {"window title", init_window_title},
        {"usage launch", init_usage_launch},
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

void shell_init() {
    init_run(init_steps());
    // The settings the start-up changed (a mods scan, the roster), written once.
    settings_save_pending();
}

// ---- frame ----

Money_Share money_share;

void money_share_step() {
    Money_Share& m = money_share;
    bool connected = coop_state.phase == Coop_Phase::Connected;
    f32 share, scale;
    coop_money_factors(&share, &scale);
    if (share != m.share) {
        // The grant under the old share, so that the money moves by the change.
        if (m.share > 0) stage_money_resync(stage_money_grant(m.share, m.scale));
        m.share = share;
    }
    // Outside a session the carried money is this player's alone again.
    if (!connected) stage_economy.carried_in_coop = stage_economy.guest_carry_set = false;
    coop_money_factors(&share, &m.scale);
}

// What the co-op session asked of the menus and the globe since the last step.
static void coop_requests_follow() {
    Coop_Requests& r = coop_requests;
    screen_config_follow_run();
    if (r.globe_focus >= 0) {
        const i64 entry = r.globe_focus;
        r.globe_focus = -1;
        globe_focus_entry(entry);
    }
}

// The own cursor for the co-op partner: on the map while the play screen shows
// it with the in-game menu closed and the mouse in the window, off the HUD.
static void coop_cursor_step(f32 dt) {
    if (coop_state.phase == Coop_Phase::Off) return;
    V2 m = input.mouse_pos;
    const Camera_Window& w = camera_window;
    bool in_window = m.x >= 0 && m.y >= 0 && m.x * w.ui_scale < w.width && m.y * w.ui_scale < w.height;
    bool on_map = coop_marks_allowed() && !ingame_menu_open && in_window && !mouse_over_hud(m);
    coop_cursor_frame(dt, on_map, on_map ? screen_to_ground(m) : V2{});
}

// The screen of the open full screen or of the app mode, the first that
// applies; each draws its whole frame and commits it.
static void screen_dispatch(f32 dt) {
    App_Mode mode = game_status.app_mode;
    bool menu_or_globe = mode == App_Mode::Menu || mode == App_Mode::Globe;
    if (settings_screen.open) {
        pointer_show();
        if (!gpu_valid()) return;
        Crt_Params crt = screen_pass_begin();
        menu_screens_draw();
        crt_pass_end(crt);
        commit();
        return;
    }
    if (credits.open) return credits_draw();
    if (lb_screen.open) return lb_screen_frame();
    if (ms_state.open) return frame_mods_screen();
    if (ws_screen.open) return ws_frame();
    if (menu_or_globe && welcome_panel.show) return welcome_panel_draw();
    if (difficulty_picker.open) return difficulty_panel_draw();
    switch (mode) {
    case App_Mode::Loadout: return loadout_frame();
    case App_Mode::Menu:
    case App_Mode::Globe:
        if (difficulty_unset()) return difficulty_panel_draw();
        if (mode == App_Mode::Globe) return globe_frame();
        return menus_render();
    case App_Mode::Editor:
        camera_zoom_ease(dt);
        camera_glide_ease(dt);
        return builder_frame(dt);
    case App_Mode::Play: return play_frame(dt);
    }
}

void shell_frame() {
    settings_requests_follow();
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
            if (tick_completed(dt)) sim_stepper.units_changed = true;
            sim_after_steps();
        }
    }
    confirm_release_step();
    event_queue_replay();
    // A lobby named on the command line is joined once Steam is up.
    if (startup.pending_lobby_join != 0 && steam_is_up()) {
        u64 lobby = startup.pending_lobby_join;
        startup.pending_lobby_join = 0;
        coop_lobby_join(lobby);
    }
    steam_lobby_events_drain();
    coop_requests_follow();
    coop_frame(dt);
    coop_requests_follow();
    coop_cursor_step(dt);
    money_share_step();
    // What the battle's end, the replayed events and co-op asked of the screens, before anything is drawn.
    screen_requests_run();
    if (gpu_lost.lost) return;
    if (gpu_lost_log()) return;
    stuck_drag_release(event_clock_s());
    if (game_status.game_state == Game_State::Planning) toolbar_hidden = false;
    if (gfx_rec.recording) frame_replay();
    frame_text_reset();
    steam_dispatch();
    if (dev_state.font_banner_frames > 0) dev_state.font_banner_frames--;
    if (audio_mixer.audio_up && sfx_bank.loaded.load()) world_audio_frame(dt, install_closing != 0);
    // While the install worker computes, and on an install's closing frames,
    // the frame shows only the loading screen.
    if (install_state.job && !install_state.job->done.load()) {
        loading_screen_draw();
        return;
    }
    if (install_closing_frame()) return;
    if (gpu_valid()) {
        Ui_Canvas canvas = ui_frame_begin((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
        camera_window = {(f32)app_width(), (f32)app_height(), canvas.scale};
    }
    floor_requests_run();
    camera_intro_sound_start();
    camera_frame(dt);
    sesslog_frame();
    job_polls_run(dt);
    screen_requests_run();  // a finished job's stage start dives from the globe in this frame's picture
    // The settings the rules changed since the last frame, written once; a
    // failed write is told in this frame's picture as a direct save's is.
    settings_save_pending();
    // Saves set aside or failed before the language was loaded are told now.
    save_notices_frame();
    floor_requests_run();
    screen_dispatch(dt);
    floor_requests_run();
}

void settings_requests_follow() {
    if (binds_requests.saves == 0 && font_files.save_asks == 0) return;
    binds_requests.saves = 0;
    font_files.save_asks = 0;
    settings_save();
}

void shell_event(const App_Event* ev) {
    event(ev);
    settings_requests_follow();
}

// ---- cleanup ----

bool plan_checkpoint_due() {
    return game_status.app_mode == App_Mode::Play && game_status.game_state == Game_State::Planning &&
           !install_under_way();
}

const std::vector<Cleanup_Step>& cleanup_steps() {
    static const std::vector<Cleanup_Step> steps = {
        {"simulation thread", sim_thread_stop},
        {"stage checkpoint", [] {
             if (plan_checkpoint_due()) stage_checkpoint();
         }},
        {"pending saves", screen_requests_shutdown},
        {"input queue and session log", [] {
             event_queue_free();
             sesslog_shutdown();
         }},
        {"co-op log", coop_at_exit},
        {"running marker", running_marker_delete},
        {"steam", steam_shutdown},
        {"gpu objects", [] {
             text_gpu_release();
             gfx_objects_release();
             b3d_release();
             burnt_ground_free();
             rubble_tiles_free();
             glow_release();
             world_meshes_release();  // with the water level image and its view, and the dead ground
             water_banks_release();
             install_world.water_depth = Water_Depth_Map{};
         }},
        {"world data", [] {
             units_reset();
             safezone_reset();
             safezone_free();
             collapse_free();
             mushroom_free();
         }},
        // The jobs whose results must not be lost or half-freed, and the
        // threads still running over the game's data (a place's map load,
        // the builder's water preview), which end before any of it is freed;
        // the others (custom builds, fetches, uploads) end with the process.
        {"background jobs", [] {
             ed_save_job_abandon();
             reset_progress_abandon();
             osm_load_shutdown();
             water_job_shutdown();
             install_shutdown();  // with the loaded map and the world snapshot
         }},
        {"game data", [] {
             campaign_data_free();
             undo_reset_boards();
             builder_stages_free();
         }},
        {"configuration strings", config_free_strings},
        {"vehicles and buildings", [] {
             vehicles_clear();
             vehicles_free();
             para_drops_free();
             buildings_free(&buildings);
             bldg_table_free();  // the outlines the buildings' views borrowed
         }},
        // Only after the unit and building data: no parallel loop runs outside a frame.
        {"worker pool", sim_pool_destroy},
        {"console", console_free},
        {"audio", sfx_shutdown},
        {"graphics", [] {
             gfx_recorder_reset();
             gpu_shutdown();
         }},
    };
    return steps;
}

void shell_cleanup() {
    for (const Cleanup_Step& s : cleanup_steps()) s.run();
}
