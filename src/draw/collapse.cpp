/*
 * Turns changes in the destroyed flags into short-lived animation records and dust puffs, and
 * turns those into triangles for the frame. All of it lives in collapse_state: records spawn puffs
 * into one shared list, and a puff outlives its record. A record's shape is a pure function of its
 * age through timing, so advancing only moves ages and puffs, and building only reads them. The
 * building step empties and refills the vertex arrays that the draw passes then submit, so it has
 * to run before them. Random numbers come from a private generator in the same state.
 */
#include "draw/collapse.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "abilities/topple.h"
#include "draw/scenario_veil.h"
#include "config/config.h"
#include "state/dev_state.h"
#include "draw/bldg_view.h"
#include "draw/playarea_veil.h"
#include "install/install.h"
#include "map/mesh.h"
#include "render/gfx_objects.h"
#include "state/camera_view.h"
#include "world/buildings.h"

Collapse_State collapse_state;

namespace {

constexpr f32 TAU = 6.2831853f;

f32 clamp01(f32 v) { return std::clamp(v, 0.0f, 1.0f); }
// Positive when b points counter-clockwise of a; the winding tests below all rest on this sign.
f32 cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
f32 len(V2 v) { return std::sqrt(v2_len2(v)); }
V2 perp(V2 v) { return {-v.y, v.x}; }
V2 normalise(V2 v) {
    const f32 l = len(v);
    return l > 0 ? V2{v.x / l, v.y / l} : V2{0, 0};
}

// One xorshift step of the drawing-only random state: a value in [0, 1).
f32 draw_u() {
    // Zero is a fixed point of xorshift and would repeat for ever, so it is swapped for a nonzero
    // seed.
    u32 x = collapse_state.rng ? collapse_state.rng : 0x9E3779B9u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    collapse_state.rng = x ? x : 0x9E3779B9u;
    // Dropping 8 bits leaves 24, which a float holds exactly, so the largest result is 1 - 2^-24
    // and never rounds up to 1.
    return (f32)(x >> 8) * (1.0f / 16777216.0f);
}

struct Timing {
    f32 start = 0;  // seconds until the sink begins
    f32 sink = 0;   // seconds the sink lasts
    f32 q = 0;      // sink progress 0..1
};

// Derives the phase of a collapse from its age alone. Before start, q is 0 and the building stands
// at full height; from start + sink on, q stays 1.
Timing timing(const Collapse_Anim& a) {
    const Config& c = config;
    Timing t;
    // Blends the two sink times by height: up to 20 m uses the normal one, from 100 m the tall
    // one, and 60 m gives the midpoint. The floor of 0.05 s keeps the division for q finite.
    const f32 w = clamp01((a.height - 20) / 80);
    t.sink = std::max(c.collapse_sink_seconds * (1 - w) + c.collapse_sink_seconds_tall * w, 0.05f);
    t.start = a.toppled ? a.fall_time : std::max(c.collapse_shake_seconds, 0.0f);
    t.q = clamp01((a.age - t.start) / t.sink);
    return t;
}

// The footprint ring counter-clockwise, into out.
void ring_ccw(std::span<const V2> ring, std::vector<V2>* out) {
    out->assign(ring.begin(), ring.end());
    f32 area2 = 0;
    // The shoelace sum gives twice the signed area, negative for a clockwise ring. Callers need
    // the counter-clockwise order because they take {e.y, -e.x} of an edge as its outward normal.
    for (size_t i = 0; i < ring.size(); ++i) area2 += cross(ring[i], ring[(i + 1) % ring.size()]);
    if (area2 < 0) std::reverse(out->begin(), out->end());
}

f32 ring_length(std::span<const V2> ring) {
    f32 l = 0;
    for (size_t i = 0; i < ring.size(); ++i) l += len(ring[(i + 1) % ring.size()] - ring[i]);
    return l;
}

// The building's drawing colour as the tint pass last left it.
u32 building_colour(i64 i) {
    const std::vector<u32>& t = bldg_view_tints;
    u32 c = 0;
    // The tints are used only when they match the building table in length. An entry with a zero
    // alpha byte, or no entry, falls back to the configured building colour.
    if (t.size() == buildings.colors.size() && (size_t)i < t.size()) c = t[(size_t)i];
    return c < 0x01000000u ? rgba8_pack(config.col_building) : c;
}

// Centre of the building's box, from the installed table when it has the index, otherwise from the
// ring, which must then not be empty.
V2 building_centre(i64 i, std::span<const V2> ring) {
    const Bldg_Table& t = install_world.table;
    if ((size_t)i < t.box_min.size() && (size_t)i < t.box_max.size())
        return (t.box_min[(size_t)i] + t.box_max[(size_t)i]) * 0.5f;
    V2 lo = ring[0], hi = ring[0];
    for (V2 p : ring) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    return (lo + hi) * 0.5f;
}

void building_box(i64 i, std::span<const V2> ring, V2* lo, V2* hi) {
    const Bldg_Table& t = install_world.table;
    if ((size_t)i < t.box_min.size() && (size_t)i < t.box_max.size()) {
        *lo = t.box_min[(size_t)i];
        *hi = t.box_max[(size_t)i];
        return;
    }
    *lo = *hi = ring[0];
    for (V2 p : ring) *lo = {std::min(lo->x, p.x), std::min(lo->y, p.y)}, *hi = {std::max(hi->x, p.x), std::max(hi->y, p.y)};
}

// Switches a record to the toppling path. The outline becomes that of the fallen strip: a half
// width of 5 m and a length of 40 m give 2 * (10 + 40) = 100 m, and the dust quota is worked out
// again from it.
void apply_topple(Collapse_Anim* a, V2 hinge, V2 dir, f32 fall_time, f32 length, f32 half_width) {
    a->toppled = true;
    a->hinge = hinge;
    a->fall_dir = dir;
    a->fall_time = std::max(fall_time, 0.05f);
    a->fall_length = length;
    a->half_width = half_width;
    a->perimeter = 2 * (2 * half_width + length);
    a->puffs = collapse_puff_quota(a->perimeter);
}

// Sends up one puff. The branches choose a ground point p, an outward direction n and a speed
// range g to g + cs; the common tail adds size, life and spin. The footprint must have at least
// one point, as the outline branch reads r[0].
void collapse_puff(const Collapse_Anim& a) {
    const Config& c = config;
    const std::span<const V2> ring = bldg_footprint_ring(&buildings, a.building);
    // Puff size blends with height: the small radius up to 10 m, the tall one from 100 m, and
    // halfway at 55 m.
    const f32 E = clamp01((a.height - 10) / 90);
    const f32 R = std::max(c.collapse_smoke_radius * (1 - E) + c.collapse_smoke_radius_tall * E, 0.1f);
    V2 p{}, n{};
    f32 g = 0.5f, cs = 0.6f;
    if (a.toppled) {
        const f32 s = 2 * draw_u() - 1;
        // The sign of s picks the side of the strip. Flipping the direction for a negative s makes
        // perp(d) point out to that same side, and k then slants the puff forward along the fall.
        const V2 d = s < 0 ? a.fall_dir * -1.0f : a.fall_dir;
        const f32 t = draw_u();
        const f32 k = 0.6f * draw_u();
        p = a.hinge + a.fall_dir * (t * a.fall_length) + perp(a.fall_dir) * (s * a.half_width);
        n = normalise(perp(d) + a.fall_dir * k);
    } else if (a.roof.size() >= 3 && draw_u() < 0.25f) {
        // A quarter of the puffs rise from inside the footprint, chosen by area.
        const size_t tris = a.roof.size() / 3;
        auto area = [&](size_t k) {
            return 0.5f * cross(a.roof[3 * k + 1] - a.roof[3 * k], a.roof[3 * k + 2] - a.roof[3 * k]);
        };
        f32 total = 0;
        for (size_t k = 0; k < tris; ++k) total += area(k);
        f32 P = draw_u() * total;
        // Walks the triangles until the random share of the total area is used up. Stopping at the
        // last one keeps k in range if rounding leaves a little of P over.
        size_t k = 0;
        while (k + 1 < tris && P > area(k)) P -= area(k), ++k;
        f32 u1 = draw_u(), u2 = draw_u();
        // Folds the far half of the unit square back into the triangle, which keeps the spread
        // even: (0.8, 0.7) becomes (0.2, 0.3).
        if (u1 + u2 > 1) u1 = 1 - u1, u2 = 1 - u2;
        const V2 A = a.roof[3 * k], B = a.roof[3 * k + 1], C = a.roof[3 * k + 2];
        p = A + (B - A) * u1 + (C - A) * u2;
        const V2 off = p - building_centre(a.building, ring);
        if (len(off) > 0.001f) {
            n = normalise(off);
        } else {
            // At the very centre there is no outward direction, so a random one is used.
            const f32 phi = TAU * draw_u();
            n = {std::cos(phi), std::sin(phi)};
        }
        g = 0.2f, cs = 0.4f;
    } else {
        std::vector<V2> r;
        ring_ccw(ring, &r);
        // Picks a random distance along the outline and walks the edges to it, so long walls send
        // more dust than short ones.
        f32 d = draw_u() * a.perimeter;
        p = r[0];
        bool found = false;
        V2 e{}, s0{};
        f32 el = 0;
        for (size_t i = 0; i < r.size(); ++i) {
            const V2 ed = r[(i + 1) % r.size()] - r[i];
            const f32 l = len(ed);
            if (l < 0.0001f) continue;
            e = ed, s0 = r[i], el = l, found = true;
            // The last edge takes whatever distance is left, since the summed lengths may fall
            // short of the perimeter by rounding; the clamp below then holds the point on the
            // edge.
            if (l >= d || i + 1 == r.size()) break;
            d -= l;
        }
        if (found) {
            p = s0 + e * clamp01(d / el);
            n = V2{e.y, -e.x} * (1 / el);
            // Starts up to 0.3 radii outside the wall, so that puffs from one wall do not all
            // begin on a single line.
            p = p + n * (draw_u() * 0.3f * R);
        }
    }
    const Timing tm = timing(a);
    // Height still standing; a fallen building lies on its side, so the strip's width takes the
    // place of its height.
    const f32 Hr = (1 - tm.q * tm.q) * (a.toppled ? 2 * a.half_width : a.height);
    Collapse_Puff f;
    const f32 V = (g + cs * draw_u()) * R;
    const f32 w = 0.6f * draw_u() - 0.3f;
    const V2 v = (n + perp(n) * w) * V;
    f.vel.x = v.x, f.vel.y = v.y;
    // Puffs start in the lowest 15 percent of what stands, at most 6 m up: 20 m left gives up to 3
    // m.
    f.pos.z = draw_u() * std::min(0.15f * Hr, 6.0f);
    f.pos.x = p.x, f.pos.y = p.y;
    // Taller buildings throw dust up faster: with a height of 40 m and R = 4 the range is 3 to 8
    // m/s.
    f.vel.z = (0.15f * a.height + R) * (0.3f + 0.5f * draw_u());
    f.size0 = R * (0.7f + 0.2f * draw_u());
    f.size1 = R * (0.9f + 0.4f * draw_u());
    f.life = std::max(c.collapse_smoke_seconds, 0.05f) * (0.7f + 0.6f * draw_u());
    f.alpha_k = 0.6f + 0.4f * draw_u();
    f.bright_k = 0.82f + 0.26f * draw_u();
    f.angle = TAU * draw_u();
    f.spin = 1.2f * draw_u() - 0.6f;
    // Copied, because the record can be gone while the puff still drifts.
    f.fade = a.fade;
    collapse_state.puffs.push_back(f);
}

// ---- the build ----

struct Frame {
    bool deep = false;
    Rect view{};            // the view's ground box
    f32 zoom = 1;
    V2 s{};                 // shadow offset per metre of height
    f32 sun_sin = 0, sun_cos = 0;
    bool shadows = false;
    f32 shadow_alpha = 0;
    bool fade_on = true;    // the out-of-bounds fade applies
    const f32* background = nullptr;
};

// Shades each colour channel, then moves it towards the background by f: 0 leaves the shaded
// colour, 1 gives the background. The result is opaque whatever alpha c had.
u32 faded(u32 c, f32 shade, f32 f, const f32* bg) {
    u32 out = 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
        const f32 v = (f32)((c >> (8 * k)) & 0xFF) / 255.0f * shade;
        const f32 m = clamp01(v + (bg[k] - v) * f);
        out |= (u32)(m * 255.0f + 0.5f) << (8 * k);
    }
    return out;
}

