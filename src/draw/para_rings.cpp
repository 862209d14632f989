/*
 * Derives each ring from the parachute's remaining time alone, then queues it in the alternate
 * line batch.
 */
#include "draw/para_rings.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "draw/overlay.h"
#include "state/camera_view.h"

Para_Pose para_drop_pose(const Camera_View& v, const Parachute& p) {
    const f32 c = p.time_left / std::max(p.time_total, 0.0001f);
    // With 3 of 10 seconds left d is 0.7, so e is 7 m and ease 0.91: the drift slows towards the
    // target.
    const f32 d = std::clamp(1 - c, 0.0f, 1.0f);
    f32 e = 14 - 10 * d;
    if (p.kind >= Drop_Apc) e *= 2.2f;
    e = std::max(e, 0.5f);
    const f32 ease = 1 - (1 - d) * (1 - d);
    const V2 g = p.release + (p.target - p.release) * ease;
    f32 height = 0;
    if (v.deep && config.view3d_plane_altitude > 0) {
        f32 h = config.view3d_plane_altitude;
        // Staying under 0.6 of the eye's height limits roof_lift's magnification to 2.5.
        if (v.perspective) h = std::min(h, 0.6f * v.eye.z);
        height = std::clamp(c, 0.0f, 1.0f) * h;
    }
    if (!(height > 0)) return {g, e};
    const V2 centre = roof_lift(v, g, height);
    // Lifting a rim point as well gives the radius the same magnification as the centre.
    const V2 side = roof_lift(v, g + V2{e, 0}, height);
    return {centre, std::sqrt(v2_len2(side - centre))};
}

void para_rings_draw() {
    if (para_drops.chutes.empty()) return;
    const Camera_View v = camera_view_build();
    lines_to_alt = true;
    for (const Parachute& p : para_drops.chutes) {
        const Para_Pose pose = para_drop_pose(v, p);
        add_circle(pose.point, pose.radius, 0xFFFFFFFFu, 20);
    }
    lines_to_alt = false;
}
