// The battle's art pass: which vehicles are dimmed and how (silhouette
// colour or image tint), the tank's fallback to the APC's look, battleships
// by their ids, and the batches emptied at the start of every pass.
#include <stb/stb_image_write.h>

#include <cmath>
#include <vector>

#include "draw/art_placed.h"
#include "draw/overlay.h"
#include "state/tool_state.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "render/log_fixture.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "support/temp_dir.h"

namespace {

struct Art_Pass : Log_Gfx {
    Temp_Cwd cwd;
    void SetUp() override {
        Log_Gfx::SetUp();
        units_reset();
        vehicles_clear();
        tool_state = Tool_State{};  // no tool's ghost unless a test arms one
        config.art_apc_sprite = config.art_tank_sprite = config.art_battleship_sprite = "";
        config.out_of_ammo_dim = 0.5f;
    }
    void TearDown() override {
        vehicles_clear();
        units_reset();
        art_target = Art_Target{};
        tool_state = Tool_State{};
        Log_Gfx::TearDown();
    }
    static void vehicle(Apc_Kind kind, bool returning) {
        Apc a;
        a.alive = true;
        a.kind = kind;
        a.returning = returning;
        a.pos = {50, 50};
        vehicles.apcs.push_back(a);
    }
    static u32 half(u32 c) {  // the dimming at 0.5, rounded
        u32 out = c & 0xFF000000u;
        for (int k = 0; k < 3; k++) out |= (u32)std::lround(((c >> (8 * k)) & 0xFF) * 0.5) << (8 * k);
        return out;
    }
    static u32 first_colour() {
        art_placed_draw(Camera_View{});
        return art_fill.colors.empty() ? 0 : art_fill.colors[0];
    }
};

TEST_F(Art_Pass, SilhouettesDimWhenGoingHomeButTheBusNever) {
    struct Case {
        Apc_Kind kind;
        bool returning;
        const f32* colour;
        bool dim;
    };
    const Case cases[] = {
        {Apc_Kind::APC, false, config.col_apc, false},   {Apc_Kind::APC, true, config.col_apc, true},
        {Apc_Kind::Bus, true, config.col_bus, false},    {Apc_Kind::Dozer, true, config.col_dozer, true},
        {Apc_Kind::Tank, true, config.col_tank, true},  // no tank image: the APC's disc in the tank's colour
    };
    for (const Case& k : cases) {
        vehicles.apcs.clear();
        vehicle(k.kind, k.returning);
        const u32 c = pack_color(k.colour);
        EXPECT_EQ(first_colour(), k.dim ? half(c) : c) << (int)k.kind << k.returning;
    }
    config.out_of_ammo_dim = 1;  // nothing changes colour
    vehicles.apcs.clear();
    vehicle(Apc_Kind::APC, true);
    EXPECT_EQ(first_colour(), pack_color(config.col_apc));
    vehicles.apcs[0].alive = false;
    EXPECT_EQ(first_colour(), 0u);  // gone: nothing, and last frame's art emptied
}

TEST_F(Art_Pass, ImagesKeepTheirLookOrTakeTheDimmedTint) {
    dir_make_all("art");
    std::vector<u8> px(8 * 4 * 4, 255);
    ASSERT_TRUE(stbi_write_png("art/apc.png", 8, 4, 4, px.data(), 8 * 4));
    config.art_apc_sprite = "art/apc.png";
    vehicle(Apc_Kind::APC, true);
    vehicle(Apc_Kind::Dozer, true);
    art_placed_draw(Camera_View{});
    ASSERT_EQ(sprite_rows[0].quads.size(), 2u);
    EXPECT_EQ(sprite_rows[0].quads[0].color, 0xFFFFFFFFu);  // the APC image as drawn
    EXPECT_EQ(sprite_rows[0].quads[1].color, half(pack_color(config.col_dozer)));
}

TEST_F(Art_Pass, BattleshipsByIdDimmedBelowZeroHealth) {
    append_unit({10, 10}, Kind::Battleship, 5);
    append_unit({90, 10}, Kind::Battleship, -1);
    append_unit({40, 40}, Kind::Civilian, 1);
    units_recount();
    for (i64 i = 0; i < units.count; i++) units.ships.push_back({units.ids[(size_t)i]});
    units.ships.push_back({12345});  // no such unit
    art_placed_draw(Camera_View{});
    ASSERT_EQ(art_fill.colors.size(), 12u);  // two hulls of two triangles
    const u32 base = (pack_color(config.col_battleship) & 0x00FFFFFFu) | (230u << 24);
    EXPECT_EQ(art_fill.colors[0], base);
    EXPECT_EQ(art_fill.colors[6], half(base));
}

TEST_F(Art_Pass, BulldozerGhostWaitsOnItsRouteStartFacingTheCursor) {
    tool_state.armed = Tool::Dozer;
    const V2 at = screen_to_ground(input.mouse_pos);
    auto ghost = [&](V2* centre, V2* facing) {
        art_placed_draw(Camera_View{});
        ASSERT_EQ(art_fill.positions.size(), 16u * 3 + 6);  // the disc, then its heading bar
        *centre = art_fill.positions[0];
        V2 bar{};
        for (size_t i = 48; i < 54; i++) bar = bar + art_fill.positions[i] * (1.0f / 6);
        *facing = bar - *centre;
        *facing = *facing * (1 / std::sqrt(v2_len2(*facing)));
    };
    V2 centre, facing;
    ghost(&centre, &facing);  // no route yet: on the cursor, facing +x
    EXPECT_NEAR(centre.x, at.x, 1e-3f);
    EXPECT_NEAR(facing.x, 1, 1e-4f);
    tool_state.dozer_route = true;
    tool_state.dozer_point = at + V2{-30, 40};
    ghost(&centre, &facing);
    EXPECT_NEAR(centre.x, at.x - 30, 1e-3f);
    EXPECT_NEAR(centre.y, at.y + 40, 1e-3f);
    EXPECT_NEAR(facing.x, 0.6f, 1e-4f);
    EXPECT_NEAR(facing.y, -0.8f, 1e-4f);
    tool_state = Tool_State{};
}

}  // namespace