// Maps the dot product of the wall's normal and the sun direction from -1..1 onto dark..lit. A
// normal shorter than 1 lands nearer the middle shade.
f32 wall_shade(const Frame& fr, V2 n) {
    const Config& c = config;
    return c.view3d_wall_shade_dark +
           (c.view3d_wall_shade_lit - c.view3d_wall_shade_dark) * (0.5f + 0.5f * (n.x * fr.sun_sin + n.y * fr.sun_cos));
}

bool box_meets(V2 lo, V2 hi, f32 grow, const Rect& v) {
    return !(hi.x + grow < v.min.x || lo.x - grow > v.max.x || hi.y + grow < v.min.y || lo.y - grow > v.max.y);
}

// One triangle whose corners carry a height: three vertices of one colour to
// the solid batch in the 3D view; in the flat view only a counter-clockwise
// one, to the flat batch with the alpha given.
void tri(const Frame& fr, V3 a, V3 b, V3 c, u32 colour, f32 alpha) {
    Collapse_State& s = collapse_state;
    if (fr.deep) {
        s.solid_pos.insert(s.solid_pos.end(), {a, b, c});
        s.solid_col.insert(s.solid_col.end(), 3, colour);
        return;
    }
    const V2 A{a.x, a.y}, B{b.x, b.y}, C{c.x, c.y};
    // The flat batch carries no heights, so faces turned away from above or seen edge-on are
    // dropped here.
    if (cross(B - A, C - A) <= 0) return;
    const u32 col = (colour & 0x00FFFFFFu) | ((u32)(clamp01(alpha) * 255.0f) << 24);
    s.flat_pos.insert(s.flat_pos.end(), {A, B, C});
    s.flat_col.insert(s.flat_col.end(), 3, col);
}

