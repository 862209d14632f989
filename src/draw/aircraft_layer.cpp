// Sections: heights and the shadow fade; the layer build (helicopters and
// medevacs, planes, gunship missiles, gunships, transports, cruise missiles,
// lobbed shells, a nuke in its last fall); the two passes; the rotors.
#include "draw/aircraft_layer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "abilities/para_drops.h"
#include "abilities/strikes.h"
#include "config/config.h"
#include "draw/overlay.h"
#include "draw/shelltrail.h"
#include "render/batches.h"
#include "render/machine_art.h"
#include "render/sprites.h"
#include "sim/units.h"
#include "sim/vehicles.h"

Aircraft_Layer aircraft_layer;

namespace {

constexpr f32 TWO_PI = 6.28318530717959f;
constexpr u32 WHITE = 0xFFFFFFFFu;
constexpr int BODY_SLOT = 18, SHADOW_SLOT = 19;
constexpr int BODY_ROW = 1, SHADOW_ROW = 2;

// (cos, sin) of 2 pi k / 1024, built once: the missile heads' fans.
const std::array<V2, 1024>& unit_circle() {
    static const std::array<V2, 1024> table = [] {
        std::array<V2, 1024> t{};
        for (size_t k = 0; k < t.size(); k++) {
            const f64 a = 6.283185307179586 * (f64)k / 1024.0;
            t[k] = {(f32)std::cos(a), (f32)std::sin(a)};
        }
        return t;
    }();
    return table;
}

u32 rgba(u32 c, u32 a) { return (c & 0x00FFFFFFu) | (std::min<u32>(a, 255) << 24); }

// Red, green and blue halved, opaque: a dry helicopter's silhouette.
u32 half_bright(u32 c) {
    u32 out = 0xFF000000u;
    for (int k = 0; k < 3; k++) out |= (((c >> (8 * k)) & 0xFF) / 2) << (8 * k);
    return out;
}

void tri(V2 a, V2 b, V2 c, u32 ca, u32 cb, u32 cc) {
    Aircraft_Layer& l = aircraft_layer;
    l.positions.insert(l.positions.end(), {a, b, c});
    l.colors.insert(l.colors.end(), {ca, cb, cc});
}

struct Pass {
    Camera_View view;
    bool lifted = false;
    f32 heli_h = 0, plane_h = 0;
};

// The gunship missiles' smoke trails and hot heads (lifted pass only).
void missile_trails(const Pass& ps) {
    const Config& k = config;
    const f32 px = 1.0f / std::max(ps.view.zoom, 0.0001f);
    const u32 head_col = pack_color(k.col_ac130_missile);
    const auto& table = unit_circle();
    for (const Bomb_Fall& f : strikes.falls) {
        if (f.variant != Bomb_Variant::AC130) continue;
        const f32 total = std::max(f.fall_total, 0.0001f);
        const f32 p = std::clamp(1 - f.fall_left / total, 0.0f, 1.0f);
        const V2 P = f.release, T = f.target;
        const f32 t0 = std::max(p - 0.7f, 0.0f);
        V2 pts[9];
        f32 half[9];
        u32 col[9];
        for (int j = 0; j <= 8; j++) {
            const f32 s = t0 + (p - t0) * (f32)j / 8;
            pts[j] = art_lift(P + (T - P) * s, (1 - s) * ps.plane_h);
            const f32 age = (p - s) * f.fall_total;
            half[j] = std::max(3 * px, 3 + 8 * age) / 2;
            const f32 a = std::clamp(1 - age / 1.6f, 0.0f, 1.0f) * (0.1f + 0.1f * (f32)j);
            col[j] = rgba(WHITE, (u32)std::lround(a * 255));
        }
        for (int j = 0; j < 8; j++) {
            const V2 d = pts[j + 1] - pts[j];
            const f32 len = std::sqrt(v2_len2(d));
            if (len < 1e-4f) continue;
            const V2 n = V2{-d.y, d.x} * (1.0f / len);
            const V2 a0 = pts[j] + n * half[j], a1 = pts[j] - n * half[j];
            const V2 b0 = pts[j + 1] + n * half[j + 1], b1 = pts[j + 1] - n * half[j + 1];
            tri(a0, a1, b1, col[j], col[j], col[j + 1]);
            tri(a0, b1, b0, col[j], col[j + 1], col[j + 1]);
        }
        const V2 head = art_lift(P + (T - P) * p, (1 - p) * ps.plane_h);
        auto fan = [&](f32 r, u32 c, u32 centre_alpha) {
            for (int i = 0; i < 10; i++) {
                const V2 e0 = table[(size_t)(i * 1024 / 10)], e1 = table[(size_t)(((i + 1) % 10) * 1024 / 10)];
                tri(head, head + e0 * r, head + e1 * r, rgba(c, centre_alpha), rgba(c, 0), rgba(c, 0));
            }
        };
        fan(std::max(8 * px, 12.0f), head_col, 224);
        fan(std::max(3 * px, 4.0f), WHITE, 255);
    }
}

// The gunship missiles' images (lifted pass only).
void missile_images(const Pass& ps, const Sprite& img) {
    const f32 px = 1.0f / std::max(ps.view.zoom, 0.0001f);
    const f32 len = std::max(config.art_ac130_missile_scale * 12, 18 * px);
    const f32 wid = len * (f32)img.height / (f32)std::max<i64>(img.width, 1);
    for (const Bomb_Fall& f : strikes.falls) {
        if (f.variant != Bomb_Variant::AC130) continue;
        const f32 p = std::clamp(1 - f.fall_left / std::max(f.fall_total, 0.0001f), 0.0f, 1.0f);
        const V2 d = f.target - f.release;
        const f32 l = std::sqrt(v2_len2(d));
        const V2 dir = l > 1e-4f ? d * (1.0f / l) : V2{1, 0};
        sprite3d_quad(f.release + d * p, dir, len, wid, WHITE, img, (1 - p) * ps.plane_h, 0);
    }
}

// The side of an image laid along `forward` at `at` that turns its face to
// the camera: square to the nose and to the line of sight.
V3 facing_side(const Camera_View& v, V3 at, V3 forward) {
    const V3 to_eye = v.perspective ? v.eye - at : v.forward * -1.0f;
    return v3_cross(to_eye, forward);
}

// Lobbed shells in flight, nose along the arc (up while climbing, down when
// falling), swelling toward the top of the arc (lifted pass only).
void shells_in_flight(const Pass& ps, const Sprite& img) {
    const Config& k = config;
    const f32 base = std::max(k.art_shell_scale, 0.05f) * 6;
    for (const Mortar_Shell& s : units.mortar_shells) {
        const Shell_Arc arc = shell_arc(s);
        const f32 t = std::clamp((arc.total - s.fuse) / arc.total, 0.0f, 1.0f);
        const V2 d = s.target - s.origin;
        auto at = [&](f32 p) {
            const V2 g = s.origin + d * p;
            return V3{g.x, g.y, shell_arc_height(arc, p)};
        };
        const V3 centre = at(t);
        V3 forward = at(std::min(t + 0.01f, 1.0f)) - at(std::max(t - 0.01f, 0.0f));
        if (!(v3_dot(forward, forward) > 1e-12f)) forward = {1, 0, 0};  // a shell fired at its own feet
        const f32 len = base * (std::sin(t * 3.14159265f) * (k.mortar_apex_scale - 1) + 1);
        sprite3d_oriented_quad(centre, forward, facing_side(ps.view, centre, forward), len, img, WHITE, 0);
    }
}

// A nuke in the last fall_seconds before it lands: the shell image over its
// target, nose down the screen, dropping from fall_height and shrinking to
// its plain size as it nears the ground (lifted pass only).
void nukes_falling(const Pass& ps, const Sprite& img) {
    const Config& k = config;
    const f32 F = k.nuke_fall_seconds;
    if (!(F > 0)) return;
    const f32 px = 1.0f / std::max(ps.view.zoom, 0.0001f);
    const f32 base = std::max(std::max(k.art_shell_scale, 0.05f) * 6, 19 * px);
    for (const Bomber_Run& r : strikes.runs) {
        if (r.variant != Bomb_Variant::Nuke || r.points.empty()) continue;
        // Seconds until it lands: any wait off the map, then the run's own countdown.
        const f32 remaining =
            (f32)std::max<i64>(r.wait_ticks, 0) / 30.0f + (r.points[0].along - r.dist) / std::max(r.speed, 1e-4f);
        if (!(remaining >= 0) || remaining > F) continue;
        const f32 len = base * ((k.mortar_apex_scale - 1) * remaining / F + 1);
        const V2 p = r.points[0].pos;
        // Down the screen and square to the line of sight, so it never shows end on.
        sprite3d_oriented_quad({p.x, p.y, remaining / F * k.nuke_fall_height}, ps.view.up * -1.0f, ps.view.right,
                               len, img, WHITE, 0);
    }
}

void layer_build(const Pass& ps) {
    const Config& k = config;
    Art_Target& t = art_target;
    // 1. Helicopters and medevacs.
    t.height = ps.heli_h;
    const u32 heli = pack_color(k.col_heli);
    for (const Vehicle& h : vehicles.list) {
        if (!h.alive || h.rearm_t > 0) continue;
        if (h.leaving) art_shape_draw(Art_Kind::Heli, h.pos, h.dir, half_bright(heli), 1, h.spin, 0xFF808080u);
        else art_shape_draw(Art_Kind::Heli, h.pos, h.dir, heli, 1, h.spin, WHITE);
    }
    const u32 medevac = pack_color(k.col_medevac);
    for (const Medevac& m : vehicles.medevacs)
        if (m.alive) art_shape_draw(Art_Kind::Heli, m.pos, m.dir, medevac, 1, m.spin, medevac);
    // 2. Strike planes.
    t.height = ps.plane_h;
    const u32 bomber = pack_color(k.col_bomber);
    for (const Bomber_Run& r : strikes.runs) {
        if (r.wait_ticks > 0) continue;
        if (r.variant == Bomb_Variant::Missile || r.variant == Bomb_Variant::Nuke || r.variant == Bomb_Variant::AC130)
            continue;
        art_shape_draw(Art_Kind::Bomber, r.pos, r.dir, bomber, 1, 0, WHITE);
    }
    // 3-4. Gunship missiles in flight.
    const Sprite missile = k.art_missile_sprite.empty() ? Sprite{} : art_sprite_get(k.art_missile_sprite);
    if (ps.lifted) {
        missile_trails(ps);
        if (missile.ok) missile_images(ps, missile);
    }
    // 5. Gunships.
    const u32 ac130 = pack_color(k.col_ac130);
    for (const Bomber_Run& r : strikes.runs)
        if (r.wait_ticks <= 0 && r.variant == Bomb_Variant::AC130)
            art_shape_draw(Art_Kind::AC130, r.pos, r.dir, ac130, 1, 0, ac130);
    // 6. Transport planes.
    for (const Para_Drop& d : para_drops.planes)
        if (d.wait_ticks <= 0) art_shape_draw(Art_Kind::Para_Plane, d.pos, d.dir, bomber, 1, 0, WHITE);
    // 7. Cruise missiles, on the ground plane, never under 48 px long.
    if (missile.ok) {
        t.height = 0;
        const f32 scale =
            std::max(48 / (std::max(k.art_missile_scale, 0.05f) * 12 * std::max(ps.view.zoom, 0.0001f)), 1.0f);
        for (const Bomber_Run& r : strikes.runs)
            if (r.wait_ticks <= 0 && r.variant == Bomb_Variant::Missile)
                art_shape_draw(Art_Kind::Missile, r.pos, r.dir, bomber, scale, 0, WHITE);
    }
    // 8. Shells in flight.
    if (ps.lifted && !k.art_shell_sprite.empty()) {
        const Sprite shell = art_sprite_get(k.art_shell_sprite);
        if (shell.ok) {
            shells_in_flight(ps, shell);
            nukes_falling(ps, shell);
        }
    }
}

// Points the art target at the layer for one pass and builds it; the target
// is put back afterwards for the art pass of the next frame.
void pass_run(const Mat4& mvp, const Pass& ps, bool shadow, u32 shadow_color) {
    Aircraft_Layer& l = aircraft_layer;
    l.positions.clear();
    l.colors.clear();
    const int row = shadow ? SHADOW_ROW : BODY_ROW;
    sprite_rows[row].quads.clear();
    Art_Target& t = art_target;
    const Art_Target saved = t;
    t.view = ps.view;
    t.height = 0;
    t.solid = ps.lifted && ps.view.deep;  // sides hang below a lifted image
    t.sprites3d = false;
    t.shadow = shadow;
    t.shadow_color = shadow_color;
    t.row = row;
    t.fill_pos = &l.positions;
    t.fill_col = &l.colors;
    layer_build(ps);
    t = saved;
    if (!l.positions.empty()) poly_draw(mvp, l.positions, l.colors, shadow ? SHADOW_SLOT : BODY_SLOT, false, false, 0);
    sprite_flush(mvp, row);
}

}  // namespace

