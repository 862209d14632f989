// The camera view: screen → ground → screen at every tilt and turn, the
// perspective switch, rays at the horizon, points behind the eye, the view's
// ground bounds, and picking through building heights.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "input/selection.h"
#include "config/config.h"
#include "support/near2.h"
#include "core/game_status.h"
#include "draw/bldg3d_frame.h"
#include "draw/bldg_tints.h"
#include "install/install.h"
#include "state/player_settings.h"
#include "state/camera_view.h"
#include "world/buildings.h"
#include "world/map_finish.h"
#include "zones/safezone.h"

namespace {

// A world of `size` metres holding box-shaped buildings (counter-clockwise
// rings unless `clockwise`), heights in tenths of a metre.
struct Box {
    Rect r;
    u16 height_dm;
    bool clockwise = false;
};

struct World_Fixture : ::testing::Test {
    std::vector<V2> verts;
    std::vector<i32> start, count;

    void SetUp() override {
        config_defaults(config);
        game_status.app_mode = App_Mode::Play;
        camera = Camera{};
        screen_shake = Screen_Shake{};
        camera_window = {1280, 800, 1};
        buildings_free(&buildings);
        install_world.building_info.clear();
        install_world.ring.clear();
        install_world.world_size = {1000, 1000};
    }
    void TearDown() override {
        buildings_free(&buildings);
        install_world.building_info.clear();
        install_world.world_size = {0, 0};
    }

    void build(V2 size, const std::vector<Box>& boxes) {
        install_world.world_size = size;
        buildings_grid_alloc(&buildings, size);
        std::vector<Rect> rects;
        verts.clear();
        start.clear();
        count.clear();
        install_world.building_info.clear();
        for (const Box& b : boxes) {
            rects.push_back(b.r);
            start.push_back((i32)verts.size());
            count.push_back(4);
            V2 ring[4] = {b.r.min, {b.r.max.x, b.r.min.y}, b.r.max, {b.r.min.x, b.r.max.y}};
            if (b.clockwise) std::swap(ring[1], ring[3]);
            for (V2 p : ring) verts.push_back(p);
            install_world.building_info.push_back({b.height_dm, 0, 0});
        }
        buildings_setup_meta(&buildings, rects);
        buildings.fp_verts = verts;
        buildings.fp_start = start;
        buildings.fp_count = count;
    }
};

using CameraView = World_Fixture;

TEST_F(CameraView, FlatViewMapsUiUnitsToMetres) {
    camera.centre = {500, 600};
    camera.zoom = camera.zoom_target = 2;
    camera_window = {1280, 800, 2};  // 640 x 400 UI units
    EXPECT_EQ(screen_to_ground({320, 200}).x, 500.0f);
    EXPECT_EQ(screen_to_ground({320, 200}).y, 600.0f);
    // One UI unit is 2 pixels, one metre 2 pixels: right is east, down is south.
    EXPECT_TRUE(near2(screen_to_ground({321, 200}), {501, 600}, 1e-4f));
    EXPECT_TRUE(near2(screen_to_ground({320, 201}), {500, 599}, 1e-4f));
    EXPECT_TRUE(near2(world_to_screen({501, 599}, 0), {321, 201}, 1e-4f));
}

// Screen → ground → screen comes back to the same point in every kind of
// view: flat, turned, tilted orthographic, tilted perspective, zoomed-in
// perspective, at two UI scales.
TEST_F(CameraView, ScreenGroundScreenRoundTrip) {
    struct Case {
        f32 tilt_deg, turn, fov, zoom, ui_scale;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 1},      {0, 1.0f, 0, 0.5f, 1},  {20, 0, 0, 2, 1},        {45, -2.5f, 0, 1, 1.5f},
        {10, 0, 35, 1, 1},    {30, 3.0f, 35, 0.3f, 1}, {55, -1.2f, 35, 4, 1.5f}, {0, 0, 35, 2, 1},
        {24, 0.7f, 120, 1, 1},
    };
    const V2 pts[] = {{640, 400}, {10, 790}, {1270, 700}, {300, 420}, {900, 600}, {640, 300}};
    config.camera_tilt_max = 80;
    for (const Case& c : cases) {
        config.camera_fov = c.fov;
        camera.centre = {400, 700};
        camera.zoom = camera.zoom_target = c.zoom;
        camera.tilt = c.tilt_deg * DEG;
        camera.turn = c.turn;
        camera_window = {1280, 800, c.ui_scale};
        Camera_View v = camera_view_build();
        EXPECT_EQ(v.tilted, c.tilt_deg > 0);
        EXPECT_EQ(v.perspective, c.fov > 0 && (c.tilt_deg > 0 || c.zoom >= config.camera_fov_fade_zoom));
        for (V2 px : pts) {
            V2 ui = px * (1.0f / c.ui_scale);
            V2 g = screen_to_ground(ui);
            V2 back = world_to_screen(g, 0);
            EXPECT_TRUE(near2(back, ui, 0.05f))
                << "tilt " << c.tilt_deg << " turn " << c.turn << " fov " << c.fov << " at " << ui.x << ","
                << ui.y << " -> " << back.x << "," << back.y;
            Screen_Point sp = point_screen_project(g);
            EXPECT_TRUE(sp.visible);
            EXPECT_TRUE(near2(sp.point, ui, 0.05f));
            // Without buildings the pick is the ground point.
            EXPECT_TRUE(near2(screen_pick_point(ui), g, 0.01f));
        }
    }
}

