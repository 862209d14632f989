#include "draw/view_matrix.h"

#include <algorithm>

namespace {

f32 dot3(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Rows of the look-at view: x along right, y along up, z against forward.
Mat4 look_at(const Camera_View& v, V3 eye) {
    Mat4 m = {};
    const V3 r = v.right, u = v.up, f = v.forward;
    m.m[0] = r.x, m.m[4] = r.y, m.m[8] = r.z, m.m[12] = -dot3(r, eye);
    m.m[1] = u.x, m.m[5] = u.y, m.m[9] = u.z, m.m[13] = -dot3(u, eye);
    m.m[2] = -f.x, m.m[6] = -f.y, m.m[10] = -f.z, m.m[14] = dot3(f, eye);
    m.m[15] = 1;
    return m;
}

}  // namespace

Mat4 camera_view_matrix(const Camera_View& view) {
    const f32 zoom = std::max(view.zoom, 0.0001f);
    const f32 w = std::max(view.width, 1.0f), h = std::max(view.height, 1.0f);
    Mat4 p = {};
    if (!view.tilted && !view.turned && !view.perspective) {
        f32 hx = w * 0.5f / zoom, hy = h * 0.5f / zoom;
        // Depth is the negated height: z from 0 down to -1 maps to 0..1.
        return mat4_ortho(view.centre.x - hx, view.centre.x + hx, view.centre.y - hy, view.centre.y + hy, 0, -1);
    }
    if (view.perspective) {
        f32 t = std::max(view.tan_half, 1e-6f), n = std::max(view.near, 1e-4f);
        f32 f = std::max(view.far, n * 2);
        p.m[0] = 1.0f / (w / h * t);
        p.m[5] = 1.0f / t;
        p.m[10] = -f / (f - n);
        p.m[11] = -1.0f;
        p.m[14] = -n * f / (f - n);
        return mat4_mul(p, look_at(view, view.eye));
    }
    // Orthographic and tilted or turned: the eye stands back from the centre
    // along the view by the depth the scene can reach.
    f32 reach = std::max(view.depth_reach, 1.0f);
    V3 eye = {view.centre.x - view.forward.x * reach, view.centre.y - view.forward.y * reach,
              view.centre.z - view.forward.z * reach};
    p.m[0] = 2.0f * zoom / w;
    p.m[5] = 2.0f * zoom / h;
    p.m[10] = -1.0f / (2.0f * reach);
    p.m[15] = 1.0f;
    return mat4_mul(p, look_at(view, eye));
}
