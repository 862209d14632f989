// Camera motion: the wheel and its limits, the cursor point held while
// zooming, keys, drags, glides reaching their target, the play-area limits
// and framing, the intro's end poses, and broken input leaving the camera sane.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "config/config.h"
#include "support/near2.h"
#include "core/game_status.h"
#include "state/toolbar_state.h"
#include "install/install.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "planning/garrison_reach.h"
#include "shell/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "state/tutorial_state.h"
#include "world/buildings.h"

namespace {

struct CameraMotion : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        config.camera_zoom_min = 0.05f;
        config.camera_zoom_max = 8;
        game_status.app_mode = App_Mode::Play;
        game_status.game_state = Game_State::Planning;
        camera = Camera{};
        camera_intro = Camera_Intro{};
        camera_requests.clear();
        screen_shake = Screen_Shake{};
        input = Input_State{};
        camera_window = {1280, 800, 1};
        player_settings = Player_Settings{};
        toolbar_hidden = false;
        ingame_menu_open = false;
        tut_actions = 0;
        buildings_free(&buildings);
        install_world.world_size = {2000, 1000};
        install_world.ring.clear();
    }
    void TearDown() override {
        install_world.world_size = {0, 0};
        install_world.ring.clear();
        game_status = Game_Status{};
        ingame_menu_open = false;
        input = Input_State{};
        camera = Camera{};
        camera_window = Camera_Window{};
        camera_intro = Camera_Intro{};
        camera_requests.clear();
        screen_shake = Screen_Shake{};
        player_settings = Player_Settings{};
        config_defaults(config);
    }
    void play_area(Rect r) { install_world.ring = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}}; }
};

bool camera_finite() {
    const Camera& c = camera;
    return v2_finite(c.centre) && std::isfinite(c.zoom) && c.zoom > 0 && std::isfinite(c.zoom_target) &&
           c.zoom_target > 0 && std::isfinite(c.tilt) && std::isfinite(c.turn) && c.turn >= -3.1416f &&
           c.turn < 3.1416f && std::isfinite(c.key_zoom_rate) && std::isfinite(c.key_turn_rate);
}

TEST_F(CameraMotion, WheelMultipliesTheTargetWithinTheZoomLimits) {
    camera.zoom_target = 1;
    camera_wheel(1);
    EXPECT_NEAR(camera.zoom_target, 1.1f, 1e-6f);
    EXPECT_TRUE(tut_actions & TUT_ZOOMED);
    camera_wheel(3);
    EXPECT_NEAR(camera.zoom_target, 1.1f * 1.331f, 1e-5f);
    camera_wheel(200);
    EXPECT_EQ(camera.zoom_target, 8.0f);
    camera_wheel(-500);
    EXPECT_EQ(camera.zoom_target, 0.05f);
    // A reload that narrows the range pulls the zoom in.
    camera.zoom = 6;
    config.camera_zoom_max = 4;
    garrison_reprice_reaches();
    EXPECT_EQ(camera.zoom, 4.0f);
    // A wheel move ends a glide that moves the zoom, not one that only pans.
    camera.glide_on = true;
    camera_wheel(1);
    EXPECT_TRUE(camera.glide_on);
    camera.glide_zoom_on = true;
    camera_wheel(1);
    EXPECT_FALSE(camera.glide_on);
}

// Zooming eases to the target exactly and keeps the ground point under the
// cursor under it, flat and in a turned, tilted perspective view.
TEST_F(CameraMotion, ZoomEaseHoldsThePointUnderTheCursor) {
    struct Case {
        f32 tilt_deg, turn, fov, speed;
    };
    for (Case k : {Case{0, 0, 0, 16}, Case{30, 0.8f, 35, 16}, Case{20, -2.0f, 0, 5}, Case{0, 0, 0, 0}}) {
        config.camera_fov = k.fov;
        config.camera_zoom_speed = k.speed;
        camera = Camera{};
        camera.centre = {1000, 500};
        camera.tilt = k.tilt_deg * DEG;
        camera.turn = k.turn;
        camera.zoom = 0.5f;
        camera.zoom_target = 3;
        input.mouse_pos = {200, 650};
        V2 held = screen_to_ground(input.mouse_pos);
        int frames = 0;
        while (camera.zoom != camera.zoom_target && frames < 600) {
            camera_zoom_ease(1.0f / 60);
            ++frames;
            ASSERT_TRUE(near2(screen_to_ground(input.mouse_pos), held, 0.02f)) << "frame " << frames;
        }
        EXPECT_EQ(camera.zoom, 3.0f);
        EXPECT_LE(frames, k.speed == 0 ? 1 : 240);
    }
}