f32 aircraft_height(const Camera_View& view, f32 altitude) {
    if (!view.deep || !(altitude > 0)) return 0;
    if (view.perspective) return std::min(altitude, 0.6f * std::max(view.eye.z, 0.0f));
    return altitude;
}

f32 aircraft_shadow_alpha(f32 zoom) {
    const Config& k = config;
    const f32 fade = k.view3d_shadow_fade_zoom, off = k.view3d_shadow_off_zoom;
    f32 z;
    if (fade <= off) z = zoom >= fade ? 1.0f : 0.0f;
    else z = std::clamp((zoom - off) / (fade - off), 0.0f, 1.0f);
    const f32 a = std::min(std::clamp(k.view3d_shadow_strength, 0.0f, 1.0f) * z, 0.6f);
    return std::isfinite(a) ? a : 0.0f;
}

void ac130_layer_draw(const Mat4& mvp, const Camera_View& view) {
    Pass ps;
    ps.view = view;
    ps.lifted = true;
    ps.heli_h = aircraft_height(view, config.view3d_heli_altitude);
    ps.plane_h = aircraft_height(view, config.view3d_plane_altitude);
    pass_run(mvp, ps, false, 0);
}

void ac130_shadow_draw(const Mat4& mvp, const Camera_View& view) {
    Aircraft_Layer& l = aircraft_layer;
    l.positions.clear();
    l.colors.clear();
    if (!view.deep || !config.view3d_shadows) return;
    const f32 a = aircraft_shadow_alpha(view.zoom);
    if (!(a > 0)) return;
    Pass ps;
    ps.view = view;
    pass_run(mvp, ps, true, rgba(0, (u32)std::lround(a * 255)));
}

void rotors_spin(f32 dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    auto turn = [&](f32& spin) {
        spin = std::fmod(spin + 12 * dt, TWO_PI);
        if (!(spin >= 0)) spin = 0;
    };
    for (Vehicle& h : vehicles.list) turn(h.spin);
    for (Medevac& m : vehicles.medevacs) turn(m.spin);
}
