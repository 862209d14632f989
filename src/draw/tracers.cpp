/*
 * Turns rail beams, bullets in flight and muzzle flashes into coloured triangles, flat on the
 * ground or with a height for the deep view. tracers_draw gathers the frame's settings, calls
 * tracers_build and then draws the list that was filled. bullet_vert picks that list, so the flag
 * given to the build must match the draw call chosen afterwards. The build empties both lists
 * first, including the shared fill_batch, whose earlier contents are lost. The helicopter altitude
 * has to be set before the build, which reads it for bullets fired from the air.
 */
#include "draw/tracers.h"

#include <algorithm>
#include <cmath>

#include "abilities/tracers.h"
#include "config/config.h"
#include "core/game_status.h"
#include "draw/overlay.h"
#include "state/player_settings.h"
#include "render/batches.h"

// Set by tracers_draw on each call. At 0, helicopter tracers run along the ground.
f32 tracer_heli_altitude = 0;

void bullet_vert(bool three_d, V2 p, f32 height, u32 color) {
    if (three_d) {
        shot_effects.solid_positions.push_back({p.x, p.y, height});
        shot_effects.solid_colors.push_back(color);
    } else {
        fill_batch.positions.push_back(p);
        fill_batch.colors.push_back(color);
    }
}

namespace {

V2 normal(V2 d) { return {-d.y, d.x}; }

// A colour's red, green and blue with an alpha factor, packed.
u32 rgb_alpha(const f32 c[3], f32 a) {
    const f32 v[4] = {c[0], c[1], c[2], std::clamp(a, 0.0f, 1.0f)};
    return pack_color(v);
}

struct Emit {
    bool three_d;
    void tri(V2 a, f32 ha, u32 ca, V2 b, f32 hb, u32 cb, V2 c, f32 hc, u32 cc) const {
        bullet_vert(three_d, a, ha, ca);
        bullet_vert(three_d, b, hb, cb);
        bullet_vert(three_d, c, hc, cc);
    }
};

// Lays two strips along each beam: a halo three times as wide, fading from the centre line to
// clear edges, and the core on top of it. The core must come second to lie over the halo.
void beams_build(const Emit& em, f32 z, f32 flash_k) {
    const Config& c = config;
    const f32 e = em.three_d ? 0.5f : 0.0f;
    // Takes the wider of the width in metres and the pixel minimum, so beams do not vanish when
    // zoomed out: 2 pixels at zoom 0.5 are 4 m, giving a half width of 2.
    const f32 hw = std::max(c.railgun_beam_width_m, c.railgun_beam_min_px / z) * 0.5f;
    const f32* gc = c.col_railgun_beam;
    const f32* cc = c.col_railgun_beam_core;
    const f32 mid[3] = {(gc[0] + cc[0]) * 0.5f, (gc[1] + cc[1]) * 0.5f, (gc[2] + cc[2]) * 0.5f};
    for (const Rail_Beam& b : shot_effects.beams) {
        f32 f = 1;
        // The beam dims as glow grows: 0.1 of 0.4 seconds leaves 75%. Without a glow or a duration
        // it keeps full strength.
        if (b.glow > 0 && c.railgun_beam_seconds > 0) f = std::max(0.0f, 1 - b.glow / c.railgun_beam_seconds);
        f *= flash_k;
        const V2 P = b.start, H = b.start + b.dir * b.head;
        const V2 v = normal(b.dir) * hw, w = v * 3.0f;
        const f32 ag = gc[3] * f;
        const u32 g_head = rgb_alpha(gc, ag), g_start = rgb_alpha(gc, 0.85f * ag), g_edge = rgb_alpha(gc, 0);
        em.tri(P + w, e, g_edge, P, e, g_start, H + w, e, g_edge);
        em.tri(P, e, g_start, H, e, g_head, H + w, e, g_edge);
        em.tri(P, e, g_start, P - w, e, g_edge, H, e, g_head);
        em.tri(P - w, e, g_edge, H - w, e, g_edge, H, e, g_head);
        const f32 ac = cc[3] * f;
        const u32 c_head = rgb_alpha(cc, ac), c_start = rgb_alpha(mid, ac);
        em.tri(P + v, e, c_start, P - v, e, c_start, H + v, e, c_head);
        em.tri(P - v, e, c_start, H - v, e, c_head, H + v, e, c_head);
    }
}

}  // namespace

