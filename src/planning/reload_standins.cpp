#include "planning/reload_standins.h"

#include "shell/camera_motion.h"
#include "shell/camera_view.h"

// The garrisons' reach and the building tints join with the placements; the
// camera's zoom is held to the reloaded range already.
void garrison_reprice_reaches() {
    camera.zoom = camera_zoom_clamp(camera.zoom);
    camera.zoom_target = camera_zoom_clamp(camera.zoom_target);
}
f32 player_money_grant() { return 0; }
