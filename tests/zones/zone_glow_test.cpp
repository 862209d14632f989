// The zone glow: bands, corner arcs and layers, and the same glow whichever
// way a ring is listed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "config/config.h"
#include "zones/fill_poly.h"
#include "zones/safezone.h"
#include "zones/zone_fill.h"
#include "zones/zone_glow.h"

namespace {

// Builds glow meshes from a ring, an arc or a lone wall and checks them by area, by vertex count
// and by the opacity sampled at chosen points. The fixture's key gives each layer its own width
// and opacity, and tests zero some of these to look at one layer alone. The builders fill two
// meshes, the first for the inner glow and halo, the second for the core line.
struct Glow : ::testing::Test {
    Zone_Fill_Key key;
    void SetUp() override {
        config_defaults(config);
        zone_state = Zone_State{};
        key = Zone_Fill_Key{};
        key.glow_rgb[0] = 0.25f, key.glow_rgb[1] = 0.8f, key.glow_rgb[2] = 1.0f;
        key.core_width = 3, key.core_opacity = 1;
        key.inner_width = 30, key.inner_opacity = 0.6f;
        key.outer_width = 12, key.outer_opacity = 0.5f;
    }
};

f32 tri_area(const std::vector<V2>& t) {
    // Taking the absolute value per triangle makes winding irrelevant, and overlapping triangles
    // count twice, so an exact total also shows that nothing overlaps.
    f32 a = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) a += std::fabs(v2_cross(t[i + 1] - t[i], t[i + 2] - t[i])) * 0.5f;
    return a;
}

// The top byte of a fade holds transparency, not opacity: 0 gives 1.0 and 255 gives 0.0.
f32 opacity_of(u32 fade) { return 1.0f - (f32)(fade >> 24) / 255.0f; }

// The strongest opacity over p among the mesh's triangles, interpolated
// across each triangle as the GPU does.
f32 max_opacity_at(const Glow_Mesh& m, V2 p) {
    f32 best = 0;
    for (size_t i = 0; i + 2 < m.positions.size(); i += 3) {
        V2 a = m.positions[i], b = m.positions[i + 1], c = m.positions[i + 2];
        // Twice the signed area. Dividing by it keeps u and v positive inside the triangle for
        // either winding; a degenerate triangle has none and is skipped.
        f32 d = v2_cross(b - a, c - a);
        if (d == 0) continue;
        // u is the weight of b and v that of c, which leaves 1 - u - v for a.
        f32 u = v2_cross(p - a, c - a) / d, v = v2_cross(b - a, p - a) / d;
        if (u < 0 || v < 0 || u + v > 1) continue;
        f32 o = opacity_of(m.fades[i]) * (1 - u - v) + opacity_of(m.fades[i + 1]) * u + opacity_of(m.fades[i + 2]) * v;
        best = std::max(best, o);
    }
    return best;
}

TEST_F(Glow, ClockwiseAndCounterClockwiseGiveOneGlow) {
    // An L: five convex corners and one concave one.
    const std::vector<V2> ccw{{0, 0}, {120, 0}, {120, 50}, {50, 50}, {50, 120}, {0, 120}};
    const std::vector<V2> cw(ccw.rbegin(), ccw.rend());
    Glow_Mesh g1, c1, g2, c2;
    zone_glow_ring(&g1, &c1, ccw, key, 2);
    zone_glow_ring(&g2, &c2, cw, key, 2);
    ASSERT_FALSE(g1.positions.empty());
    EXPECT_EQ(g1.positions.size(), g2.positions.size());
    EXPECT_EQ(c1.positions.size(), c2.positions.size());
    EXPECT_NEAR(tri_area(g1.positions), tri_area(g2.positions), 0.5f);
    EXPECT_NEAR(tri_area(c1.positions), tri_area(c2.positions), 0.05f);
    i64 differ = 0, lit = 0;
    // Steps of 3.1 from these offsets never land on a whole coordinate, so no sample falls on an
    // outline edge, where rounding could decide the result. The range reaches past the 12 m halo
    // on every side.
    for (f32 y = -14.63f; y < 136; y += 3.1f)
        for (f32 x = -14.37f; x < 136; x += 3.1f) {
            f32 a = max_opacity_at(g1, {x, y}), b = max_opacity_at(g2, {x, y});
            differ += std::fabs(a - b) > 0.02f;
            lit += a > 0;
            f32 ca = max_opacity_at(c1, {x, y}), cb = max_opacity_at(c2, {x, y});
            differ += std::fabs(ca - cb) > 0.02f;
        }
    EXPECT_EQ(differ, 0);
    // Without this, two meshes that were dark everywhere would also count as equal.
    EXPECT_GT(lit, 100);
    // The glow fades inward from the edge, and the halo outward.
    EXPECT_NEAR(max_opacity_at(g1, {60, 0.5f}), 0.6f * (1 - 0.5f / 30), 0.02f);
    // Halfway through the 30 m inner width, so half of 0.6 is left.
    EXPECT_NEAR(max_opacity_at(g1, {60, 15}), 0.6f * 0.5f, 0.02f);
    EXPECT_NEAR(max_opacity_at(g1, {60, -6}), 0.5f * 0.5f, 0.02f);
    EXPECT_EQ(max_opacity_at(g1, {85, 85}), 0.0f);  // in the notch, past every halo
    EXPECT_EQ(max_opacity_at(g1, {60, -13}), 0.0f);
}

