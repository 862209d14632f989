/*
 * Builds every shape as a flat run of vertices with one packed colour per position: pairs for
 * lines, triples for triangles. Curves are walked as short chords through step_angle and unit_at,
 * and filled shapes end in tri or solid_tri. The builders only append to shared globals, so
 * overlay_lines_reset comes before a frame's line and tool-circle builders and
 * draw_ground_overlays after them. That reset leaves fill_batch and wall_solid_batch alone.
 */
#include "draw/overlay.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "render/batches.h"

Overlay_Batch line_batch, line_batch_alt, fill_batch, tool_circle_batch;
Overlay_Solid_Batch wall_solid_batch;
bool lines_to_alt = false;

namespace {

// Arrays grow to twice their capacity, at least 8.
template <typename T>
void push(std::vector<T>& v, const T& x) {
    // x must not refer to an element of v, since the reserve can move the storage before x is
    // read.
    if (v.size() == v.capacity()) v.reserve(std::max<size_t>(8, v.capacity() * 2));
    v.push_back(x);
}

void vert(Overlay_Batch& b, V2 p, u32 c) {
    push(b.positions, p);
    push(b.colors, c);
}

void tri(Overlay_Batch& b, V2 p0, V2 p1, V2 p2, u32 c) {
    vert(b, p0, c);
    vert(b, p1, c);
    vert(b, p2, c);
}

// The angle of step i of n: (i / n) * 2 pi in f32.
f32 step_angle(i64 i, i64 n) { return ((f32)i / (f32)n) * 2.0f * 3.14159265f; }

V2 unit_at(f32 a) { return {std::cos(a), std::sin(a)}; }

void solid_tri(V3 p0, V3 p1, V3 p2, u32 c) {
    Overlay_Solid_Batch& b = wall_solid_batch;
    push(b.positions, p0);
    push(b.positions, p1);
    push(b.positions, p2);
    push(b.colors, c);
    push(b.colors, c);
    push(b.colors, c);
}

}  // namespace

u32 pack_color(const f32 c[4]) { return rgba8_pack(c); }

void add_line(V2 a, V2 b, u32 color) {
    // The switch is read for each line, so a builder that sets it has to clear it again or later
    // lines land in the other batch.
    Overlay_Batch& batch = lines_to_alt ? line_batch_alt : line_batch;
    vert(batch, a, color);
    vert(batch, b, color);
}

void add_circle(V2 centre, f32 r, u32 color, i64 n) {
    if (n < 1) return;
    V2 prev = centre + V2{r, 0};
    for (i64 i = 1; i <= n; i++) {
        V2 p = centre + unit_at(step_angle(i, n)) * r;
        add_line(prev, p, color);
        prev = p;
    }
}

void add_dashed_circle(V2 centre, f32 r, u32 color, i64 n) {
    // With 20 steps this gives 10 dashes and 10 equal gaps; an odd count makes the last dash touch
    // the first.
    if (n < 2) return;
    for (i64 i = 0; i < n; i += 2) {
        add_line(centre + unit_at(step_angle(i, n)) * r, centre + unit_at(step_angle(i + 1, n)) * r, color);
    }
}

void add_tool_circle(V2 centre, f32 r, u32 color, i64 n, bool fill) {
    // Written this way round so that a NaN radius is turned away too.
    if (!(r > 0)) return;
    // The fill's alpha is the configured share of the ring's own: 0.5 with a colour alpha of 102
    // gives 0.2, packed as 51.
    f32 fa = std::clamp(config.tool_ring_fill_alpha, 0.0f, 1.0f) * ((f32)(color >> 24) / 255.0f);
    u32 fill_color = ((u32)(255.0f * fa + 0.5f) << 24) | (color & 0xFFFFFFu);
    // Half the band in metres, so its width on screen holds at any zoom: 4 px at zoom 2 is 1 m
    // either side of r.
    f32 hw = std::max(config.tool_ring_width_px, 0.0f) * 0.5f / std::max(camera.zoom, 0.0001f);
    f32 ri = std::max(r - hw, 0.0f), ro = r + hw;
    n = std::max<i64>(n, 48);
    Overlay_Batch& b = tool_circle_batch;
    V2 p = {1, 0};
    for (i64 i = 1; i <= n; i++) {
        V2 q = unit_at(step_angle(i, n));
        // The fill stops at the band's inner edge, so the two translucent layers don't blend over
        // each other.
        if (fill && fa > 0) tri(b, centre, centre + p * ri, centre + q * ri, fill_color);
        if (hw > 0) {
            tri(b, centre + p * ri, centre + p * ro, centre + q * ro, color);
            tri(b, centre + p * ri, centre + q * ro, centre + q * ri, color);
        }
        p = q;
    }
}

void add_quad(V2 a, V2 b, V2 c, V2 d, u32 color) {
    // Split along the a to c diagonal, so the corners must be given in order round the outline.
    tri(fill_batch, a, b, c, color);
    tri(fill_batch, a, c, d, color);
}

void add_disc(V2 centre, f32 r, u32 color, i64 n) {
    V2 prev = centre + V2{r, 0};
    for (i64 i = 1; i <= n; i++) {
        V2 p = centre + unit_at(step_angle(i, n)) * r;
        tri(fill_batch, centre, prev, p, color);
        prev = p;
    }
}

