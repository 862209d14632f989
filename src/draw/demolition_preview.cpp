/*
 * Turns the four corners from demolition_fall_strip into triangles in tool_circle_batch: two for
 * the fill, then two per edge for the outline. Without a strip it adds nothing.
 */
#include "draw/demolition_preview.h"

#include <algorithm>
#include <cmath>

#include "abilities/demolition.h"
#include "config/config.h"
#include "draw/overlay.h"
#include "state/camera_view.h"

namespace {

void tri(V2 a, V2 b, V2 c, u32 colour) {
    Overlay_Batch& t = tool_circle_batch;
    t.positions.insert(t.positions.end(), {a, b, c});
    t.colors.insert(t.colors.end(), {colour, colour, colour});
}

}  // namespace

void demolition_preview_lines(V2 from, V2 to, u32 colour) {
    V2 q[4];
    if (!demolition_fall_strip(from, to, q)) return;
    const Config& k = config;
    // The two opacities multiply: a fill setting of 0.25 on a colour with alpha 128 gives a fill
    // alpha of 32.
    const f32 fa = std::min(std::max(k.demolition_aim_fill_alpha, 0.0f), 1.0f) * (f32)(colour >> 24) / 255.0f;
    if (fa > 0) {
        const u32 fill = ((u32)std::lround(fa * 255) << 24) | (colour & 0xFFFFFFu);
        tri(q[0], q[1], q[2], fill);
        tri(q[0], q[2], q[3], fill);
    }
    // Half the line width, from pixels to world units: 4 px at zoom 2 gives 1.
    const f32 t = std::max(k.demolition_aim_width_px, 0.0f) * 0.5f / std::max(camera.zoom, 0.0001f);
    if (!(t > 0)) return;
    for (int i = 0; i < 4; i++) {
        const V2 a = q[i], e = q[(i + 1) % 4];
        const V2 dir = e - a;
        const f32 l = std::sqrt(v2_len2(dir));
        // An edge of no length has no direction, and dividing by l would spoil the vertices.
        if (!(l > 0)) continue;
        const V2 w = dir * (1.0f / l), s = V2{-w.y, w.x} * t;
        // Both ends reach out by half the width, so neighbouring edges close the corner between
        // them.
        const V2 a0 = a - w * t, e0 = e + w * t;
        tri(a0 - s, e0 - s, e0 + s, colour);
        tri(a0 - s, e0 + s, a0 + s, colour);
    }
}
