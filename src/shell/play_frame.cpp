#include "shell/play_frame.h"

#include <algorithm>
#include <chrono>

#include "abilities/tick_extras.h"
#include "config/config.h"
#include "coop/coop_state.h"
#include "core/game_status.h"
#include "draw/frame_standins.h"
#include "draw/overlay.h"
#include "draw/unit_colors.h"
#include "draw/world_meshes.h"
#include "hud/frame_standins.h"
#include "input/frame_standins.h"
#include "install/install.h"
#include "install/map_load.h"
#include "install/view_matrix.h"
#include "planning/reload_standins.h"
#include "platform/app.h"
#include "render/batches.h"
#include "render/cmd.h"
#include "render/dots.h"
#include "render/gfx.h"
#include "render/scene.h"
#include "shell/after_reload.h"
#include "shell/camera_motion.h"
#include "shell/camera_view.h"
#include "shell/flash.h"
#include "shell/loading_screen.h"
#include "shell/sim_stepping.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "text/ui_layers.h"

Kill_Marks kill_marks;
std::vector<i64> roof_units;

namespace {

f64 now_ms() {
    using namespace std::chrono;
    return duration<f64, std::milli>(steady_clock::now().time_since_epoch()).count();
}

struct Play_Frame_State {
    f32 reload_timer = 0;
    Params step_params;
    i64 corpse_gen_uploaded = -1;  // the corpse list's generation last uploaded
    f64 clock_start_ms = 0;        // the water's ripple clock
    f32 dt = 0;                    // this frame's time, for the tick extras
};
Play_Frame_State pf;

u16 hook_half_step(void*) {
    pf.step_params.horde_coordination = horde_coordination();
    u16 r = sim_half_step(install_world.world_size, &pf.step_params);
    if (r & SIM_TICK_DONE) {
        // A tick completed on the frame thread: the vehicles and the battle's
        // extras follow it here, then drawing captures the new tick.
        bool changed = vehicles_tick(&pf.step_params, install_world.world_size);
        if (tick_extras(pf.dt)) changed = true;
        if (changed) r |= 1;
        smooth_capture(&sim_stepper);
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
    if (install_frame_drive() == Install_Drive::Loading || osm_load_running()) {
        loading_screen_draw();
        return true;
    }
    return false;
}

Step_Frame stepping(f32 dt) {
    pf.dt = dt;
    Step_Settings s;
    s.dt = dt;
    s.speed = game_status.game_speed;
    s.speed_steps = config.sim_speed_steps;
    s.budget_ms = config.sim_frame_budget_ms;
    s.thread_mode = config.sim_own_thread && sim_request.exists;
    s.running = game_status.game_state == Game_State::Playing;
    if (s.running) pf.step_params = params_from_config();
    Step_Hooks h = {hook_now, hook_half_step, hook_half_done, hook_playing, nullptr};
    Step_Frame f = sim_stepping_run(&sim_stepper, s, h);
    sim_after_steps();
    return f;
}

// This frame's unit data on the GPU: positions every frame, corpses when
// their list changed, colours when a unit changed.
void units_upload(bool changed) {
    i64 n = units.count;
    unit_buffers_reserve(std::max<i64>(n, 1));
    if (n > 0) {
        // Interpolation between ticks comes with the smoothing; until then the
        // tick's own positions.
        if (!smooth_positions()) gpu_update_buffer(dots.unit_pos_buf, {units.positions.data(), (size_t)n * 8});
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

// The dots' look for this view: at least unit_min_pixels across, the world
// size of [dots] size otherwise, at most unit_max_pixels when set.
Dot_Style dot_style(const Camera_View& view) {
    const f32 s = 1;  // the player's unit-size choice comes with the settings screen
    f32 zoom = std::max(camera.zoom, 0.0001f);
    f32 size_m = std::max(s * config.unit_min_pixels / zoom, s * config.unit_size);
    if (config.unit_max_pixels > 0) size_m = std::min(size_m, s * config.unit_max_pixels / zoom);
    Dot_Style d;
    d.size_px = size_m * view.zoom;
    d.min_px = std::max(s * config.unit_min_pixels, 0.0f);
    d.max_px = std::max(s * config.unit_max_pixels, 0.0f);
    d.depth_scale = view.perspective ? view.distance : 1;  // the size holds at the centre's depth
    d.viewport[0] = view.width;
    d.viewport[1] = view.height;
    d.round = config.unit_round_dots;
    return d;
}

void world_draw(f32 dt, const Camera_View& view, const Mat4& mvp, const Dot_Style& dots_look) {
    const bool map_world = install_world.installed_map;
    const bool deep = view.deep;
    // The world under the overlays, past the play area drained of colour.
    batches.out_tint_on = true;
    batches.out_look[1] = config.scenario_outside_saturation;
    batches.out_look[2] = config.scenario_outside_brightness;
    world_background_draw(mvp);
    if (map_world) {
        burnt_ground_draw(mvp);
        world_ground_draw(mvp, view, (now_ms() - pf.clock_start_ms) / 1000.0, true);
    }
    rubble_tiles_draw(mvp);
    build_range_fill_verts(mvp);
    if (map_world) update_building_poly_colors();
    corpses_draw(mvp, dots_look);
    units_draw(mvp, dots_look, units.count);
    hover_picks_update();
    build_wall_verts(mvp, 0);
    add_cell_ground(mvp);
    hfx_build(mvp);
    if (map_world) dead_ground_draw(mvp, Rect{{0, 0}, install_world.world_size});
    world_buildings_draw(mvp, map_world);
    playarea_veil_draw(mvp);
    batches.out_tint_on = false;
    if (units.n_c4 > 0) brush_overlay(mvp);
    build_field_verts(mvp);
    hazard_particles_draw(mvp);
    glow_overlays_build(mvp, 5, deep);
    highlight_outline_draw(mvp);
    sel_brackets_overlay(mvp);
    const bool running = game_status.game_state == Game_State::Playing;
    effects_age(running ? (f32)game_status.game_speed * 0.5f * dt : 0, running ? dt : 0);
    tracers_build(mvp, view);
    wall_extras_draw(mvp);
    overlay_lines_reset();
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
    sniper_sectors_overlay();
    nest_ranges_overlay();
    placed_ranges_overlay();
    sel_cells_overlay();
    mortar_rings_overlay();
    mine_rings_overlay();
    garrison_cursor_draw();
    hover_lines_draw();
    c4_rings_overlay();
    ship_aim_overlay_draw();
    officer_marks_overlay();
    drop_preview_overlay();
    drag_path_overlay();
    bomb_aim_preview();
    strike_markers_draw();
    vehicle_rings_overlay();
    para_rings_draw();
    evac_zones_overlay();
    airdrop_ranges_overlay();
    strike_cursor_circle();
    ability_aim_cursor();
    replay_ghosts_draw();
    draw_ground_overlays(mvp, deep);
    tracer_draw(mvp, line_batch_alt.positions, line_batch_alt.colors, 1, deep, 0);
    glow_overlays_build(mvp, 8, deep);
}

void hud_and_ui_draw(const Ui_Canvas& canvas) {
    bstats_draw();
    world_labels_draw();
    horde_timer_draw();
    hud_draw();
    mosh_hint_draw();
    endscreen_draw();
    text_draw();
    screen_flash_draw();
    ui_rects_flush(canvas);
    text_draw_layer(1);
}

}  // namespace

void play_frame(f32 dt) {
    if (pf.clock_start_ms == 0) pf.clock_start_ms = now_ms();
    // Input and time.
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
    // Configuration hot reload, outside a co-op session.
    pf.reload_timer += dt;
    if (pf.reload_timer >= 0.5f && coop_state.phase == Coop_Phase::Off) {
        pf.reload_timer = 0;
        f32 grant = player_money_grant();
        if (config_poll_reload()) config_after_reload(grant, true);
    }
    fire_cooldowns_take();
    if (map_install_steps()) return;
    if (game_status.game_state == Game_State::Planning) undo_track();
    kill_marks_age(dt);
    bstats_rates_tick(dt);
    selection_check();

    Step_Frame f = stepping(dt);

    // After stepping.
    if (install_world.installed_map) {
        dead_ground_update();
        update_burnt_ground();
    }
    hfx_clock_tick(dt, game_status.game_state == Game_State::Playing);
    if (screen_shake.time_left > 0) {
        screen_shake.time_left = std::max(0.0f, screen_shake.time_left - dt);
        screen_shake.clock += dt;
    }
    if (f.handed > 0) frame_record_begin();
    hover_unit_3d();
    bstats_hover();
    units_upload(f.changed);
    bldg_view_mode_update();
    tool_preview_countdown();
    flash_advance(dt);
    world_labels_age(dt);
    Camera_View view = camera_view_build();
    Mat4 mvp = camera_view_matrix(view);
    Crt_Params crt = crt_params_fill();
    Dot_Style dots_look = dot_style(view);
    glow_params_fill(dots_look.size_px / std::max(view.zoom, 0.0001f));

    if (gpu_valid()) {
        Ui_Canvas canvas = ui_canvas(view.width, view.height, app_dpi_scale(), 1.0f);
        crt_pass_begin(crt);
        world_draw(dt, view, mvp, dots_look);
        hud_and_ui_draw(canvas);
        crt_pass_end(crt);
        commit();
    }
    if (f.handed > 0) {
        Params p = pf.step_params;
        p.horde_coordination = horde_coordination();
        sim_thread_post(f.handed, p, install_world.world_size);
        frame_replay();
    }
}

void kill_marks_push(V2 p) {
    Kill_Marks& k = kill_marks;
    if (k.count == KILL_MARKS) {
        k.head = (k.head + 1) % KILL_MARKS;
        k.count--;
    }
    k.marks[(k.head + k.count) % KILL_MARKS] = {p.x, p.y, 0};
    k.count++;
}

i64 kill_marks_age(f32 dt) {
    Kill_Marks& k = kill_marks;
    for (i64 i = 0; i < k.count; i++) k.marks[(k.head + i) % KILL_MARKS].age += dt;
    f32 limit = std::max(config.kill_marks_seconds, 0.001f);
    while (k.count > 0 && k.marks[k.head].age >= limit) {
        k.head = (k.head + 1) % KILL_MARKS;
        k.count--;
    }
    return k.count;
}

static bool roof_kind(Kind k) {
    return k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::Nest;
}

i64 sync_roof_units() {
    i64 want = units.n_sniper + units.n_mortar + units.n_garrison + units.n_nest;
    bool current = (i64)roof_units.size() == want;
    for (size_t i = 0; current && i < roof_units.size(); i++)
        current = roof_units[i] >= 0 && roof_units[i] < units.count && roof_kind(units.kinds[(size_t)roof_units[i]]);
    if (!current) {
        roof_units.clear();
        for (i64 i = 0; i < units.count; i++)
            if (roof_kind(units.kinds[(size_t)i])) roof_units.push_back(i);
    }
    return (i64)roof_units.size();
}