TEST_F(CameraMotion, ZoomKeysRampClampAndStopInMenus) {
    input.cam_keys_down[Cam_Zoom_In] = true;
    camera.zoom = camera.zoom_target = 1;
    for (int i = 0; i < 60; ++i) camera_keys_zoom(1.0f / 60);
    EXPECT_GT(camera.zoom, 1.5f);
    EXPECT_EQ(camera.zoom_target, camera.zoom);
    for (int i = 0; i < 600; ++i) camera_keys_zoom(1.0f / 60);
    EXPECT_EQ(camera.zoom, 8.0f);
    input.cam_keys_down[Cam_Zoom_In] = false;
    for (int i = 0; i < 120; ++i) camera_keys_zoom(1.0f / 60);
    EXPECT_EQ(camera.key_zoom_rate, 0.0f);  // eased off and came to rest
    input.cam_keys_down[Cam_Zoom_Out] = true;
    ingame_menu_open = true;
    camera_keys_zoom(1.0f / 60);
    EXPECT_FALSE(input.cam_keys_down[Cam_Zoom_Out]);
    EXPECT_EQ(camera.zoom, 8.0f);
}

TEST_F(CameraMotion, TurnKeysWrapAndDoNothingInMenuOrEditor) {
    config.camera_key_turn_ease = 0;  // full rate at once
    config.camera_key_turn_speed = 90;
    input.cam_keys_down[Cam_Turn_Left] = true;
    for (int i = 0; i < 180; ++i) camera_keys_turn(1.0f / 60);  // three seconds: 270 degrees
    EXPECT_NEAR(camera.turn, -90 * DEG, 1e-3f);
    EXPECT_GE(camera.turn, -3.14159265f);
    game_status.app_mode = App_Mode::Editor;
    f32 turn = camera.turn;
    camera_keys_turn(1.0f / 60);
    EXPECT_EQ(camera.turn, turn);
    EXPECT_FALSE(input.cam_keys_down[Cam_Turn_Left]);
    EXPECT_EQ(camera.key_turn_rate, 0.0f);
}

// The pan keys move the view 900 × pan_speed UI units a second along the
// screen direction, whatever the zoom, tilt and turn.
TEST_F(CameraMotion, PanKeysSlideAtScreenSpeed) {
    struct Case {
        f32 zoom, turn, tilt_deg, ui_scale;
        Cam_Key key;
        V2 screen_dir;
    };
    const Case cases[] = {
        {2, 0, 0, 1, Cam_Pan_Right, {1, 0}},
        {0.5f, 0, 0, 2, Cam_Pan_Up, {0, -1}},
        {1, 1.5707964f, 0, 1, Cam_Pan_Right, {1, 0}},
        {1, 0.6f, 30, 1, Cam_Pan_Down, {0, 1}},
    };
    config.camera_fov = 0;
    for (const Case& c : cases) {
        camera = Camera{};
        camera.centre = {1000, 500};
        camera.zoom = camera.zoom_target = c.zoom;
        camera.turn = c.turn;
        camera.tilt = c.tilt_deg * DEG;
        camera.glide_on = true;
        camera_window.ui_scale = c.ui_scale;
        input = Input_State{};
        input.cam_keys_down[c.key] = true;
        V2 mid = {640 / c.ui_scale, 400 / c.ui_scale};
        V2 expect = screen_to_ground(mid + c.screen_dir * 15.0f);  // one frame at 60 fps: 15 UI units
        camera_keys_pan(1.0f / 60);
        EXPECT_TRUE(near2(camera.centre, expect, 1e-2f)) << c.zoom << " " << c.turn;
        EXPECT_FALSE(camera.glide_on);
    }
    input.place_prompt.open = true;
    V2 at = camera.centre;
    camera_keys_pan(1.0f / 60);
    EXPECT_EQ(camera.centre, at);
    EXPECT_FALSE(input.cam_keys_down[Cam_Pan_Down]);
}