TEST_F(Glow, InnerGlowMeetsAtTheCornersAndHaloIsRounded) {
    const std::vector<V2> sq{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    Glow_Mesh g, c;
    // With the halo and core off, only the inner frame remains: 100 x 100 less the 40 x 40 middle,
    // as 30 m goes from each side.
    key.outer_width = 0;
    key.core_width = 0;
    zone_glow_ring(&g, &c, sq, key, 2);
    // Mitred along the bisectors: the inner frame exactly, no overlap.
    EXPECT_NEAR(tri_area(g.positions), 100.0f * 100 - 40.0f * 40, 0.5f);
    EXPECT_TRUE(c.positions.empty());
    // The halo alone: four bands and four quarter discs of 6 triangles.
    Glow_Mesh h, hc;
    key.inner_width = 0;
    key.outer_width = 12;
    zone_glow_ring(&h, &hc, sq, key, 2);
    const f32 ring = 4 * 100 * 12, discs = 3.14159265f * 144;
    // The four quarter discs make one circle of radius 12, about 452. Flat triangles fall roughly
    // 1% short of it, hence the 2% tolerance.
    EXPECT_NEAR(tri_area(h.positions), ring + discs, discs * 0.02f);
    Glow_Mesh arc;
    zone_glow_arc(&arc, {0, 0}, {1, 0}, 3.14159265f / 2, 12, 0.5f, true, key.glow_rgb);
    // A quarter turn takes 6 triangles of 3 vertices, each starting at the centre.
    EXPECT_EQ(arc.positions.size(), 18u);
    EXPECT_NEAR(opacity_of(arc.fades[0]), 0.5f, 0.01f);   // centre
    EXPECT_NEAR(opacity_of(arc.fades[1]), 0.0f, 0.01f);   // rim, fading
    EXPECT_EQ(arc.colors[0] >> 24, 255u);
    Glow_Mesh flat;
    zone_glow_arc(&flat, {0, 0}, {1, 0}, 0.1f, 12, 0.5f, false, key.glow_rgb);
    // A narrow angle still gets one triangle, and with fading off its rim keeps the centre's
    // opacity.
    EXPECT_EQ(flat.positions.size(), 3u);
    EXPECT_NEAR(opacity_of(flat.fades[1]), 0.5f, 0.01f);
}

TEST_F(Glow, LayersDropWithTheirWidthOrOpacity) {
    const std::vector<V2> sq{{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    struct Case {
        f32 core_w, inner_op, outer_w;
        bool glow, core;
    };
    // inner_width stays at 30 throughout, so the inner glow drops out by opacity alone, and the
    // halo by width alone.
    const Case cases[] = {{3, 0.6f, 12, true, true}, {0, 0.6f, 12, true, false}, {3, 0, 0, false, true},
                          {0, 0, 0, false, false}};
    for (const Case& k : cases) {
        Zone_Fill_Key kk = key;
        kk.core_width = k.core_w, kk.inner_opacity = k.inner_op, kk.outer_width = k.outer_w;
        Glow_Mesh g, c;
        zone_glow_ring(&g, &c, sq, kk, 2);
        EXPECT_EQ(!g.positions.empty(), k.glow) << k.core_w << " " << k.inner_op << " " << k.outer_w;
        EXPECT_EQ(!c.positions.empty(), k.core);
        EXPECT_EQ(g.positions.size(), g.fades.size());
        EXPECT_EQ(g.positions.size(), g.colors.size());
    }
}

TEST_F(Glow, StandaloneWallHasAHaloOnBothSidesAndFlatEnds) {
    Glow_Mesh g, c;
    zone_glow_wall(&g, &c, {0, 0}, {50, 0}, key);
    // The key's inner glow is still on, yet all 12 vertices belong to the halo: two bands of two
    // triangles each.
    EXPECT_EQ(g.positions.size(), 12u);  // two bands, no arcs
    EXPECT_EQ(c.positions.size(), 6u);
    EXPECT_NEAR(tri_area(g.positions), 2 * 50 * 12.0f, 0.01f);
    EXPECT_NEAR(tri_area(c.positions), 50 * 3.0f, 0.01f);
    Glow_Mesh g0, c0;
    // A wall of no length has no direction to build bands along, so both meshes must stay empty.
    zone_glow_wall(&g0, &c0, {5, 5}, {5, 5}, key);
    EXPECT_TRUE(g0.positions.empty() && c0.positions.empty());
}

}  // namespace
