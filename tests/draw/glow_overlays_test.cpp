// Glow overlays' ground pass: gas haze fading over the last fifth of a cloud's
// life, explosive-zombie glows (in view, capped), giant discs; drawn into the
// pass's slot.
#include <vector>

#include "core/game_status.h"
#include "draw/glow_overlays.h"
#include "draw/overlay.h"
#include "install/install.h"
#include "render/log_fixture.h"
#include "shell/camera_view.h"
#include "sim/units.h"

namespace {

struct GlowOverlays : Log_Gfx {
    void SetUp() override {
        Log_Gfx::SetUp();
        units_reset();
        camera = Camera{};
        camera.centre = {500, 500};
        camera_window = Camera_Window{};  // 1280 x 800: the view shows x 0..1140, y 100..900
        install_world.world_size = {1000, 1000};
        game_status.game_state = Game_State::Playing;
    }
    void TearDown() override {
        units_reset();
        game_status.game_state = Game_State::Planning;
        install_world.world_size = {};
        camera = Camera{};
        Log_Gfx::TearDown();
    }
    static void zombie(V2 p, Zombie_Type t) {
        append_unit(p, Kind::Zombie, 1);
        units.ztypes.back() = t;
    }
    static void build() {
        begin();
        glow_overlays_build(mat4_identity(), 5, false);
        end();
    }
};

TEST_F(GlowOverlays, GasHazeFadesOverTheLastFifthAndFireHasNone) {
    Hazards& h = units.hazards;
    h.patches.clear();
    h.patches.push_back({Haz_Kind::Fire, {100, 100}, 20, 0, 10, -1, {}, 0, false});
    h.patches.push_back({Haz_Kind::Gas, {200, 200}, 30, 0, 10, -1, {}, 0, false});
    h.patches.push_back({Haz_Kind::Cure, {300, 300}, 30, 5, 5, -1, {}, 0, false});  // ends now: 0.001 s span
    config.stungas_haze_alpha = 0.2f;
    h.time = 9.5f;  // the gas cloud is three quarters through its last fifth
    build();
    ASSERT_EQ(fill_batch.positions.size(), 2u * 40 * 3);  // two discs of 40 segments
    EXPECT_EQ(fill_batch.colors[0] >> 24, 13u);           // 255 x 0.2 x 0.25, rounded
    EXPECT_EQ(fill_batch.colors[0] & 0xFFFFFFu, pack_color(config.col_gas) & 0xFFFFFFu);
    EXPECT_EQ(fill_batch.colors.back() >> 24, 0u);
    auto draws = gpu_log_draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->args[1], 240);
    h.patches.clear();
}

TEST_F(GlowOverlays, ExplosiveGlowsInViewUpToTheCap) {
    zombie({500, 500}, Zombie_Type::Explosive);
    zombie({520, 500}, Zombie_Type::Normal);
    zombie({500, 990}, Zombie_Type::Explosive);  // past the top of the view
    build();
    ASSERT_EQ(fill_batch.positions.size(), 24u);
    const f32 r = config.explosive_glow_radius_px;  // zoom 1
    EXPECT_EQ(fill_batch.positions[0], (V2{500, 500}));
    EXPECT_NEAR(fill_batch.positions[1].x, 500 + r, 1e-4f);
    EXPECT_EQ(fill_batch.colors[0] >> 24, (u32)(255 * config.explosive_glow_alpha + 0.5f));
    EXPECT_EQ(fill_batch.colors[1] >> 24, 0u);
    // No glow while planning.
    game_status.game_state = Game_State::Planning;
    build();
    EXPECT_TRUE(fill_batch.positions.empty());
    // A huge crowd: the first 8192 glow.
    game_status.game_state = Game_State::Playing;
    for (int i = 0; i < 8300; i++) zombie({500, 500}, Zombie_Type::Explosive);
    build();
    EXPECT_EQ(fill_batch.positions.size(), 8192u * 24);
}

TEST_F(GlowOverlays, GiantDiscsKeepTheirSmallestSizeOnScreen) {
    zombie({500, 500}, Zombie_Type::Giant);
    config.giant_size = 1;
    config.giant_min_px = 6;
    config.giant_max_px = 3;  // below the minimum: the minimum holds
    build();
    ASSERT_EQ(fill_batch.positions.size(), 12u * 3);
    EXPECT_NEAR(fill_batch.positions[1].x, 503, 1e-4f);
}

}  // namespace