TEST_F(CameraView, FieldOfViewZeroStaysOrthographic) {
    config.camera_fov = 0;
    for (f32 zoom : {0.05f, 1.0f, 8.0f})
        for (f32 tilt : {0.0f, 0.3f, 1.0f}) {
            camera.zoom = zoom;
            camera.tilt = tilt;
            Camera_View v = camera_view_build();
            EXPECT_FALSE(v.perspective);
            EXPECT_EQ(v.tan_half, 0);
            EXPECT_EQ(v.deep, tilt > 0);
        }
}

TEST_F(CameraView, ShakeMovesTheViewAndFadesUnlessSwitchedOff) {
    camera.centre = {500, 500};
    camera.zoom = 2;
    screen_shake = {1, 1, 10, 0.3f};  // a full-strength jolt of 10 pixels
    V2 c = {camera_view_build().centre.x, camera_view_build().centre.y};
    f32 moved = std::hypot(c.x - 500, c.y - 500);
    EXPECT_GT(moved, 0.2f);
    EXPECT_LE(moved, 10 / 2.0f * 1.42f);
    screen_shake.time_left = 0.5f;  // half its time left: a quarter of the amplitude
    V2 q = {camera_view_build().centre.x, camera_view_build().centre.y};
    EXPECT_NEAR(q.x - 500, (c.x - 500) * 0.25f, 1e-3f);
    player_settings.screen_shake = false;
    EXPECT_EQ(camera_view_build().centre.x, 500.0f);
    player_settings.screen_shake = true;
    screen_shake = Screen_Shake{};
}

TEST_F(CameraView, TiltIsLimitedAndMenusAreFlat) {
    config.camera_tilt_max = 80;
    config.camera_fov = 120;
    EXPECT_NEAR(max_tilt(), 25 * DEG, 1e-6f);
    camera.tilt = 1.2f;
    EXPECT_NEAR(camera_view_build().tilt, 25 * DEG, 1e-6f);
    config.camera_fov = 0;
    config.camera_tilt_max = 200;
    EXPECT_NEAR(max_tilt(), 80 * DEG, 1e-6f);
    game_status.app_mode = App_Mode::Editor;
    camera.turn = 1;
    Camera_View v = camera_view_build();
    EXPECT_FALSE(v.tilted || v.turned || v.perspective);
}

TEST_F(CameraView, RayAtOrAboveTheHorizonEndsFarAway) {
    // 83 degrees of tilt with a 60 degree field: the top of the window looks above the horizon.
    Camera_View v = view_make({500, 500}, 1, 1.45f, 0, 1280, 800, 60, {1000, 1000});
    Camera_Ray top = camera_ray(v, {640, 0});
    ASSERT_GE(top.direction.z, 0.0f);
    Rect b = view_world_bounds(v, {1000, 1000});
    for (f32 c : {b.min.x, b.min.y, b.max.x, b.max.y}) {
        EXPECT_TRUE(std::isfinite(c));
        EXPECT_GE(c, -1000.0f);
        EXPECT_LE(c, 2000.0f);
    }
    EXPECT_EQ(b.max.y, 2000.0f);  // the far edge reached the clamp
    // A flat view's bounds are not clamped to the world.
    Camera_View flat = view_make({0, 0}, 0.01f, 0, 0, 1000, 800, 0, {100, 100});
    Rect fb = view_world_bounds(flat, {100, 100});
    EXPECT_EQ(fb.min.x, -50000.0f);
    EXPECT_EQ(fb.max.y, 40000.0f);
}

