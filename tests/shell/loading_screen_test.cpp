// The loading screen's last frames draw the installed city behind the text:
// standing up in the deep view, with shadows when they are on, flat otherwise.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/config.h"
#include "core/game_status.h"
#include "draw/bldg3d_frame.h"
#include "draw/world_meshes.h"
#include "install/install.h"
#include "render/bldg3d.h"
#include "render/log_fixture.h"
#include "shell/loading_screen.h"
#include "state/camera_view.h"
#include "state/player_settings.h"
#include "world/buildings.h"

namespace {

struct LoadingScreen : Log_Gfx {
    Config saved_config = config;
    Camera_Window saved_window = camera_window;
    Player_Settings saved_settings = player_settings;
    Game_Status saved_status = game_status;
    void SetUp() override {
        Log_Gfx::SetUp();
        // What other tests of this binary leave in the settings and the
        // window must not decide what these frames draw.
        config_defaults(config);
        camera_window = {1280, 800, 1};
        player_settings = Player_Settings{};
        game_status.app_mode = App_Mode::Play;  // a stage loads behind these frames
        b3d_release();
        Install_World& w = install_world;
        w = Install_World{};
        w.installed_map = true;
        w.world_size = {400, 400};
        Bldg_Table& t = w.table;
        const Rect r{{190, 190}, {210, 210}};
        t.fp_start = {0};
        t.fp_count = {4};
        t.fp_verts = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
        t.box_min = {r.min};
        t.box_max = {r.max};
        t.stand = {{200, 200}};
        t.in_play = {1};
        w.building_info.assign(1, {});
        buildings = Buildings{};
        buildings.rects = {r};
        camera = Camera{};
        camera.centre = {200, 200};
        camera.zoom = camera.zoom_target = 2;
        install_closing = 2;
    }
    void TearDown() override {
        install_closing = 0;
        b3d_release();
        install_world = Install_World{};
        buildings = Buildings{};
        camera = Camera{};
        world_meshes_release();
        config = saved_config;
        camera_window = saved_window;
        player_settings = saved_settings;
        game_status = saved_status;
        Log_Gfx::TearDown();
    }
    // The pipelines the loading screen's draws used.
    static std::vector<u32> drawn() {
        gpu_log_clear();
        loading_screen_draw();
        std::vector<u32> p;
        for (const Gpu_Call* d : gpu_log_draws()) p.push_back(d->pipeline);
        return p;
    }
    static bool has(const std::vector<u32>& p, u32 pip) { return std::find(p.begin(), p.end(), pip) != p.end(); }
};

TEST_F(LoadingScreen, CityStandsUpInTheDeepViewAndCastsShadows) {
    struct Case {
        const char* what;
        f32 tilt;
        bool shadows;
        bool walls, wall_shadows;
    } cases[] = {
        {"flat, no shadows", 0, false, false, false},
        {"flat, shadows", 0, true, false, true},
        {"tilted, no shadows", 0.6f, false, true, false},
        {"tilted, shadows", 0.6f, true, true, true},
    };
    for (const Case& c : cases) {
        config.camera_fov = 0;  // no perspective: straight down is the flat view
        config.view3d_shadows = c.shadows;
        camera.tilt = camera.tilt_target = c.tilt;
        b3d_build_geometry();
        ASSERT_TRUE(b3d.built) << c.what;
        const std::vector<u32> p = drawn();
        EXPECT_EQ(has(p, gfx_objects.wall3d_pip), c.walls) << c.what;
        EXPECT_EQ(has(p, gfx_objects.wall_shadow_pip), c.wall_shadows) << c.what;
    }
}

// The last frames build the standing city for a deep view whether it is
// tilted or a perspective camera looking straight down.
TEST_F(LoadingScreen, LastFramesBuildTheCityForAnyDeepView) {
    struct Case {
        const char* what;
        f32 fov, tilt;
        bool built;
    } cases[] = {
        {"flat", 0, 0, false},
        {"tilted", 0, 0.6f, true},
        {"perspective, straight down", 60, 0, true},
    };
    const f32 fov = config.camera_fov;
    for (const Case& c : cases) {
        b3d_release();
        config.view3d_shadows = false;
        config.camera_fov = c.fov;
        camera.tilt = camera.tilt_target = c.tilt;
        ASSERT_EQ(camera_view_build().deep, c.built) << c.what;
        install_closing = 1;
        EXPECT_TRUE(install_closing_frame()) << c.what;
        EXPECT_EQ(b3d.built, c.built) << c.what;
    }
    config.camera_fov = fov;
}

}  // namespace
