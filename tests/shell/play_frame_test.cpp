// The play frame: its small helpers (the kill-mark ring, the rooftop list,
// the flat view's matrix, the unit dots' size), the performance totals'
// windows, and whole frames on the call-log graphics layer: the in-game
// menu's branch, cinematic mode and the veil's place in the flat and the
// deep view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "support/map_footprints.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "draw/view_matrix.h"
#include "draw/world_meshes.h"
#include "install/install.h"
#include "state/confirm_modal.h"
#include "state/menu_status.h"
#include "render/log_fixture.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/frame_figures.h"
#include "state/battle_marks.h"
#include "shell/play_frame.h"
#include "shell/loading_screen.h"
#include "install/install.h"
#include "draw/bldg3d_frame.h"
#include "draw/unit_dot_style.h"
#include "render/bldg3d.h"
#include "sim/units.h"
#include "world/buildings.h"

namespace {

TEST(KillMarks, AgeDropsTheOldFirstAndTheRingKeepsTheNewest) {
    config_defaults(config);
    kill_marks = Kill_Marks{};
    config.kill_marks_seconds = 1.0f;
    kill_marks_push({1, 1});
    EXPECT_EQ(kill_marks_age(0.6f), 1);
    kill_marks_push({2, 2});
    EXPECT_EQ(kill_marks_age(0.5f), 1);  // the first reached 1.1 s
    EXPECT_FLOAT_EQ(kill_marks.marks[kill_marks.head].x, 2);

    // A limit of 0 drops a mark at the first frame that ages it.
    config.kill_marks_seconds = 0;
    kill_marks_push({3, 3});
    EXPECT_EQ(kill_marks_age(1.0f / 60), 0);

    // A full ring drops its oldest.
    kill_marks = Kill_Marks{};
    config.kill_marks_seconds = 100;
    for (i64 i = 0; i < KILL_MARKS + 5; i++) kill_marks_push({(f32)i, 0});
    EXPECT_EQ(kill_marks.count, KILL_MARKS);
    EXPECT_FLOAT_EQ(kill_marks.marks[kill_marks.head].x, 5);
    config_defaults(config);
}

TEST(RoofUnits, RebuiltWhenUnitsNoLongerMatch) {
    units_reset();
    const Kind kinds[] = {Kind::Civilian, Kind::Sniper, Kind::Zombie, Kind::Nest, Kind::Mortar, Kind::Garrison};
    for (Kind k : kinds) append_unit({0, 0}, k, 1);
    units_recount();
    roof_units.clear();
    EXPECT_EQ(sync_roof_units(), 4);
    EXPECT_EQ(roof_units, (std::vector<i64>{1, 3, 4, 5}));
    // A removal moves the last row into the gap: the list is stale and rebuilt.
    unit_remove(1);
    units_recount();
    EXPECT_EQ(sync_roof_units(), 3);
    for (i64 i : roof_units) EXPECT_NE(units.kinds[(size_t)i], Kind::Civilian);
    units_reset();
}

TEST(ViewMatrix, FlatViewMapsTheWindowBoxToClipSpace) {
    Camera_View v = view_make({100, 50}, 2, 0, 0, 800, 400, 0, {1000, 1000});  // the window shows 400 x 200 m
    Mat4 m = camera_view_matrix(v);
    auto clip = [&](f32 x, f32 y) {
        f32 p[4] = {x, y, 0, 1}, o[4];
        mat4_apply(m, p, o);
        return V2{o[0], o[1]};
    };
    EXPECT_NEAR(clip(100, 50).x, 0, 1e-6);
    EXPECT_NEAR(clip(300, 150).x, 1, 1e-6);
    EXPECT_NEAR(clip(300, 150).y, 1, 1e-6);   // world y up the screen
    EXPECT_NEAR(clip(-100, -50).y, -1, 1e-6);

    // Turned a quarter round, a point to the view's right lands right of the
    // centre (the look-at form); tilted with perspective, the centre stays in
    // the middle with its depth between the planes.
    for (f32 turn : {0.5f * 3.14159265f, -1.0f}) {
        Camera_View t = view_make({100, 50}, 2, 0, turn, 800, 400, 0, {1000, 1000});
        Mat4 mt = camera_view_matrix(t);
        f32 p[4] = {100 + t.right.x * 200, 50 + t.right.y * 200, 0, 1}, o[4];
        mat4_apply(mt, p, o);
        EXPECT_NEAR(o[0] / o[3], 1, 1e-4);
        EXPECT_NEAR(o[1] / o[3], 0, 1e-4);
    }
    Camera_View d = view_make({100, 50}, 2, 0.6f, 0.3f, 800, 400, 40, {1000, 1000});
    ASSERT_TRUE(d.perspective);
    Mat4 md = camera_view_matrix(d);
    f32 c[4] = {100, 50, 0, 1}, o[4];
    mat4_apply(md, c, o);
    EXPECT_NEAR(o[0] / o[3], 0, 1e-4);
    EXPECT_NEAR(o[1] / o[3], 0, 1e-4);
    EXPECT_GT(o[2] / o[3], 0);
    EXPECT_LT(o[2] / o[3], 1);
}

TEST(UnitDotStyle, SizeFollowsTheSettingAndThePixelLimits) {
    config_defaults(config);
    config.unit_size = 1.5f;       // metres
    config.unit_min_pixels = 2;
    config.unit_max_pixels = 6;
    Camera_View v;
    v.zoom = 4;
    v.width = 1000;
    v.height = 500;
    struct Case {
        f32 setting, zoom;
        f32 metres;  // the dot's size in metres
    };
    const Case cases[] = {
        {1, 4, 1.5f},      // unit_size wins over 2 px at 4 px/m (0.5 m)
        {1, 0.5f, 4},      // far out: 2 px / 0.5 = 4 m; 6 px cap = 12 m
        {1, 10, 0.6f},     // close in: 1.5 m would be 15 px, capped at 6 px = 0.6 m
        {2, 4, 3},         // twice the setting: twice unit_size
        {5, 4, 3 * 1.5f},  // the setting stops at 3
        {0, 4, 1.5f},      // and starts at 1
        {1, 0, 20000},     // a zero zoom counts as 0.0001 px/m
    };
    for (const Case& c : cases) {
        f32 m = 0;
        Dot_Style d = unit_dot_style(v, c.zoom, c.setting, &m);
        EXPECT_NEAR(m, c.metres, 1e-5f * std::max(c.metres, 10.0f)) << c.setting << " at " << c.zoom;
        EXPECT_NEAR(d.size_px, c.metres * v.zoom, 1e-5f * std::max(c.metres * v.zoom, 10.0f));
        f32 s = std::clamp(c.setting, 1.0f, 3.0f);
        EXPECT_FLOAT_EQ(d.min_px, 2 * s);
        EXPECT_FLOAT_EQ(d.max_px, 6 * s);
        EXPECT_FLOAT_EQ(d.depth_scale, 1);
    }
    // No cap: the size only has its floor; negative limits hand 0 to the shader.
    config.unit_max_pixels = 0;
    f32 m = 0;
    unit_dot_style(v, 10, 1, &m);
    EXPECT_FLOAT_EQ(m, 1.5f);
    config.unit_min_pixels = -3;
    EXPECT_FLOAT_EQ(unit_dot_style(v, 10, 1, nullptr).min_px, 0);
    // A perspective view scales the dots with its eye distance.
    v.perspective = true;
    v.distance = 250;
    EXPECT_FLOAT_EQ(unit_dot_style(v, 10, 1, nullptr).depth_scale, 250);
    config_defaults(config);
}

TEST(FrameTotals, QuarterSecondAveragesAndBattleRatesPerSecond) {
    frame_figures = Frame_Figures{};
    sim_stepper = Sim_Stepper{};
    // Three frames of 0.1 s fill the quarter-second window at the third.
    const f64 sims[] = {2, 4, 9};
    for (int i = 0; i < 3; i++) {
        sim_stepper.sim_ms = sims[i];
        sim_stepper.frame_sim_ms = 1;
        frame_figures.wait_ms = 0.5;
        sim_stepper.prepare_ns = 3000000;  // 3 ms
        frame_figures.draw.world_ms = 6;
        EXPECT_EQ(frame_figures.avg.frame_ms, 0) << "published early, frame " << i;
        frame_totals_step(0.1f, false, 2);
        EXPECT_EQ(frame_figures.wait_ms, 0);
        EXPECT_EQ(sim_stepper.prepare_ns, 0);
    }
    const Frame_Averages& a = frame_figures.avg;
    EXPECT_NEAR(a.frame_ms, 100, 1e-3);
    EXPECT_NEAR(a.fps, 10, 1e-4);
    EXPECT_NEAR(a.sim_ms, 5, 1e-9);
    EXPECT_NEAR(a.wait_ms, 0.5, 1e-9);
    EXPECT_NEAR(a.blocking_ms, 1.5, 1e-9);
    EXPECT_NEAR(a.prepare_ms, 3, 1e-9);
    EXPECT_NEAR(a.draw.world_ms, 6, 1e-9);
    EXPECT_EQ(frame_figures.frames, 0);  // the window starts again
    EXPECT_EQ(frame_figures.window, 0);
    // Paused frames leave the battle rates alone.
    frame_totals_step(0.25f, false, 2);
    EXPECT_EQ(frame_figures.rate_window, 0);
    // Four running quarter seconds at speed 4 with 60 ticks: twice real time.
    for (int i = 0; i < 4; i++) {
        sim_stepper.sim_ms = 3;
        frame_figures.ticks += 15;
        frame_totals_step(0.25f, true, 4);
    }
    const Battle_Rates& r = frame_figures.rates;
    EXPECT_NEAR(r.speed, 2, 1e-9);
    EXPECT_NEAR(r.game_rate, 2, 1e-9);
    EXPECT_NEAR(r.tick_ms, 12.0 / 60, 1e-9);
    // A running second without a tick has no time per tick.
    for (int i = 0; i < 4; i++) frame_totals_step(0.25f, true, 2);
    EXPECT_EQ(r.tick_ms, 0);
    EXPECT_EQ(r.speed, 0);
    EXPECT_NEAR(r.game_rate, 1, 1e-9);
    frame_figures = Frame_Figures{};
    sim_stepper = Sim_Stepper{};
}

// The in-game menu and a confirm dialog stop the battle clock, also in a
// linked session whose battle is not a lockstep one; in a lockstep battle the
// hold they stamp stops it instead, on both machines alike.
TEST(PlayRunning, MenusStopTheClockUnlessALockstepHoldStandsIn) {
    struct Case {
        const char* what;
        Coop_Phase phase;
        bool lockstep, menu, dialog, paused, held_host, held_guest;
        bool running;
    } cases[] = {
        {"solo", Coop_Phase::Off, false, false, false, false, false, false, true},
        {"solo, menu", Coop_Phase::Off, false, true, false, false, false, false, false},
        {"solo, dialog", Coop_Phase::Off, false, false, true, false, false, false, false},
        {"linked, no lockstep, menu", Coop_Phase::Connected, false, true, false, false, false, false, false},
        {"linked, no lockstep, dialog", Coop_Phase::Connected, false, false, true, false, false, false, false},
        {"lockstep", Coop_Phase::Connected, true, false, false, false, false, false, true},
        {"lockstep, menu before its hold fires", Coop_Phase::Connected, true, true, false, false, false, false, true},
        {"lockstep, dialog before its hold fires", Coop_Phase::Connected, true, false, true, false, false, false, true},
        {"lockstep, shared pause", Coop_Phase::Connected, true, false, false, true, false, false, false},
        {"lockstep, host's hold", Coop_Phase::Connected, true, false, false, false, true, false, false},
        {"lockstep, guest's hold", Coop_Phase::Connected, true, false, false, false, false, true, false},
    };
    game_status.game_state = Game_State::Playing;
    for (const Case& c : cases) {
        coop_state = Coop_State{};
        coop_state.phase = c.phase;
        coop_state.battle_live = c.lockstep;
        coop_state.session_paused = c.paused;
        coop_state.held = {c.held_host, c.held_guest};
        ingame_menu_open = c.menu;
        confirm_modal.open = c.dialog;
        EXPECT_EQ(play_running(), c.running) << c.what;
    }
    coop_state = Coop_State{};
    ingame_menu_open = false;
    confirm_modal.open = false;
    game_status.game_state = Game_State::Planning;
    EXPECT_FALSE(play_running());
}

// Whole play frames on the call-log layer, on the generated city's empty
// world (no map, no units), recording the frame's main steps.
struct PlayFrame : Log_Gfx {
    std::vector<const char*> marks;
    void SetUp() override {
        Log_Gfx::SetUp();
        // An earlier test's start-up may have left its place's buildings, and
        // 3D walls made without a graphics device.
        buildings = Buildings{};
        b3d_release();
        units_reset();
        camera = Camera{};
        camera_window = Camera_Window{};
        camera_intro = Camera_Intro{};  // an install elsewhere may have started the intro flight
        dev_state = Dev_State{};
        game_status = Game_Status{};  // an earlier test may have left the menus' mode, which draws flat
        game_status.app_mode = App_Mode::Play;
        play_frame_marks = &marks;
    }
    void TearDown() override {
        play_frame_marks = nullptr;
        ingame_menu_open = false;
        confirm_modal.open = false;
        dev_state = Dev_State{};
        camera = Camera{};
        game_status = Game_Status{};
        // A frame may finish an install an earlier test left pending; its
        // meshes go with this test's graphics device.
        world_meshes_release();
        Log_Gfx::TearDown();
    }
    std::vector<std::string> run() {
        marks.clear();
        gpu_log_clear();
        play_frame(1.0f / 60);
        return {marks.begin(), marks.end()};
    }
    static bool has(const std::vector<std::string>& m, const char* s) {
        return std::find(m.begin(), m.end(), s) != m.end();
    }
    static i64 at(const std::vector<std::string>& m, const char* s) {
        return std::find(m.begin(), m.end(), s) - m.begin();
    }
};

TEST_F(PlayFrame, GameMenuStandsOverTheFrozenWorldHoldsTheBattleAndCommitsOnce) {
    game_status.game_state = Game_State::Playing;
    ingame_menu_open = true;
    const i64 tick = units.tick;
    sim_stepper.debt = 0;
    for (bool confirm : {false, true}) {
        confirm_modal.open = confirm;
        std::vector<std::string> m = run();
        // The world as it stood, then the menu over it; no HUD.
        const auto world = std::find(m.begin(), m.end(), "world"), menu = std::find(m.begin(), m.end(), "game_menu");
        EXPECT_TRUE(world < menu && menu != m.end());
        EXPECT_FALSE(has(m, "hud"));
        EXPECT_EQ(m.back(), "commit");
        EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Commit), 1);
        EXPECT_EQ(units.tick, tick);
        EXPECT_EQ(sim_stepper.debt, 0);
    }
    // Closed again, the world comes back, still with one commit.
    ingame_menu_open = false;
    confirm_modal.open = false;
    game_status.game_state = Game_State::Planning;
    std::vector<std::string> m = run();
    EXPECT_TRUE(has(m, "world"));
    EXPECT_FALSE(has(m, "game_menu"));
    EXPECT_EQ(m.back(), "commit");
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Commit), 1);
}