void shadow_tri(V2 a, V2 b, V2 c, u32 col) {
    Collapse_State& s = collapse_state;
    s.shadow_pos.insert(s.shadow_pos.end(), {V3{a.x, a.y, 0}, V3{b.x, b.y, 0}, V3{c.x, c.y, 0}});
    s.shadow_col.insert(s.shadow_col.end(), 3, col);
}

// Appends the body and shadow of a building that sinks in place. Its foot moves by the shake alone
// and its roof by shake and lean; r is scratch space shared between records to save allocations.
void build_standing(const Frame& fr, const Collapse_Anim& a, f32 f, std::vector<V2>& r) {
    const Config& c = config;
    const std::span<const V2> ring = bldg_footprint_ring(&buildings, a.building);
    if (ring.size() < 3) return;
    const Timing tm = timing(a);
    // The square makes the sink start gently and speed up: a 40 m building still has 30 m at q =
    // 0.5 but only 7.6 m at q = 0.9.
    const f32 H = a.height * (1 - tm.q * tm.q);
    if (H <= 0.05f) return;
    V2 lo, hi;
    building_box(a.building, ring, &lo, &hi);
    // The box is grown by the shadow's reach plus room for lean and shake, so a building just
    // outside the view still casts its shadow into it.
    if (!box_meets(lo, hi, (len(fr.s) + 3) * H + 10, fr.view)) return;
    const V2 o = collapse_shake(a, fr.zoom);
    const f32 lean = std::clamp(c.collapse_lean_degrees, 0.0f, 30.0f) * DEG * tm.q;
    // Sideways offset of the roof. The lean angle grows with q while H shrinks, so the tilt shows
    // in mid-sink and vanishes at the ground.
    const V2 t = a.lean_dir * (std::tan(lean) * H) + o;
    ring_ccw(ring, &r);
    const u32 roof_col = faded(a.colour, 1, f, fr.background);
    if (fr.deep) {
        for (size_t i = 0; i < r.size(); ++i) {
            const V2 A = r[i], B = r[(i + 1) % r.size()], e = B - A;
            const f32 l = len(e);
            if (l < 0.01f) continue;
            const u32 col = faded(a.colour, wall_shade(fr, V2{e.y, -e.x} * (1 / l)), f, fr.background);
            const V3 a0{A.x + o.x, A.y + o.y, 0}, b0{B.x + o.x, B.y + o.y, 0};
            const V3 b1{B.x + t.x, B.y + t.y, H}, a1{A.x + t.x, A.y + t.y, H};
            tri(fr, a0, b0, b1, col, 1);
            tri(fr, a0, b1, a1, col, 1);
        }
        for (size_t k = 0; k + 2 < a.roof.size(); k += 3) {
            auto at = [&](V2 p) { return V3{p.x + t.x, p.y + t.y, H}; };
            tri(fr, at(a.roof[k]), at(a.roof[k + 1]), at(a.roof[k + 2]), roof_col, 1);
        }
    } else {
        // From straight above sinking cannot be seen, so the flat view fades the footprint by the
        // same curve as the height.
        const f32 alpha = clamp01((1 - tm.q * tm.q) * (f32)(a.colour >> 24) / 255.0f);
        for (size_t k = 0; k + 2 < a.roof.size(); k += 3) {
            auto at = [&](V2 p) { return V3{p.x + o.x, p.y + o.y, 0}; };
            tri(fr, at(a.roof[k]), at(a.roof[k + 1]), at(a.roof[k + 2]), roof_col, alpha);
        }
    }
    if (fr.shadows) {
        const u32 sc = (u32)(clamp01((1 - f) * fr.shadow_alpha) * 255.0f) << 24;
        // Where the roof's shadow lands relative to the footprint: the sun offset for height H
        // plus the roof's own displacement.
        const V2 cv = fr.s * H + t;
        for (size_t i = 0; i < r.size(); ++i) {
            const V2 A = r[i], B = r[(i + 1) % r.size()];
            // Keeps the walls whose outward normal has a positive part along the shadow offset.
            // Each sweeps a quad from its foot to the roof's shadow.
            if ((B.y - A.y) * fr.s.x - (B.x - A.x) * fr.s.y <= 0) continue;
            shadow_tri(A + o, B + o, B + cv, sc);
            shadow_tri(A + o, B + cv, A + cv, sc);
        }
        for (size_t k = 0; k + 2 < a.roof.size(); k += 3) shadow_tri(a.roof[k] + cv, a.roof[k + 1] + cv, a.roof[k + 2] + cv, sc);
    }
}

