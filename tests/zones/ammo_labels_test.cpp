// The rising out-of-ammo labels: 20 UI pixels over their point, rising with
// age, fading over the second half of their life, skipped off the screen, and
// standing on the roof in a tilted view.
#include <gtest/gtest.h>

#include <cmath>

#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "state/camera_view.h"
#include "zones/ammo_labels_draw.h"

namespace {

// Checks the position and opacity that ammo_label_look gives a label under a known camera. SetUp
// saves the shared camera and window, then centres the view on the point the labels use; TearDown
// puts both back and resets the settings. The expected positions come from point_screen_project
// under the same camera, so the tests measure only the label's own offset.
struct Label_View : ::testing::Test {
    Camera saved_camera;
    Camera_Window saved_window;
    void SetUp() override {
        saved_camera = camera;
        saved_window = camera_window;
        config_defaults(config);
        game_status.app_mode = App_Mode::Play;
        camera = Camera{};
        camera.centre = {500, 600};
        camera.zoom = camera.zoom_target = 2;
        camera_window = {1280, 800, 2};  // 640 x 400 UI units
        install_world.building_info.clear();
        install_world.world_size = {1000, 1000};
    }
    void TearDown() override {
        camera = saved_camera;
        camera_window = saved_window;
        config_defaults(config);
    }
};

}  // namespace

TEST_F(Label_View, LabelsRiseAndFadeOverTheirLife) {
    config.out_of_ammo_text_seconds = 2;
    config.out_of_ammo_text_rise = 48;
    const V2 base = point_screen_project({500, 600}).point;
    struct Case {
        f32 age;
        bool shown;
        f32 lift, fade;
    };
    // With a life of 2 and a rise of 48, the lift is 20 + 48 * age / 2, so age 1.5 gives 56. The
    // fade stays 1 up to age 1 and then falls evenly, to 0.5 at 1.5. At exactly 2 the label is
    // already gone.
    const Case cases[] = {
        {0.0f, true, 20, 1}, {1.0f, true, 44, 1}, {1.5f, true, 56, 0.5f}, {2.0f, false, 0, 0}, {5.0f, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        const Ammo_Label_Look look = ammo_label_look({{500, 600}, -1, c.age});
        EXPECT_EQ(look.shown, c.shown);
        EXPECT_NEAR(look.fade, c.fade, 1e-5f);
        if (!c.shown) continue;
        EXPECT_NEAR(look.at.x, base.x, 1e-3f);
        EXPECT_NEAR(look.at.y, base.y - c.lift, 1e-3f);
    }
    // Off the screen: skipped.
    EXPECT_FALSE(ammo_label_look({{900, 100}, -1, 0}).shown);
}

TEST_F(Label_View, TiltedViewLiftsTheLabelToTheRoof) {
    camera.tilt = 40 * DEG;
    ASSERT_TRUE(camera_view_build().deep);
    // Building -1 means none is known, so the roof height comes from view3d_unknown_height.
    const Ammo_Label_Look look = ammo_label_look({{500, 600}, -1, 0});
    ASSERT_TRUE(look.shown);
    const V2 ground = point_screen_project({500, 600}).point;
    const V2 roof = point_screen_project({500, 600}, config.view3d_unknown_height).point;
    // Without a clear gap between the two projections, the last check could not tell roof from
    // ground.
    EXPECT_GT(std::fabs(roof.y - ground.y), 1.0f);
    EXPECT_NEAR(look.at.y, roof.y - 20, 1e-3f);
}