TEST_F(CameraView, PointBehindThePerspectiveEyeIsNotVisible) {
    config.camera_fov = 35;
    camera.centre = {500, 500};
    camera.tilt = 50 * DEG;
    Camera_View v = camera_view_build();
    ASSERT_TRUE(v.perspective);
    ASSERT_LT(v.eye.y, 500.0f);  // looking north, the eye stands south of the centre
    // Far enough south that it lies behind the eye's image plane.
    Screen_Point sp = point_screen_project({500, v.eye.y - v.eye.z / std::tan(v.tilt) - 100});
    EXPECT_FALSE(sp.visible);
    EXPECT_EQ(sp.point.x, 0.0f);
    EXPECT_EQ(sp.point.y, 0.0f);
}

TEST_F(CameraView, BrokenNumbersGiveASaneView) {
    Camera_View v = view_make({NAN, 3}, NAN, INFINITY, NAN, 0, -5, NAN, {NAN, 10});
    EXPECT_EQ(v.width, 1.0f);
    EXPECT_EQ(v.height, 1.0f);
    EXPECT_FALSE(v.tilted || v.turned || v.perspective);
    EXPECT_TRUE(std::isfinite(v.zoom) && v.zoom > 0);
    Camera_Ray r = camera_ray(v, {0, 0});
    for (f32 c : {r.origin.x, r.origin.y, r.origin.z, r.direction.x, r.direction.y, r.direction.z})
        EXPECT_TRUE(std::isfinite(c));
}

// ---- picking through building heights ----

V3 unit(V3 d) {
    f32 l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return {d.x / l, d.y / l, d.z / l};
}

