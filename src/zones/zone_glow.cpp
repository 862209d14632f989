/*
 * Builds the coloured triangles of the zones' glowing edges and replaces the two zone meshes with
 * them. For a ring, ring_frame first works out edge directions, normals and corner bisectors; each
 * edge then becomes bands cut along those bisectors, and each turning corner gets fans on its open
 * side. Bands and fans both end in zone_glow_vert, which keeps a mesh's three arrays in step.
 * Colours come from probing the mask spans in zone_state, so the spans must match the zone corners
 * when a build runs. Two-corner walls take a shorter path, with neither probing nor corner cuts.
 */
#include "zones/zone_glow.h"

#include <algorithm>
#include <cmath>

#include "core/game_status.h"
#include "render/batches.h"
#include "world/buildings.h"
#include "zones/fill_poly.h"
#include "zones/safezone.h"
#include "zones/zone_fill.h"

namespace {

// The clamp keeps the cast in range, and the added half rounds to nearest: 0.5 gives 127.5 + 0.5 =
// 128.
u8 byte_of(f32 v) { return (u8)(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Red goes in the lowest byte and alpha in the highest, so opaque pure red is 0xFF0000FF.
u32 pack_rgb(const f32 rgb[3], u8 alpha) {
    return (u32)byte_of(rgb[0]) | (u32)byte_of(rgb[1]) << 8 | (u32)byte_of(rgb[2]) << 16 | (u32)alpha << 24;
}

// A zero vector comes back as exact zero instead of dividing by zero. Callers test for that value
// with is_zero to skip edges without length, so it must stay exact.
V2 unit_or_zero(V2 v) {
    f32 l = std::sqrt(v2_len2(v));
    return l > 0 ? v * (1.0f / l) : V2{0, 0};
}

bool is_zero(V2 v) { return v.x == 0 && v.y == 0; }

// The miter at a corner along bisector m for edge direction D; `start` for
// the edge's first corner. None when m is zero or nearly along the edge.
Glow_Miter miter_at(V2 corner, V2 m, V2 D, bool start) {
    Glow_Miter g;
    if (is_zero(m)) return g;
    // The order of the cross product differs between the ends so that the half plane kept by
    // g.side contains the edge itself. From the start corner the edge runs along D, from the end
    // corner against it.
    f32 c = start ? v2_cross(m, D) : v2_cross(D, m);
    // Written as a negated comparison so that a NaN also ends up with no miter.
    if (!(std::fabs(c) > 1e-6f)) return g;
    g.corner = corner;
    g.direction = m;
    g.side = c > 0 ? 1.0f : -1.0f;
    return g;
}

// A ring's turn s (+1 when its signed area is above 0), each edge's unit
// direction and unit normal (into the ring, or out of it), and each corner's
// bisector of the two normals meeting there (0 when they cancel).
struct Ring_Frame {
    // Multiplying a corner's turn angle by s makes it positive at convex corners, whichever way
    // round the ring is stored.
    f32 s = 1;
    std::vector<V2> d, nrm, mit;
};

// Edge i runs from corner i to the next one, wrapping at the end. For the square (0,0), (1,0),
// (1,1), (0,1) area2 is 2, so s is 1, and the first edge's inward normal is (0,1).
Ring_Frame ring_frame(std::span<const V2> ring, bool outward) {
    const i64 n = (i64)ring.size();
    Ring_Frame f;
    f64 area2 = 0;
    for (i64 i = 0; i < n; i++) {
        V2 a = ring[(size_t)i], b = ring[(size_t)((i + 1) % n)];
        // Summed in f64 because the two products nearly cancel when a small ring lies far from the
        // origin.
        area2 += (f64)a.x * b.y - (f64)b.x * a.y;
    }
    f.s = area2 > 0 ? 1.0f : -1.0f;
    const f32 side = outward ? -f.s : f.s;
    f.d.resize((size_t)n);
    f.nrm.resize((size_t)n);
    f.mit.resize((size_t)n);
    for (i64 i = 0; i < n; i++) {
        f.d[(size_t)i] = unit_or_zero(ring[(size_t)((i + 1) % n)] - ring[(size_t)i]);
        f.nrm[(size_t)i] = V2{-f.d[(size_t)i].y, f.d[(size_t)i].x} * side;
    }
    // Corner i sits between edge i - 1 and edge i; adding n keeps the index from going negative at
    // corner 0. Next to an edge without length the bisector is simply the other edge's normal,
    // which cuts that band square.
    for (i64 i = 0; i < n; i++) f.mit[(size_t)i] = unit_or_zero(f.nrm[(size_t)((i + n - 1) % n)] + f.nrm[(size_t)i]);
    return f;
}

struct Layers {
    bool core, inner, outer;
};

// A layer with zero width or zero opacity is dropped here, so no invisible triangles are made for
// it.
Layers layers_of(const Zone_Fill_Key& k) {
    return {k.core_width > 0 && k.core_opacity > 0, k.inner_width > 0 && k.inner_opacity > 0,
            k.outer_width > 0 && k.outer_opacity > 0};
}

// The region whose mask span holds the cell, -1 when none.
i64 span_region_at(i64 cx, i64 cy) {
    const Zone_State& zs = zone_state;
    i64 row = cy - zs.first_row;
    // A row needs its own entry in row_start and the following one, which marks where its spans
    // end; hence the test on row + 1.
    if (row < 0 || row + 1 >= (i64)zs.row_start.size()) return -1;
    for (i64 k = zs.row_start[(size_t)row]; k < zs.row_start[(size_t)row + 1]; k++) {
        const Zone_Span& sp = zs.spans[(size_t)k];
        // The early exit relies on the spans of a row being sorted by x0. Spans are half open: one
        // from 3 to 6 holds cells 3, 4 and 5.
        if (sp.x0 > cx) break;
        if (cx < sp.x1) return sp.region;
    }
    return -1;
}

}  // namespace

// The fade colour stores how much of the background stays: opacity 0.25 gives an alpha of 0.75 *
// 255, rounded to 191. The three arrays must grow together, as they are matched by index.
void zone_glow_vert(Glow_Mesh* m, V2 p, const f32 rgb[3], f32 opacity) {
    m->positions.push_back(p);
    m->colors.push_back(pack_rgb(rgb, 255));
    m->fades.push_back(pack_rgb(rgb, byte_of(1.0f - std::clamp(opacity, 0.0f, 1.0f))));
}

void zone_glow_band(Glow_Mesh* m, V2 a, V2 b, V2 n, f32 from, f32 to, f32 opacity, bool fade, const f32 col_a[3],
                    const f32 col_b[3], const Glow_Miter miters[2]) {
    // Also protects the division by `to` below: the fading bands made here start at 0, so passing
    // this test means `to` is above 0.
    if (from >= to) return;
    Fill_Poly q;
    q.corners[0] = a + n * from;
    q.corners[1] = b + n * from;
    q.corners[2] = b + n * to;
    q.corners[3] = a + n * to;
    q.count = 4;
    for (int i = 0; i < 2; i++) {
        const Glow_Miter& g = miters[i];
        if (g.side == 0) continue;
        // Each cut by a half plane adds at most one corner to a convex shape, so the four corners
        // become at most six and fit the arrays of eight below.
        q = fill_poly_clip(q, [&](V2 p) { return g.side * v2_cross(g.direction, p - g.corner); }, 8, false);
    }
    if (q.count < 3) return;
    const V2 D = b - a;
    // The floor keeps the division below finite when a and b coincide.
    const f32 len2 = std::max(v2_len2(D), 1e-12f);
    V2 pos[8];
    f32 col[8][3], op[8];
    for (i64 k = 0; k < q.count; k++) {
        V2 P = q.corners[k];
        // The share of the way from a to b, which blends the colours even for corners made by a
        // cut. With a = (0,0), b = (4,0) and P = (1,2) it is 4 / 16 = 0.25.
        f32 t = std::clamp(v2_dot(P - a, D) / len2, 0.0f, 1.0f);
        for (int c = 0; c < 3; c++) col[k][c] = col_a[c] + t * (col_b[c] - col_a[c]);
        // Opacity falls off linearly with the distance along n: 0.5 m into a 2 m band of opacity
        // 0.8 it is 0.75 * 0.8 = 0.6.
        op[k] = fade ? std::clamp(1.0f - v2_dot(P - a, n) / to, 0.0f, 1.0f) * opacity : opacity;
        pos[k] = P;
    }
    // A fan from corner 0 covers the shape because a quad cut by half planes stays convex; five
    // corners give three triangles.
    for (i64 j = 1; j + 1 < q.count; j++) {
        zone_glow_vert(m, pos[0], col[0], op[0]);
        zone_glow_vert(m, pos[j], col[j], op[j]);
        zone_glow_vert(m, pos[j + 1], col[j + 1], op[j + 1]);
    }
}

void zone_glow_arc(Glow_Mesh* m, V2 centre, V2 start, f32 angle, f32 radius, f32 opacity, bool fade, const f32 rgb[3]) {
    if (radius <= 0) return;
    // The constant is 15 degrees in radians. A turn of 40 degrees gives 2.67, rounded up to three
    // steps, and the sign of the angle does not matter here.
    i64 steps = (i64)std::ceil(std::fabs(angle) / 0.2617994f);
    if (steps < 2) steps = 1;
    const f32 rim = fade ? 0.0f : opacity;
    V2 prev = centre + start * radius;
    for (i64 k = 1; k <= steps; k++) {
        // Each angle is worked out from k instead of being added up, so rounding does not build up
        // along the arc.
        f32 phi = (f32)k * angle / (f32)steps;
        f32 c = std::cos(phi), s = std::sin(phi);
        V2 next = centre + V2{start.x * c - start.y * s, start.x * s + start.y * c} * radius;
        zone_glow_vert(m, centre, rgb, opacity);
        zone_glow_vert(m, prev, rgb, rim);
        zone_glow_vert(m, next, rgb, rim);
        prev = next;
    }
}

Glow_Tint zone_glow_tint_at(const Zone_Fill_Key& key, V2 point, V2 normal, f32 cell) {
    // With 2 m cells the probe lies 3 m from the edge, on the side the normal points to.
    V2 probe = point + normal * (1.5f * cell);
    // floor is needed because a plain cast rounds towards zero and would put a probe at -0.5 into
    // cell 0.
    i64 region = span_region_at((i64)std::floor(probe.x / cell), (i64)std::floor(probe.y / cell));
    Glow_Tint t;
    // The glow colour stands unless the region is on alert; a hidden region returns early with the
    // colour left at zero, so callers must look at `show` first.
    const f32* rgb = key.glow_rgb;
    switch (region_tint_now(region)) {
    case Region_Tint::Alert: rgb = key.breached_rgb; break;
    case Region_Tint::Hidden: t.show = false; return t;
    case Region_Tint::Stripe: break;
    }
    for (int c = 0; c < 3; c++) t.rgb[c] = rgb[c];
    return t;
}

void zone_glow_ring(Glow_Mesh* glow, Glow_Mesh* core, std::span<const V2> ring, const Zone_Fill_Key& key, f32 cell) {
    const i64 n = (i64)ring.size();
    if (n < 3) return;
    const Layers L = layers_of(key);
    if (!L.core && !L.inner && !L.outer) return;
    const Ring_Frame f = ring_frame(ring, false);
    const f32 s = f.s;
    const std::vector<V2>&d = f.d, &nrm = f.nrm, &mit = f.mit;
    // Edges, in segments of at most four cells so the tint can change along them.
    std::vector<Glow_Tint> seg;
    for (i64 i = 0; i < n; i++) {
        const V2 ni = nrm[(size_t)i];
        // A repeated corner makes an edge without a normal, which has nothing to draw.
        if (is_zero(ni)) continue;
        const V2 a = ring[(size_t)i], b = ring[(size_t)((i + 1) % n)], D = b - a;
        // The miters belong to the ends of the whole edge, and every segment is cut by both, since
        // a wide band can cross the corner line well before the last segment.
        const Glow_Miter miters[2] = {miter_at(a, mit[(size_t)i], D, true),
                                      miter_at(b, mit[(size_t)((i + 1) % n)], D, false)};
        // A 10 m edge with 2 m cells gives 10 / 8 = 1.25, so two segments; even the shortest edge
        // gets one.
        i64 count = std::max<i64>(1, (i64)std::ceil(std::sqrt(v2_len2(D)) / (4.0f * cell)));
        seg.resize((size_t)count);
        // Tints are sampled at segment middles (at 1/4 and 3/4 for two segments) and all before
        // drawing, because each segment blends towards the tint of the next.
        for (i64 k = 1; k <= count; k++)
            seg[(size_t)k - 1] = zone_glow_tint_at(key, a + D * (((f32)k - 0.5f) / (f32)count), ni, cell);
        for (i64 k = 1; k <= count; k++) {
            const Glow_Tint& t = seg[(size_t)k - 1];
            if (!t.show) continue;
            // The last segment, or one before a hidden segment, has no neighbour to blend into and
            // keeps its own colour to the end.
            const f32* end = (k < count && seg[(size_t)k].show) ? seg[(size_t)k].rgb : t.rgb;
            // The end of one segment and the start of the next come from the same expression, so
            // they meet without a gap.
            V2 p0 = a + D * ((f32)(k - 1) / (f32)count), p1 = a + D * ((f32)k / (f32)count);
            if (L.inner) zone_glow_band(glow, p0, p1, ni, 0, key.inner_width, key.inner_opacity, true, t.rgb, end, miters);
            if (L.outer)
                zone_glow_band(glow, p0, p1, ni * -1.0f, 0, key.outer_width, key.outer_opacity, true, t.rgb, end, miters);
            if (L.core)
                zone_glow_band(core, p0, p1, ni, -key.core_width / 2, key.core_width / 2, key.core_opacity, false, t.rgb,
                               end, miters);
        }
    }
    // Corners: arcs fill the wedge the two edges' bands leave open on the
    // outer side of the turn.
    for (i64 i = 0; i < n; i++) {
        const V2 da = d[(size_t)((i + n - 1) % n)], db = d[(size_t)i];
        if (is_zero(da) || is_zero(db)) continue;
        // The signed turn from the incoming to the outgoing edge, in radians.
        const f32 theta = std::atan2(v2_cross(da, db), v2_dot(da, db));
        if (std::fabs(theta) < 0.0001f) continue;
        const V2 na = nrm[(size_t)((i + n - 1) % n)];
        // When the ring doubles back on itself the two normals cancel, and the outgoing edge's
        // normal has to serve as the probe direction.
        const V2 m = is_zero(mit[(size_t)i]) ? nrm[(size_t)i] : mit[(size_t)i];
        Glow_Tint t = zone_glow_tint_at(key, ring[(size_t)i], m, cell);
        if (!t.show) continue;
        // A counter-clockwise square has s = 1 and turns of +90 degrees, so all its corners are
        // convex and the outer band is the one left open. At a reflex corner the inner band opens
        // instead.
        const bool convex = s * theta > 0;
        if (convex && L.outer)
            zone_glow_arc(glow, ring[(size_t)i], na * -1.0f, theta, key.outer_width, key.outer_opacity, true, t.rgb);
        if (!convex && L.inner)
            zone_glow_arc(glow, ring[(size_t)i], na, theta, key.inner_width, key.inner_opacity, true, t.rgb);
        // The core line has half its width on each side of the edge, so its arc uses that half as
        // radius. Turning the incoming edge's normal by theta lands on the outgoing edge's normal,
        // which closes the wedge exactly.
        if (L.core)
            zone_glow_arc(core, ring[(size_t)i], convex ? na * -1.0f : na, theta, key.core_width / 2, key.core_opacity,
                          false, t.rgb);
    }
}

void zone_glow_wall(Glow_Mesh* glow, Glow_Mesh* core, V2 c0, V2 c1, const Zone_Fill_Key& key) {
    const Layers L = layers_of(key);
    // A quarter turn of the wall's direction; zero when both ends coincide, and then nothing is
    // drawn.
    V2 n = unit_or_zero(V2{c0.y - c1.y, c1.x - c0.x});
    if (is_zero(n)) return;
    // Zeroed miters have side 0, so the bands end square at the wall's ends.
    const Glow_Miter none[2] = {};
    if (L.outer) {
        zone_glow_band(glow, c0, c1, n, 0, key.outer_width, key.outer_opacity, true, key.glow_rgb, key.glow_rgb, none);
        zone_glow_band(glow, c0, c1, n * -1.0f, 0, key.outer_width, key.outer_opacity, true, key.glow_rgb, key.glow_rgb,
                       none);
    }
    if (L.core)
        zone_glow_band(core, c0, c1, n, -key.core_width / 2, key.core_width / 2, key.core_opacity, false, key.glow_rgb,
                       key.glow_rgb, none);
}

void glow_ring_outward(Glow_Mesh* m, std::span<const V2> ring, f32 solid_width, f32 solid_opacity, f32 fade_width,
                       f32 fade_opacity, const f32 rgb[3]) {
    const i64 n = (i64)ring.size();
    const bool solid = solid_width > 0 && solid_opacity > 0, fade = fade_width > 0 && fade_opacity > 0;
    if (n < 3 || (!solid && !fade)) return;
    const Ring_Frame f = ring_frame(ring, true);
    const f32 s = f.s;
    const std::vector<V2>&d = f.d, &nrm = f.nrm, &mit = f.mit;
    for (i64 i = 0; i < n; i++) {
        const V2 ni = nrm[(size_t)i];
        if (is_zero(ni)) continue;
        const V2 a = ring[(size_t)i], b = ring[(size_t)((i + 1) % n)], D = b - a;
        const Glow_Miter miters[2] = {miter_at(a, mit[(size_t)i], D, true),
                                      miter_at(b, mit[(size_t)((i + 1) % n)], D, false)};
        // Both bands start at the edge and overlap there; the solid one is laid over the inner
        // part of the fading one.
        if (fade) zone_glow_band(m, a, b, ni, 0, fade_width, fade_opacity, true, rgb, rgb, miters);
        if (solid) zone_glow_band(m, a, b, ni, 0, solid_width, solid_opacity, false, rgb, rgb, miters);
    }
    // Convex corners: arcs close the wedge the two edges' bands leave open.
    for (i64 i = 0; i < n; i++) {
        const V2 da = d[(size_t)((i + n - 1) % n)], db = d[(size_t)i];
        if (is_zero(da) || is_zero(db)) continue;
        const f32 theta = std::atan2(v2_cross(da, db), v2_dot(da, db));
        // At reflex corners the outward bands run into each other and the miters trim them, so no
        // arc is needed there.
        if (std::fabs(theta) < 0.0001f || !(s * theta > 0)) continue;
        const V2 na = nrm[(size_t)((i + n - 1) % n)];
        if (fade) zone_glow_arc(m, ring[(size_t)i], na, theta, fade_width, fade_opacity, true, rgb);
        if (solid) zone_glow_arc(m, ring[(size_t)i], na, theta, solid_width, solid_opacity, false, rgb);
    }
}

void zone_glow_mesh_free(Glow_Mesh* m) {
    // Swapping with an empty vector gives the memory back, whereas clear would keep the capacity.
    std::vector<V2>().swap(m->positions);
    std::vector<u32>().swap(m->colors);
    std::vector<u32>().swap(m->fades);
}

void zone_glow_build(const Zone_Fill_Key& key) {
    // The fallback keeps the cell size above 0, which the tint probe and the segment count divide
    // by.
    const f32 cell = buildings.cell_size > 0 ? buildings.cell_size : 2.0f;
    Glow_Mesh glow, core;
    for (const Safe_Zone& z : zone_state.zones) {
        // Records with fewer than two corners match neither loop and draw nothing.
        if (z.corners.size() >= 3) zone_glow_ring(&glow, &core, z.corners, key, cell);
    }
    for (const Safe_Zone& z : zone_state.zones) {
        if (z.corners.size() == 2) zone_glow_wall(&glow, &core, z.corners[0], z.corners[1], key);
    }
    // The old meshes are released before their handles are overwritten below, as the handles are
    // lost afterwards.
    zone_mesh_release(&zone_fill.glow_mesh);
    zone_mesh_release(&zone_fill.core_mesh);
    zone_fill.glow_mesh = zone_mesh_make(glow.positions, glow.colors, glow.fades);
    zone_fill.core_mesh = zone_mesh_make(core.positions, core.colors, core.fades);
    zone_glow_mesh_free(&glow);
    zone_glow_mesh_free(&core);
}