TEST_F(PlayFrame, CinematicModeHidesTheUiButNotTheRanges) {
    std::vector<std::string> m = run();
    for (const char* s : {"brackets", "breach_marks", "tool_overlays", "range_overlays", "hud", "veil", "ui_layers"})
        EXPECT_TRUE(has(m, s)) << s;
    dev_state.cinematic = true;
    config.cinematic_full_map = false;
    m = run();
    for (const char* s : {"brackets", "breach_marks", "tool_overlays", "hud"}) EXPECT_FALSE(has(m, s)) << s;
    for (const char* s : {"range_overlays", "veil", "ui_layers"}) EXPECT_TRUE(has(m, s)) << s;
    config.cinematic_full_map = true;
    m = run();
    EXPECT_FALSE(has(m, "veil"));
    EXPECT_TRUE(has(m, "range_overlays"));
    // A performance test hides the HUD alone.
    dev_state = Dev_State{};
    dev_state.perftest_phase = 1;
    m = run();
    EXPECT_FALSE(has(m, "hud"));
    EXPECT_TRUE(has(m, "brackets"));
}

TEST_F(PlayFrame, VeilUnderTheDeepViewsBuildingsOverTheFlatOnes) {
    config.camera_fov = 0;  // no perspective: straight down is the flat view
    std::vector<std::string> m = run();
    EXPECT_LT(at(m, "buildings"), at(m, "veil"));
    camera.tilt = 0.6f;
    m = run();
    EXPECT_LT(at(m, "veil"), at(m, "buildings"));
    EXPECT_LT(at(m, "buildings"), (i64)m.size());
}

