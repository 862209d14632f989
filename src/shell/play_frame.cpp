#include "state/battle_marks.h"
#include "shell/play_frame.h"
#include "campaign/stage_economy.h"

#include <algorithm>

#include "abilities/blasts.h"
#include "draw/collapse.h"
#include "draw/aircraft_layer.h"
#include "draw/mushroom.h"
#include "abilities/para_drops.h"
#include "draw/para_rings.h"
#include "draw/dried_water.h"
#include "abilities/tracers.h"
#include "abilities/tick_extras.h"
#include "sim/vehicles.h"
#include "coop/coop_progress.h"
#include "campaign/replay_queue.h"
#include "draw/replay_ghosts.h"
#include "campaign/stage_label.h"
#include "menus/unlock_notice.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "mods/mods.h"
#include "state/coop_state.h"
#include "coop/lockstep.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "devtools/console.h"
#include "devtools/perftest_draw.h"
#include "devtools/perftest.h"
#include "devtools/readout.h"
#include "draw/art_placed.h"
#include "draw/bldg_view.h"
#include "draw/dead_ground.h"
#include "draw/drop_overlays.h"
#include "draw/placed_ranges.h"
#include "draw/playarea_veil.h"
#include "draw/range_fills.h"
#include "draw/shelltrail.h"
#include "draw/tool_previews.h"
#include "draw/unit_dot_style.h"
#include "draw/vehicle_marks.h"
#include "draw/unit_rings.h"
#include "draw/wall_mesh.h"
#include "draw/bldg3d_frame.h"
#include "draw/glow_frame.h"
#include "draw/glow_overlays.h"
#include "draw/strike_markers.h"
#include "draw/smooth.h"
#include "draw/world_fx.h"
#include "abilities/rubble_tiles.h"
#include "draw/hazard_fx.h"
#include "draw/ground_fx.h"
#include "draw/tracers.h"
#include "draw/overlay.h"
#include "state/unit_colors.h"
#include "draw/world_meshes.h"
#include "globe/sandbox.h"
#include "globe/sandbox_panel.h"
#include "hud/crt_panel.h"
#include "hud/endscreen.h"
#include "hud/battle_stats.h"
#include "hud/wall_tip.h"
#include "hud/hud_frame.h"
#include "draw/ship_overlays.h"
#include "input/drag_paint.h"
#include "campaign/undo.h"
#include "input/hover.h"
#include "input/selection.h"
#include "input/brushes.h"
#include "planning/place_checks.h"
#include "input/selection.h"
#include "input/mine_paint.h"
#include "draw/patch_lines.h"
#include "input/trap_paint.h"
#include "state/tool_state.h"
#include "install/install.h"
#include "campaign/map_load.h"
#include "draw/view_matrix.h"
#include "menus/confirm.h"
#include "menus/low_fps.h"
#include "menus/pause_menu.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "menus/bugreport_dialog.h"
#include "menus/tweak.h"
#include "hud/garrison_labels.h"
#include "draw/special_glow.h"
#include "planning/garrison.h"
#include "planning/stage_scale.h"
#include "planning/ready.h"
#include "planning/tool_release.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "render/batches.h"
#include "render/cmd.h"
#include "render/dots.h"
#include "draw/flag_marks.h"
#include "render/water_banks.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "render/sprites.h"
#include "render/water.h"
#include "menus/after_reload.h"
#include "shell/camera_motion.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "input/drags.h"
#include "state/frame_figures.h"
#include "shell/loading_screen.h"
#include "shell/sim_stepping.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "text/ui_layers.h"
#include "tips/assist_notice.h"
#include "tips/map_welcome.h"
#include "tips/mosh_hint.h"
#include "world/buildings.h"
#include "world/sealing.h"
#include "zones/ammo.h"
#include "zones/ammo_labels_draw.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "draw/zone_draw.h"
#include "draw/zone_lines.h"
#include "zones/zone_readout.h"
#include "zones/zoneland.h"
#include "shell/install_frame.h"
#include "state/tip_card.h"
#include "tips/debrief_card.h"
#include "tips/restart_tips.h"
#include "tips/tutorial.h"
#include "tips/tutorial_panel.h"

std::vector<const char*>* play_frame_marks = nullptr;

