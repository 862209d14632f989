// The zone tint's geometry: half-plane clips, stripes, the play-area clip,
// the band index and the cut along overlapping zones, the region lookup and
// the water cut.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "world/buildings.h"
#include "zones/fill_poly.h"
#include "zones/zone_fill.h"
#include "zones/zone_fill_regions.h"
#include "zones/zone_fill_water.h"
#include "zone_tris.h"

namespace {

Fill_Poly poly_of(std::initializer_list<V2> pts) {
    Fill_Poly p;
    for (V2 v : pts) p.corners[p.count++] = v;
    return p;
}

Fill_Poly square(f32 x0, f32 y0, f32 x1, f32 y1) { return poly_of({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }

f32 area(const Fill_Poly& p) { return fill_poly_area2(p) * 0.5f; }

f32 area_of(const std::vector<Fill_Poly>& ps) {
    f32 a = 0;
    for (const Fill_Poly& p : ps) a += area(p);
    return a;
}

f32 area_of(const std::vector<Stripe_Piece>& ps) {
    f32 a = 0;
    for (const Stripe_Piece& p : ps) a += area(p.poly);
    return a;
}

TEST(FillPoly, ClipKeepsTheInsideAndOverflowReturnsTheInput) {
    Fill_Poly sq = square(0, 0, 10, 10);
    Fill_Poly half = fill_poly_clip(sq, [](V2 p) { return 4 - p.x; });
    EXPECT_NEAR(area(half), 40.0f, 1e-4f);
    EXPECT_EQ(half.count, 4);
    EXPECT_EQ(fill_poly_clip(sq, [](V2 p) { return p.x - 20; }).count, 0);
    // A cut corner needs five corners: with a cap of four the input comes back
    // unchanged, or without the corners past the cap.
    auto cut = [](V2 p) { return 18 - p.x - p.y; };
    EXPECT_EQ(fill_poly_clip(sq, cut).count, 5);
    Fill_Poly kept = fill_poly_clip(sq, cut, 4, true);
    EXPECT_EQ(kept.count, 4);
    EXPECT_NEAR(area(kept), 100.0f, 1e-4f);
    EXPECT_EQ(fill_poly_clip(sq, cut, 4, false).count, 4);
}

TEST(ZoneFill, StripesCoverTheirShareOfAPiece) {
    struct Case {
        f32 width, gap, share;
    };
    const Case cases[] = {{12, 12, 0.5f}, {12, 0, 1.0f}, {8, 24, 0.25f}};
    const Fill_Poly sq = square(0, 0, 240, 240);
    for (const Case& c : cases) {
        std::vector<Stripe_Piece> out;
        const f32 pitch = (c.width + c.gap) * 1.4142135f;
        zone_stripe_poly(sq, c.width, pitch, &out);
        EXPECT_NEAR(area_of(out) / (240.0f * 240.0f), c.share, 0.02f) << c.width << " " << c.gap;
        for (const Stripe_Piece& p : out) {
            EXPECT_EQ(p.zones, 0u);
            EXPECT_GT(fill_poly_area2(p.poly), 0.0f);  // counter-clockwise
        }
    }
    std::vector<Stripe_Piece> none;
    zone_stripe_poly(sq, 0, 10, &none);
    EXPECT_TRUE(none.empty());
}

TEST(ZoneFill, ClipToThePlayAreaKeepsWhatLiesInside) {
    // An L-shaped play area: the triangle's part inside is what the L covers.
    const std::vector<V2> ring{{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}};
    const Fill_Poly tri = poly_of({{20, 20}, {80, 20}, {20, 80}});
    std::vector<Fill_Poly> out;
    zone_clip_to_ring(tri, ring, &out);
    // Inside the L: the triangle less its part with x > 40 and y > 40 (a
    // triangle of legs 20 from (40, 40)).
    EXPECT_NEAR(area_of(out), 1800.0f - 200.0f, 0.05f);
    // Wholly inside, and with no outline: unchanged.
    out.clear();
    zone_clip_to_ring(poly_of({{5, 5}, {30, 5}, {5, 30}}), ring, &out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].count, 3);
    out.clear();
    zone_clip_to_ring(tri, std::vector<V2>{{0, 0}, {1, 1}}, &out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(area(out[0]), 1800.0f, 1e-3f);
    // Wholly outside: nothing.
    out.clear();
    zone_clip_to_ring(poly_of({{60, 60}, {90, 60}, {60, 90}}), ring, &out);
    EXPECT_NEAR(area_of(out), 0.0f, 1e-4f);
}

Fill_Zone fill_zone(const std::vector<V2>& ring, f32 pitch) {
    Fill_Zone z;
    z.ring = ring;
    z.has_box = ring.size() >= 3;
    if (z.has_box) {
        z.box = {ring[0], ring[0]};
        for (V2 p : ring) {
            z.box.min.x = std::min(z.box.min.x, p.x), z.box.min.y = std::min(z.box.min.y, p.y);
            z.box.max.x = std::max(z.box.max.x, p.x), z.box.max.y = std::max(z.box.max.y, p.y);
        }
    }
    zone_bands_build(ring, pitch, &z.bands);
    return z;
}

TEST(ZoneFillRegions, BandIndexAnswersInsideForAConcaveZone) {
    // A U: the notch between x 30..70 above y 30 is outside.
    const std::vector<V2> ring{{0, 0}, {100, 0}, {100, 100}, {70, 100}, {70, 30}, {30, 30}, {30, 100}, {0, 100}};
    const f32 pitch = 24 * 1.4142135f;
    Fill_Zone z = fill_zone(ring, pitch);
    // Every edge sits in each bucket its s-range touches.
    EXPECT_EQ(z.bands.starts.size(), (size_t)(zone_band_of(200, pitch) - zone_band_of(0, pitch) + 2));
    struct Case {
        V2 p;
        bool inside;
    };
    const Case cases[] = {{{10, 10}, true},  {{50, 10}, true},   {{50, 50}, false}, {{50, 99}, false},
                          {{15, 90}, true},  {{85, 90}, true},   {{110, 10}, false}, {{-5, 50}, false},
                          {{69, 31}, false}, {{71, 31}, true}};
    for (const Case& c : cases) EXPECT_EQ(zone_band_contains(z, c.p, pitch), c.inside) << c.p.x << "," << c.p.y;
}

TEST(ZoneFillRegions, OverlappingZonesCutEachOthersStripes) {
    const f32 w = 12, pitch = 24 * 1.4142135f;
    std::vector<std::vector<V2>> rings{{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                       {{60, 60}, {160, 60}, {160, 160}, {60, 160}},
                                       {{100, 0}, {140, 0}, {140, 40}, {100, 40}}};  // touches zone 0 only
    std::vector<Fill_Zone> zones;
    for (auto& r : rings) zones.push_back(fill_zone(r, pitch));
    std::vector<Stripe_Piece> pieces;
    zone_stripe_poly(square(0, 0, 100, 100), w, pitch, &pieces);
    const f32 before = area_of(pieces);
    zone_cut_along(&pieces, 0, zones, pitch);
    EXPECT_NEAR(area_of(pieces), before, 0.05f);
    f32 in_overlap = 0;
    for (const Stripe_Piece& p : pieces) {
        EXPECT_EQ(p.zones & ~2ull, 0u);  // the touching zone cuts nothing
        V2 c = fill_poly_mean(p.poly);
        const bool inside = c.x > 60 && c.y > 60;
        EXPECT_EQ((p.zones & 2) != 0, inside) << c.x << "," << c.y;
        if (p.zones & 2) in_overlap += area(p.poly);
    }
    // About half of the 40 x 40 overlap is stripe.
    EXPECT_NEAR(in_overlap / 1600.0f, 0.5f, 0.06f);
    EXPECT_EQ(zone_bit(70), zone_bit(63));
}

TEST(ZoneFillRegions, RegionLookupTakesTheNearestSpanOfTheSameZones) {
    // Rows 10..12: row 10 has region 0 (zone 0) over columns 5..9 and region 1
    // (zones 0 and 1) over 10..14; row 11 region 2 (zone 1) over 20..29;
    // row 12 empty.
    const std::vector<Zone_Span> spans{{5, 10, 0, 1}, {10, 15, 1, 3}, {20, 30, 2, 2}};
    const std::vector<i32> row_start{0, 2, 3, 3};
    const f32 cell = 2;
    struct Case {
        V2 p;
        u64 set;
        i64 region;
    };
    const Case cases[] = {
        {{13, 21}, 1, 0},   // column 6, row 10: on it
        {{23, 21}, 3, 1},   // column 11, row 10
        {{23, 21}, 1, 0},   // column 11: region 0 ends at 9, two columns off
        {{25, 21}, 1, -1},  // column 12: three off
        {{41, 25}, 2, 2},   // column 20, row 12: a row below the span
        {{13, 31}, 1, -1},  // row 15: too far down
        {{13, 21}, 4, -1},  // no span of that set
    };
    for (const Case& c : cases)
        EXPECT_EQ(fill_region_at(c.p, c.set, spans, row_start, 10, cell), c.region) << c.p.x << "," << c.p.y;
    EXPECT_EQ(fill_region_at({13, 21}, 1, spans, std::vector<i32>{}, 10, cell), -1);
}

// A 20 x 20 cell grid (40 m) with a river in columns 8..11, a bridge deck in
// column 12 of row 5 and a building cell (never bare) at (2, 2).
struct Water_Grid : ::testing::Test {
    Buildings b;
    void SetUp() override {
        b.cols = b.rows = 20;
        b.cells.assign(400, Cell_Open);
        b.bridge.assign((400 + 63) / 64, 0);
        for (i64 y = 0; y < 20; y++)
            for (i64 x = 8; x < 12; x++) b.cells[(size_t)(y * 20 + x)] = Cell_Water;
        bit_set(b.bridge, 5 * 20 + 12);
        b.cells[2 * 20 + 2] = Cell_Building;
    }
};

TEST_F(Water_Grid, TableCountsBareCellsAndFanLeavesThemBare) {
    const std::vector<V2> ring{{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    Bare_Table t;
    zone_water_build(ring, &b, &t);
    EXPECT_EQ(t.x1 - t.x0, 20);
    EXPECT_EQ(bare_count(t, 0, 20, 0, 20), 81);  // the river and the deck
    EXPECT_EQ(bare_count(t, 0, 8, 0, 20), 0);
    // A piece over the whole grid keeps the land and loses the river and deck.
    std::vector<V2> tris;
    zone_fan(square(0, 0, 40, 40), t, t.x0, t.y0, t.x1, t.y1, &tris);
    EXPECT_NEAR(tris_area(tris), (400 - 81) * 4.0f, 0.01f);
    for (size_t i = 0; i < tris.size(); i += 3) {
        V2 c = (tris[i] + tris[i + 1] + tris[i + 2]) * (1.0f / 3);
        i64 cx = (i64)std::floor(c.x / 2), cy = (i64)std::floor(c.y / 2);
        EXPECT_FALSE(zone_cell_bare(&b, cx, cy)) << cx << "," << cy;
    }
    // Over land alone: fanned whole, one fan.
    tris.clear();
    zone_fan(square(1, 1, 9, 15), t, t.x0, t.y0, t.x1, t.y1, &tris);
    EXPECT_EQ(tris.size(), 6u);
    // Wholly over water: nothing.
    tris.clear();
    zone_fan(square(17, 3, 23, 30), t, t.x0, t.y0, t.x1, t.y1, &tris);
    EXPECT_TRUE(tris.empty());
    // No table: the piece goes whole; a piece past the grid is looked at
    // within the grid only.
    tris.clear();
    zone_fan(square(17, 3, 23, 30), Bare_Table{}, 0, 0, 0, 0, &tris);
    EXPECT_EQ(tris.size(), 6u);
    tris.clear();
    zone_fan(square(-10, -10, 6, 6), t, t.x0, t.y0, t.x1, t.y1, &tris);
    EXPECT_EQ(tris.size(), 6u);
}

}  // namespace
