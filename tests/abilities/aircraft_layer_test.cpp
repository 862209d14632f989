// The aircraft layer: which helicopters are drawn and how (dim when flying
// off dry, not at all when rearming or gone), the shadows only in a 3D view
// and faded with the zoom, the perspective camera's height cap, the planes
// and the gunship missiles' trails, and the rotors' wrap.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/aircraft_layer.h"
#include "abilities/strikes.h"
#include "draw/overlay.h"
#include "render/log_fixture.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "support/temp_dir.h"

#include <stb/stb_image_write.h>

namespace {

struct Aircraft : Log_Gfx {
    void SetUp() override {
        Log_Gfx::SetUp();
        vehicles_clear();
        strikes = Strikes{};
        config.art_heli_sprite = config.art_heli_blades_sprite = "";
        config.art_bomber_sprite = config.art_missile_sprite = "";
    }
    void TearDown() override {
        vehicles_clear();
        strikes = Strikes{};
        art_target = Art_Target{};
        Log_Gfx::TearDown();
    }
    static Vehicle& heli(V2 at) {
        Vehicle h;
        h.alive = true;
        h.pos = at;
        vehicles.list.push_back(h);
        return vehicles.list.back();
    }
    static Camera_View tilted() {
        Camera_View v;
        v.tilted = v.deep = true;
        v.tilt = 0.5f;
        v.zoom = 1;
        v.up = {0, std::cos(0.5f), std::sin(0.5f)};
        v.forward = {0, std::sin(0.5f), -std::cos(0.5f)};
        return v;
    }
    // One frame's pass of each kind.
    static void layer(const Camera_View& v) {
        begin();
        ac130_layer_draw(Mat4{}, v);
        end();
    }
    static void shadows(const Camera_View& v) {
        begin();
        ac130_shadow_draw(Mat4{}, v);
        end();
    }
    // A 16 x 4 white shell image in the current folder, 12 m long plain, 2.2 times at the top.
    static void shell_image() {
        dir_make_all("art");
        std::vector<u8> px(16 * 4 * 4, 255);
        ASSERT_TRUE(stbi_write_png("art/shell.png", 16, 4, 4, px.data(), 16 * 4));
        config.art_shell_sprite = "art/shell.png";
        config.art_shell_scale = 2;
        config.mortar_apex_scale = 2.2f;
    }
    static u32 first_colour() { return aircraft_layer.colors.empty() ? 0 : aircraft_layer.colors[0]; }
};

TEST_F(Aircraft, HelicoptersOnTheMapDrawnDimWhenDryNotWhenAway) {
    const u32 c = pack_color(config.col_heli);
    Vehicle& h = heli({100, 100});
    layer(Camera_View{});
    EXPECT_EQ(first_colour(), c);
    ASSERT_FALSE(aircraft_layer.positions.empty());
    EXPECT_NEAR(aircraft_layer.positions[0].x, 100, 30);
    h.leaving = true;
    layer(Camera_View{});
    u32 half = 0xFF000000u;
    for (int k = 0; k < 3; k++) half |= (((c >> (8 * k)) & 0xFF) / 2) << (8 * k);
    EXPECT_EQ(first_colour(), half);
    h.rearm_t = 3;  // off the map
    layer(Camera_View{});
    EXPECT_TRUE(aircraft_layer.positions.empty());
    h.rearm_t = 0;
    h.alive = false;
    layer(Camera_View{});
    EXPECT_TRUE(aircraft_layer.positions.empty());
}

// Lifted in the tilted view: the body moves up the screen by h tan(tilt).
TEST_F(Aircraft, BodiesLiftAndShadowsLieFlatInBlack) {
    heli({100, 100});
    const Camera_View v = tilted();
    layer(Camera_View{});
    const V2 flat = aircraft_layer.positions[0];
    layer(v);
    const V2 lifted = aircraft_layer.positions[0];
    EXPECT_NEAR(lifted.y - flat.y, config.view3d_heli_altitude * std::tan(0.5f), 0.01f);
    EXPECT_NEAR(lifted.x, flat.x, 1e-4f);

    config.view3d_shadows = true;
    config.view3d_shadow_strength = 0.3f;
    config.view3d_shadow_off_zoom = 0.3f;
    config.view3d_shadow_fade_zoom = 0.4f;
    shadows(v);
    ASSERT_FALSE(aircraft_layer.positions.empty());
    EXPECT_EQ(aircraft_layer.positions[0].y, flat.y);
    EXPECT_EQ(first_colour(), (u32)std::lround(0.3f * 255) << 24);
    shadows(Camera_View{});  // the flat view has none
    EXPECT_TRUE(aircraft_layer.positions.empty());
    config.view3d_shadows = false;
    shadows(v);
    EXPECT_TRUE(aircraft_layer.positions.empty());
}

TEST_F(Aircraft, ShadowOpacityFadesWithTheZoomAndHeightsAreCapped) {
    config.view3d_shadow_strength = 1;
    config.view3d_shadow_off_zoom = 0.3f;
    config.view3d_shadow_fade_zoom = 0.4f;
    EXPECT_EQ(aircraft_shadow_alpha(0.2f), 0);
    EXPECT_NEAR(aircraft_shadow_alpha(0.35f), 0.5f, 1e-4f);
    EXPECT_NEAR(aircraft_shadow_alpha(2.0f), 0.6f, 1e-6f);  // never above 0.6
    config.view3d_shadow_fade_zoom = 0.3f;                  // no fade band: on or off
    EXPECT_EQ(aircraft_shadow_alpha(0.29f), 0);
    EXPECT_NEAR(aircraft_shadow_alpha(0.3f), 0.6f, 1e-6f);

    Camera_View v = tilted();
    EXPECT_EQ(aircraft_height(Camera_View{}, 180), 0);
    EXPECT_EQ(aircraft_height(v, 180), 180);
    EXPECT_EQ(aircraft_height(v, -5), 0);
    v.perspective = true;
    v.eye.z = 100;
    EXPECT_FLOAT_EQ(aircraft_height(v, 180), 60);
}

// A strike plane once it sets off; a gunship missile's trail and head.
TEST_F(Aircraft, PlanesWhenSetOffAndGunshipMissileTrails) {
    Bomber_Run r;
    r.pos = {50, 50};
    r.wait_ticks = 5;
    strikes.runs.push_back(r);
    layer(Camera_View{});
    EXPECT_TRUE(aircraft_layer.positions.empty());
    strikes.runs[0].wait_ticks = 0;
    layer(Camera_View{});
    EXPECT_EQ(first_colour(), pack_color(config.col_bomber));
    strikes.runs.clear();

    Bomb_Fall f;
    f.variant = Bomb_Variant::AC130;
    f.release = {0, 0};
    f.target = {100, 0};
    f.fall_total = 2;
    f.fall_left = 1;
    strikes.falls.push_back(f);
    layer(Camera_View{});
    // Eight trail segments of two triangles, then two fans of ten.
    EXPECT_EQ(aircraft_layer.positions.size(), (size_t)3 * (16 + 20));
    EXPECT_EQ(aircraft_layer.positions[3 * 16].x, 50);  // the head at half way
    shadows(tilted());
    EXPECT_TRUE(aircraft_layer.positions.empty());  // trails cast no shadow
}

TEST_F(Aircraft, RotorsTurnTwelveRadiansASecondWrapped) {
    Vehicle& h = heli({0, 0});
    rotors_spin(0.25f);
    EXPECT_NEAR(h.spin, 3, 1e-5f);
    rotors_spin(0.5f);
    EXPECT_NEAR(h.spin, 9 - 6.2831853f, 1e-4f);
    rotors_spin(NAN);
    EXPECT_TRUE(h.spin >= 0 && h.spin < 6.2831853f);
}

}  // namespace

