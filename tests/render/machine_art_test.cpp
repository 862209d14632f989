// Machine art: silhouettes without images, sizes and scales, the 3D stand's
// heights for ships and aircraft, the shadow pass, and the tank's hull,
// turret pivot and fallback.
#include <stb/stb_image_write.h>

#include <cmath>
#include <vector>

#include "log_fixture.h"
#include "render/machine_art.h"
#include "support/temp_dir.h"

namespace {

struct Machine_Art : Log_Gfx {
    Temp_Cwd cwd;
    std::vector<V2> fill_pos;
    std::vector<u32> fill_col;
    void SetUp() override {
        Log_Gfx::SetUp();
        dir_make_all("art");
        art_target = Art_Target{};
        art_target.fill_pos = &fill_pos;
        art_target.fill_col = &fill_col;
        art_solid_pos.clear();
        art_solid_col.clear();
        sprite3d_quads.quads.clear();
        sprite_rows[0].quads.clear();
    }
    void TearDown() override {
        art_target = Art_Target{};
        Log_Gfx::TearDown();
    }
    // A w x h image, opaque grey inside the box (bx, by, bw, bh).
    static std::string png(const char* name, int w, int h, int bx, int by, int bw, int bh) {
        std::vector<u8> px((size_t)(w * h * 4), 0);
        for (int y = by; y < by + bh; y++)
            for (int x = bx; x < bx + bw; x++) {
                u8* p = &px[(size_t)((y * w + x) * 4)];
                p[0] = p[1] = p[2] = 200, p[3] = 255;
            }
        std::string path = std::string("art/") + name;
        EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4));
        return path;
    }
    // A tilted view looking north.
    static void tilted_view() {
        Camera_View& v = art_target.view;
        v.deep = v.tilted = true;
        v.tilt = 0.5f;
        v.forward = {0, std::sin(0.5f), -std::cos(0.5f)};
        art_target.solid = art_target.sprites3d = true;
    }
    static std::pair<f32, f32> solid_heights() {
        f32 lo = 1e9f, hi = -1e9f;
        for (V3 p : art_solid_pos) lo = std::min(lo, p.z), hi = std::max(hi, p.z);
        return {lo, hi};
    }
};

TEST_F(Machine_Art, SilhouettesWithoutImages) {
    config.art_apc_sprite = "";
    const u32 col = 0xFF6080A0u, dark = 0xFF344658u;  // each channel times 0.55, truncated
    art_shape_draw(Art_Kind::Apc, {10, 0}, {0, 0}, col, 1, 0, 0xFFFFFFFFu);
    ASSERT_EQ(fill_pos.size(), 3u * 18);  // a 16-segment disc and the heading bar
    for (size_t i = 0; i < fill_pos.size(); i++)
        if (fill_col[i] == dark) { EXPECT_GE(fill_pos[i].x, 10.0f - 0.0001f); }  // no direction: facing +x
    fill_pos.clear();
    fill_col.clear();
    config.art_missile_sprite = "";
    art_shape_draw(Art_Kind::Missile, {0, 0}, {1, 0}, col, 1, 0, 0xFFFFFFFFu);
    EXPECT_TRUE(fill_pos.empty());
    // The shadow pass paints every piece in the shadow colour.
    config.art_heli_sprite = "";
    art_target.shadow = true;
    art_target.shadow_color = 0x40000000u;
    art_shape_draw(Art_Kind::Heli, {0, 0}, {0, 1}, col, 1, 0.3f, 0xFFFFFFFFu);
    EXPECT_EQ(fill_pos.size(), 3u * 10);
    for (u32 c : fill_col) EXPECT_EQ(c, 0x40000000u);
    // Scales have floors.
    config.art_heli_scale = 0;
    EXPECT_FLOAT_EQ(art_spec(Art_Kind::Heli, 1).length, 22 * 0.05f);
    config.battleship_length = 1;
    EXPECT_FLOAT_EQ(art_spec(Art_Kind::Battleship, 3).length, 6.0f);
}

TEST_F(Machine_Art, ImagesSizedByTheMachineInsideThem) {
    // 20 x 10 canvas, the machine in the left half: 8 m of APC at scale 2 is 16 m of box.
    config.art_apc_sprite = png("apc.png", 20, 10, 0, 0, 10, 10);
    config.art_apc_scale = 2;
    art_shape_draw(Art_Kind::Apc, {100, 50}, {1, 0}, 0xFF0000FFu, 1, 0, 0xFFFFFFFFu);
    ASSERT_EQ(sprite_rows[0].quads.size(), 1u);  // flat view: row 0
    const Sprite_Quad& q = sprite_rows[0].quads[0];
    EXPECT_FLOAT_EQ(q.pos[1].x - q.pos[0].x, 32.0f);  // the canvas: twice the box
    EXPECT_FLOAT_EQ(q.pos[0].x, 100 - 8.0f);           // the box's centre on the position
    EXPECT_TRUE(fill_pos.empty());
}

