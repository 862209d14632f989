/*
 * Picks the screen edge nearest a target and works out how far back along that line of flight an
 * aircraft starts. The _in functions work on a given view and the others build one from the
 * camera; edge_entry_point builds it once, so direction and distance agree.
 */
#include "abilities/entry_dir.h"

#include <algorithm>

#include "install/install.h"
#include "state/camera_view.h"

V2 edge_entry_dir_in(const Camera_View& v, V2 target) {
    // The projection's own near test leaves a target at or behind a
    // perspective eye at (0, 0): such a call comes in from the left.
    const Screen_Point sp = view_screen_project(v, target, 0);
    const f32 scale = std::max(camera_window.ui_scale, 0.0001f);
    const f32 sx = sp.visible ? sp.point.x * scale : 0, sy = sp.visible ? sp.point.y * scale : 0;
    const f32 left = sx, right = v.width - sx, top = sy, bottom = v.height - sy;
    // Ties: left, then right, then bottom, then top.
    f32 best = left;
    // The direction points away from the edge: nearest to the left edge means flying toward screen
    // right.
    V2 dir = v.ground_right;
    if (right < best) best = right, dir = v.ground_right * -1.0f;
    if (bottom < best) best = bottom, dir = v.ground_up;
    if (top < best) best = top, dir = v.ground_up * -1.0f;
    return dir;
}

V2 edge_entry_dir(V2 target) { return edge_entry_dir_in(camera_view_build(), target); }

f32 airdrop_entry_clamp_in(const Camera_View& v, V2 target, V2 d) {
    const Rect r = view_world_bounds(v, install_world.world_size);
    // e leads back to the start. Each axis gives the distance to 220 m past the bounds, and the
    // shorter wins: target x 300, bound 1000 and e.x 1 give 920.
    const V2 e = d * -1.0f;
    auto axis = [](f32 e, f32 lo, f32 hi, f32 t) -> f32 {
        if (e > 1e-6f) return (hi + 220 - t) / e;
        if (e < -1e-6f) return (lo - 220 - t) / e;
        return 1e30f;
    };
    const f32 l = std::min(axis(e.x, r.min.x, r.max.x, target.x), axis(e.y, r.min.y, r.max.y, target.y));
    if (!(l > 0) || l >= 1e30f) return 200;
    return std::clamp(l, 200.0f, 14000.0f);
}

f32 airdrop_entry_clamp(V2 target, V2 dir) { return airdrop_entry_clamp_in(camera_view_build(), target, dir); }

V2 edge_entry_point(V2 target) {
    const Camera_View v = camera_view_build();
    const V2 d = edge_entry_dir_in(v, target);
    const V2 p = target - d * airdrop_entry_clamp_in(v, target, d);
    const V2 w = install_world.world_size;
    return {std::clamp(p.x, 0.0f, std::max(w.x, 0.0f)), std::clamp(p.y, 0.0f, std::max(w.y, 0.0f))};
}
