#include <gtest/gtest.h>
#include "install/stage_outline.h"
#include "config/config.h"
#include "campaign/builder_view.h"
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

// ---- the editor's fit ----

namespace {

Ed_Building square_building(V2 c, f32 half) {
    return {{{c.x - half, c.y - half}, {c.x + half, c.y - half}, {c.x + half, c.y + half}, {c.x - half, c.y + half}}};
}

// A street grid from (0, 0) to (1000, 800) round a block of buildings near
// (500, 400); one stage, no boundary.
void editor_town(i32 source) {
    builder = {};
    config.stage_fit_margin = 150;
    builder.source = source;
    builder.roads.push_back({{{0, 0}, {1000, 0}, {1000, 800}}, 8});
    builder.roads.push_back({{{0, 800}, {0, 0}}, 8});
    builder.buildings.push_back(square_building({450, 380}, 20));
    builder.buildings.push_back(square_building({560, 430}, 15));
    builder.stages.push_back({});
}

Rect box_of(std::span<const V2> pts) {
    Rect r{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (V2 p : pts) {
        r.min = {std::fmin(r.min.x, p.x), std::fmin(r.min.y, p.y)};
        r.max = {std::fmax(r.max.x, p.x), std::fmax(r.max.y, p.y)};
    }
    return r;
}

}  // namespace

TEST(BuilderStageFit, RefitsOnlyWhenItsKeyChanges) {
    editor_town(MAP_SOURCE_OSM);
    std::vector<V2> first(builder_stage_fit(0).begin(), builder_stage_fit(0).end());
    ASSERT_GT(first.size(), 30u);
    Rect r = box_of(first);
    // The margin reaches 150 m past the outermost buildings.
    EXPECT_NEAR(r.min.x, 430 - 150, 2);
    EXPECT_NEAR(r.max.x, 575 + 150, 2);

    // A building moved without a rebuild of the geometry: the cached outline.
    for (V2& p : builder.buildings[1].points) p.x += 100;
    std::vector<V2> again(builder_stage_fit(0).begin(), builder_stage_fit(0).end());
    EXPECT_EQ(again, first);

    // Each part of the key on its own brings a new fit.
    struct Case {
        const char* what;
        void (*change)();
    };
    const Case cases[] = {
        {"geometry edit counter", [] { builder.geometry_version++; }},
        {"margin", [] { config.stage_fit_margin = 60; }},
        {"building count", [] { builder.buildings.push_back(square_building({300, 300}, 5)); }},
        {"previous outline", [] {
             builder.stages.insert(builder.stages.begin(), Builder_Stage{{{100, 100}, {900, 100}, {900, 700}}, {}, {}, 1});
         }},
    };
    for (const Case& c : cases) {
        editor_town(MAP_SOURCE_OSM);
        i64 stage = 0;
        builder_stage_fit(stage);
        for (V2& p : builder.buildings[1].points) p.x += 100;  // seen only by a refit
        c.change();
        if (builder.stages.size() == 2) stage = 1;
        std::vector<V2> now(builder_stage_fit(stage).begin(), builder_stage_fit(stage).end());
        ASSERT_FALSE(now.empty()) << c.what;
        EXPECT_GT(box_of(now).max.x, 660 + std::fmin(config.stage_fit_margin, 150.0f) - 2) << c.what;
    }
}

TEST(BuilderStageFit, PreviousStageIsHeldAndTheStreetsCutTheMargin) {
    editor_town(MAP_SOURCE_OSM);
    builder.stages.insert(builder.stages.begin(), Builder_Stage{{{420, 360}, {600, 360}, {600, 520}, {420, 520}}, {}, {}, 1});
    builder.buildings.push_back(square_building({60, 50}, 10));  // near the streets' corner
    std::vector<V2> fit(builder_stage_fit(1).begin(), builder_stage_fit(1).end());
    ASSERT_FALSE(fit.empty());
    for (V2 p : fit) {
        EXPECT_GE(p.x, 0);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.x, 1000);
        EXPECT_LE(p.y, 800);
    }
    for (V2 p : builder.stages[0].outline) EXPECT_TRUE(point_in_ring(fit, p)) << p.x << "," << p.y;

    // A drawn map has no street box: the margin runs to the bounds of
    // everything drawn, and the curve is not held to it.
    editor_town(MAP_SOURCE_NONE);
    builder.buildings.push_back(square_building({60, 50}, 10));
    builder.greens.push_back({{{-400, -400}, {-390, -400}, {-390, -390}}});
    Rect r = box_of(builder_stage_fit(0));
    EXPECT_LT(r.min.x, -20);
    EXPECT_LT(r.min.y, -20);
}

TEST(BuilderStageFit, NothingToFitGivesNoOutline) {
    editor_town(MAP_SOURCE_OSM);
    builder.buildings.clear();
    builder.buildings.push_back({{{10, 10}, {20, 10}}});  // two points: not a building outline
    EXPECT_TRUE(builder_stage_fit(0).empty());
    builder = {};
    EXPECT_TRUE(builder_stage_fit(0).empty());
    EXPECT_TRUE(builder_stage_fit(5).empty());
}

TEST(BuilderStageSampled, CurveThroughControlPointsElseTheFit) {
    editor_town(MAP_SOURCE_OSM);
    std::vector<V2> out;
    builder.stages[0].outline = {{400, 300}, {700, 300}};
    builder_stage_sampled(&out);
    std::span<const V2> fit = builder_stage_fit(0);
    EXPECT_EQ(out, std::vector<V2>(fit.begin(), fit.end()));
    builder.stages[0].outline.push_back({550, 600});
    builder_stage_sampled(&out);
    ASSERT_EQ(out.size(), 36u);
    EXPECT_EQ(out[0], (V2{400, 300}));
    builder = {};
    builder_stage_sampled(&out);
    EXPECT_TRUE(out.empty());
}

TEST(BuilderBounds, ExtentSnapsTheLowerCornerAndWaterCountsOnlyWhenDrawnOrAlone) {
    struct Case {
        i32 source;
        bool extent;
        V2 first;      // a road's first point
        V2 want_min;
    };
    const Case cases[] = {
        {MAP_SOURCE_OSM, true, {3.5f, 7.2f}, {0, 0}},
        {MAP_SOURCE_OSM, true, {-5.3f, 1}, {-6, 0}},
        {MAP_SOURCE_NONE, true, {3.5f, 7.2f}, {-50, -50}},  // a drawn map: no extent, the water counts
        {MAP_SOURCE_OSM, false, {3.5f, 7.2f}, {3.5f, 7.2f}},
    };
    for (const Case& c : cases) {
        builder = {};
        builder.source = c.source;
        builder.extent_known = c.extent;
        builder.extent = {{0, 0}, {400, 300}};
        builder.roads.push_back({{c.first, {200, 100}}, 6});
        builder.water_areas.push_back({{{-50, -50}, {-40, -50}, {-40, -40}}});
        builder_bounds_update();
        EXPECT_EQ(builder.bounds.min, c.want_min) << c.source << " " << c.first.x;
    }
    // Water alone on a map from data still has bounds; nothing at all has none.
    builder = {};
    builder.source = MAP_SOURCE_OSM;
    builder.water_lines.push_back({{{10, 20}, {30, 40}}});
    builder_bounds_update();
    EXPECT_EQ(builder.bounds.max, (V2{30, 40}));
    builder.water_lines.clear();
    builder_bounds_update();
    EXPECT_EQ(builder.bounds.max, (V2{0, 0}));
}