TEST_F(CameraMotion, DragPansWithTheCursorAndTiltDragStaysWithinMaxTilt) {
    camera.centre = {1000, 500};
    camera.zoom = 2;
    input.pan_drag = true;
    V2 cursor = {700, 300};
    V2 grabbed = screen_to_ground(cursor - V2{40, -25});
    camera_mouse_move(cursor, {40, -25}, 0, false, false);
    EXPECT_TRUE(near2(screen_to_ground(cursor), grabbed, 1e-3f));  // the ground followed the cursor
    EXPECT_FALSE(tut_actions & TUT_PANNED);                          // a drag, not a key-held look
    // Tilt drag: dragging up tips toward the horizon, never past the maximum tilt.
    input.pan_drag = false;
    input.tilt_drag = true;
    input.drag_button = 2;
    config.camera_fov = 120;
    config.camera_tilt_max = 80;
    camera_mouse_move(cursor, {0, -1000}, 1024, false, false);
    EXPECT_NEAR(camera.tilt, 25 * DEG, 1e-6f);
    camera_mouse_move(cursor, {0, 10}, 0, false, false);  // the button's bit is gone: the drag ends
    EXPECT_FALSE(input.tilt_drag);
    EXPECT_NEAR(camera.tilt, 25 * DEG, 1e-6f);
    // Key-held look with the tilt key: tilts and tells the tutorial.
    camera_mouse_move(cursor, {0, 20}, 0, true, true);
    EXPECT_LT(camera.tilt, 25 * DEG);
    EXPECT_TRUE(tut_actions & TUT_TILTED);
}

TEST_F(CameraMotion, ClickGlidesToThePointAndArrivesExactly) {
    config.camera_glide_speed = 3;
    camera.centre = {1000, 500};
    camera.zoom = camera.zoom_target = 1;
    input.press_pos = {100, 100};
    camera_glide_click({300, 300});  // a drag: no glide
    EXPECT_FALSE(camera.glide_on);
    camera_glide_click({104, 97});
    ASSERT_TRUE(camera.glide_on);
    V2 target = camera.glide_target;
    EXPECT_TRUE(near2(target, {1000 - 536, 500 + 303}, 1e-3f));
    // With a zoom move and a hold first.
    camera.glide_zoom_on = true;
    camera.glide_zoom = 2.5f;
    camera.glide_delay = 0.5f;
    int frames = 0;
    while (camera.glide_on && frames < 1200) {
        camera_glide_ease(1.0f / 60);
        camera_clamp_playarea();
        if (frames < 29) {
            EXPECT_EQ(camera.centre, (V2{1000, 500}));  // holding
        }
        ++frames;
    }
    EXPECT_FALSE(camera.glide_on);
    EXPECT_LT(frames, 600);
    EXPECT_EQ(camera.centre, target);
    EXPECT_EQ(camera.zoom, 2.5f);
    EXPECT_EQ(camera.zoom_target, 2.5f);
    // Glide speed 0 jumps.
    config.camera_glide_speed = 0;
    camera.glide_target = {10, 20};
    camera.glide_on = true;
    camera_glide_ease(1.0f / 60);
    EXPECT_EQ(camera.centre, (V2{10, 20}));
    EXPECT_FALSE(camera.glide_on);
}

TEST_F(CameraMotion, PlayAreaLimitsHoldZoomAndCentre) {
    play_area({{500, 200}, {1500, 800}});
    camera.zoom = camera.zoom_target = 0.1f;
    camera.centre = {-5000, 99999};
    camera.glide_on = camera.glide_zoom_on = true;
    camera.glide_zoom = 0.2f;
    camera.glide_target = {99999, -99999};
    camera_clamp_playarea();
    // The world (2000 x 1000) fills at least half the window (1280 x 800).
    EXPECT_NEAR(camera.zoom, 0.32f, 1e-6f);
    EXPECT_NEAR(camera.zoom_target, 0.32f, 1e-6f);
    EXPECT_NEAR(camera.glide_zoom, 0.32f, 1e-6f);
    f32 d = 200 / 0.32f;  // a quarter of the window's short side
    EXPECT_NEAR(camera.centre.x, 500 - d, 1e-2f);
    EXPECT_NEAR(camera.centre.y, 800 + d, 1e-2f);
    EXPECT_NEAR(camera.glide_target.x, 1500 + d, 1e-2f);
    EXPECT_NEAR(camera.glide_target.y, 200 - d, 1e-2f);
    // Nothing is held while the intro runs.
    camera_intro.running = true;
    camera.centre = {-9999, 0};
    camera_clamp_playarea();
    EXPECT_EQ(camera.centre.x, -9999.0f);
}