// The closing frames of an install show the world behind the loading text
// as the planning view will: in a tilted view the buildings stand in 3D; a
// view straight down keeps the flat ones.
TEST_F(PlayFrame, LoadingScreenShowsTheBuildingsAsThePlanningViewWill) {
    Install_World& w = install_world;
    w.installed_map = true;
    w.world_size = {100, 20};
    const Rect rects[] = {{{10, 5}, {20, 15}}, {{40, 5}, {55, 15}}};
    buildings.rects.assign(std::begin(rects), std::end(rects));
    map_footprints_add(rects);
    w.building_info.assign(2, {200, 0, 0});
    config.camera_fov = 0;
    config.view3d_shadows = false;
    camera.centre = {50, 10};
    auto standing_draws = [] {
        i64 n = 0;
        for (const Gpu_Call* d : gpu_log_draws())
            if (d->pipeline == gfx_objects.roof3d_pip || d->pipeline == gfx_objects.wall3d_pip) n++;
        return n;
    };
    install_closing = 2;
    camera.tilt = 0.6f;
    gpu_log_clear();
    loading_screen_draw();
    EXPECT_GT(standing_draws(), 0) << "tilted: the buildings stand";
    camera.tilt = 0;
    gpu_log_clear();
    loading_screen_draw();
    EXPECT_EQ(standing_draws(), 0) << "straight down: flat buildings";
    install_closing = 0;
    b3d_release();
    w = Install_World{};
}