// Appends a building rotating about its hinge line and, once landed, sinking. Unlike the standing
// case it sends the same triangles to both views and lets tri drop the hidden ones in the flat
// view.
void collapse_build_topple(const Frame& fr, const Collapse_Anim& a, f32 f, std::vector<V2>& r) {
    const Config& c = config;
    Collapse_State& st = collapse_state;
    const std::span<const V2> ring = bldg_footprint_ring(&buildings, a.building);
    if (ring.size() < 3) return;
    const Timing tm = timing(a);
    const f32 fall = clamp01(a.age / a.fall_time);
    // The angle grows with the square of time, as a fall gathers speed: half the fall time gives
    // 22.5 degrees, the whole of it 90.
    const f32 th = fall * fall * 0.5f * 3.14159265f;
    const f32 e = clamp01((a.age - a.fall_time) / tm.sink);
    // K stays 1 until the landing, then squashes the heights to nothing as the sink proceeds.
    const f32 K = 1 - e * e;
    if (std::max(a.height, 2 * a.half_width) * K <= 0.05f) return;
    V2 lo, hi;
    building_box(a.building, ring, &lo, &hi);
    if (!box_meets(lo, hi, (len(fr.s) + 1) * (a.fall_length + a.height) + 10, fr.view)) return;
    const f32 ct = std::cos(th), sn = std::sin(th);
    const V2 d = a.fall_dir;
    // Rotates a footprint point raised to z0 about the hinge, where l is its distance from the
    // hinge along the fall. A roof corner 40 m up and 10 m behind the hinge (l = -10) ends 40 m
    // ahead and 10 m high. Heights below ground are clamped to 0.
    auto at = [&](V2 p, f32 z0) {
        const f32 l = v2_dot(p - a.hinge, d);
        const V2 q = p - d * l + d * (l * ct + z0 * sn);
        return V3{q.x, q.y, std::max((z0 * ct - l * sn) * K, 0.0f)};
    };
    const f32 alpha = (f32)(a.colour >> 24) / 255.0f * K;
    // Marks where this record's triangles begin, so the shadow pass below projects these and not
    // those of earlier records.
    const size_t first = st.solid_pos.size();
    ring_ccw(ring, &r);
    for (size_t i = 0; i < r.size(); ++i) {
        const V2 A = r[i], B = r[(i + 1) % r.size()], ed = B - A;
        const f32 l = len(ed);
        if (l < 0.01f) continue;
        V2 n = V2{ed.y, -ed.x} * (1 / l);
        const f32 along = v2_dot(n, d);
        // Tipping shortens the normal's horizontal part along the fall by the cosine. A wall
        // facing the fall has none left at 90 degrees and takes the middle shade.
        n = n - d * (along * (1 - ct));
        const u32 col = faded(a.colour, wall_shade(fr, n), f, fr.background);
        tri(fr, at(A, 0), at(B, 0), at(B, a.height), col, alpha);
        tri(fr, at(A, 0), at(B, a.height), at(A, a.height), col, alpha);
    }
    const u32 roof_col = faded(a.colour, 1, f, fr.background);
    const u32 under_col = faded(a.colour, c.view3d_wall_shade_dark, f, fr.background);
    for (size_t k = 0; k + 2 < a.roof.size(); k += 3)
        tri(fr, at(a.roof[k], a.height), at(a.roof[k + 1], a.height), at(a.roof[k + 2], a.height), roof_col, alpha);
    // The underside shows as it tips: wound the other way, to face out of the foot.
    for (size_t k = 0; k + 2 < a.roof.size(); k += 3)
        tri(fr, at(a.roof[k], 0), at(a.roof[k + 2], 0), at(a.roof[k + 1], 0), under_col, alpha);
    if (fr.deep && fr.shadows) {
        const u32 sc = (u32)(clamp01((1 - f) * fr.shadow_alpha) * 255.0f) << 24;
        for (size_t i = first; i < st.solid_pos.size(); ++i) {
            const V3 p = st.solid_pos[i];
            // Slides each vertex along the shadow offset by its own height, which flattens the
            // whole body onto the ground. Flat view bodies are not in solid_pos, so they cast none
            // here.
            st.shadow_pos.push_back({p.x + p.z * fr.s.x, p.y + p.z * fr.s.y, 0});
            st.shadow_col.push_back(sc);
        }
    }
}