// Framing puts the play area in the window above the toolbar band, at 85%
// of the room, but never closer than zoom_max.
TEST_F(CameraMotion, FitFramesThePlayAreaAboveTheToolbar) {
    struct Case {
        Rect area;
        bool bar_hidden;
        Game_State state;
        f32 ui_scale;
    };
    const Case cases[] = {
        {{{400, 300}, {800, 400}}, false, Game_State::Planning, 1},
        {{{0, 0}, {2000, 1000}}, false, Game_State::Playing, 1.5f},
        {{{100, 100}, {900, 700}}, true, Game_State::Planning, 1},
    };
    for (const Case& c : cases) {
        play_area(c.area);
        toolbar_hidden = c.bar_hidden;
        game_status.game_state = c.state;
        camera_window.ui_scale = c.ui_scale;
        camera.glide_on = true;
        camera_fit_play_area();
        EXPECT_FALSE(camera.glide_on);
        EXPECT_EQ(camera.zoom, camera.zoom_target);
        f32 band = c.bar_hidden ? 0 : (c.state == Game_State::Planning ? 240.0f : 224.0f);
        f32 room = 800 - band * c.ui_scale;  // pixels above the band
        V2 lo = world_to_screen(c.area.min, 0) * c.ui_scale, hi = world_to_screen(c.area.max, 0) * c.ui_scale;
        // Screen y grows downward: the area's north edge is at the top.
        EXPECT_NEAR((hi.y + lo.y) * 0.5f, room * 0.5f, 0.05f);
        EXPECT_NEAR((lo.x + hi.x) * 0.5f, 640, 0.05f);
        f32 w = hi.x - lo.x, h = lo.y - hi.y;
        EXPECT_NEAR(std::max(w / 1280, h / room), 0.85f, 1e-4f);
    }
    play_area({{500, 500}, {510, 505}});  // tiny: held at zoom_max
    camera_fit_play_area();
    EXPECT_EQ(camera.zoom, 8.0f);
    install_world.ring.clear();  // no play area: the whole world
    camera_fit_play_area();
    EXPECT_NEAR(camera.zoom, 0.64f, 1e-6f);
    EXPECT_EQ(camera.centre, (V2{1000, 500}));
}

TEST_F(CameraMotion, IntroStartsAndEndsOnTheFittedView) {
    play_area({{400, 300}, {800, 400}});
    camera_fit_play_area();
    Camera fitted = camera;
    ASSERT_TRUE(camera_intro_start());
    EXPECT_EQ(camera.centre, fitted.centre);  // progress 0: exactly the fitted view
    EXPECT_EQ(camera.zoom, fitted.zoom);
    EXPECT_EQ(camera.tilt, 0.0f);
    EXPECT_EQ(camera.turn, 0.0f);
    f32 deepest = 0;
    for (int i = 0; i < 2000 && camera_intro.running; ++i) {
        camera_frame(1.0f / 30);
        camera_clamp_playarea();
        deepest = std::max(deepest, camera.tilt);
        ASSERT_LE(camera.tilt, max_tilt());
    }
    EXPECT_FALSE(camera_intro.running);
    EXPECT_NEAR(deepest, config.camera_intro_tilt * DEG, 0.02f);
    EXPECT_EQ(camera.centre, fitted.centre);  // progress 1: back exactly
    EXPECT_EQ(camera.zoom, fitted.zoom);
    EXPECT_EQ(camera.tilt, 0.0f);
    EXPECT_EQ(camera.turn, 0.0f);
    // A skip mid-way lands on the final pose too.
    ASSERT_TRUE(camera_intro_start());
    for (int i = 0; i < 60; ++i) camera_frame(1.0f / 30);
    EXPECT_GT(camera.tilt, 0.1f);
    camera_intro_skip();
    EXPECT_FALSE(camera_intro.running);
    EXPECT_EQ(camera.centre, fitted.centre);
    EXPECT_EQ(camera.tilt, 0.0f);
    // It does not run without the setting, without time, or without tilt.
    player_settings.camera_intro = false;
    EXPECT_FALSE(camera_intro_start());
    player_settings.camera_intro = true;
    config.camera_intro_seconds = 0;
    EXPECT_FALSE(camera_intro_start());
    config.camera_intro_seconds = 8;
    config.camera_tilt_max = 0;
    EXPECT_FALSE(camera_intro_start());
    EXPECT_FALSE(camera_intro.running);
}