void add_wedge(V2 centre, V2 dir, f32 half, f32 inner, f32 outer, u32 color, i64 n) {
    // dir may have any length, as only its angle is used, but a near-zero one has no angle to
    // take.
    if (std::sqrt(v2_len2(dir)) < 0.0001f || !(outer > 0)) return;
    f32 base = std::atan2(dir.y, dir.x);
    inner = std::min(outer, std::max(inner, 0.0f));
    f32 start = base - half, sweep = 2 * half;
    V2 p = unit_at(start);
    for (i64 i = 1; i <= n; i++) {
        V2 q = unit_at(((f32)i / (f32)n) * sweep + start);
        // Without an inner radius the quad's inner edge would shrink to a point, so one triangle
        // per step is enough.
        if (inner > 0)
            add_quad(centre + p * inner, centre + p * outer, centre + q * outer, centre + q * inner, color);
        else
            tri(fill_batch, centre, centre + p * outer, centre + q * outer, color);
        p = q;
    }
}

V2 roof_lift(const Camera_View& view, V2 p, f32 h) {
    if (!view.deep || h == 0) return p;
    // In perspective the distance from the eye's foot is scaled: an eye at 100 m and a point at 50
    // m give 100 / 50 = 2. Capping the height at H - 1 keeps the divisor from reaching zero.
    // Otherwise the shift is the same everywhere, h times tan(tilt) along ground_up.
    if (view.perspective) {
        // The eye's ray through the raised point meets the ground here.
        const f32 H = view.eye.z, k = std::isnan(h) ? H - 1 : std::min(h, H - 1);
        const V2 eye = {view.eye.x, view.eye.y};
        return eye + (p - eye) * (H / (H - k));
    }
    return p + view.ground_up * (h * std::tan(view.tilt));
}

void add_lifted_quad(const Camera_View& view, V2 o, V2 u, V2 v, f32 from_u, f32 to_u, f32 from_v, f32 to_v, f32 h,
                     u32 color) {
    V2 c[4] = {o + u * from_u + v * from_v, o + u * to_u + v * from_v, o + u * to_u + v * to_v,
               o + u * from_u + v * to_v};
    // Corners are lifted one by one because the perspective shift depends on where each stands.
    if (h > 0 && view.deep)
        for (V2& p : c) p = roof_lift(view, p, h);
    add_quad(c[0], c[1], c[2], c[3], color);
}

void add_wall_prism(V2 a, V2 b, V2 n, f32 w, f32 h, u32 color) {
    // n must be a unit vector for w to be the half width. When it is the left normal of a to b the
    // corners run counter-clockwise, which makes m below point outward.
    V2 c[4] = {a - n * w, b - n * w, b + n * w, a + n * w};
    u32 top = color | 0xFF000000u;
    solid_tri({c[0].x, c[0].y, h}, {c[1].x, c[1].y, h}, {c[2].x, c[2].y, h}, top);
    solid_tri({c[0].x, c[0].y, h}, {c[2].x, c[2].y, h}, {c[3].x, c[3].y, h}, top);
    f32 sigma = config.view3d_sun_from * 0.017453292f;
    V2 sun = {std::sin(sigma), std::cos(sigma)};
    f32 lit = config.view3d_wall_shade_lit, dark = config.view3d_wall_shade_dark;
    for (int e = 0; e < 4; e++) {
        V2 q = c[e], r = c[(e + 1) % 4];
        V2 d = r - q;
        f32 len = std::sqrt(v2_len2(d));
        // A wall of no length or width has edges without a direction; skipping them avoids
        // dividing by zero.
        if (len < 0.0001f) continue;
        V2 m = V2{d.y, -d.x} * (1.0f / len);
        // Maps the facing from -1..1 onto dark..lit: with dark 0.5 and lit 1, a side square to the
        // sun gets 1, an edge-on one 0.75 and the far one 0.5.
        f32 shade = (v2_dot(m, sun) * 0.5f + 0.5f) * (lit - dark) + dark;
        u32 side = 0xFF000000u;
        for (int ch = 0; ch < 3; ch++) {
            f32 v = (f32)((color >> (8 * ch)) & 0xFF) * shade;
            side |= (u32)std::clamp(v, 0.0f, 255.0f) << (8 * ch);
        }
        solid_tri({q.x, q.y, 0}, {r.x, r.y, 0}, {r.x, r.y, h}, side);
        solid_tri({q.x, q.y, 0}, {r.x, r.y, h}, {q.x, q.y, h}, side);
    }
}

void overlay_batch_clear(Overlay_Batch* b) {
    b->positions.clear();
    b->colors.clear();
}

void overlay_lines_reset() {
    overlay_batch_clear(&line_batch);
    overlay_batch_clear(&line_batch_alt);
    overlay_batch_clear(&tool_circle_batch);
    lines_to_alt = false;
}

void draw_ground_overlays(const Mat4& mvp, bool deep) {
    const Overlay_Batch& c = tool_circle_batch;
    if (!deep) {
        tracer_draw(mvp, line_batch.positions, line_batch.colors, 0, false, 0);
        poly_draw(mvp, c.positions, c.colors, 14, false, false, 0);
        return;
    }
    // Clamped because it scales packed alphas below, where a value above 1 could overflow the
    // byte.
    const f32 a = std::clamp(config.view3d_overlay_hidden_alpha, 0.0f, 1.0f);
    tracer_draw(mvp, line_batch.positions, line_batch.colors, 0, true, a);
    poly_draw(mvp, c.positions, c.colors, 14, true, false, 0);
    if (a > 0 && !c.positions.empty()) {
        // Static so its storage is reused from frame to frame.
        static std::vector<u32> faint;
        faint.resize(c.colors.size());
        for (size_t i = 0; i < faint.size(); ++i)
            faint[i] = (c.colors[i] & 0xFFFFFFu) | ((u32)((f32)(c.colors[i] >> 24) * a + 0.5f) << 24);
        poly_draw(mvp, c.positions, faint, 15, false, true, 0);
    }
}
