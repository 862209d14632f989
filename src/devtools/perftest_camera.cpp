// The test's camera tour: a pure function of test time, so a frame-rate
// change never puts the tour out of step with the measured time.
#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "devtools/perftest.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"

namespace {

constexpr f32 PI_F = 3.14159265358979f;
constexpr f32 BLEND_SECONDS = 2.5f;
constexpr f32 STREET_PITCH = 0.87266463f;  // 50 degrees

f32 clamp01(f32 x) { return std::clamp(x, 0.0f, 1.0f); }
// Quintic smootherstep.
f32 smoother(f32 x) { return x * x * x * (x * (6 * x - 15) + 10); }

f32 warmup_seconds() { return std::max(config.perftest_warmup_seconds, 0.0f); }
// The floor of 5 s keeps each third above zero (at least about 1.67 s), which the divisions by d
// in perftest_camera_at rely on.
f32 third_seconds() { return std::max(config.perftest_seconds, 5.0f) / 3.0f; }

}  // namespace

// Each bound belongs to the later view, and the warm-up counts towards the first: with w = 10 and
// d = 20 the overview lasts until 30, the city from 30 until 50, and the street from 50 on without
// end.
Perf_View perf_view_at(f32 t, f32 w, f32 d) {
    if (t < w + d) return Perf_View::Overview;
    if (t < w + 2 * d) return Perf_View::City;
    return Perf_View::Street;
}

void perftest_camera_setup(i32 win_w, i32 win_h, V2 area_min, V2 area_max) {
    Perf_Test& p = perf_test;
    const f32 W = area_max.x - area_min.x, H = area_max.y - area_min.y;
    p.view_centre = (area_min + area_max) * 0.5f;
    // The tighter side decides, with 5% left over: a 1920 x 1080 window on a 4000 x 3000 area
    // gives 0.95 * min(0.48, 0.36) = 0.342. A side below 1 counts as 1, so an empty area can't
    // divide by zero.
    p.view_zoom = 0.95f * std::min((f32)win_w / std::max(W, 1.0f), (f32)win_h / std::max(H, 1.0f));
    if (p.zones.empty()) {
        p.city_from = p.city_to = p.street_point = p.view_centre;
        p.street_dir = {0, 1};
        return;
    }
    const Perf_Zone& z = p.zones[0];
    // Without a site the target lies two radii to the right, which makes the direction (1, 0) and
    // puts city_to on the zone's rim.
    const V2 target = p.sites.empty() ? z.centre + V2{2 * z.radius, 0} : p.sites[0].position;
    const V2 d = target - z.centre;
    const f32 len = std::sqrt(v2_len2(d));
    p.street_dir = len < 0.0001f ? V2{1, 0} : d * (1.0f / len);
    p.city_from = z.centre;
    p.city_to = (z.centre + target) * 0.5f;
    p.street_point = z.centre + p.street_dir * (0.93f * z.radius);
}

Perf_Cam perf_cam_lerp(const Perf_Cam& a, const Perf_Cam& b, f32 f) {
    Perf_Cam c;
    c.centre = a.centre + (b.centre - a.centre) * f;
    // Zoom is blended by ratio: halfway from 1 to 4 is 2, not 2.5. The floor keeps the logarithm
    // finite for a zero zoom.
    c.zoom = std::exp(std::log(std::max(a.zoom, 0.0001f)) * (1 - f) + std::log(std::max(b.zoom, 0.0001f)) * f);
    c.pitch = a.pitch * (1 - f) + b.pitch * f;
    // The turn takes the short way: the difference brought into [-pi, pi).
    const f32 x = b.yaw - a.yaw + PI_F, two_pi = 2 * PI_F;
    // From yaw 3 to -3 this gives about 0.283 rather than -6. The sum may pass pi, so
    // perf_cam_apply wraps it.
    const f32 delta = x - two_pi * std::floor(x / two_pi) - PI_F;
    c.yaw = a.yaw + f * delta;
    return c;
}

Perf_Cam perftest_camera_at(f32 t, i32 win_w, i32 win_h) {
    const Perf_Test& p = perf_test;
    const f32 w = warmup_seconds(), d = third_seconds();
    const f32 m = std::max((f32)std::min(win_w, win_h), 1.0f);
    if (t < w + d) return {p.view_centre, p.view_zoom * (1 + 0.12f * clamp01(t / (w + d))), 0, 0};
    if (t < w + 2 * d) {
        const f32 s = t - (w + d);
        const Perf_Cam target{p.city_from + (p.city_to - p.city_from) * clamp01(s / d), m / 2400.0f, 0, 0};
        if (s >= BLEND_SECONDS) return target;
        // The blend starts from the pose that ends the overview, zoomed in by 12%, and its weight
        // reaches 1 at BLEND_SECONDS, so changing over to the plain target makes no jump.
        return perf_cam_lerp({p.view_centre, 1.12f * p.view_zoom, 0, 0}, target, smoother(clamp01(s / BLEND_SECONDS)));
    }
    const f32 s = t - (w + 2 * d), v = clamp01(s / d);
    const f32 base = std::atan2(-p.street_dir.x, p.street_dir.y);
    // The yaw sweeps from 25 degrees before the street's direction to 25 degrees after it.
    const Perf_Cam target{p.street_point, m / 420.0f, STREET_PITCH, base + (v - 0.5f) * 50.0f * DEG};
    if (s >= BLEND_SECONDS) return target;
    return perf_cam_lerp({p.city_to, m / 2400.0f, 0, 0}, target, smoother(clamp01(s / BLEND_SECONDS)));
}

void perf_cam_apply(const Perf_Cam& c) {
    const f32 zoom = std::isnan(c.zoom) ? camera_zoom_clamp(0) : camera_zoom_clamp(c.zoom);
    camera_requests.push_back({.ask = Camera_Ask::View_Set,
                               .at = c.centre,
                               .zoom = zoom,
                               .tilt = std::min(max_tilt(), std::max(c.pitch, 0.0f)),
                               .turn = camera_wrap_angle(c.yaw),
                               .still = true});
    camera_requests.push_back({.ask = Camera_Ask::Clamp});
    input.pan_drag = input.tilt_drag = false;
}
