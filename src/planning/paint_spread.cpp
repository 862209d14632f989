/*
 * Measures a polyline, walks it to evenly spaced distances and leaves the clamped points in
 * drag_targets, which each call empties first, so earlier targets last only until the next call.
 */
#include "planning/paint_spread.h"

#include <algorithm>
#include <cmath>

#include "install/install.h"

std::vector<V2> drag_targets;

namespace {

V2 point_at(std::span<const V2> path, f32 s) {
    if (s <= 0) return path.front();
    f32 run = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        const f32 seg = std::sqrt(v2_len2(path[i] - path[i - 1]));
        // Repeated points give segments of no length, which would divide by zero below.
        if (seg < 0.000001f) continue;
        if (run + seg >= s) return path[i - 1] + (path[i] - path[i - 1]) * ((s - run) / seg);
        run += seg;
    }
    return path.back();
}

void put(V2 p) {
    auto fix = [](f32 v, f32 hi) {
        // NaN fails every comparison, so it is tested by name and becomes 0.
        if (std::isnan(v) || v < 0) v = 0;
        return std::min(v, hi);
    };
    const V2 w = install_world.world_size;
    drag_targets.push_back({fix(p.x, w.x), fix(p.y, w.y)});
}

}  // namespace

i64 drag_spread_points(std::span<const V2> path, i64 n) {
    drag_targets.clear();
    if (n <= 0 || path.empty()) return 0;
    f32 L = 0;
    for (size_t i = 1; i < path.size(); ++i) L += std::sqrt(v2_len2(path[i] - path[i - 1]));
    if (path.size() == 1 || L < 0.000001f) {
        for (i64 k = 0; k < n; ++k) put(path.front());
    } else if (n == 1) {
        put(point_at(path, L / 2));
    } else {
        // Both ends get a point: a length of 12 with n = 4 gives 0, 4, 8 and 12.
        for (i64 k = 0; k < n; ++k) put(point_at(path, (f32)k * L / (f32)(n - 1)));
    }
    return (i64)drag_targets.size();
}
