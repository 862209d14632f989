/*
 * Builds shell trails, shell dots and missile streaks as coloured triangles appended to
 * fill_batch. shell_top_steps goes through the landed trails, then the shells in flight; both
 * become a Shell_Arc, which add_shell_trail samples over the last shell_trail_seconds and hands to
 * trail_ribbon. Screen widths come from trail_project, which shows how many pixels a metre covers
 * at each point. The scratch vectors are shared by successive trails, so one trail has to be
 * finished before the next begins.
 */
#include "draw/shelltrail.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "abilities/blasts.h"
#include "abilities/strikes.h"
#include "config/config.h"
#include "draw/overlay.h"
#include "planning/bldg_table.h"
#include "render/sprites.h"
#include "state/camera_view.h"
#include "world/buildings.h"

namespace {

constexpr f32 PI = 3.14159265358979f;

f32 dot3(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Reused from frame to frame: the points of the trail being built.
std::vector<f32> alphas_tmp;
std::vector<V2> points_tmp, sides_tmp, offsets_tmp;

// The height a point of the arc is drawn at: none in the flat view, and in
// the perspective view at most 0.6 of the eye's height.
f32 drawn_height(const Camera_View& view, const Shell_Arc& arc, f32 p) {
    if (!view.deep) return 0;
    f32 h = shell_arc_height(arc, p);
    if (h <= 0) return 0;
    if (view.perspective) h = std::min(h, 0.6f * std::max(view.eye.z, 0.0f));
    return h;
}

// The result is a ground-plane position: a raised point is shifted by roof_lift to where it
// appears, so ribbons and discs can stay flat.
V2 arc_point(const Camera_View& view, const Shell_Arc& arc, f32 p) {
    const V2 g = arc.origin + (arc.target - arc.origin) * p;
    const f32 h = drawn_height(view, arc, p);
    return h != 0 ? roof_lift(view, g, h) : g;
}

u32 without_alpha(u32 c) { return c & 0x00FFFFFFu; }

}  // namespace

Shell_Arc shell_arc(const Mortar_Shell& s) {
    Shell_Arc a;
    a.origin = s.origin;
    a.target = s.target;
    if (!s.ship) {
        const i64 b = bldg_at_solid_cell(&buildings, s.origin, bldg_near_point);
        if (b >= 0) a.launch = bldg_height(b);
    }
    a.peak = std::sqrt(v2_len2(s.target - s.origin)) * std::max(config.shell_arc_height, 0.0f);
    a.total = std::max(s.total, 0.0001f);
    return a;
}

f32 shell_arc_height(const Shell_Arc& arc, f32 p) { return std::sin(p * PI) * arc.peak + (1 - p) * arc.launch; }

void age_shell_trails(f32 dt) {
    if (!(dt > 0)) return;
    std::vector<Shell_Trail>& list = blast_effects.trails;
    // Survivors are moved down in place. kept never passes the element being read, so nothing is
    // overwritten before it is visited, and the order stays.
    size_t kept = 0;
    for (Shell_Trail& t : list) {
        const f32 age = t.age + dt;
        if (!(config.shell_trail_seconds > age)) continue;
        list[kept] = t;
        list[kept].age = age;
        kept++;
    }
    list.resize(kept);
}

void add_quad_cols(V2 a, V2 b, V2 c, V2 d, u32 ca, u32 cb, u32 cc, u32 cd) {
    Overlay_Batch& f = fill_batch;
    // The corners go round the quad, which is split along the diagonal from a to c; each colour
    // must follow its corner into both triangles.
    f.positions.insert(f.positions.end(), {a, b, c, a, c, d});
    f.colors.insert(f.colors.end(), {ca, cb, cc, ca, cc, cd});
}

u32 trail_color(f32 x, bool glow) {
    const f32* H = config.col_shell_trail_head;
    const f32* L = config.col_shell_trail_tail;
    // The glow keeps the head colour further back than the core: at x = 0.5 it is 0.25 of the way
    // from tail to head colour, the core 0.125.
    const f32 k = glow ? x * x : x * x * x;
    f32 c[4];
    for (int i = 0; i < 3; i++) c[i] = std::clamp(L[i] + k * (H[i] - L[i]), 0.0f, 1.0f);
    c[3] = glow ? std::clamp(config.shell_trail_glow_alpha, 0.0f, 1.0f) * x * x : std::pow(x, 1.3f);
    c[3] = std::clamp(c[3], 0.0f, 1.0f);
    return pack_color(c);
}

Trail_Point trail_project(const Camera_View& view, V3 q) {
    if (view.perspective) {
        const V3 d = {q.x - view.eye.x, q.y - view.eye.y, q.z - view.eye.z};
        const f32 depth = dot3(view.forward, d);
        if (!(depth > std::max(0.025f * view.distance, 0.25f))) return {};
        // Pixels per metre at this depth: a view 1080 pixels high with tan_half 0.5 gives 540 /
        // (540 × 0.5) = 2 at 540 m.
        const f32 c = (view.height * 0.5f) / (depth * view.tan_half);
        return {true, {dot3(view.right, d) * c + view.width * 0.5f, view.height * 0.5f - dot3(view.up, d) * c}};
    }
    const V3 d = {q.x - view.centre.x, q.y - view.centre.y, q.z};
    return {true, {dot3(view.right, d) * view.zoom + view.width * 0.5f, view.height * 0.5f - dot3(view.up, d) * view.zoom}};
}

void trail_ribbon(std::span<const f32> a, std::span<const V2> P, std::span<const V2> s, f32 w, bool glow) {
    const size_t m = std::min({a.size(), P.size(), s.size()});
    if (m < 2) return;
    std::vector<V2>& o = offsets_tmp;
    o.resize(m);
    for (size_t j = 0; j < m; j++) o[j] = s[j] * (w * (a[j] * (2.0f / 3.0f) + 1.0f / 3.0f));
    for (size_t j = 1; j < m; j++) {
        const u32 c0 = trail_color(a[j - 1], glow), c1 = trail_color(a[j], glow);
        if (!glow) {
            add_quad_cols(P[j - 1] - o[j - 1], P[j] - o[j], P[j] + o[j], P[j - 1] + o[j - 1], c0, c1, c1, c0);
            continue;
        }
        // Two half-strips, each fading to nothing at its outer edge.
        add_quad_cols(P[j - 1], P[j], P[j] + o[j], P[j - 1] + o[j - 1], c0, c1, without_alpha(c1), without_alpha(c0));
        add_quad_cols(P[j - 1], P[j], P[j] - o[j], P[j - 1] - o[j - 1], c0, c1, without_alpha(c1), without_alpha(c0));
    }
}

void add_shell_trail(const Camera_View& view, const Shell_Arc& arc, f32 now, f32 lead) {
    const f32 T = config.shell_trail_seconds;
    if (!(T > 0)) return;
    // The window runs from t0 to t1 in seconds since launch. With T = 2, now = 3, lead = 0 and
    // total = 2.5 it spans 1 to 2.5, takes 18 steps (19 points) and ends at alpha 0.75. Once now -
    // T reaches total the window is empty and a landed trail is gone.
    const f32 t0 = std::max(now - T, 0.0f);
    const f32 head = now - lead;
    const f32 t1 = std::isnan(head) ? arc.total : std::min(arc.total, head);
    if (!(t0 < t1)) return;
    const i64 n = (i64)std::ceil(24.0f * (t1 - t0) / T);
    const size_t m = (size_t)std::max<i64>(n, 3) + 1;
    std::vector<f32>& a = alphas_tmp;
    std::vector<V2>& P = points_tmp;
    std::vector<V2>& s = sides_tmp;
    a.resize(m);
    P.resize(m);
    s.resize(m);
    for (size_t i = 0; i < m; i++) {
        const f32 ti = t0 + (f32)i * (t1 - t0) / (f32)(m - 1);
        P[i] = arc_point(view, arc, std::clamp(ti / arc.total, 0.0f, 1.0f));
        a[i] = std::clamp(1 - (now - ti) / T, 0.0f, 1.0f);
    }
    const f32 zoom = std::max(camera.zoom, 0.0001f);
    for (size_t j = 0; j < m; j++) {
        // The direction is taken across both neighbours, one-sided at the two ends, so the
        // ribbon's sides turn gradually at a bend.
        const V2 u = P[std::min(j + 1, m - 1)] - P[j > 0 ? j - 1 : 0];
        const f32 len = std::sqrt(v2_len2(u));
        if (len < 0.00001f) {
            // Coincident points have no direction; a zero side narrows the ribbon to nothing here
            // instead of dividing by zero.
            s[j] = {0, 0};
            continue;
        }
        const V2 b = V2{-u.y, u.x} * (1 / len);
        const Trail_Point p0 = trail_project(view, {P[j].x, P[j].y, 0});
        const Trail_Point p1 = trail_project(view, {P[j].x + b.x, P[j].y + b.y, 0});
        // k is how many pixels one metre sideways covers at this point, so b / k is one pixel long
        // on screen. If either end cannot be projected, the camera's zoom stands in.
        const f32 k = p0.visible && p1.visible ? std::max(std::sqrt(v2_len2(p1.screen - p0.screen)), 0.0001f) : zoom;
        s[j] = b * (1 / k);
    }
    const Config& c = config;
    // The glow goes into the batch before the core, so that the core is laid over it.
    if (c.shell_trail_glow_alpha > 0 && c.shell_trail_glow_px > 0) trail_ribbon(a, P, s, c.shell_trail_glow_px * 0.5f, true);
    trail_ribbon(a, P, s, std::max(c.shell_trail_width_px, 1.0f) * 0.5f, false);
}

void shell_top_steps(const Camera_View& view) {
    const Config& c = config;
    // Time runs on past landing: total + age lies beyond the arc's end, so the head stays at the
    // target while its alpha falls.
    for (const Shell_Trail& t : blast_effects.trails) add_shell_trail(view, shell_arc(t.shell), t.shell.total + t.age, 0);
    // With a shell image the shells are drawn as images by the art layer; the
    // trails then start at the image's tail.
    const bool image = !c.art_shell_sprite.empty() && art_sprite_get(c.art_shell_sprite).ok;
    const f32 half_len = std::max(c.art_shell_scale, 0.05f) * 3;
    for (const Mortar_Shell& s : units.mortar_shells) {
        const Shell_Arc arc = shell_arc(s);
        const f32 e = s.total - s.fuse;
        f32 lead = 0;
        if (image) {
            const f32 T = arc.total;
            const f32 sw = std::sin(std::clamp(e / T, 0.0f, 1.0f) * PI);
            // The speed is measured over 1% of the flight to either side, cut short at launch and
            // landing. If 0.1 s covers D = 10 m, a half_len of 3 at scale 1 takes 3 × 0.1 / 10 =
            // 0.03 s off the head.
            const f32 e_hi = std::min(T, e + 0.01f * T), e_lo = std::max(e - 0.01f * T, 0.0f);
            const f32 p_hi = std::clamp(e_hi / T, 0.0f, 1.0f), p_lo = std::clamp(e_lo / T, 0.0f, 1.0f);
            const f32 h_hi = drawn_height(view, arc, p_hi), h_lo = drawn_height(view, arc, p_lo);
            const f32 d = std::sqrt(v2_len2(arc.target - arc.origin)) * (p_hi - p_lo);
            const f32 D = std::sqrt((h_hi - h_lo) * (h_hi - h_lo) + d * d);
            if (!(D < 0.000001f)) lead = (e_hi - e_lo) * ((c.mortar_apex_scale - 1) * sw + 1) * half_len / D;
        }
        add_shell_trail(view, arc, e, lead);
    }
    if (!image) shell_dots(view);
    missile_streaks();
}

void shell_dots(const Camera_View& view) {
    const Config& c = config;
    const f32 zoom = std::max(camera.zoom, 0.0001f);
    const u32 color = pack_color(c.col_mortar_shell);
    for (const Mortar_Shell& s : units.mortar_shells) {
        const Shell_Arc arc = shell_arc(s);
        const f32 p = std::clamp((s.total - s.fuse) / arc.total, 0.0f, 1.0f);
        const f32 sw = std::sin(p * PI);
        // Dividing by 2.5 before the floor of 1 sets the least radius at 2.5 m before swelling:
        // size 5 gives 5 at zoom 1, but 2.5 at zoom 4 instead of 1.25.
        const f32 r = std::max(c.mortar_shell_size / zoom / 2.5f, 1.0f) * 2.5f * (sw * (c.mortar_apex_scale - 1) + 1);
        add_disc(arc_point(view, arc, p), r, color, 16);
    }
}

void missile_streaks() {
    const f32 w = 2 / std::max(camera.zoom, 0.0001f);
    const f32 F = std::max(config.missile_flight_seconds, 0.0f);
    for (const Bomber_Run& r : strikes.runs) {
        if (r.variant != Bomb_Variant::Missile) continue;
        // As long as 0.6 s of flight, or what it has flown so far if less.
        const f32 L = std::min(0.6f * r.speed, std::max(F * r.speed + r.dist, 0.0f));
        if (!(L > 0)) continue;
        const V2 n = V2{-r.dir.y, r.dir.x} * w, tail = r.pos - r.dir * L;
        // The tail corners are a fifth as wide and carry alpha 0; the head's 0xD9 is about 85%
        // opaque.
        add_quad_cols(r.pos + n, r.pos - n, tail - n * 0.2f, tail + n * 0.2f, 0xD9FFFFFFu, 0xD9FFFFFFu, 0x00FFFFFFu,
                      0x00FFFFFFu);
    }
}