// Turns the live puffs into triangles, as sprite quads when the dust sprite is available and as
// shaded discs otherwise. The choice is stored in the state, because the draw pass must read the
// matching arrays.
void collapse_build_dust(const Frame& fr, const Camera_View& view) {
    const Config& c = config;
    Collapse_State& s = collapse_state;
    s.dust_sprite = art_sprite_get(c.art_smoke_sprite);
    s.sprite = s.dust_sprite.ok;
    const f32* sm = c.col_collapse_smoke;
    const V3 R = view.right, U = view.up;
    for (const Collapse_Puff& p : s.puffs) {
        const f32 a = clamp01(p.age / std::max(p.life, 0.001f));
        const f32 d = clamp01((a - 0.35f) / 0.65f);
        // Fades in over the first 8 percent of the life and, from 35 percent on, out along a
        // smoothstep. At a = 0.675, d is 0.5 and half the opacity is left.
        f32 alpha = (1 - d * d * (3 - 2 * d)) * clamp01(a / 0.08f) * p.alpha_k * sm[3];
        if (fr.fade_on) alpha *= 1 - p.fade;
        // Below about one step of 255 the puff could not be seen, so its vertices are saved.
        if (alpha < 0.004f) continue;
        const f32 z = fr.deep ? p.pos.z : 0;
        // Growth is quick at first and then slows: halfway through its life a puff has made three
        // quarters of it.
        const f32 r = p.size0 + (p.size1 - p.size0) * (1 - (1 - a) * (1 - a));
        const f32 m = 3 * z + r;
        if (p.pos.x < fr.view.min.x - m || p.pos.x > fr.view.max.x + m || p.pos.y < fr.view.min.y - m ||
            p.pos.y > fr.view.max.y + m)
            continue;
        const f32 k = (0.8f + 0.2f * a) * p.bright_k;
        const f32 rgb[4] = {sm[0] * k, sm[1] * k, sm[2] * k, alpha};
        const u32 col = rgba8_pack(rgb);
        const V3 C{p.pos.x, p.pos.y, z};
        // Keeps the four dust arrays in step, one entry each per vertex. The sprite path bypasses
        // this and leaves dust_flat empty.
        auto put = [&](V3 q, V2 uv, u32 cl) {
            s.dust_pos.push_back(q);
            s.dust_flat.push_back({q.x, q.y});
            s.dust_uv.push_back(uv);
            s.dust_col.push_back(cl);
        };
        if (s.sprite) {
            facing_quad(&s.dust_pos, &s.dust_uv, &s.dust_col, C, 1.25f * r, p.angle, R, U, col);
        } else {
            // A soft disc: full at the centre, fading to nothing at the rim.
            const i64 N = std::clamp((i64)(fr.zoom * r / 3), (i64)8, (i64)14);
            // The segment count follows the radius on screen: 30 pixels give 10, with limits of 8
            // and 14. The middle ring at 0.45 r keeps 80 percent of the opacity, so most of the
            // fading happens near the rim.
            const u32 inner = (col & 0x00FFFFFFu) | ((u32)(clamp01(alpha * 0.8f) * 255.0f + 0.5f) << 24);
            const u32 outer = col & 0x00FFFFFFu;
            auto ring_at = [&](i64 j, f32 rad) {
                // The modulo sends the last segment back to exactly the first point, which closes
                // the disc without a seam.
                const f32 ph = TAU * (f32)(j % N) / (f32)N;
                const f32 cp = std::cos(ph) * rad, sp = std::sin(ph) * rad;
                return V3{C.x + cp * R.x + sp * U.x, C.y + cp * R.y + sp * U.y, C.z + cp * R.z + sp * U.z};
            };
            for (i64 j = 0; j < N; ++j) {
                const V3 i0 = ring_at(j, 0.45f * r), i1 = ring_at(j + 1, 0.45f * r);
                const V3 o0 = ring_at(j, r), o1 = ring_at(j + 1, r);
                put(C, {}, col), put(i0, {}, inner), put(i1, {}, inner);
                put(i0, {}, inner), put(o0, {}, outer), put(o1, {}, outer);
                put(i0, {}, inner), put(o1, {}, outer), put(i1, {}, inner);
            }
        }
    }
}

}  // namespace

