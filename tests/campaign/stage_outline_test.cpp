#include <gtest/gtest.h>
#include "campaign/stage_outline.h"
#include "world/map_finish.h"

namespace {

Osm_Map boxes_map(std::initializer_list<Rect> boxes, std::vector<V2> roads, i32 source = MAP_SOURCE_OSM) {
    Osm_Map m;
    m.size[0] = 1000;
    m.size[1] = 800;
    m.source = source;
    for (const Rect& r : boxes) {
        Osm_Building b{};
        b.bbox_min = r.min;
        b.bbox_max = r.max;
        m.buildings.push_back(b);
    }
    m.road_points = std::move(roads);
    return m;
}

// Inside the ring, or within 0.05 m of it.
bool holds(const std::vector<V2>& ring, V2 p) {
    if (point_in_ring(ring, p)) return true;
    for (size_t i = 0; i < ring.size(); ++i) {
        V2 a = ring[i], b = ring[(i + 1) % ring.size()], d = b - a;
        f32 t = v2_len2(d) > 0 ? std::fmin(std::fmax(v2_dot(p - a, d) / v2_len2(d), 0.0f), 1.0f) : 0.0f;
        if (v2_len2(a + d * t - p) <= 0.05f * 0.05f) return true;
    }
    return false;
}

}  // namespace

TEST(SplineSampleClosed, TwelvePerControlPointThroughEveryPoint) {
    std::vector<V2> ctl = {{0, 0}, {100, 0}, {50, 80}}, out;
    spline_sample_closed(ctl, &out);
    ASSERT_EQ(out.size(), 36u);
    for (size_t i = 0; i < ctl.size(); ++i) EXPECT_EQ(out[i * 12], ctl[i]);
    // Between the points the curve bends outward from the triangle's edge.
    EXPECT_LT(out[6].y, 0.0f);

    std::vector<V2> two = {{1, 2}, {3, 4}};
    spline_sample_closed(two, &out);
    EXPECT_EQ(out, two);
}

TEST(StageFit, RingRoundTheBuildingsHeldToTheStreets) {
    Osm_Map m = boxes_map({{{100, 100}, {140, 130}}, {{300, 200}, {320, 260}}, {{150, 380}, {190, 400}}},
                          {{50, 40}, {600, 40}, {600, 700}, {-30, 700}});
    std::vector<V2> ring;
    Fit_Result r = stage_fit_rings(m, 30, {}, &ring);
    EXPECT_TRUE(r.clamp);
    EXPECT_EQ(r.lo, (V2{0, 40}));  // the street box cut to the map
    EXPECT_EQ(r.hi, (V2{600, 700}));
    ASSERT_GE(ring.size(), 32u);
    EXPECT_LE(ring.size(), 60u);
    for (const Osm_Building& b : m.buildings)
        for (V2 c : {b.bbox_min, b.bbox_max, V2{b.bbox_min.x, b.bbox_max.y}, V2{b.bbox_max.x, b.bbox_min.y}})
            EXPECT_TRUE(holds(ring, c)) << c.x << " " << c.y;
    // The margin reaches 30 m past the buildings, no farther than the box of
    // buildings plus the margin.
    EXPECT_TRUE(holds(ring, {70, 115}));
    for (V2 p : ring) {
        EXPECT_GE(p.x, 70 - 0.01f);
        EXPECT_LE(p.x, 350 + 0.01f);
        EXPECT_GE(p.y, 70 - 0.01f);
        EXPECT_LE(p.y, 430 + 0.01f);
    }

    // A negative margin counts as none.
    std::vector<V2> zero, negative;
    stage_fit_rings(m, 0, {}, &zero);
    stage_fit_rings(m, -50, {}, &negative);
    EXPECT_EQ(zero, negative);

    // The previous stage's outline is grown round.
    std::vector<V2> prev = {{500, 500}, {560, 500}, {560, 560}}, grown;
    stage_fit_rings(m, 30, prev, &grown);
    for (V2 p : prev) EXPECT_TRUE(holds(grown, p)) << p.x << " " << p.y;
}

TEST(StageFit, NoBuildingsNoRingAndDrawnMapsAreNotClamped) {
    std::vector<V2> ring = {{1, 1}};
    Fit_Result r = stage_fit_rings(boxes_map({}, {{10, 10}, {20, 20}}), 150, {}, &ring);
    EXPECT_TRUE(ring.empty());

    // A map drawn without map data: no street box, the whole map bounds the ring.
    Osm_Map drawn = boxes_map({{{900, 700}, {980, 790}}}, {{10, 10}, {20, 20}}, MAP_SOURCE_NONE);
    r = stage_fit_rings(drawn, 150, {}, &ring);
    EXPECT_FALSE(r.clamp);
    ASSERT_GE(ring.size(), 3u);
    for (V2 p : ring) {
        EXPECT_LE(p.x, 1000.0f);
        EXPECT_LE(p.y, 800.0f);
        EXPECT_GE(p.x, 750.0f - 0.01f);
    }
}

TEST(StageContains, OutlinesInsideOutsideAndOnTheEdge) {
    const std::vector<V2> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // A concave outer outline: a notch cut down into the top from (40..60, 100) to y = 50.
    const std::vector<V2> notched = {{0, 0}, {100, 0}, {100, 100}, {60, 100}, {60, 50}, {40, 50}, {40, 100}, {0, 100}};
    struct Case {
        const char* what;
        std::vector<V2> outer, inner;
        bool inside;
    } cases[] = {
        {"inside", square, {{10, 10}, {90, 10}, {90, 90}, {10, 90}}, true},
        {"the same outline", square, square, true},
        {"along an edge within 5 cm", square, {{-0.04f, 10}, {50, 10}, {50, 50}, {-0.04f, 50}}, true},
        {"a vertex out", square, {{10, 10}, {110, 10}, {90, 90}}, false},
        {"an edge dipping into the notch", notched, {{10, 70}, {90, 70}, {90, 90}, {10, 90}}, false},
        {"beside the notch", notched, {{10, 10}, {90, 10}, {90, 40}, {10, 40}}, true},
        {"an outer outline of two points holds everything", {{0, 0}, {1, 1}}, {{-50, -50}, {500, 0}, {0, 500}}, true},
        {"an inner outline of two points", square, {{10, 10}, {20, 20}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(stage_contains(c.outer, c.inner), c.inside) << c.what;
}