TEST_F(Machine_Art, StandsOfShipsAndAircraft) {
    tilted_view();
    config.art_battleship_sprite = png("ship.png", 40, 8, 0, 0, 40, 8);
    config.view3d_battleship_height = 5;
    config.view3d_water_depth = 2.5f;
    art_shape_draw(Art_Kind::Battleship, {0, 0}, {1, 0}, 0xFFFFFFFFu, 1, 0, 0xFFFFFFFFu);
    ASSERT_EQ(sprite3d_quads.quads.size(), 1u);
    EXPECT_EQ(sprite3d_quads.quads[0].pos[0].z, 2.5f);
    ASSERT_FALSE(art_solid_pos.empty());
    EXPECT_EQ(solid_heights(), std::make_pair(-2.5f, 2.5f));
    // Only sides facing the camera (looking north: the south side).
    for (size_t i = 0; i < art_solid_pos.size(); i++) EXPECT_LT(art_solid_pos[i].y, 0.0f);
    for (u32 c : art_solid_col) EXPECT_EQ(c >> 24, 0xFFu);

    config.art_heli_sprite = png("heli.png", 16, 16, 2, 6, 12, 4);
    config.art_heli_blades_sprite = "";
    config.view3d_heli_thickness = 6;
    struct Case {
        f32 altitude, bottom;
    };
    for (Case k : {Case{180, 174}, Case{3, 0}}) {
        art_solid_pos.clear();
        sprite3d_quads.quads.clear();
        art_target.height = k.altitude;
        art_shape_draw(Art_Kind::Heli, {0, 0}, {1, 0}, 0xFFFFFFFFu, 1, 0, 0xFFFFFFFFu);
        ASSERT_EQ(sprite3d_quads.quads.size(), 1u);
        EXPECT_EQ(sprite3d_quads.quads[0].pos[0].z, k.altitude);
        EXPECT_EQ(solid_heights(), std::make_pair(k.bottom, k.altitude));
    }
    // The shadow pass stands nothing up.
    art_solid_pos.clear();
    art_target.height = 0;
    art_target.shadow = true;
    art_shape_draw(Art_Kind::Battleship, {0, 0}, {1, 0}, 0xFFFFFFFFu, 1, 0, 0xFFFFFFFFu);
    EXPECT_TRUE(art_solid_pos.empty());
}

// The world point of a pixel of a queued quad's image.
V2 pixel_at(const Sprite3d_Quad& q, f32 u, f32 v) {
    V2 bl = {q.pos[0].x, q.pos[0].y}, br = {q.pos[1].x, q.pos[1].y}, tl = {q.pos[5].x, q.pos[5].y};
    return bl + (br - bl) * u + (tl - bl) * (1 - v);
}

TEST_F(Machine_Art, TankTurretTurnsAboutItsPivot) {
    tilted_view();
    config.art_tank_sprite = png("hull.png", 100, 50, 10, 10, 80, 30);
    config.art_tank_turret_sprite = png("top.png", 100, 50, 30, 20, 50, 10);
    config.art_tank_turret_pivot_x = 40;
    config.art_tank_turret_pivot_y = 25;
    for (V2 turret : {V2{1, 0}, V2{0, 1}, V2{-0.6f, -0.8f}}) {
        sprite3d_quads.quads.clear();
        tank_art_draw({50, 50}, {1, 0}, turret, 0xFFFFFFFFu, 0xFF00FF00u);
        ASSERT_EQ(sprite3d_quads.quads.size(), 2u);
        const Sprite3d_Quad &hull = sprite3d_quads.quads[0], &top = sprite3d_quads.quads[1];
        EXPECT_EQ(top.layer, 1);
        const V2 a = pixel_at(hull, 0.4f, 0.5f), b = pixel_at(top, 0.4f, 0.5f);
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
    }
    // Without the tank image: the APC's look, tinted with the tank colour.
    config.art_tank_sprite = "";
    config.art_apc_sprite = png("apc.png", 20, 10, 0, 0, 20, 10);
    sprite3d_quads.quads.clear();
    tank_art_draw({0, 0}, {0, 0}, {0, 0}, 0xFFFFFFFFu, 0xFF00FF00u);
    ASSERT_EQ(sprite3d_quads.quads.size(), 1u);
    EXPECT_EQ(sprite3d_quads.quads[0].color, 0xFF00FF00u);
}

}  // namespace