TEST_F(CameraMotion, AfterAnInstallTheCarriedViewGlidesToTheFittedOne) {
    play_area({{400, 300}, {800, 400}});
    camera_fit_play_area();
    Camera fitted = camera;
    // The next stage's map was cropped 100 m further right: the carried
    // centre (map file frame) lies 100 m further left in the new world.
    camera_carry = {true, {1100, 350}, fitted.zoom * 2};
    ASSERT_TRUE(camera_after_install({100, 0}, true));  // a carry glides even on a retry
    EXPECT_FALSE(camera_carry.on);
    EXPECT_TRUE(camera_intro.running);
    EXPECT_TRUE(near2(camera.centre, {1000, 350}, 0.01f));
    EXPECT_NEAR(camera.zoom, fitted.zoom * 2, 1e-3f);
    for (int i = 0; i < 2000 && camera_intro.running; ++i) camera_frame(1.0f / 30);
    EXPECT_EQ(camera.centre, fitted.centre);
    EXPECT_EQ(camera.zoom, fitted.zoom);
    // No carry: the new scenario's intro, unless a retry keeps its own view.
    EXPECT_FALSE(camera_after_install({0, 0}, true));
    EXPECT_FALSE(camera_intro.running);
    EXPECT_TRUE(camera_after_install({0, 0}, false));
    EXPECT_TRUE(camera_intro.running);
    EXPECT_FALSE(camera_intro.from_pose);
}

// What the floors below ask runs in the order asked: a view put back after
// an intro's skip stands, the same two the other way round land on the
// intro's final pose; nothing moves until the shell runs them.
TEST_F(CameraMotion, RequestsRunInTheOrderAsked) {
    play_area({{400, 300}, {800, 400}});
    const Camera_Request skip{.ask = Camera_Ask::Intro_Skip};
    const Camera_Request view{.ask = Camera_Ask::View_Set, .at = {500, 320}, .zoom = 2, .tilt = 0.3f, .turn = 1};
    for (bool skip_first : {true, false}) {
        SCOPED_TRACE(skip_first ? "skip, then the view" : "the view, then skip");
        camera_requests = {{.ask = Camera_Ask::Fit_Play_Area}, {.ask = Camera_Ask::Intro_Start}};
        EXPECT_FALSE(camera_intro.running);
        camera_requests_run();
        ASSERT_TRUE(camera_intro.running);
        const V2 fitted = camera_intro.saved_centre;
        for (int i = 0; i < 60; ++i) camera_frame(1.0f / 30);
        camera.glide_on = true;
        camera_requests = skip_first ? std::vector{skip, view} : std::vector{view, skip};
        camera_requests_run();
        EXPECT_TRUE(camera_requests.empty());
        EXPECT_FALSE(camera_intro.running);
        EXPECT_FALSE(camera.glide_on);
        if (skip_first) {
            EXPECT_EQ(camera.centre, view.at);
            EXPECT_EQ(camera.zoom, 2.0f);
            EXPECT_EQ(camera.tilt_target, 0.3f);
            EXPECT_EQ(camera.turn, 1.0f);
        } else {
            EXPECT_EQ(camera.centre, fitted);
            EXPECT_EQ(camera.tilt, 0.0f);
        }
    }
    // A click (no drag) glides to the ground under it; a drag's release does not.
    input.press_pos = {640, 400};
    camera_requests = {{.ask = Camera_Ask::Glide_Click, .at = {700, 400}}};
    camera_requests_run();
    EXPECT_FALSE(camera.glide_on);
    camera_requests = {{.ask = Camera_Ask::Glide_Click, .at = {642, 401}}};
    camera_requests_run();
    EXPECT_TRUE(camera.glide_on);
}