namespace {

f64 now_ms() { return (f64)clock_steady_ns() / 1e6; }

struct Play_Frame_State {
    f32 reload_timer = 0;
    Params step_params;
    i64 corpse_gen_uploaded = -1;  // the corpse list's generation last uploaded
    f64 clock_start_ms = 0;        // the water's ripple clock
    f32 dt = 0;                    // this frame's time, for the tick extras
    std::vector<V2> debug_verts;   // the building debug cells (F9, F10)
    std::vector<u32> debug_colors;
};
Play_Frame_State pf;

// The test probe: names the frame's steps as they run.
void mark(const char* step) {
    if (play_frame_marks) play_frame_marks->push_back(step);
}

u16 hook_half_step(void*) {
    pf.step_params.horde_coordination = horde_coordination();
    // Hunting vehicles need the zombie grid rebuilt every tick.
    pf.step_params.vehicle_zgrid = vehicles_any_active();
    u16 r = sim_half_step(install_world.world_size, &pf.step_params);
    if (r & SIM_TICK_DONE) {
        // A tick completed on the frame thread: the vehicles and the battle's
        // extras follow it here, then drawing captures the new tick.
        bool changed = vehicles_tick(&pf.step_params, install_world.world_size);
        if (tick_completed(pf.dt)) changed = true;
        if (changed) r |= 1;
    }
    return r;
}
f64 hook_now(void*) { return now_ms(); }
bool hook_half_done(void*) { return units.half_done; }
bool hook_playing(void*) { return game_status.game_state == Game_State::Playing; }

// The guns' cooldowns follow the configuration every frame (hot reload).
void fire_cooldowns_take() {
    units.fire_cooldowns[(size_t)Kind::Police] = config.police_fire_cooldown;
    units.fire_cooldowns[(size_t)Kind::Sniper] = config.sniper_fire_cooldown;
    units.fire_cooldowns[(size_t)Kind::Mortar] = config.mortar_fire_cooldown;
    units.fire_cooldowns[(size_t)Kind::Garrison] = config.garrison_fire_cooldown;
    units.fire_cooldowns[(size_t)Kind::Nest] = config.nest_fire_cooldown;
    units.fire_cooldowns[(size_t)Kind::Battleship] = config.battleship_fire_cooldown;
}

// The map-load job and the install steps; true when the loading screen took
// this frame. A place being fetched keeps the loading screen up too: the
// world behind it is only the stand-in city until the place arrives.
bool map_install_steps() {
    osm_job_finish();
    Install_Drive drive = install_frame_drive();
    if (drive == Install_Drive::Loading || osm_load_running()) {
        loading_screen_draw();
        return true;
    }
    return drive == Install_Drive::Installed && install_finished();
}

}  // namespace

Step_Frame play_stepping(f32 dt, bool running) {
    pf.dt = dt;
    Step_Settings s;
    s.dt = dt;
    s.speed = game_status.game_speed;
    s.speed_steps = config.sim_speed_steps;
    s.budget_ms = config.sim_frame_budget_ms;
    s.thread_mode = config.sim_own_thread && sim_request.exists;
    s.running = running;
    // In a lockstep battle the partner's distance sets the pace, and the
    // seals, holds and pauses limit the half-steps.
    const bool lockstep = coop_state.battle_live;
    s.pace = lockstep ? coop_pace() : 1.0f;
    s.ahead_limit = lockstep ? coop_ahead_limit() : -1;
    if (s.running) pf.step_params = params_from_config();
    // A configuration loaded since the last frame, or a rebuilt city, gives
    // the buildings their full health anew before the next half-step reads it.
    buildings_max_hp_sync();
    Step_Hooks h = {hook_now, hook_half_step, hook_half_done, hook_playing, nullptr};
    Step_Frame f = sim_stepping_run(&sim_stepper, s, h);
    if (lockstep && s.running) coop_stall_update(f.wanted, f.owed, dt);
    if (bridge_gaps_changed) rebuild_bridge_gap_batch();
    // Walls laid, worn or cut: the grid's cell views are built afresh.
    if (buildings.barricades_dirty) {
        buildings.barricades_dirty = false;
        dev_state.debug_cells_rebuild = true;
    }
    sim_after_steps();
    return f;
}

