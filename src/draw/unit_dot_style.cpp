/*
 * Turns the camera zoom, the clamped unit-size setting and the config limits into a dot's size in
 * metres, then fills the style's pixel fields from it.
 */
#include "draw/unit_dot_style.h"

#include <algorithm>

#include "config/config.h"

Dot_Style unit_dot_style(const Camera_View& view, f32 camera_zoom, f32 unit_size_setting, f32* size_m) {
    const f32 s = std::clamp(unit_size_setting, 1.0f, 3.0f);
    const f32 zoom = std::max(camera_zoom, 0.0001f);
    f32 m = std::max(s * config.unit_min_pixels / zoom, s * config.unit_size);
    // Applied after the minimum, so the cap wins when the two conflict.
    if (config.unit_max_pixels > 0) m = std::min(m, s * config.unit_max_pixels / zoom);
    if (size_m) *size_m = m;
    Dot_Style d;
    d.size_px = m * view.zoom;
    d.min_px = std::max(s * config.unit_min_pixels, 0.0f);
    d.max_px = std::max(s * config.unit_max_pixels, 0.0f);
    d.depth_scale = view.perspective ? view.distance : 1;  // the size holds at the centre's depth
    d.viewport[0] = view.width;
    d.viewport[1] = view.height;
    d.round = config.unit_round_dots;
    return d;
}
