// Whether the view may tilt: a tilt drag or the intro always; the TiltHold key
// only where the camera can tilt (its limit from tilt_max and the field of
// view) and outside the menu and the editor.
#include <gtest/gtest.h>

#include <cmath>

#include "config/config.h"
#include "core/game_status.h"
#include "state/camera_motion.h"
#include "state/input_state.h"
#include "state/view_tilted.h"

namespace {

TEST(ViewTilted, DragIntroOrHeldKeyWhereTheCameraCanTilt) {
    // The drag and intro rows use a tilt_max of 0 and the Menu or Editor mode, both of which stop
    // the key, so their true result can only come from the drag or the intro.
    struct Case {
        const char* name;
        bool drag, intro, hold;
        f32 tilt_max, fov;
        App_Mode mode;
        bool tilted;
    } cases[] = {
        {"nothing held", false, false, false, 60, 35, App_Mode::Play, false},
        {"tilt drag", true, false, false, 0, 35, App_Mode::Menu, true},
        {"intro", false, true, false, 0, 35, App_Mode::Editor, true},
        {"held", false, false, true, 60, 35, App_Mode::Play, true},
        {"held, no tilt", false, false, true, 0, 35, App_Mode::Play, false},
        {"held, negative limit", false, false, true, -10, 0, App_Mode::Play, false},
        {"held, broken limit", false, false, true, NAN, 0, App_Mode::Play, false},
        {"held, limit over 80", false, false, true, 200, 0, App_Mode::Play, true},
        {"held, fov 0.5 sets no limit", false, false, true, 60, 0.5f, App_Mode::Play, true},
        {"held, fov 120 leaves 25 degrees", false, false, true, 60, 120, App_Mode::Play, true},
        {"held, fov over 120", false, false, true, 60, 500, App_Mode::Globe, true},
        {"held in the menu", false, false, true, 60, 35, App_Mode::Menu, false},
        {"held in the editor", false, false, true, 60, 35, App_Mode::Editor, false},
        {"held on the loadout", false, false, true, 60, 35, App_Mode::Loadout, true},
    };
    for (const Case& c : cases) {
        // Defaults go in first because they would overwrite the row's tilt_max and fov if loaded
        // after them.
        config_defaults(config);
        config.camera_tilt_max = c.tilt_max;
        config.camera_fov = c.fov;
        // A fresh state for each row keeps a drag or held key of the previous row from deciding
        // this one.
        input = Input_State{};
        input.tilt_drag = c.drag;
        input.tilt_hold_down = c.hold;
        camera_intro = Camera_Intro{};
        camera_intro.running = c.intro;
        game_status.app_mode = c.mode;
        // view_tilted takes no arguments and answers from the globals set above, so the row's name
        // is what tells a failure apart.
        EXPECT_EQ(view_tilted(), c.tilted) << c.name;
    }
    // The last row leaves the key held and the mode on Loadout; clearing the globals keeps that
    // from reaching tests that run later in the same process.
    input = Input_State{};
    camera_intro = Camera_Intro{};
    game_status = Game_Status{};
}

}  // namespace