namespace {

// This frame's unit data on the GPU: positions every frame, corpses when
// their list changed, colours when a unit changed.
void units_upload(bool changed) {
    i64 n = units.count;
    unit_buffers_reserve(std::max<i64>(n, 1));
    if (n > 0) {
        // Between ticks at the slow speeds the dots glide one tick behind.
        const std::vector<V2>& p =
            smooth_positions(sim_stepper.tick_clock + sim_stepper.debt, game_status.game_speed,
                             game_status.game_state == Game_State::Playing);
        gpu_update_buffer(dots.unit_pos_buf, {p.data(), (size_t)n * 8});
    }
    if (units.corpses.gen != pf.corpse_gen_uploaded) {
        corpses_upload(units.corpses.positions, units.corpses.colors);
        pf.corpse_gen_uploaded = units.corpses.gen;
    }
    if ((changed || unit_colors_dirty) && n > 0) {
        gpu_update_buffer(dots.unit_col_buf, {units.colors.data(), (size_t)n * 4});
        unit_colors_dirty = false;
    }
}

// The obstacle-grid and walkable-ground views (F9, F10) and the hunt field.
void debug_overlays_draw(const Mat4& mvp) {
    Dev_State& d = dev_state;
    if (d.grid_view || d.walkable_view) {
        if (d.debug_cells_rebuild) {
            pf.debug_verts.clear();
            pf.debug_colors.clear();
            buildings_debug_verts(&buildings, d.walkable_view, &pf.debug_verts, &pf.debug_colors);
            d.debug_cells_rebuild = false;
        }
        poly_draw(mvp, pf.debug_verts, pf.debug_colors, 12, false, false, 0);
    }
    if (d.hunt_field_mode != 0) build_field_verts(mvp);
}

// Phase times without the waits in pass starts.
struct Phase_Clock {
    f64 start = 0, wait = 0;
    void begin() {
        start = now_ms();
        wait = gfx_rec.pass_wait_ms;
    }
    f64 take() {
        f64 t = now_ms() - start - (gfx_rec.pass_wait_ms - wait);
        begin();
        return t;
    }
};

struct Frame_View {
    Camera_View view;
    Mat4 mvp;
    Dot_Style dots;
    bool map_world = false;
    bool ui_hidden = false;  // cinematic mode or the camera intro
    f32 dot_m = 0;           // a person's dot, metres
};

void world_draw(f32 dt, const Frame_View& fv, bool running) {
    const Camera_View& view = fv.view;
    const Mat4& mvp = fv.mvp;
    const bool map_world = fv.map_world;
    const bool deep = view.deep;
    mark("world");
    // Again, now that the frame's updates are done: the drawing sees what the frame shows.
    screen_hover_take();
    // The world under the overlays, past the play area drained of colour.
    batches.out_tint_on = true;
    batches.out_look[1] = config.scenario_outside_saturation;
    batches.out_look[2] = config.scenario_outside_brightness;
    world_background_draw(mvp);
    if (map_world) {
        const World_Meshes& w = world_meshes;
        if (dev_state.green_fill) {
            mesh_draw(mvp, w.greens, gfx_objects.fill_pip);
            burnt_ground_draw(mvp, view);
        }
        Water_Params water = water_params_fill(view, (now_ms() - pf.clock_start_ms) / 1000.0);
        water_draw(mvp, w.water, water);
        if (deep) {
            water_banks_sync();
            water_banks_draw(mvp);
        }
        mesh_draw(mvp, w.roads, gfx_objects.fill_pip);
        water_draw(mvp, w.bridge_gaps, water);
        if (w.dried_water.count > 0) mesh_draw(mvp, w.dried_water, gfx_objects.fill_pip);
    }
    draw_zone_fill(mvp);
    rubble_draw(mvp, view);
    build_range_fill_verts(mvp);
    b3d_frame_prepare(mvp, view);  // 3D buildings and their shadows
    collapse_batch_draw(mvp);
    ac130_shadow_draw(mvp, view);
    corpses_draw(mvp, fv.dots);
    units_draw(mvp, fv.dots, units.count);
    glow_composite();
    hover_picks_take();
    build_wall_verts(mvp, deep ? std::max(config.view3d_barricade_height, 0.0f) : 0.0f);
    add_cell_ground(view, hfx_clock.clock);
    poly_draw(mvp, fill_batch.positions, fill_batch.colors, 4, false, false, 0);
    hfx_build(view);
    hfx_flames_draw(mvp);
    if (map_world && dev_state.dead_ground_tint) dead_ground_draw(mvp, view_world_bounds(view, install_world.world_size));
    // Buildings and the veil over what lies outside the play area: under the
    // standing 3D buildings, over the flat ones.
    const bool veil = !(dev_state.cinematic && config.cinematic_full_map);
    if (deep) {
        if (veil) {
            batches.out_tint_on = false;
            playarea_veil_draw(mvp);
            mark("veil");
            batches.out_tint_on = true;
        }
        zone_walls_draw(mvp);
        // Until the 3D buildings exist the flat ones stand in for them.
        if (!b3d_draw(mvp, view, view_light())) world_buildings_draw(mvp, map_world);
        mark("buildings");
        collapse_debris_draw(mvp, true);
    } else {
        world_buildings_draw(mvp, map_world);
        mark("buildings");
        collapse_debris_draw(mvp, false);
        if (veil) {
            playarea_veil_draw(mvp);
            mark("veil");
        }
    }
    batches.out_tint_on = false;
    if (units.n_c4 > 0) {
        c4_marks_overlay(view, fv.dot_m);
        poly_draw(mvp, fill_batch.positions, fill_batch.colors, C4_MARKS_SLOT, false, false, 0);
    }
    debug_overlays_draw(mvp);
    hazard_particles_draw(mvp, view);
    glow_overlays_build(mvp, 5, deep);
    collapse_outline_draw(mvp, deep);
    mushroom_draw(mvp);
    if (!fv.ui_hidden) {
        sel_brackets_overlay();
        poly_draw(mvp, fill_batch.positions, fill_batch.colors, SEL_BRACKETS_SLOT, false, false, 0);
        mark("brackets");
    }
    rotors_spin(dt);
    art_placed_draw(view);
    flag_sprites_draw();
    art_flush(mvp);
    // Effects age with game time, muzzle flashes with the frame's.
    const f32 game_dt = running ? (f32)game_status.game_speed * 0.5f * dt : 0;
    advance_bullets(game_dt);
    advance_rail_beams(game_dt);
    age_muzzle_flashes(running ? dt : 0);
    age_shell_trails(game_dt);
    tracers_draw(mvp, view);
    wall_extras_draw(mvp);
    if (!fv.ui_hidden) {
        breach_marks_build(mvp);
        // The unpicked special buildings: tinted bodies, then their glow kept off their silhouettes.
        unpicked_glow_build();
        const Special_Glow& sg = special_glow;
        solid3d_draw(mvp, sg.body_tris, sg.body_colors, Fx3d_Slot::Bldg_Glow);
        draw_glow_max_stream(mvp, sg.mesh.positions, sg.mesh.colors, sg.mesh.fades, sg.silhouette_tris);
        mark("breach_marks");
    }
    overlay_lines_reset();
    if (!fv.ui_hidden) {
        tool_preview_overlay();
        spawn_crosshairs();
        append_safezone_lines();
        safezone_loops_draw();
        zone_loops_draw_tinted();
        bridge_sel_update();
        oil_sel_lines();
        world_marks_draw();
        last_zombies_rings();
        weak_point_ring();
        mark("tool_overlays");
    }
    sniper_sectors_overlay();
    nest_ranges_overlay();
    placed_ranges_overlay();
    tower_marks_overlay();
    sel_cells_overlay();
    mortar_rings_overlay();
    mine_rings_overlay();
    trap_brush_ring();
    garrison_cursor_draw();
    paint_brush_ring_draw();
    hover_lines_draw();
    c4_rings_overlay();
    ship_overlays_build();
    officer_marks_overlay();
    drop_preview_overlay();
    drag_path_overlay();
    bomb_aim_preview();
    shell_landing_rings();
    strike_markers_draw();
    vehicle_marks_overlay();
    para_rings_draw();
    evac_zones_overlay();
    queued_ability_previews();
    rally_rings_overlay();
    airdrop_ranges_overlay();
    replay_ghosts_draw();
    mark("range_overlays");
    draw_ground_overlays(mvp, deep);
    ac130_layer_draw(mvp, view);
    tracer_draw(mvp, line_batch_alt.positions, line_batch_alt.colors, 1, deep, 0);
    glow_overlays_build(mvp, 8, deep);
}

void hud_draw_all(bool ui_hidden, bool perftest) {
    if (ui_hidden || perftest) return;
    mark("hud");
    diag_panel_draw();
    zone_readout_draw();
    stage_label_draw();
    coop_hud_line();
    bstats_draw();
    sandbox_panel_draw();
    horde_timer_draw();
    error_labels_draw();
    ammo_out_labels_draw();
    replay_queue_draw();
    hud_draw();
    mosh_hint_draw();
    tut_draw();
    tips_draw();
    endscreen_draw();
    if (confirm_modal.open) modal_draw();
}

void ui_layers_draw(const Ui_Canvas& canvas, bool ui_hidden, bool perftest, f32 dt) {
    perftest_overlay_draw();
    admin_draw();
    crt_panel_draw();
    tweak_panel();
    bugreport_draw();
    text_draw();
    ui_layer14_flush(canvas);
    ui_layer18_flush(canvas);
    ui_layer12_flush(canvas);
    ui_layer13_flush(canvas);
    ui_layer16_flush(canvas);
    // The screen flash: the planning view fading in out of the globe's ocean.
    reveal_fade_draw(dt, canvas.w, canvas.h);
    ui_layer3_flush(canvas);
    ui_layer6_flush(canvas);
    if (!ui_hidden && !perftest) tips_text_flush();
    if (!ui_hidden) tut_text_flush();
    if (confirm_modal.open && !ui_hidden) ui_layer1_flush(canvas);
    ui_layer1_flush_menu(canvas);
    ui_layer10_flush(canvas);
    ui_layer1_flush_hud(canvas);
    ui_layer2_flush(canvas);
    mark("ui_layers");
}

// The in-game menu over the frozen play view.
void game_menu_draw(const Ui_Canvas& canvas) {
    mark("game_menu");
    if (player_settings.cursor_hidden) {
        app_show_mouse(true);
        player_settings.cursor_hidden = false;
    }
    game_menu_layer();
    if (confirm_modal.open) modal_draw();
    bugreport_draw();
    text_draw();
    if (confirm_modal.open) ui_layer1_flush(canvas);
    ui_layer1_flush_menu(canvas);
}

// The half-steps left for the simulation thread go to it, and the recorded
// drawing is replayed while it runs.
void hand_off(const Step_Frame& f) {
    if (f.handed <= 0) return;
    mark("handoff");
    Params p = pf.step_params;
    p.horde_coordination = horde_coordination();
    p.vehicle_zgrid = vehicles_any_active();
    sim_thread_post(f.handed, p, install_world.world_size);
    frame_replay();
}

}  // namespace