void tracers_build(bool three_d, const Tracer_Frame& fr) {
    const Config& c = config;
    overlay_batch_clear(&fill_batch);
    shot_effects.solid_positions.clear();
    shot_effects.solid_colors.clear();
    const Emit em{three_d};
    const f32 z = std::max(fr.zoom, 0.0001f);
    // Beams are built before the early return for hidden bullets, so they show at every zoom.
    if (!shot_effects.beams.empty()) beams_build(em, z, fr.reduce_flashing ? 0.35f : 1.0f);
    // Streak width in pixels from the zoom.
    const f32 base = std::max(c.bullet_width_px, 1.0f);
    f32 width = 0;
    // Hidden up to one zoom, then growing evenly to the base width: with base 2, hide 1 and thin
    // 3, zoom 2 gives 1 pixel. Beyond that the width in metres takes over, between base and the
    // maximum.
    if (z <= c.bullet_hide_zoom) width = 0;
    else if (z < c.bullet_thin_zoom) width = base * (z - c.bullet_hide_zoom) / (c.bullet_thin_zoom - c.bullet_hide_zoom);
    else width = std::max(base, std::min(c.bullet_width_max_px, c.bullet_width_m * z));
    // This also leaves out the muzzle flashes further down, not just the streaks.
    if (width <= 0) return;
    // A streak is drawn at least one pixel wide, so a thinner one is shown by opacity instead: a
    // width of 0.4 gives 40%.
    const f32 k = std::min(width, 1.0f);
    const f32* tc = c.col_tracer;
    const u32 T = rgb_alpha(tc, tc[3] * k);
    const f32 white[3] = {1, 1, 1};
    const u32 W = rgb_alpha(white, k);
    f32 g = 0;
    if (c.bullet_width_max_px > base && c.bullet_glow_alpha > 0)
        g = std::clamp((width - base) / (c.bullet_width_max_px - base), 0.0f, 1.0f) * c.bullet_glow_alpha;
    const u32 g_head = rgb_alpha(tc, g), g_tail = rgb_alpha(tc, 0.4f * g), g_edge = rgb_alpha(tc, 0);
    const f32 min_len = std::max(c.bullet_min_length_px, 1.0f) / z;
    for (const Bullet_Tracer& b : shot_effects.bullets) {
        const V2 B = b.head, O = b.origin;
        const f32 flown = std::sqrt(v2_len2(B - O));
        // The streak grows with game speed but never reaches back past the muzzle: flown 3 with a
        // minimum of 5 gives 3.
        const f32 len = std::min(flown, std::max(min_len, b.streak * (f32)fr.game_speed));
        if (len <= 0) continue;
        const V2 F = B - b.dir * len;
        f32 hb = 0, hf = 0;
        if (three_d) {
            const f32 h = b.heli ? tracer_heli_altitude : b.height;
            const f32 D = std::sqrt(v2_len2(b.target - O));
            if (h > 0 && D > 0.0001f) {
                // Height drops evenly to the ground at the target: fired from 12 m at a target 40
                // m away, the head is at 9 m after 10 m. The tail gets its own height, so the
                // streak slopes.
                hb = h * std::clamp(1 - flown / D, 0.0f, 1.0f);
                hf = h * std::clamp(1 - std::sqrt(v2_len2(F - O)) / D, 0.0f, 1.0f);
            }
        }
        const V2 m = normal(b.dir) * (std::max(width, 1.0f) * 0.5f / z);
        if (g > 0) {
            const V2 gm = m * 3.0f;
            em.tri(F + gm, hf, g_edge, F, hf, g_tail, B + gm, hb, g_edge);
            em.tri(F, hf, g_tail, B, hb, g_head, B + gm, hb, g_edge);
            em.tri(F, hf, g_tail, F - gm, hf, g_edge, B, hb, g_head);
            em.tri(F - gm, hf, g_edge, B - gm, hb, g_edge, B, hb, g_head);
        }
        em.tri(F + m, hf, T, F - m, hf, T, B + m, hb, W);
        em.tri(F - m, hf, T, B - m, hb, W, B + m, hb, W);
    }
    // Muzzle flashes.
    if (shot_effects.flashes.empty() || c.muzzle_flash_seconds <= 0) return;
    // r and u span the plane the flash is drawn in; by default that is the ground.
    V3 r = {1, 0, 0}, u = {0, 1, 0};
    if (three_d && !fr.flat_flashes) {
        const f32 th = std::clamp(fr.tilt, 0.0f, 1.45f);
        if (th >= 0.0005f) {
            const f32 ph = fr.turn;
            // Turns the plane towards the camera: with no turn and a tilt of 1.45, u is about (0,
            // 0.12, 0.99) and the flash stands almost upright.
            r = {std::cos(ph), std::sin(ph), 0};
            u = {-std::sin(ph) * std::cos(th), std::cos(ph) * std::cos(th), std::sin(th)};
        }
    }
    const f32* kc = c.col_muzzle_flash;
    const f32 edge_rgb[3] = {kc[0], 0.85f * kc[1], 0.5f * kc[2]};
    const u32 E = rgb_alpha(edge_rgb, 0);
    const f32 v = k * (fr.reduce_flashing ? 0.35f : 1.0f);
    constexpr f32 PI = 3.14159265f;
    for (const Muzzle_Flash& fl : shot_effects.flashes) {
        f32 R0 = fl.window ? c.muzzle_flash_m : c.muzzle_flash_ground_m;
        // Has to come before the pixel minimum, which would otherwise bring back a kind of flash
        // switched off by a size of 0.
        if (R0 <= 0) continue;
        R0 = std::max(R0, (fl.window ? c.muzzle_flash_min_px : c.muzzle_flash_ground_min_px) / z);
        const f32 q = std::clamp(fl.time_left / c.muzzle_flash_seconds, 0.0f, 1.0f);
        const u32 K = rgb_alpha(kc, v * q * kc[3]);
        // Over its life the flash shrinks only to 70% while its opacity falls to nothing.
        const f32 rho = (0.3f * q + 0.7f) * R0;
        const V2 C2 = fl.point + fl.dir * (rho * 0.5f);
        const V3 C = {C2.x, C2.y, fl.height};
        auto at = [&](f32 a, f32 s) {
            return V3{C.x + (std::sin(a) * u.x + std::cos(a) * r.x) * s, C.y + (std::sin(a) * u.y + std::cos(a) * r.y) * s,
                      C.z + (std::sin(a) * u.z + std::cos(a) * r.z) * s};
        };
        auto put = [&](V3 p, u32 col) { bullet_vert(three_d, {p.x, p.y}, p.z, col); };
        // Eight wedges form a round glow that is clear at its rim; the four spikes after it reach
        // almost twice as far, turned 45 degrees from the flash's angle.
        for (int i = 0; i < 8; ++i) {
            const f32 a = fl.angle + (f32)i * PI / 4;
            put(C, K);
            put(at(a, 0.55f * rho), E);
            put(at(a + PI / 4, 0.55f * rho), E);
        }
        for (int i = 0; i < 4; ++i) {
            const f32 a = fl.angle + PI / 4 + (f32)i * PI / 2;
            const V3 ac = {(std::cos(a) * u.x - std::sin(a) * r.x) * 0.14f * rho,
                           (std::cos(a) * u.y - std::sin(a) * r.y) * 0.14f * rho,
                           (std::cos(a) * u.z - std::sin(a) * r.z) * 0.14f * rho};
            put({C.x + ac.x, C.y + ac.y, C.z + ac.z}, K);
            put({C.x - ac.x, C.y - ac.y, C.z - ac.z}, K);
            put(at(a, rho), E);
        }
    }
}

void tracers_draw(const Mat4& mvp, const Camera_View& view) {
    const bool deep = view.deep;
    f32 heli = 0;
    if (deep && config.view3d_heli_altitude > 0) {
        heli = config.view3d_heli_altitude;
        // Keeps the tracers' start below the eye in perspective: an eye at 50 m limits it to 30 m.
        if (view.perspective) heli = std::min(heli, 0.6f * std::max(view.eye.z, 0.0f));
    }
    tracer_heli_altitude = heli;
    Tracer_Frame f;
    f.zoom = camera.zoom;
    f.tilt = std::min(view.tilt, max_tilt());
    f.turn = view.turn;
    f.game_speed = game_status.game_speed;
    f.reduce_flashing = player_settings.reduce_flashing;
    f.flat_flashes = game_status.app_mode == App_Mode::Menu || game_status.app_mode == App_Mode::Editor;
    tracers_build(deep, f);
    if (deep) {
        solid3d_draw(mvp, shot_effects.solid_positions, shot_effects.solid_colors, Fx3d_Slot::Bullet);
    } else {
        poly_draw(mvp, fill_batch.positions, fill_batch.colors, 11, false, false, 0);
    }
}
