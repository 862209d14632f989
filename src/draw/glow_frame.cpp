/*
 * Gathers the glow switch, brightness setting, camera and dot sizes into one Glow_Inputs and
 * stores the result in glow_frame_params, replacing the values of the previous call.
 */
#include "draw/glow_frame.h"
#include "state/unit_colors.h"
#include "state/player_settings.h"
#include "state/camera_view.h"

Glow_Params glow_frame_params;

void glow_params_fill(f32 dot_size_m, f32 dot_size_px, f32 depth_scale) {
    Glow_Inputs in;
    in.on = glow_on;
    in.brightness = player_settings.glow_brightness;
    in.zoom = camera.zoom;
    in.width = (i64)camera_window.width;
    in.height = (i64)camera_window.height;
    in.dot_size_m = dot_size_m;
    in.dot_size_px = dot_size_px;
    in.depth_scale = depth_scale;
    glow_frame_params = glow_params_make(in);
}