bool tick_completed(f32 dt) {
    bool changed = tick_extras(dt);
    frame_figures.ticks++;
    smooth_capture(&sim_stepper);
    return changed;
}

void play_frame(f32 dt) {
    if (pf.clock_start_ms == 0) pf.clock_start_ms = now_ms();
    const bool perftest = dev_state.perftest_phase != 0;
    // Input and time; a dialog opened since the last step ends the drags first.
    confirm_release_step();
    perftest_watch_scene();
    camera_clamp_playarea();
    camera_zoom_ease(dt);
    camera_keys_zoom(dt);
    camera_keys_turn(dt);
    camera_keys_pan(dt);
    camera_glide_ease(dt);
    camera_clamp_playarea();
    update_spray(dt);
    mine_paint_drag(dt);
    trap_paint_drag();
    garrison_brush_drag();
    tower_brush_drag();
    paint_brush_drag();
    if (perftest) {
        tutorial_state.prev_state = (u8)game_status.game_state;
        tut_snapshot();
    } else {
        tut_update(dt);
        unlock_notice_pop(dt);
        assist_change_notice();
        map_welcome_poll();
        tips_recheck(dt);
        debt_hint_confirm();
    }
    sandbox_frame();
    confirm_release_step();
    if (tool_state.zone_draw != Play_Mode::Build) zone_state.draft.clear();
    gate_drag_update();
    safezone_refresh();
    safezone_civilians_tick();
    stage_grant_update();
    low_fps_watchdog(dt);
    autosave_tick(dt);
    frame_totals_step(dt, play_running(), game_status.game_speed);
    // Configuration hot reload, outside a co-op session.
    pf.reload_timer += dt;
    if (pf.reload_timer >= 0.5f && coop_state.phase == Coop_Phase::Off) {
        pf.reload_timer = 0;
        f32 grant = player_money_grant();
        if (config_poll_reload(mods_refresh_changed())) config_after_reload(grant, true);
    }
    fire_cooldowns_take();
    if (map_install_steps()) return;
    // The DEBRIEF card a RETRY asked for, once the READY plan stands again.
    if (!stage_flow.relay_pending) tips_debrief_build();
    perftest_frame();
    camera_requests_run();
    if (game_status.game_state == Game_State::Planning && !undo_stack.has_previous) undo_track();
    age_bomb_flashes();
    kill_marks_age(dt);
    bstats_recent_tick(dt);
    selection_check();

    const bool running = play_running();
    Step_Frame f = play_stepping(dt, running);

    // After stepping: first what the steps asked of the drags and the battle's drawings.
    confirm_release_step();
    battle_fx_requests_take();
    const bool map_world = install_world.installed_map;
    if (map_world) dead_ground_update();
    rubble_update();
    if (map_world) {
        update_burnt_ground();
        update_dried_water();
    }
    hfx_clock_tick(dt, running, game_status.game_speed);
    if (screen_shake.time_left > 0) {
        screen_shake.time_left = std::max(0.0f, screen_shake.time_left - dt);
        screen_shake.clock += dt;
    }
    Frame_Figures& fig = frame_figures;
    fig.draw = Draw_Times{};
    gfx_rec.pass_wait_ms = 0;
    const f64 draw_start = now_ms();
    Phase_Clock clock;
    clock.begin();
    if (f.handed > 0) frame_record_begin();
    // What the pointer is over, for the rules and drawing below the screens.
    screen_hover_take();
    garrison_sync();
    hover_unit_3d();
    bstats_hover();
    units_upload(f.changed);
    collapse_sync();
    collapse_advance(running ? (f32)game_status.game_speed * 0.5f * dt : 0);
    const bool halted = coop_state.desync_handled || ingame_menu_open || confirm_modal.open ||
                        game_status.game_state != Game_State::Planning;
    mushroom_advance(frame_time_scale(dt, game_status.game_speed, running, halted));
    bldg_view_mode_update();
    bldg_tint_pass(map_world);
    tool_preview_countdown();
    flash_advance(dt);
    world_labels_age(dt);
    ammo_floats_advance(running ? dt : 0);
    Frame_View fv;
    fv.view = camera_view_build();
    fv.mvp = camera_view_matrix(fv.view);
    fv.map_world = map_world;
    fv.ui_hidden = dev_state.cinematic || camera_intro.running;
    collapse_build(fv.view);
    mushroom_build(fv.view);
    fig.draw.prep_ms = clock.take();
    Crt_Params crt = crt_params_fill();
    fv.dots = unit_dot_style(fv.view, camera.zoom, player_settings.unit_size, &fv.dot_m);
    if (fv.view.deep) glow_params_fill(fv.dot_m, fv.dots.size_px, fv.dots.depth_scale);
    else glow_params_fill(fv.dot_m, 0, 1);

    // The scene.
    const bool draw = gpu_valid();
    const Ui_Canvas canvas = ui_canvas(fv.view.width, fv.view.height, app_dpi_scale(), player_settings.ui_scale);
    if (draw) {
        glow_gather(fv.mvp, units.positions, units.colors, units.count, glow_frame_params);
        crt_pass_begin(crt);
        font_banner_draw();
    }
    if (ingame_menu_open) {
        if (draw) {
            // The menu stands over the play view as it froze, without the HUD.
            world_draw(dt, fv, running);
            game_menu_draw(canvas);
            crt_pass_end(crt);
            commit();
            mark("commit");
        }
        hand_off(f);
    } else {
        if (draw) world_draw(dt, fv, running);
        fig.draw.world_ms = clock.take();
        if (draw) {
            hud_draw_all(fv.ui_hidden, perftest);
            ui_layers_draw(canvas, fv.ui_hidden, perftest, dt);
        }
        fig.draw.hud_ms = clock.take();
        if (draw) {
            crt_pass_end(crt);
            commit();
            mark("commit");
        }
        hand_off(f);
        fig.draw.end_ms = clock.take();
        fig.draw.pass_wait_ms = gfx_rec.pass_wait_ms;
    }
    fig.draw.total_ms = now_ms() - draw_start;
}