TEST_F(CameraMotion, HeadingEaseTakesTheShortWayRound) {
    camera.turn = 170 * DEG;
    camera_heading_set(30, -170);
    for (int i = 0; i < 240 && camera.ease_on; ++i) {
        camera_frame(1.0f / 60);
        // Through 180 degrees, never back through 0.
        ASSERT_GT(std::fabs(camera.turn), 160 * DEG);
    }
    EXPECT_FALSE(camera.ease_on);
    EXPECT_NEAR(camera.turn, -170 * DEG, 1e-6f);
    EXPECT_NEAR(camera.tilt, 30 * DEG, 1e-6f);
    // The menu flattens the view.
    game_status.app_mode = App_Mode::Menu;
    input.tilt_drag = true;
    camera_frame(1.0f / 60);
    EXPECT_EQ(camera.tilt, 0.0f);
    EXPECT_EQ(camera.turn, 0.0f);
    EXPECT_FALSE(input.tilt_drag);
}

// Broken numbers and empty sizes from the window, the world, the settings or
// the events leave a camera every conversion can use.
TEST_F(CameraMotion, BrokenInputLeavesTheCameraSane) {
    struct Case {
        const char* what;
        void (*apply)();
    };
    const Case cases[] = {
        {"NaN frame time", [] { camera.zoom_target = 3; camera_zoom_ease(NAN); camera_glide_ease(NAN); camera_keys_pan(NAN); }},
        {"NaN wheel", [] { camera_wheel(NAN); camera_wheel(INFINITY); camera_zoom_ease(1.0f / 60); }},
        {"NaN mouse", [] {
             input.mouse_pos = {NAN, 0};
             camera.zoom_target = 4;
             camera_zoom_ease(1.0f / 60);
             input.pan_drag = true;
             camera_mouse_move({NAN, 1}, {1, 1}, 0, false, false);
             camera_mouse_move({1, 1}, {INFINITY, 1}, 0, false, false);
             camera_glide_click({NAN, NAN});
             camera_tilt_drag(NAN, 0);
             camera_heading_set(NAN, INFINITY);
             camera_frame(1.0f / 60);
         }},
        {"zero window", [] {
             camera_window = {0, 0, 0};
             camera.zoom_target = 2;
             input.mouse_pos = {5, 5};
             camera_zoom_ease(1.0f / 60);
             camera_clamp_playarea();
             camera_fit_play_area();
             input.cam_keys_down[Cam_Pan_Left] = true;
             camera_keys_pan(1.0f / 60);
         }},
        {"zero world", [] {
             install_world.world_size = {0, 0};
             camera_fit_play_area();
             camera_clamp_playarea();
             camera_intro_start();
             camera_frame(1.0f / 60);
         }},
        {"NaN world", [] {
             install_world.world_size = {NAN, 100};
             camera_fit_play_area();
             camera_clamp_playarea();
         }},
        {"zoom limits at zero", [] {
             config.camera_zoom_min = 0;
             config.camera_zoom_max = 0;
             camera_wheel(-50);
             camera_zoom_ease(1.0f / 60);
             camera_fit_play_area();
             camera_clamp_playarea();
         }},
        {"NaN camera", [] {
             camera.centre = {NAN, NAN};
             camera.zoom = NAN;
             camera.turn = INFINITY;
             camera_clamp_playarea();
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        camera.centre = {1000, 500};
        c.apply();
        camera_clamp_playarea();
        EXPECT_TRUE(camera_finite()) << c.what;
        Camera_View v = camera_view_build();
        EXPECT_TRUE(std::isfinite(v.zoom) && v.zoom > 0) << c.what;
        V2 g = screen_to_ground({10, 10});
        EXPECT_TRUE(v2_finite(g)) << c.what;
    }
}

}  // namespace