// Rays heading north and down at 45 degrees toward a 20 m box 100..120.
TEST_F(CameraView, RayHitsRoofOrWallWithOutwardNormal) {
    struct Case {
        V3 origin;
        bool clockwise;
        i64 building, face;
        V3 point;
        V2 normal;
    };
    const Case cases[] = {
        {{110, 50, 75}, false, 0, -1, {110, 105, 20}, {0, 0}},   // over the south wall: roof
        {{110, 90, 15}, false, 0, 0, {110, 100, 5}, {0, -1}},    // into the south wall
        {{110, 90, 15}, true, 0, 3, {110, 100, 5}, {0, -1}},     // same wall of a clockwise ring
        {{110, 20, 125}, false, -1, -1, {0, 0, 0}, {0, 0}},      // over the building: ground beyond
        {{130, 90, 15}, false, -1, -1, {0, 0, 0}, {0, 0}},       // beside it
    };
    for (const Case& c : cases) {
        build({256, 256}, {{{{100, 100}, {120, 120}}, 200, c.clockwise}});
        i64 bi, face;
        V3 pt;
        V2 n = ray_building_hit(c.origin, unit({0, 1, -1}), nullptr, &bi, &pt, &face);
        EXPECT_EQ(bi, c.building) << c.origin.y << "," << c.origin.z;
        EXPECT_EQ(face, c.face);
        EXPECT_NEAR(pt.x, c.point.x, 1e-3f);
        EXPECT_NEAR(pt.y, c.point.y, 1e-3f);
        EXPECT_NEAR(pt.z, c.point.z, 1e-3f);
        EXPECT_NEAR(n.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(n.y, c.normal.y, 1e-5f);
    }
}

// A building with no stored height stands view3d_unknown_height tall, never
// below 0.5 m or above 1000 m.
TEST_F(CameraView, UnknownAndExtremeHeightsAreClamped) {
    struct Case {
        u16 height_dm;
        f32 unknown;
        f32 ray_z_at_wall;
        bool hit;
    };
    const Case cases[] = {
        {0, 9, 8.5f, true}, {0, 9, 9.5f, false}, {0, 0.1f, 0.45f, true}, {0, 0.1f, 0.6f, false},
        {0, 5000, 999, true}, {0, 5000, 1001, false}, {30, 9, 2.9f, true}, {30, 9, 3.1f, false},
    };
    for (const Case& c : cases) {
        config.view3d_unknown_height = c.unknown;
        build({256, 256}, {{{{100, 100}, {120, 120}}, c.height_dm}});
        i64 bi, face;
        V3 pt;
        // Level with the south wall's top edge region, steeply down so the roof is not reached first.
        ray_building_hit({110, 99.99f, c.ray_z_at_wall + 0.0001f}, unit({0, 0.0001f, -0.0000001f}), nullptr, &bi, &pt,
                         &face);
        EXPECT_EQ(bi >= 0, c.hit) << c.height_dm << " " << c.unknown << " " << c.ray_z_at_wall;
    }
}

// The nearest face along the ray wins, wherever the walk meets the buildings:
// checked against a fine march along the ray over a random city.
TEST_F(CameraView, GridWalkFindsTheNearestBuilding) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<f32> u(0, 1);
    std::vector<Box> boxes;
    for (int i = 0; i < 90; ++i) {
        f32 x = 10 + u(rng) * 460, y = 10 + u(rng) * 460, w = 8 + u(rng) * 30, h = 8 + u(rng) * 30;
        boxes.push_back({{{x, y}, {x + w, y + h}}, (u16)(u(rng) * 600), u(rng) < 0.5f});
    }
    build({512, 512}, boxes);
    auto inside = [&](V3 p) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            f32 h = std::clamp(boxes[i].height_dm * 0.1f, 0.5f, 1000.0f);
            if (boxes[i].height_dm == 0) h = config.view3d_unknown_height;
            const Rect& r = boxes[i].r;
            if (p.z <= h && p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y) return (i64)i;
        }
        return (i64)-1;
    };
    int hits = 0;
    for (int k = 0; k < 120; ++k) {
        V3 o = {-50 + u(rng) * 600, -50 + u(rng) * 600, 61 + u(rng) * 40};  // above every roof
        f32 a = u(rng) * 6.2831853f, down = 0.1f + u(rng) * 0.6f;
        V3 d = unit({std::cos(a), std::sin(a), -down});
        i64 bi, face;
        V3 pt;
        ray_building_hit(o, d, nullptr, &bi, &pt, &face);
        // March to the ground in 5 cm steps.
        i64 want = -1;
        f32 t_want = 0;
        for (f32 t = 0; o.z + d.z * t >= 0; t += 0.05f) {
            want = inside({o.x + d.x * t, o.y + d.y * t, o.z + d.z * t});
            if (want >= 0) {
                t_want = t;
                break;
            }
        }
        if (want >= 0) ++hits;
        ASSERT_EQ(bi, want) << "ray " << k;
        if (bi >= 0) {
            f32 t_hit = std::sqrt((pt.x - o.x) * (pt.x - o.x) + (pt.y - o.y) * (pt.y - o.y) + (pt.z - o.z) * (pt.z - o.z));
            EXPECT_NEAR(t_hit, t_want, 0.06f) << "ray " << k << " bi " << bi << " face " << face << " o " << o.x << ","
                                              << o.y << "," << o.z << " d " << d.x << "," << d.y << "," << d.z
                                              << " box " << boxes[bi].r.min.x << "," << boxes[bi].r.min.y << " "
                                              << boxes[bi].r.max.x << "," << boxes[bi].r.max.y << " h "
                                              << boxes[bi].height_dm;
        }
    }
    EXPECT_GT(hits, 20);  // the city is dense enough for the check to mean something
}

TEST_F(CameraView, PickLandsInsideTheWallAndFollowsBuildingChanges) {
    config.camera_fov = 0;
    build({256, 256}, {{{{100, 100}, {120, 120}}, 200}});
    camera.centre = {110, 100};
    camera.zoom = 4;
    camera.tilt = 45 * DEG;
    Camera_View v = camera_view_build();
    ASSERT_TRUE(v.deep);
    // The window centre looks at the foot of the south wall: the pick is 1 m inside it.
    V2 mid = {640, 400};
    Camera_Ray r = camera_ray(v, mid);
    i64 bi, face;
    V3 pt;
    ray_building_hit(r.origin, r.direction, nullptr, &bi, &pt, &face);
    ASSERT_EQ(bi, 0);
    V2 pick = screen_pick_point(mid);
    EXPECT_NEAR(pick.x, pt.x, 1e-3f);
    EXPECT_NEAR(pick.y, pt.y + 1, 1e-3f);
    // Levelled, the building no longer stops the ray; the cached pick notices.
    buildings.destroyed[0] = 1;
    buildings.changes += 1;
    EXPECT_TRUE(near2(screen_pick_point(mid), screen_to_ground(mid), 1e-3f));
    // The roof's screen point: ground_to_screen of a roof point lifts it to the roof.
    buildings.destroyed[0] = 0;
    buildings.changes += 1;
    EXPECT_TRUE(near2(ground_to_screen({110, 110}), world_to_screen({110, 110}, 20), 1e-3f));
    EXPECT_FALSE(near2(ground_to_screen({110, 110}), world_to_screen({110, 110}, 0), 1.0f));
}

