/*
 * Answers from the current input, intro and game mode, keeping no state of its own.
 */
#include "state/view_tilted.h"

#include "core/game_status.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"

bool view_tilted() {
    if (input.tilt_drag || camera_intro.running) return true;
    if (!input.tilt_hold_down) return false;
    App_Mode mode = game_status.app_mode;
    // A held key counts only outside the menu and editor.
    return max_tilt() > 0 && mode != App_Mode::Menu && mode != App_Mode::Editor;
}