void facing_quad(std::vector<V3>* pos, std::vector<V2>* uv, std::vector<u32>* col, V3 c, f32 half, f32 angle,
                 V3 R, V3 U, u32 colour) {
    // A and B are the view's right and up vectors turned by angle and scaled by half, so R and U
    // need unit length for half to be in metres.
    const f32 ca = std::cos(angle), sa = std::sin(angle);
    const V3 A{half * (ca * R.x + sa * U.x), half * (ca * R.y + sa * U.y), half * (ca * R.z + sa * U.z)};
    const V3 B{half * (ca * U.x - sa * R.x), half * (ca * U.y - sa * R.y), half * (ca * U.z - sa * R.z)};
    auto at = [&](f32 a, f32 b) { return V3{c.x + a * A.x + b * B.x, c.y + a * A.y + b * B.y, c.z + a * A.z + b * B.z}; };
    const V3 q00 = at(-1, -1), q10 = at(1, -1), q11 = at(1, 1), q01 = at(-1, 1);
    pos->insert(pos->end(), {q00, q10, q11, q00, q11, q01});
    // The texture's v runs downwards, so the lower corners get 1 and the upper ones 0, in the
    // vertex order above.
    uv->insert(uv->end(), {V2{0, 1}, V2{1, 1}, V2{1, 0}, V2{0, 1}, V2{1, 0}, V2{0, 0}});
    col->insert(col->end(), 6, colour);
}

// The comparison with 1e9 comes before the cast, because converting a float too large for the
// integer type is undefined. With a spacing of 5, an outline of 100 m gives 20 puffs.
i64 collapse_puff_quota(f32 perimeter) {
    const f32 n = perimeter / std::max(config.collapse_smoke_spacing, 0.5f);
    return std::clamp(n < 1e9f ? (i64)n : (i64)1e9, (i64)4, (i64)60);
}

// Builds the complete record before adding it, so later steps need no further set-up. The colour
// and fade are captured now and do not follow later changes to the building.
void collapse_start(i64 i) {
    const std::span<const V2> ring = bldg_footprint_ring(&buildings, i);
    if (i < 0 || ring.size() < 3) return;
    Collapse_Anim a;
    a.building = i;
    // Adds 0 to 0.28 m by index, so that neighbours of equal height rarely share one roof plane;
    // index 13 gets 5 * 0.04 = 0.2 m.
    a.height = bldg_height(i) + (f32)(i % 8) * 0.04f;
    const Bldg_Table& t = install_world.table;
    const f32 area = (size_t)i < t.area.size() ? t.area[(size_t)i] : 0.0f;
    a.size = std::sqrt(std::max(area, 0.0f));
    a.colour = building_colour(i);
    // A fade is looked up only when a play area outline exists and the building is not marked as
    // in play; an index past the flags counts as outside.
    if (install_world.ring.size() >= 3 && !((size_t)i < t.in_play.size() && t.in_play[(size_t)i])) {
        Play_Fade f;
        if (playarea_fade_record(&f)) a.fade = clamp01(playarea_fade_at(f, building_centre(i, ring)));
    }
    // Two frequencies for x, then two for y, each drawn at random from its own band, so buildings
    // falling together do not shake in unison.
    const f32 base[4] = {9, 15, 10, 16}, spread[4] = {3, 4, 3, 5};
    for (int k = 0; k < 4; ++k) a.shake_freq[k] = base[k] + draw_u() * spread[k];
    for (int k = 0; k < 4; ++k) a.shake_phase[k] = draw_u() * TAU;
    const f32 lean = draw_u() * TAU;
    a.lean_dir = {std::cos(lean), std::sin(lean)};
    // Set before the fall list is searched, because apply_topple replaces both values with those
    // of the strip.
    a.perimeter = ring_length(ring);
    a.puffs = collapse_puff_quota(a.perimeter);
    // A building already in its fall tips over instead of sinking in place,
    // landing when the simulation has it land.
    for (const Topple_Fall& f : topple_state.falls)
        if (f.bldg == i) {
            apply_topple(&a, f.hinge, f.fall_dir, f.time_left, f.fall_length, f.half_width);
            break;
        }
    ear_clip(ring, &a.roof);
    // Swapping two corners makes every triangle counter-clockwise. The flat view would drop the
    // others, and the area-weighted choice in collapse_puff needs positive areas.
    for (size_t k = 0; k + 2 < a.roof.size(); k += 3)
        if (cross(a.roof[k + 1] - a.roof[k], a.roof[k + 2] - a.roof[k]) < 0) std::swap(a.roof[k + 1], a.roof[k + 2]);
    collapse_state.anims.push_back(std::move(a));
}