// Shells in flight turn their image along the arc: the nose above the tail
// while climbing, level at the top, below it falling; the image swells
// toward the top; no shadow.
TEST_F(Aircraft, ShellsInFlightPointAlongTheirArc) {
    Temp_Cwd cwd;
    shell_image();
    config.shell_arc_height = 0.3f;
    Mortar_Shell s{};
    s.origin = {0, 0};
    s.target = {100, 0};  // flying east, across a view that looks north
    s.total = 4;
    s.ship = true;         // launched from the water: no roof under it
    struct Case {
        f32 t;      // flight fraction
        int rise;   // sign of the nose's height over the tail's
        f32 swell;  // length over the plain 12 m
    };
    const f32 sw = std::sin(0.25f * 3.14159265f) * 1.2f + 1;
    for (const Case k : {Case{0.25f, 1, sw}, Case{0.5f, 0, 2.2f}, Case{0.75f, -1, sw}, Case{1.0f, -1, 1}}) {
        units.mortar_shells.assign(1, s);
        units.mortar_shells[0].fuse = s.total * (1 - k.t);
        const Camera_View v = tilted();
        begin();
        ac130_layer_draw(Mat4{}, v);
        const auto& q = sprite_rows[1].quads;
        ASSERT_EQ(q.size(), 1u) << k.t;
        // Raised points move up the screen (+y here): the nose end is b and c.
        const f32 nose = (q[0].pos[1].y + q[0].pos[2].y) / 2, tail = (q[0].pos[0].y + q[0].pos[5].y) / 2;
        if (k.rise == 0) {
            EXPECT_NEAR(nose, tail, 1e-3f) << k.t;
        } else {
            EXPECT_GT((nose - tail) * (f32)k.rise, 1.0f) << k.t;
        }
        EXPECT_GT(q[0].pos[1].x, q[0].pos[0].x) << k.t;  // nose toward the target
        const f32 dx = q[0].pos[1].x - q[0].pos[0].x;
        const f32 dz = (nose - tail) / std::tan(0.5f);  // height apart, where the side is level
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 12 * k.swell, 0.05f) << k.t;
        end();
        config.view3d_shadows = true;
        shadows(v);
        EXPECT_TRUE(sprite_rows[2].quads.empty());
    }
    units.mortar_shells.clear();
}