// A height edit (the console's height row, a reload of unknown_height) leaves
// the building list and the camera as they were: the pick, the tallest roof
// and the label view test still follow it.
TEST_F(CameraView, HeightEditUnderAStillCameraReachesPickAndViewTest) {
    config.camera_fov = 0;
    build({256, 256}, {{{{100, 100}, {120, 120}}, 10}});
    camera.centre = {110, 130};  // the ground just north of the building, seen over it from the south
    camera.zoom = 4;
    camera.tilt = 45 * DEG;
    ASSERT_TRUE(camera_view_build().deep);
    const V2 mid = {640, 400};
    const V3 label = {110, 130, 0};
    struct Step {
        u16 height_dm;
        bool on_roof;  // the pick lands on the roof and the label behind is hidden
    };
    const Step steps[] = {{10, false}, {200, true}, {10, false}};
    for (const Step& st : steps) {
        install_world.building_info[0].height_dm = st.height_dm;
        b3d_geometry_stale();
        const V2 pick = screen_pick_point(mid);
        if (st.on_roof) EXPECT_TRUE(near2(pick, {110, 110}, 0.05f)) << pick.x << "," << pick.y;
        else EXPECT_TRUE(near2(pick, {110, 130}, 0.05f)) << pick.x << "," << pick.y;
        EXPECT_EQ(point_in_view(1, label), !st.on_roof) << st.height_dm;
    }
}

TEST_F(CameraView, PickObjectNeedsADeepViewAndASafeZone) {
    config.camera_fov = 0;
    build({256, 256}, {{{{100, 100}, {120, 120}}, 200}});
    camera.centre = {110, 110};
    camera.zoom = 4;
    camera.tilt = 30 * DEG;
    V2 mid = {640, 400};
    Bldg_Table& t = install_world.table;
    t = Bldg_Table{};
    t.fp_start = start;
    t.fp_count = count;
    t.fp_verts = verts;
    t.box_min = {{100, 100}};
    t.box_max = {{120, 120}};
    t.stand = {{110, 110}};
    t.area = {400};
    t.in_play = {1};
    EXPECT_EQ(screen_pick_object(mid), -1);  // no safe zone
    // A safe zone round the whole building (and the cells it fills).
    zone_state = Zone_State{};
    zone_state.zones.push_back({{{80, 80}, {140, 80}, {140, 140}, {80, 140}}, {1, 1, 1, 1}});
    Safe_Cells& s = buildings.safe;
    s.x0 = s.y0 = 40;
    s.w = s.h = 30;
    s.inside.assign((size_t)(30 * 30 + 63) / 64, ~(u64)0);
    EXPECT_EQ(screen_pick_object(mid), 0);
    camera.tilt = 0;  // flat: no object picks
    EXPECT_EQ(screen_pick_object(mid), -1);
    camera.tilt = 30 * DEG;
    zone_state.zones[0].corners[1].x = 115;  // the zone no longer holds all of it
    zone_state.zones[0].corners[2].x = 115;
    EXPECT_EQ(screen_pick_object(mid), -1);
    zone_state = Zone_State{};
    install_world.table = Bldg_Table{};
}

TEST(CameraSun, ShadowFallsAwayFromTheSunAndFadesWithZoom) {
    config_defaults(config);
    config.view3d_sun_elevation = 45;
    struct Case {
        f32 from;
        V2 offset;
    };
    for (Case c : {Case{180, {0, 1}}, Case{0, {0, -1}}, Case{90, {-1, 0}}, Case{270, {1, 0}}}) {
        config.view3d_sun_from = c.from;
        EXPECT_TRUE(near2(sun_shadow_offset(), c.offset, 1e-5f)) << c.from;
    }
    config.view3d_shadow_strength = 0.5f;
    config.view3d_shadow_off_zoom = 0.2f;
    config.view3d_shadow_fade_zoom = 0.4f;
    camera.zoom = 0.3f;
    EXPECT_NEAR(view_shadow().strength, 0.25f, 1e-5f);
    camera.zoom = 0.1f;
    EXPECT_EQ(view_shadow().strength, 0.0f);
    config.view3d_shadow_fade_zoom = 0.2f;  // no fade band: on from the fade zoom
    camera.zoom = 0.2f;
    EXPECT_NEAR(view_shadow().strength, 0.5f, 1e-6f);
    camera = Camera{};
}

}  // namespace