// Erases in place to keep the insertion order. Puffs already sent up are left to finish their
// lives.
void collapse_stop(i64 i) {
    std::vector<Collapse_Anim>& l = collapse_state.anims;
    for (size_t k = 0; k < l.size(); ++k)
        if (l[k].building == i) {
            l.erase(l.begin() + (std::ptrdiff_t)k);
            return;
        }
}

void collapse_topple_start(i64 i, V2 hinge, V2 fall_dir, f32 fall_time, f32 fall_length, f32 half_width) {
    for (Collapse_Anim& a : collapse_state.anims)
        if (a.building == i && !a.toppled) {
            apply_topple(&a, hinge, fall_dir, fall_time, fall_length, half_width);
            // The fall time counts from now, and the new quota belongs to the strip, so both
            // counters start again.
            a.age = 0;
            a.puffs_sent = 0;
            return;
        }
}

// Compares the destroyed flags with the copy in seen and starts or stops records where they
// differ.
void collapse_sync() {
    Collapse_State& s = collapse_state;
    const Buildings& b = buildings;
    const size_t n = b.destroyed.size();
    // On the first call, or after the table changes size, the flags are adopted as they are:
    // buildings already down get no animation.
    if (!s.synced || s.seen.size() != n) {
        s.seen = b.destroyed;
        s.synced = true;
        return;
    }
    // A full recolour means any flag may have changed, so all are compared, in both directions.
    // Restored buildings are noticed on this path, not in the short list below.
    if (b.colors_dirty) {
        for (size_t i = 0; i < n; ++i) {
            const bool d = b.destroyed[i] != 0;
            if (d == (s.seen[i] != 0)) continue;
            s.seen[i] = d;
            if (d) collapse_start((i64)i);
            else collapse_stop((i64)i);
        }
        return;
    }
    for (i64 i : b.recolor) {
        if (i < 0 || (size_t)i >= n || !b.destroyed[(size_t)i] || s.seen[(size_t)i]) continue;
        // Marked before starting, so an index listed twice in recolor starts one collapse.
        s.seen[(size_t)i] = 1;
        collapse_start(i);
    }
}

void collapse_advance(f32 dt) {
    Collapse_State& s = collapse_state;
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0) || (s.anims.empty() && s.puffs.empty())) return;
    const Config& c = config;
    // Velocity decays as exp(-1.6 t), and m is its exact integral over dt, so the path does not
    // depend on the frame rate. A puff's whole drift stays below v / 1.6: 8 m/s carries it under 5
    // m.
    const f32 k = std::exp(-1.6f * dt), m = (1 - k) / 1.6f;
    size_t n = 0;
    for (size_t i = 0; i < s.puffs.size(); ++i) {
        Collapse_Puff p = s.puffs[i];
        if (p.age + dt >= p.life) continue;
        p.age += dt;
        p.pos = {p.pos.x + m * p.vel.x, p.pos.y + m * p.vel.y, p.pos.z + m * p.vel.z};
        p.vel = {p.vel.x * k, p.vel.y * k, p.vel.z * k};
        p.angle += p.spin * dt;
        // Survivors are packed to the front; n never passes i, so no unread puff is overwritten.
        s.puffs[n++] = p;
    }
    s.puffs.resize(n);
    const f32 shake = std::max(c.collapse_shake_seconds, 0.0f);
    for (Collapse_Anim& a : s.anims) {
        a.age += dt;
        const Timing tm = timing(a);
        const f32 start = a.toppled ? 0.8f * a.fall_time : 0.5f * shake;
        const f32 end = (a.toppled ? a.fall_time : shake) + 0.85f * tm.sink;
        // Puffs are due in proportion to the time elapsed in a window. With 1 s of shaking, a 3 s
        // sink and 20 puffs it runs from 0.5 to 3.55 s, and about 10 are due at 2.03 s.
        const i64 due = (i64)(clamp01((a.age - start) / std::max(end - start, 0.001f)) * (f32)a.puffs);
        const bool ok = bldg_footprint_ring(&buildings, a.building).size() >= 3;
        for (i64 j = a.puffs_sent; j < due; ++j)
            if (ok && (i64)s.puffs.size() < c.collapse_smoke_max) collapse_puff(a);
        // Counts the puffs the cap held back as sent too. They are dropped, not saved up for a
        // burst once there is room.
        a.puffs_sent = due;
    }
    n = 0;
    for (size_t i = 0; i < s.anims.size(); ++i) {
        const Timing tm = timing(s.anims[i]);
        if (s.anims[i].age >= tm.start + tm.sink) continue;
        // The test avoids moving a record onto itself, which could empty its roof vector.
        if (n != i) s.anims[n] = std::move(s.anims[i]);
        ++n;
    }
    s.anims.resize(n);
}

