/*
 * Holds the shared camera motion records and the small limits on angle, zoom and intro that go
 * with them.
 */
#include "state/camera_motion.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "state/camera_view.h"
#include "state/player_settings.h"

Camera_Intro camera_intro;
Camera_Carry camera_carry;
std::vector<Camera_Request> camera_requests;

f32 camera_wrap_angle(f32 a) {
    constexpr f32 PI = 3.14159265358979f;
    if (!std::isfinite(a)) return 0;
    // For 1.5π the floor of 2.5π / 2π is 1, so one turn comes off and −0.5π is left.
    f32 r = a - 2 * PI * std::floor((a + PI) / (2 * PI));
    // Rounding can land on π itself, which belongs at −π.
    return r >= PI ? r - 2 * PI : r;
}

f32 camera_zoom_clamp(f32 z) {
    // The configured range, kept above zero so logarithms and divisions hold.
    f32 lo = std::max(std::isfinite(config.camera_zoom_min) ? config.camera_zoom_min : 0.0f, 0.0001f);
    f32 hi = std::max(std::isfinite(config.camera_zoom_max) ? config.camera_zoom_max : 0.0f, 0.0001f);
    // If the configured ends are crossed, the upper one wins.
    return std::min(std::max(z, lo), hi);
}

bool camera_intro_allowed() {
    return player_settings.camera_intro && config.camera_intro_seconds > 0 && max_tilt() > 0;
}
