// Glow overlays' ground pass: gas haze fading over the last fifth of a cloud's
// life, explosive-zombie glows (in view, capped), giant discs, nuke
// shockwaves, blast flashes and parachute discs by pass and view, evacuation
// zones hovered, selected and painted; drawn into the pass's slot.
#include <vector>

#include <algorithm>

#include "abilities/blasts.h"
#include "abilities/nuke.h"
#include "abilities/para_drops.h"
#include "core/game_status.h"
#include "draw/glow_overlays.h"
#include "draw/overlay.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "install/install.h"
#include "render/log_fixture.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "sim/units.h"
#include "world/buildings.h"

namespace {

struct GlowOverlays : Log_Gfx {
    void SetUp() override {
        Log_Gfx::SetUp();
        units_reset();
        camera = Camera{};
        camera.centre = {500, 500};
        camera_window = Camera_Window{};  // 1280 x 800: the view shows x 0..1140, y 100..900
        install_world.world_size = {1000, 1000};
        game_status.app_mode = App_Mode::Play;  // the menu's view is never tilted
        game_status.game_state = Game_State::Playing;
    }
    void TearDown() override {
        units_reset();
        blast_effects.flashes.clear();
        nuke.waves.clear();
        clear_para_drops();
        buildings.evac_zones.clear();
        selection = Selection{};
        tool_state = Tool_State{};
        input = Input_State{};
        game_status.game_state = Game_State::Planning;
        install_world.world_size = {};
        camera = Camera{};
        Log_Gfx::TearDown();
    }
    static void zombie(V2 p, Zombie_Type t) {
        append_unit(p, Kind::Zombie, 1);
        units.ztypes.back() = t;
    }
    static void build(int slot = 5) {
        begin();
        glow_overlays_build(mat4_identity(), slot, false);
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

TEST_F(GlowOverlays, NukeShockwaveWidensFadesAndStopsAtItsReach) {
    config.nuke_radius = 1000;
    config.nuke_wave_speed = 100;
    struct Case {
        f32 seconds;
        size_t verts;   // 96 quads, or a 96-segment disc while the band covers the radius
        f32 outer;      // the ring's outer radius
        f32 alpha;      // share of the colour's own alpha
    } cases[] = {
        {0.05f, 96 * 3, 5, 1 - 0.7f * 5 / 1000},
        {3, 96 * 6, 300, 1 - 0.7f * 0.3f},
        {50, 96 * 6, 1000, 0.3f},  // past its reach: held at the radius
    };
    for (const Case& c : cases) {
        nuke.waves = {{{500, 500}, c.seconds, -1}};
        build();
        ASSERT_EQ(fill_batch.positions.size(), c.verts) << c.seconds;
        f32 far = 0;
        for (V2 p : fill_batch.positions) far = std::max(far, std::abs(p.x - 500));
        EXPECT_NEAR(far, c.outer, c.outer * 1e-3f) << c.seconds;
        const u32 a = (u32)(std::clamp(c.alpha * config.col_nuke_wave[3], 0.0f, 1.0f) * 255 + 0.5f);
        EXPECT_NEAR((f32)(fill_batch.colors[0] >> 24), (f32)a, 1) << c.seconds;
    }
    build(8);  // the top pass has no shockwave
    EXPECT_TRUE(fill_batch.positions.empty());
}

TEST_F(GlowOverlays, FlashesInBothPassesParachutesByView) {
    blast_effects.flashes = {{{500, 500}, 20, 6, 12}};
    Parachute p;
    p.release = p.target = {400, 400};
    p.time_left = p.time_total = 4;
    para_drops.chutes.push_back(p);
    const f32 fov = config.camera_fov;
    config.camera_fov = 0;  // untilted is flat at any zoom
    struct Case {
        f32 tilt;
        int slot;
        size_t chute_verts;
    } cases[] = {{0, 5, 60}, {0, 8, 60}, {0.6f, 5, 0}, {0.6f, 8, 60}};
    for (const Case& c : cases) {
        camera.tilt = c.tilt;
        build(c.slot);
        // The flash's 24 triangles come first, the parachute's 20 after them.
        ASSERT_GE(fill_batch.positions.size(), 72u + c.chute_verts) << c.tilt << " " << c.slot;
        EXPECT_EQ(fill_batch.colors[0], 0x80FFFFFFu);  // half its frames left
        const size_t chute = (size_t)std::count(fill_batch.colors.begin(), fill_batch.colors.end(), 0xFFFFFFFFu);
        EXPECT_EQ(chute, c.chute_verts) << c.tilt << " " << c.slot;
    }
    config.camera_fov = fov;
}

TEST_F(GlowOverlays, EvacuationZonesHoveredSelectedAndPainted) {
    game_status.game_state = Game_State::Planning;
    Evac_Zone hold{Evac_Kind::Hold, {100, 100}, {}, {}, 0, 0, 30, 120, 0};
    Evac_Zone corridor{Evac_Kind::Corridor, {400, 500}, {600, 500}, {1, 0}, 200, 10, 0, 0, 0};
    buildings.evac_zones = {hold, corridor};
    input.mouse_pos = {640, 400};  // the middle of the screen: over the corridor
    const u32 fill = 0x33u << 24 | (pack_color(config.col_evac) & 0xFFFFFFu);
    struct Case {
        const char* what;
        Game_State state;
        bool select_hold, armed;
        size_t verts;
    } cases[] = {
        {"hovered", Game_State::Planning, false, false, 6},
        {"hover while playing", Game_State::Playing, false, false, 0},
        {"hover with a tool armed", Game_State::Planning, false, true, 0},
        {"selected hold and hovered corridor", Game_State::Planning, true, false, 2 * 32 * 3 + 6},
        {"selected in battle", Game_State::Playing, true, false, 2 * 32 * 3},
    };
    for (const Case& c : cases) {
        game_status.game_state = c.state;
        selection.evacs.clear();
        if (c.select_hold) selection.evacs.push_back(0);
        tool_state = Tool_State{};
        if (c.armed) tool_state.armed = Tool::Mine;
        build();
        EXPECT_EQ(fill_batch.positions.size(), c.verts) << c.what;
        if (c.verts) { EXPECT_EQ(fill_batch.colors.back(), fill) << c.what; }
    }
    // A hold being painted: its pull reach faint under its circle, no wider than the most it may be.
    game_status.game_state = Game_State::Playing;
    selection.evacs.clear();
    tool_state = Tool_State{};
    tool_state.evac_drag = tool_state.evac_hold = true;
    tool_state.evac_start = {500, 800};
    config.evac_hold_radius_max = 50;
    config.evac_hold_attract_factor = 4;
    build();
    ASSERT_EQ(fill_batch.positions.size(), 2u * 32 * 3);
    EXPECT_NEAR(fill_batch.positions[1].x, 500 + 200, 1e-3f);
    EXPECT_EQ(fill_batch.colors[0] >> 24, 0x0Fu);
    EXPECT_NEAR(fill_batch.positions.back().x, 500 + 50, 1e-3f);
    // A corridor being painted: a band of the corridor width from the start to the pointer.
    tool_state.evac_hold = false;
    config.evac_corridor_width = 40;
    build();
    ASSERT_EQ(fill_batch.positions.size(), 6u);
    f32 ymin = 1e9f, ymax = -1e9f;
    for (V2 p : fill_batch.positions) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    EXPECT_NEAR(ymax - 800, 0, 1e-3f);  // from the start ...
    EXPECT_NEAR(ymin, 500, 1e-3f);      // ... to the pointer at (500, 500)
}

}  // namespace