// Computes the offset from age, frequencies and phases alone, so a paused game shows a still
// building. Toppling buildings do not shake.
V2 collapse_shake(const Collapse_Anim& a, f32 zoom) {
    if (a.toppled) return {0, 0};
    const Config& c = config;
    f32 A = std::max(c.collapse_shake_meters, 0.0f);
    // Raises the amplitude to a minimum number of pixels so it stays visible when zoomed out, then
    // caps it at a tenth of the building's size so small ones do not jump about.
    if (zoom > 0) A = std::max(A, c.collapse_shake_min_px / zoom);
    A = std::min(A, 0.1f * a.size);
    if (A <= 0) return {0, 0};
    // Ramps up over the first 0.06 s to avoid a jolt and eases to 30 percent by the end of the
    // sink.
    const f32 v = (1 - 0.7f * timing(a).q) * clamp01(a.age / 0.06f);
    // The two sines peak at 1 + 0.5, so dividing by 1.5 holds each axis within the amplitude.
    const f32 T = a.age, k = v * A / 1.5f;
    const f32* fq = a.shake_freq;
    const f32* ph = a.shake_phase;
    return {k * (std::sin(ph[0] + TAU * fq[0] * T) + 0.5f * std::sin(ph[1] + TAU * fq[1] * T)),
            k * (std::sin(ph[2] + TAU * fq[2] * T) + 0.5f * std::sin(ph[3] + TAU * fq[3] * T))};
}

void collapse_build(const Camera_View& view) {
    const Config& c = config;
    Collapse_State& s = collapse_state;
    // Cleared before the early return; otherwise the last frame's triangles would stay on screen
    // after the final collapse ends.
    s.solid_pos.clear(), s.solid_col.clear();
    s.shadow_pos.clear(), s.shadow_col.clear();
    s.flat_pos.clear(), s.flat_col.clear();
    s.dust_pos.clear(), s.dust_flat.clear(), s.dust_uv.clear(), s.dust_col.clear();
    s.deep = view.deep;
    if (s.anims.empty() && s.puffs.empty()) return;
    Frame fr;
    fr.deep = view.deep;
    fr.view = view_world_bounds(view, install_world.world_size);
    fr.zoom = view.zoom;
    fr.s = sun_shadow_offset();
    fr.sun_sin = std::sin(c.view3d_sun_from * DEG);
    fr.sun_cos = std::cos(c.view3d_sun_from * DEG);
    f32 Z = 0;
    // When the two zoom limits coincide or are reversed, the ramp becomes a plain step, which
    // avoids dividing by zero. Otherwise limits of 2 and 4 give half strength at zoom 3.
    if (c.view3d_shadow_fade_zoom <= c.view3d_shadow_off_zoom) Z = view.zoom >= c.view3d_shadow_fade_zoom ? 1.0f : 0.0f;
    else Z = clamp01((view.zoom - c.view3d_shadow_off_zoom) / (c.view3d_shadow_fade_zoom - c.view3d_shadow_off_zoom));
    fr.shadow_alpha = clamp01(c.view3d_shadow_strength) * Z;
    fr.shadows = c.view3d_shadows && fr.shadow_alpha > 0 && !buildings.destroyed.empty();
    fr.fade_on = install_world.ring.size() >= 3 && !(dev_state.cinematic && c.cinematic_full_map);
    fr.background = c.col_background;
    std::vector<V2> ring;
    for (const Collapse_Anim& a : s.anims) {
        const f32 f = fr.fade_on ? a.fade : 0.0f;
        // A building this deep in the fade is all but the background colour, so its body and
        // shadow are skipped.
        if (f > 0.995f) continue;
        if (a.toppled) collapse_build_topple(fr, a, f, ring);
        else build_standing(fr, a, f, ring);
    }
    collapse_build_dust(fr, view);
}

void collapse_batch_draw(const Mat4& mvp) {
    Collapse_State& s = collapse_state;
    const i64 n = mesh_upload(&s.shadow_mesh, s.shadow_pos, s.shadow_col);
    if (n > 0) mesh_draw_solid(mvp, gfx_objects.solid3d_shadow_pip, s.shadow_mesh, n);
}

// deep has to match the view collapse_build ran with, as it leaves the other view's body arrays
// empty.
void collapse_debris_draw(const Mat4& mvp, bool deep) {
    const Collapse_State& s = collapse_state;
    if (deep) solid_slot_draw(mvp, s.solid_pos, s.solid_col, Solid_Slot::Collapse);
    else poly_draw(mvp, s.flat_pos, s.flat_col, 20, false, false, 0);
}

// Chooses the draw by how the dust was built: textured quads in either view, else coloured discs
// with heights in 3D or their flat copy.
void collapse_outline_draw(const Mat4& mvp, bool deep) {
    const Collapse_State& s = collapse_state;
    if (s.dust_pos.empty()) return;
    if (s.sprite) sprite3d_batch_draw(mvp, s.dust_pos, s.dust_uv, s.dust_col, s.dust_sprite, Sprite3d_Slot::Dust);
    else if (deep) solid3d_draw(mvp, s.dust_pos, s.dust_col, Fx3d_Slot::Smoke);
    else poly_draw(mvp, s.dust_flat, s.dust_col, 21, false, false, 0);
}

void collapse_clear() {
    Collapse_State& s = collapse_state;
    s.anims.clear();
    s.puffs.clear();
    s.synced = false;
    // Back to the fixed seed, so the random sequence repeats from its start after a clear.
    s.rng = 0;
}

void collapse_free() {
    collapse_clear();
    // Released before the state is replaced, because the assignment overwrites the mesh handle.
    mesh_release(&collapse_state.shadow_mesh);
    collapse_state = Collapse_State{};
}