// A wall change seen by the frame builds the grid's cell views afresh, once.
TEST_F(PlayFrame, WallChangesRebuildTheCellViews) {
    run();
    dev_state.debug_cells_rebuild = false;
    buildings.barricades_dirty = true;
    play_stepping(1.0f / 60, false);
    EXPECT_FALSE(buildings.barricades_dirty);
    EXPECT_TRUE(dev_state.debug_cells_rebuild);
    dev_state.debug_cells_rebuild = false;
    play_stepping(1.0f / 60, false);
    EXPECT_FALSE(dev_state.debug_cells_rebuild);
}

// The buildings' full health follows a reloaded configuration and a new
// building list (the generated city rebuilt) from the next frame on.
TEST_F(PlayFrame, BuildingHealthFollowsTheConfigurationAndTheBuildings) {
    const std::vector<Building_Info> info = install_world.building_info;
    install_world.building_info.clear();
    const std::vector<Rect> rects = {{{0, 0}, {10, 10}}, {{20, 0}, {30, 10}}};
    buildings_setup_meta(&buildings, rects);
    run();
    const f32 h = std::clamp(config.view3d_unknown_height, 0.5f, 1000.0f);
    ASSERT_EQ(buildings.max_hp.size(), 2u);
    EXPECT_FLOAT_EQ(buildings.max_hp[1], h * std::max(config.building_hp_per_m, 0.0f) + config.building_hp);
    const f32 hp = config.building_hp;
    config.building_hp = hp + 50;
    config_generation += 1;  // a reload
    run();
    EXPECT_FLOAT_EQ(buildings.max_hp[1], h * std::max(config.building_hp_per_m, 0.0f) + hp + 50);
    config.building_hp = hp;
    config_generation += 1;
    install_world.building_info = info;
}

}  // namespace