// A nuke in its last fall: the shell image over the target, nose down the
// screen, lifted by the share of fall_seconds still to go and swelling with
// it; nothing before its last fall, nothing once it has landed, no shadow.
TEST_F(Aircraft, FallingNukeShowsTheShellImageInItsLastSeconds) {
    Temp_Cwd cwd;
    shell_image();
    config.nuke_fall_seconds = 1.5f;
    config.nuke_fall_height = 1500;
    Bomber_Run r;
    r.variant = Bomb_Variant::Nuke;
    r.points.assign(1, {{300, 400}, 0});
    r.speed = 1;
    strikes.runs.push_back(r);
    struct Case {
        f32 dist;       // seconds to go, negated
        i64 wait;       // ticks still off the map
        f32 zoom;       // pixels a metre
        bool drawn;
        f32 length;     // along the screen's vertical, on screen
        f32 height;     // metres up
    };
    const f32 base = 12;  // shell_scale 2 x 6 m
    const Case cases[] = {
        {-2.0f, 0, 1, false, 0, 0},                          // not yet in its last fall
        {-1.0f, 18, 1, false, 0, 0},                         // the wait counts too: 1.6 s to go
        {-0.75f, 0, 4, true, base * (1.2f * 0.5f + 1), 750},  // half way down, half way swollen
        {0.0f, 0, 4, true, base, 0},                         // at the ground, its plain size
        {0.0f, 0, 1, true, 19, 0},                           // 19 px at 1 px a metre
        {0.0f, 0, 0.1f, true, 190, 0},                       // zoomed out: never under 19 px
        {0.5f, 0, 1, false, 0, 0},                           // landed
    };
    for (const Case& k : cases) {
        strikes.runs[0].dist = k.dist;
        strikes.runs[0].wait_ticks = k.wait;
        Camera_View v = tilted();
        v.zoom = k.zoom;
        begin();
        ac130_layer_draw(Mat4{}, v);
        const auto& q = sprite_rows[1].quads;
        ASSERT_EQ(q.size(), k.drawn ? 1u : 0u) << k.dist;
        if (k.drawn) {
            f32 lo = 1e9f, hi = -1e9f, xl = 1e9f, xh = -1e9f;
            for (const V2& p : q[0].pos) {
                lo = std::min(lo, p.y), hi = std::max(hi, p.y);
                xl = std::min(xl, p.x), xh = std::max(xh, p.x);
            }
            // Square to the line of sight: the ground plane shows it shortened by cos(tilt).
            EXPECT_NEAR(hi - lo, k.length / std::cos(0.5f), 1e-3f) << k.dist;
            EXPECT_NEAR(xh - xl, k.length / 4, 1e-3f) << k.dist;  // the image's proportions
            EXPECT_NEAR((lo + hi) / 2, 400 + k.height * std::tan(0.5f), 1e-2f) << k.dist;
            EXPECT_NEAR((xl + xh) / 2, 300, 1e-3f);
        }
        end();
        config.view3d_shadows = true;
        shadows(v);
        EXPECT_TRUE(sprite_rows[2].quads.empty());  // no shadow of its own
    }
}
