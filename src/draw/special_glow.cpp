/*
 * Builds the glow geometry of the listed buildings anew on each call of unpicked_glow_build. One
 * Glow_Look, made from the zoom and the pulse, serves the whole list, so the buildings pulse
 * together. In the flat view a building gets just its footprint ring; in the deep view
 * glow_body_add makes a 3D shell and glow_silhouette_add outlines the faces as they appear on the
 * ground plane. Everything gathers in special_glow, whose arrays are emptied at the start and then
 * appended to.
 */
#include "draw/special_glow.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "draw/overlay.h"
#include "install/install.h"
#include "map/mesh.h"
#include "state/menu_status.h"
#include "planning/special_reach.h"
#include "platform/app.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"

Special_Glow special_glow;

namespace {

constexpr f64 TWO_PI = 6.283185307179586;

u8 byte_of(f32 v) { return (u8)(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// std::clamp lets a NaN through, so it is caught first.
f32 unit_clamp(f32 v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// Twice the signed area, positive for a counter-clockwise ring. The products are taken in f64
// because large coordinates nearly cancel here.
f64 area2_of(std::span<const V2> ring) {
    f64 a = 0;
    for (size_t k = 0; k < ring.size(); ++k) {
        const V2 p = ring[k], q = ring[(k + 1) % ring.size()];
        a += (f64)p.x * q.y - (f64)q.x * p.y;
    }
    return a;
}

// The building's height in metres, 0 when unknown.
f32 height_of(i64 b) {
    const std::vector<Building_Info>& info = install_world.building_info;
    return b >= 0 && b < (i64)info.size() ? (f32)info[(size_t)b].height_dm * 0.1f : 0.0f;
}

void ring_out(std::span<const V2> ring, const Glow_Look& g) {
    glow_ring_outward(&special_glow.mesh, ring, g.core, g.line_alpha, g.halo, g.line_alpha, g.rgb);
}

}  // namespace

f32 unpicked_glow_pulse(f64 seconds) {
    const f32 T = config.unpicked_glow_pulse_seconds;
    // Without a period the glow stands at full strength. With T = 2 it is 0.5 at 0 s, 1 at 0.5 s
    // and 0 at 1.5 s.
    if (!(T > 0)) return 1;
    return (f32)(0.5 + 0.5 * std::sin(TWO_PI * seconds / (f64)T));
}

Glow_Look glow_look(f32 zoom, f32 p) {
    const Config& k = config;
    Glow_Look g;
    // w is metres per pixel, so widths set in pixels hold as the zoom changes: at zoom 2 a halo of
    // 8 pixels is 4 m.
    const f32 w = 1.0f / std::max(zoom, 0.0001f);
    g.halo = std::max(k.unpicked_glow_width_px, 0.0f) * w;
    g.core = std::min(std::max(k.unpicked_glow_core_px, 0.0f) * w, g.halo);
    const f32 a0 = unit_clamp(k.unpicked_glow_alpha_min), a1 = unit_clamp(k.unpicked_glow_alpha_max);
    const f32 b0 = unit_clamp(k.unpicked_glow_body_alpha_min), b1 = unit_clamp(k.unpicked_glow_body_alpha_max);
    g.line_alpha = a0 + (a1 - a0) * p;
    g.body_alpha = b0 + (b1 - b0) * p;
    g.line = g.halo > 0 && g.line_alpha > 0;
    g.body = g.body_alpha > 0;
    // A quarter of a pixel, at least 0.1 m, holds the body clear of the walls and roof it covers.
    g.lift = std::max(0.25f * w, 0.1f);
    for (int c = 0; c < 3; ++c) g.rgb[c] = k.col_unpicked_glow[c];
    g.body_color = (u32)byte_of(g.rgb[0]) | (u32)byte_of(g.rgb[1]) << 8 | (u32)byte_of(g.rgb[2]) << 16 |
                   (u32)byte_of(g.body_alpha) << 24;
    return g;
}

void glow_body_add(i64 b, std::span<const V2> ring, std::span<const V2> tris, f32 height, const Glow_Look& g) {
    Special_Glow& s = special_glow;
    f32 z = height > 0 ? height : config.view3d_unknown_height;
    z = std::min(std::max(z, 0.5f), 1000.0f) + 0.04f * (f32)(b % 8);  // keeps neighbouring roofs apart
    const bool ccw = area2_of(ring) > 0;
    const size_t n = ring.size();
    for (size_t k = 0; k < n; ++k) {
        V2 e0 = ring[(k + n - 1) % n], e1 = ring[k];
        if (!ccw) std::swap(e0, e1);  // the right-hand normal points out of the footprint
        const V2 d = e1 - e0;
        const f32 len = std::sqrt(v2_len2(d));
        // Repeated points make edges without a direction; they are left out before len divides.
        if (!(len >= 0.01f)) continue;
        const V2 out = V2{d.y, -d.x} * (g.lift / len);
        e0 = e0 + out;
        e1 = e1 + out;
        s.body_tris.insert(s.body_tris.end(), {V3{e0.x, e0.y, 0}, V3{e1.x, e1.y, 0}, V3{e1.x, e1.y, z},
                                                V3{e0.x, e0.y, 0}, V3{e1.x, e1.y, z}, V3{e0.x, e0.y, z}});
    }
    for (V2 p : tris) s.body_tris.push_back({p.x, p.y, z + g.lift});
    // resize fills the new entries alone, so the colours of buildings added earlier stay and the
    // two arrays remain equally long.
    s.body_colors.resize(s.body_tris.size(), g.body_color);
}

void glow_silhouette_add(i64, std::span<const V2> ring, std::span<const V2> tris, f32 height, const Camera_View& view,
                         const Glow_Look& g) {
    Special_Glow& s = special_glow;
    const f32 h = std::min(std::max(height > 0 ? height : config.view3d_unknown_height, 0.5f), 1000.0f);
    const size_t n = ring.size();
    // The roof is the footprint shifted point by point with roof_lift, so base, walls and roof all
    // lie in one plane and ring_out can take each as a ring.
    std::vector<V2> roof(n);
    for (size_t k = 0; k < n; ++k) roof[k] = roof_lift(view, ring[k], h);
    ring_out(ring, g);
    ring_out(roof, g);
    for (size_t k = 0; k < n; ++k) {
        const size_t j = (k + n - 1) % n;
        const V2 face[4] = {ring[j], ring[k], roof[k], roof[j]};
        if (!(std::fabs(area2_of(face)) >= 0.0001)) continue;  // seen edge-on
        ring_out(face, g);
        s.silhouette_tris.insert(s.silhouette_tris.end(), {ring[j], ring[k], roof[k], ring[j], roof[k], roof[j]});
    }
    s.silhouette_tris.insert(s.silhouette_tris.end(), tris.begin(), tris.end());
    for (V2 p : tris) s.silhouette_tris.push_back(roof_lift(view, p, h));
}

void unpicked_glow_build() {
    Special_Glow& s = special_glow;
    // Emptied before the early returns, so a hidden glow leaves nothing of the last frame behind.
    s.mesh.positions.clear();
    s.mesh.colors.clear();
    s.mesh.fades.clear();
    s.body_tris.clear();
    s.body_colors.clear();
    s.silhouette_tris.clear();
    if (!game_planning() || ingame_menu_open || dev_state.cinematic || camera_intro.running) return;
    bldg_glow_list();
    const std::vector<i32>& list = special_reach.glow_list;
    if (list.empty()) return;
    const Camera_View view = camera_view_build();
    const Glow_Look g = glow_look(camera.zoom, unpicked_glow_pulse(app_time_s()));
    const Bldg_Table& t = install_world.table;
    for (i32 b : list) {
        if (b < 0 || b >= (i32)t.fp_start.size() || b >= (i32)t.fp_count.size()) continue;
        const i64 start = t.fp_start[(size_t)b], n = t.fp_count[(size_t)b];
        // An area needs three points, and the range must lie inside fp_verts before a span is made
        // over it.
        if (n <= 2 || start < 0 || start + n > (i64)t.fp_verts.size()) continue;
        const std::span<const V2> ring(t.fp_verts.data() + start, (size_t)n);
        if (view.deep) {
            if (!g.line && !g.body) continue;
            s.scratch.clear();
            ear_clip(ring, &s.scratch);
            const f32 h = height_of(b);
            if (g.body) glow_body_add(b, ring, s.scratch, h, g);
            if (g.line) glow_silhouette_add(b, ring, s.scratch, h, view, g);
        } else if (g.line) {
            ring_out(ring, g);
        }
    }
}
