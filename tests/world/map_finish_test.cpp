// Map finish on small hand-made maps: footprints, water, the coastline flood,
// bridges, sealing, water pockets and the water depth map.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include "install/map_world.h"
#include "sim/sim_driver.h"
#include "sim/worker_pool.h"
#include "support/test_paths.h"
#include "world/bridges.h"
#include "world/map_finish.h"
#include "world/sealing.h"
#include "world/water_depth.h"
#include "world/water_pockets.h"
#include "world_fixture.h"

namespace {

// A map's layers built up shape by shape.
struct Shapes {
    V2 size{128, 128};
    std::vector<V2> bpts, apts, lpts, rpts;
    std::vector<Shape_Ref> blds, areas, lines, roads;
    std::vector<Rect> rects, sealed;
    static void add(std::vector<V2>* pool, std::vector<Shape_Ref>* list, std::vector<V2> pts, f32 width, i32 flag) {
        list->push_back({(i64)pool->size(), (i64)pts.size(), width, flag});
        pool->insert(pool->end(), pts.begin(), pts.end());
    }
    static std::vector<V2> box(f32 x0, f32 y0, f32 x1, f32 y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
    void building(f32 x0, f32 y0, f32 x1, f32 y1) {
        add(&bpts, &blds, box(x0, y0, x1, y1), 0, 0);
        rects.push_back({{x0, y0}, {x1, y1}});
    }
    void area(std::vector<V2> ring, bool inner = false) { add(&apts, &areas, std::move(ring), 0, inner); }
    void line(std::vector<V2> pts, f32 width, i32 kind) { add(&lpts, &lines, std::move(pts), width, kind); }
    void road(std::vector<V2> pts, f32 width, bool bridge) { add(&rpts, &roads, std::move(pts), width, bridge); }
    Water_Shapes water() const { return {apts, areas, lpts, lines, rpts, roads}; }
    Map_Shapes map() const { return {size, bpts, blds, rects, water(), sealed}; }
    std::vector<std::span<const V2>> rings() const { return shape_rings(bpts, blds); }
};

struct Map_Grid {
    Buildings b;
    ~Map_Grid() { buildings_free(&b); }
    u8 at(f32 x, f32 y) const { return b.cells[(size_t)((i64)(y / 2) * b.cols + (i64)(x / 2))]; }
    bool deck(f32 x, f32 y) const { return bit_get(b.bridge, (i64)(y / 2) * b.cols + (i64)(x / 2)); }
    i64 count(u8 k) const { return (i64)std::count(b.cells.begin(), b.cells.end(), k); }
};

void install(Map_Grid* g, const Shapes& s) { buildings_install(&g->b, s.map(), Par_Runner{}); }

}  // namespace

// ---------------------------------------------------------------------------
// Footprints and water

TEST(MapFinish, ScanlineRules) {
    Test_World t(32, 32);
    std::vector<V2> two = {{2, 2}, {20, 20}};
    poly_fill_cells(&t.b, two, Cell_Building, false);
    EXPECT_EQ(std::count(t.b.cells.begin(), t.b.cells.end(), Cell_Building), 0);
    // A diamond whose left and right vertices lie on row 5's centre line (y = 11):
    // each vertex counts once, so the row holds one span.
    std::vector<V2> diamond = {{10, 5}, {16, 11}, {10, 17}, {4, 11}};
    std::vector<f32> xs;
    ring_row_crossings(diamond, 5, 2, &xs);
    ASSERT_EQ(xs.size(), 2u);
    poly_fill_cells(&t.b, diamond, Cell_Building, false);
    EXPECT_EQ(t.at(2, 5), Cell_Building);
    EXPECT_EQ(t.at(8, 5), Cell_Building);  // x = 16 lies in column 8
    EXPECT_EQ(t.at(9, 5), Cell_Open);
    EXPECT_EQ(t.at(1, 5), Cell_Open);
    // A span wholly left of the grid paints nothing on its edge.
    std::vector<V2> left = {{-9, 0}, {-3, 0}, {-3, 30}, {-9, 30}};
    poly_fill_cells(&t.b, left, Cell_Water, false);
    EXPECT_EQ(t.at(0, 10), Cell_Open);
}

TEST(MapFinish, LakeIslandPondAndBuildings) {
    Shapes s;
    s.building(50, 90, 70, 110);  // stands in the lake
    s.area(Shapes::box(10, 10, 118, 118));
    s.area(Shapes::box(30, 30, 90, 80), true);
    s.area(Shapes::box(50, 50, 60, 60));
    Map_Grid g;
    install(&g, s);
    EXPECT_EQ(g.at(15, 15), Cell_Water);
    EXPECT_EQ(g.at(35, 35), Cell_Open);   // island
    EXPECT_EQ(g.at(55, 55), Cell_Water);  // pond on the island
    EXPECT_EQ(g.at(60, 100), Cell_Building);
    EXPECT_EQ(g.at(5, 5), Cell_Open);
}

TEST(MapFinish, WaterwayWidthsAndLongSegments) {
    struct Case {
        f32 width, len;
        f32 open_at, wet_at;  // distances from the line
    } cases[] = {{1, 100, 4.5f, 1.5f}, {10, 100, 6.5f, 4.5f}};
    for (const Case& c : cases) {
        Shapes s;
        s.line({{10, 64}, {10 + c.len, 64}}, c.width, Water_Line_Waterway);
        Map_Grid g;
        install(&g, s);
        // Cell centres sit on odd metres; the line runs along y = 64.
        EXPECT_EQ(g.at(51, 64 + c.wet_at), Cell_Water) << c.width;
        EXPECT_EQ(g.at(51, 64 + c.open_at), Cell_Open) << c.width;
    }
    // A canal segment of 900 m is painted whole, in pieces: no dry gap.
    Shapes s;
    s.size = {1000, 128};
    s.line({{10, 64}, {910, 64}}, 4, Water_Line_Waterway);
    Map_Grid g;
    Water_Stats st;
    buildings_install(&g.b, s.map(), Par_Runner{}, &st);
    for (f32 x = 11; x < 910; x += 2) {
        ASSERT_EQ(g.at(x, 63), Cell_Water) << x;
        ASSERT_EQ(g.at(x, 65), Cell_Water) << x;
    }
    EXPECT_EQ(g.at(500, 69), Cell_Open);
    EXPECT_EQ(g.at(913, 64), Cell_Open);
    EXPECT_FALSE(st.flooded);  // no coastline: no flood
}

TEST(MapFinish, CoastlineFloodClosesOrLeaks) {
    // A coastline across the map at y = 40 with the sea on its right: walking
    // east, that is the south.
    auto coast = [](Shapes* s) { s->line({{0, 40}, {128, 40}}, 0, Water_Line_Coastline); };
    {
        Shapes s;
        coast(&s);
        s.road({{10, 100}, {118, 100}}, 6, false);
        s.building(50, 60, 80, 90);
        s.building(52, 62, 60, 70);  // overlapping is fine
        Map_Grid g;
        Water_Stats st;
        buildings_install(&g.b, s.map(), Par_Runner{}, &st);
        EXPECT_TRUE(st.flooded);
        EXPECT_EQ(g.at(64, 11), Cell_Water);  // sea
        EXPECT_EQ(g.at(64, 55), Cell_Open);   // land side
        EXPECT_GT(st.sea_cells, 0);
    }
    {
        // No road and a coastline that would drown over 85 % of the map: kept as painted.
        Shapes s;
        s.line({{0, 120}, {128, 120}}, 0, Water_Line_Coastline);
        Map_Grid g;
        Water_Stats st;
        buildings_install(&g.b, s.map(), Par_Runner{}, &st);
        EXPECT_FALSE(st.flooded);
        EXPECT_EQ(g.at(64, 11), Cell_Open);
        EXPECT_EQ(g.at(64, 121), Cell_Water);
    }
    {
        // An open pocket inside a closed ring of buildings touches no seed and stays open.
        Shapes s;
        coast(&s);
        s.road({{10, 110}, {118, 110}}, 6, false);
        s.building(10, 0, 40, 10);
        s.building(10, 20, 40, 30);
        s.building(10, 0, 14, 30);
        s.building(36, 0, 40, 30);
        Map_Grid g;
        install(&g, s);
        EXPECT_EQ(g.at(25, 15), Cell_Open);
        EXPECT_EQ(g.at(64, 11), Cell_Water);
    }
}

// A coastline drawn as one straight segment of a kilometre and more is painted
// and seeded in pieces, like a long waterway: the whole shore is water and the
// sea behind it floods.
TEST(MapFinish, LongCoastlineSegmentsAreKeptInPieces) {
    Shapes s;
    s.size = {1600, 128};
    s.line({{0, 40}, {1600, 40}}, 0, Water_Line_Coastline);  // one 1600 m segment, sea to the south
    s.road({{10, 100}, {1590, 100}}, 6, false);
    Map_Grid g;
    Water_Stats st;
    buildings_install(&g.b, s.map(), Par_Runner{}, &st);
    EXPECT_TRUE(st.flooded);
    for (f32 x = 1; x < 1600; x += 2) {
        ASSERT_EQ(g.at(x, 41), Cell_Water) << x;  // the shore, painted whole
        ASSERT_EQ(g.at(x, 11), Cell_Water) << x;  // the sea
        ASSERT_EQ(g.at(x, 71), Cell_Open) << x;   // the land
    }
}

TEST(MapFinish, LandCellsAndLandLabels) {
    Test_World t(20, 20);  // 11 x 11 cells
    t.fill(0, 0, 10, 0, Cell_Water);
    std::vector<V2> two = {{0, 0}, {5, 5}};
    EXPECT_EQ(buildings_land_cells(&t.b, two, Par_Runner{}), 110);
    // Left edge through cell 2's centre (x = 5) counts it, the right edge through
    // cell 6's centre (x = 13) does not.
    std::vector<V2> poly = {{5, 2}, {13, 2}, {13, 8}, {5, 8}};
    EXPECT_EQ(buildings_land_cells(&t.b, poly, Par_Runner{}), 4 * 3);

    Flow_Graph_View g;
    g.cols = 2;
    g.rows = 2;
    g.n_nodes = 4;
    std::vector<u8> open = {1 | 2, 1, 1, 1};
    g.open = open;
    std::vector<i32> labels;
    std::vector<u8> all(4, 1);
    EXPECT_EQ(land_label(g, all, &labels), 0);
    EXPECT_EQ(labels, std::vector<i32>(4, -1));
    EXPECT_EQ(land_label(g, {}, &labels), 3);
    EXPECT_EQ(labels, (std::vector<i32>{0, 0, 1, 2}));
}

// ---------------------------------------------------------------------------
// Bridges

TEST(MapFinishBridges, AutoDetectionSpans) {
    struct Case {
        f32 river;       // width of water the road crosses (1.5 m fills one 2 m column)
        f32 start;       // where the road starts (x)
        bool flagged;
    } cases[] = {{1.5f, 4, false}, {30, 4, true}, {80, 4, false}, {30, 100, false}};
    for (const Case& c : cases) {
        Shapes s;
        s.size = {256, 128};
        s.area(Shapes::box(100, 0, 100 + c.river, 128));
        s.road({{c.start, 64}, {250, 64}}, 6, false);
        std::vector<Shape_Ref> roads = s.roads;
        Bridge_Plan p = map_bridges_plan(s.size, s.rings(), s.water(), roads, true, 50);
        EXPECT_EQ(roads[0].flag != 0, c.flagged) << c.river << " " << c.start;
        EXPECT_EQ(p.auto_count, c.flagged ? 1 : 0);
        std::vector<Shape_Ref> off = s.roads;
        map_bridges_plan(s.size, s.rings(), s.water(), off, false, 50);
        EXPECT_EQ(off[0].flag, 0);
    }
}

TEST(MapFinishBridges, JetBridgesLoseTheirFlag) {
    for (int n : {2, 3}) {
        Shapes s;
        s.size = {256, 256};
        s.building(20, 20, 60, 200);  // the terminal
        for (int k = 0; k < n; ++k) {
            f32 y = 60 + 40 * (f32)k;
            s.road({{60, y}, {90, y}}, 3, true);  // free end 30 m out, 30 m from the terminal
        }
        std::vector<Shape_Ref> roads = s.roads;
        Bridge_Plan p = map_bridges_plan(s.size, s.rings(), s.water(), roads, true, 50);
        EXPECT_EQ(p.unflagged, n == 3 ? 3 : 0);
        for (const Shape_Ref& r : roads) EXPECT_EQ(r.flag != 0, n == 2);
    }
}

TEST(MapFinishBridges, SupportsInTheWaterAreDropped) {
    Shapes s;
    s.size = {400, 256};
    s.area(Shapes::box(0, 100, 400, 200));
    s.building(90, 140, 110, 160);   // 20 x 20 pier under the bridge
    s.building(200, 145, 300, 155);  // 100 m long: stays
    s.road({{100, 50}, {100, 250}}, 8, true);
    s.road({{250, 50}, {250, 250}}, 8, true);
    std::vector<Shape_Ref> roads = s.roads;
    Bridge_Plan p = map_bridges_plan(s.size, s.rings(), s.water(), roads, false, 50);
    EXPECT_EQ(p.supports, std::vector<i64>{0});
}

TEST(MapFinishBridges, RiverDeckPierCutsAndDryLand) {
    Shapes s;
    s.size = {256, 256};
    s.area(Shapes::box(0, 80, 256, 180));
    s.building(40, 120, 60, 150);    // 30 m block under the first bridge: cut through
    s.building(120, 100, 160, 170);  // 70 m block under the second: reported
    s.road({{50, 20}, {50, 240}}, 8, true);
    s.road({{140, 20}, {140, 240}}, 8, true);
    s.road({{220, 20}, {220, 60}}, 8, true);  // over dry land
    Map_Grid g;
    buildings_install(&g.b, s.map(), Par_Runner{});
    EXPECT_EQ(g.at(51, 101), Cell_Open);
    EXPECT_TRUE(g.deck(51, 101));
    EXPECT_EQ(g.at(51, 135), Cell_Open);  // the pier block is cut and carved
    EXPECT_EQ(g.at(141, 135), Cell_Building);
    EXPECT_FALSE(g.deck(221, 41));
    EXPECT_EQ(g.at(57, 101), Cell_Water);  // outside the 4 m half-width
    std::vector<V2> cuts;
    Buildings raw;
    buildings_rasterize_raw(&raw, s.size, s.rings(), s.water());
    buildings_carve_bridges(&raw, s.rpts, s.roads, &cuts);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_NEAR(cuts[0].x, 140, 1);
    EXPECT_NEAR(cuts[0].y, 135, 2);
    buildings_free(&raw);
}

TEST(MapFinishBridges, JoinedBridgesWalkIntoEachOther) {
    Test_World t(128, 64);
    std::vector<V2> line = {{60, 31}, {100, 31}};
    std::vector<Bridge_Sample> a, c;
    seg(&t.b, line, 40, 0, &a);
    seg(&t.b, line, 0, 0, &c);
    EXPECT_GT(a.size(), c.size() + 15);
    EXPECT_FLOAT_EQ(a.back().dist, 80);
    EXPECT_EQ(c.front().cell, t.cell(30, 15));
    EXPECT_EQ(a.front().cell, t.cell(10, 15));
}

// ---------------------------------------------------------------------------
// Sealing

TEST(MapFinishSealing, CourtyardsGapsAndErosion) {
    auto courtyard = [](f32 gap) {
        Shapes s;
        s.building(20, 20, 80, 30);
        s.building(20, 70, 80, 80);
        s.building(20, 20, 30, 80);
        s.building(70, 20, 80, 50 - gap);
        s.building(70, 50, 80, 80);
        return s;
    };
    for (auto [gap, erode, sealed] : {std::tuple{0.0f, 0, true}, {2.0f, 0, false}, {2.0f, 1, true}}) {
        Map_Grid g;
        install(&g, courtyard(gap));
        Seal_Result r = buildings_seal_grid(&g.b, erode, Par_Runner{});
        EXPECT_EQ(g.at(50, 50) == Cell_Sealed, sealed) << gap << " " << erode;
        EXPECT_EQ(r.regions, sealed ? 1 : 0);
        EXPECT_EQ(g.at(10, 21), Cell_Open);  // street beside a building stays open
        EXPECT_EQ(g.at(85, 49), Cell_Open);
    }
}

TEST(MapFinishSealing, IslandBridgeAndTies) {
    Shapes s;
    s.area(Shapes::box(60, 0, 128, 128));
    s.area(Shapes::box(80, 40, 110, 90), true);  // island
    s.road({{40, 64}, {96, 64}}, 6, true);
    for (bool bridge : {true, false}) {
        s.roads[0].flag = bridge;
        Map_Grid g;
        install(&g, s);
        Seal_Result r = buildings_seal_grid(&g.b, 0, Par_Runner{});
        EXPECT_EQ(g.at(95, 45) == Cell_Sealed, !bridge);
        EXPECT_EQ(r.sealed, bridge ? 0 : g.count(Cell_Sealed));
    }
    // Two equal halves: the one holding the lower component index (top rows first) stays.
    Test_World t(40, 40);
    t.fill(0, 10, 20, 10, Cell_Water);
    Seal_Result r = buildings_seal_grid(&t.b, 0, Par_Runner{});
    EXPECT_EQ(t.at(5, 5), Cell_Open);
    EXPECT_EQ(t.at(5, 15), Cell_Sealed);
    EXPECT_EQ(r.sealed, 10 * 21);
    // Only water and buildings: nothing to seal.
    Test_World w(20, 20);
    w.fill(0, 0, 10, 5, Cell_Water);
    w.fill(0, 6, 10, 10, Cell_Building);
    Seal_Result none = buildings_seal_grid(&w.b, 0, Par_Runner{});
    EXPECT_EQ(none.sealed, 0);
    EXPECT_EQ(none.regions, 0);
}

TEST(MapFinishSealing, SealedRectanglesAndBlankGround) {
    Test_World t(40, 40);
    t.at(3, 3) = Cell_Building;
    bit_set(t.b.bridge, t.cell(4, 3));
    Rect r[] = {{{6, 6}, {10, 8}}};
    pocket_rects_mark(&t.b, r);
    EXPECT_EQ(t.at(3, 3), Cell_Building);
    EXPECT_EQ(t.at(4, 3), Cell_Sealed);
    EXPECT_FALSE(bit_get(t.b.bridge, t.cell(4, 3)));
    EXPECT_EQ(t.at(5, 3), Cell_Open);  // centre x = 11 is not below 10
    EXPECT_EQ(t.at(4, 4), Cell_Open);  // centre y = 9 is not below 8

    Test_World big(400, 400);
    std::vector<V2> pts = {{10, 10}, {30, 10}};
    std::vector<Shape_Ref> roads = {{0, 2, 6, 0}};
    EXPECT_EQ(blank_ground_mark(&big.b, pts, roads, 0, Par_Runner{}), 0);
    EXPECT_EQ(big.b.blank_bcols, 0);
    i64 blank = blank_ground_mark(&big.b, pts, roads, 100, Par_Runner{});
    EXPECT_GT(blank, 0);
    EXPECT_EQ(big.at(5, 5), Cell_Open);
    EXPECT_EQ(big.at(190, 190), Cell_Building);
    EXPECT_LT(buildings_land_cells(&big.b, {}, Par_Runner{}), 201 * 201);
}

// ---------------------------------------------------------------------------
// Water pockets and the finishing pass on a map record

TEST(MapFinishPockets, CoveBecomesWaterCourtyardStaysSealed) {
    Test_World t(40, 40);
    // Cove: 5 x 2 cells with water on three sides, one building cell beside it.
    t.fill(0, 0, 19, 19, Cell_Water);
    t.fill(2, 2, 6, 3, Cell_Sealed);
    t.at(1, 2) = Cell_Building;
    // Courtyard: sealed cells walled by buildings, touching 2 water cells.
    t.fill(10, 10, 16, 16, Cell_Building);
    t.fill(11, 11, 15, 15, Cell_Sealed);
    t.at(10, 12) = Cell_Water;
    t.at(10, 13) = Cell_Water;
    std::vector<Rect> rects;
    buildings_water_pocket_rects(&t.b, &rects);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].min.x, 4);
    EXPECT_EQ(rects[0].max.x, 14);
    EXPECT_EQ(rects[1].min.y, 6);

    std::vector<V2> cuts = {{0, 0}, {30, 0}, {50, 0}};
    bridge_cuts_dedupe(&cuts);
    EXPECT_EQ(cuts.size(), 2u);
}

TEST(MapFinishPockets, FinishOnAMapRecord) {
    Osm_Map m;
    m.size[0] = m.size[1] = 200;
    auto add_building = [&](f32 x0, f32 y0, f32 x1, f32 y1) {
        Osm_Building b{};
        b.first = (i64)m.building_points.size();
        b.count = 4;
        b.bbox_min = {x0, y0};
        b.bbox_max = {x1, y1};
        for (V2 p : Shapes::box(x0, y0, x1, y1)) m.building_points.push_back(p);
        m.buildings.push_back(b);
    };
    // A closed courtyard and a river crossed by an untagged road.
    add_building(20, 20, 80, 30);
    add_building(20, 70, 80, 80);
    add_building(20, 20, 30, 80);
    add_building(70, 20, 80, 80);
    Osm_Shape river{};
    river.first = 0;
    river.count = 4;
    for (V2 p : Shapes::box(120, 0, 150, 200)) m.water_area_points.push_back(p);
    m.water_areas.push_back(river);
    Osm_Shape road{};
    road.first = 0;
    road.count = 2;
    road.road.width = 6;
    m.road_points = {{100, 100}, {190, 100}};
    m.roads.push_back(road);
    Map_Finish_Report rep = map_finish(&m, Map_Finish_Settings{}, Par_Runner{});
    EXPECT_EQ(rep.bridges.auto_count, 1);
    EXPECT_EQ(m.roads[0].road.bridge, 1);
    ASSERT_FALSE(m.sealed.empty());
    i64 area = 0;
    for (const Rect& r : m.sealed) area += (i64)((r.max.x - r.min.x) * (r.max.y - r.min.y));
    EXPECT_EQ(area, 38 * 40);  // the courtyard's inside (the west wing reaches x = 32), and nothing else
    // The install marks the stored rectangles again.
    Buildings b;
    buildings_install(&b, m, Par_Runner{});
    EXPECT_EQ(b.cells[(size_t)(25 * b.cols + 25)], Cell_Sealed);
    EXPECT_EQ(buildings_seal_grid(&b, 0, Par_Runner{}).sealed, 0);
    buildings_free(&b);
}

// ---------------------------------------------------------------------------
// Water depth

TEST(MapFinishWaterDepth, FactorCanalAndLevels) {
    EXPECT_EQ(water_depth_factor(8000, 8000), 2);
    EXPECT_EQ(water_depth_factor(8200, 100), 3);
    Test_World t(40, 40);  // 21 x 21 cells
    t.fill(5, 0, 7, 20, Cell_Water);  // a canal 3 cells wide, north to south
    Water_Depth_Map d;
    buildings_water_depth_map(&t.b, Par_Runner{}, &d);
    EXPECT_EQ(d.w, 11);
    EXPECT_FLOAT_EQ(d.texel, 4);
    // Texel 3 covers cells 6-7 (3 m and 1 m): mean 2.
    EXPECT_EQ(d.depth[(size_t)(5 * d.w + 3)], 2);
    EXPECT_EQ(d.depth[(size_t)(5 * d.w + 2)], 1);  // cells 4-5: 0 and 1 m
    EXPECT_EQ(d.depth[(size_t)(5 * d.w + 0)], 0);
    Water_Level_Settings ws;
    ws.noise_amount = 0;
    std::vector<u8> level;
    water_level_map(d, ws, Par_Runner{}, &level);
    EXPECT_EQ(level[(size_t)(5 * d.w + 0)], 0);
    EXPECT_GT(level[(size_t)(5 * d.w + 3)], level[(size_t)(5 * d.w + 2)]);
    EXPECT_EQ(level[(size_t)(2 * d.w + 3)], level[(size_t)(8 * d.w + 3)]);  // bands run along the shore
}

// Two diagonal shores: the distance transform must give every water cell its
// exact distance to the nearest dry cell, stored as round((d - 0.5) x cell
// size) metres, and each texel the rounded mean of its cells. A brute-force
// search over the dry cells gives the expected map; a slip in either rounding
// or the half-cell offset changes dozens of texels.
TEST(MapFinishWaterDepth, DiagonalShoreRoundsToTheNearestMetre) {
    Test_World t(40, 40);
    const i64 n = t.b.cols;
    ASSERT_EQ(t.b.rows, n);
    t.fill(0, 0, n - 1, n - 1, Cell_Water);
    for (i64 y = 0; y < n; ++y)
        for (i64 x = 0; x < n; ++x)
            if (x + y <= 6 || x - y >= 12) t.at(x, y) = Cell_Open;
    Water_Depth_Map d;
    buildings_water_depth_map(&t.b, Par_Runner{}, &d);
    ASSERT_EQ(d.w, (n + 1) / 2);
    std::vector<i64> metres((size_t)(n * n), 0);
    for (i64 y = 0; y < n; ++y)
        for (i64 x = 0; x < n; ++x) {
            if (t.at(x, y) != Cell_Water) continue;
            i64 best = INT64_MAX;
            for (i64 b = 0; b < n; ++b)
                for (i64 a = 0; a < n; ++a)
                    if (t.at(a, b) != Cell_Water) best = std::min(best, (x - a) * (x - a) + (y - b) * (y - b));
            f32 dist = std::sqrt((f32)best);
            metres[(size_t)(y * n + x)] = (i64)std::clamp((dist - 0.5f) * t.b.cell_size + 0.5f, 0.0f, 255.0f);
        }
    // Hand-checked cells: one, √2, √5 and √8 cells from the shore.
    EXPECT_EQ(metres[(size_t)(3 * n + 4)], 1);
    EXPECT_EQ(metres[(size_t)(4 * n + 4)], 2);
    EXPECT_EQ(metres[(size_t)(4 * n + 5)], 3);
    EXPECT_EQ(metres[(size_t)(5 * n + 5)], 5);
    for (i64 ty = 0; ty < d.h; ++ty)
        for (i64 tx = 0; tx < d.w; ++tx) {
            i64 sum = 0, count = 0;
            for (i64 y = 2 * ty; y < std::min(n, 2 * ty + 2); ++y)
                for (i64 x = 2 * tx; x < std::min(n, 2 * tx + 2); ++x) sum += metres[(size_t)(y * n + x)], count++;
            EXPECT_EQ(d.depth[(size_t)(ty * d.w + tx)], (sum + count / 2) / count) << tx << "," << ty;
        }
    // Texel (2, 2) holds cells of 2, 3, 3 and 5 m: 13 / 4 rounds to 3.
    EXPECT_EQ(d.depth[(size_t)(2 * d.w + 2)], 3);
}

TEST(MapFinishWaterDepth, WideLakeFadesToDeep) {
    Test_World t(1400, 1400);
    t.fill(0, 0, t.b.cols - 1, t.b.rows - 1, Cell_Water);
    t.fill(0, 0, 0, t.b.rows - 1, Cell_Open);  // one shore on the west
    Water_Depth_Map d;
    buildings_water_depth_map(&t.b, Par_Runner{}, &d);
    i64 mid = d.h / 2;
    EXPECT_EQ(d.depth[(size_t)(mid * d.w + d.w - 1)], 255);
    Water_Level_Settings ws;
    std::vector<u8> level;
    water_level_map(d, ws, Par_Runner{}, &level);
    EXPECT_EQ(level[(size_t)(mid * d.w + d.w - 1)], 255);
    EXPECT_LT(level[(size_t)(mid * d.w + 1)], 200);
}

// ---------------------------------------------------------------------------
// The bundled city

TEST(MapFinishCity, BundledMapIsStableAcrossThreadCounts) {
    std::string path = std::string(test_binary_dir) + "/game/maps/neubrandenburg.map";
    Osm_Map m;
    ASSERT_TRUE(cache_read(path, false, &m).ok) << path;
    // The map builder ships it finished: finishing it again changes nothing.
    std::string shipped = map_file_image(m);
    Map_Finish_Report rep = map_finish(&m, Map_Finish_Settings{}, Par_Runner{});
    EXPECT_TRUE(map_file_image(m) == shipped);
    EXPECT_EQ(rep.water_pockets, 0);
    EXPECT_FALSE(m.sealed.empty());
    auto build = [&](const Par_Runner& pool, Buildings* b, Water_Depth_Map* d) {
        buildings_install(b, m, pool);
        buildings_water_depth_map(b, pool, d);
        return buildings_seal_grid(b, 0, pool);
    };
    Buildings one, eight;
    Water_Depth_Map d1, d8;
    Seal_Result s1 = build(Par_Runner{}, &one, &d1);
    sim_pool_init_with(8, false);
    build(pool_runner(&sim_pool), &eight, &d8);
    sim_thread_stop();
    sim_pool_destroy();
    EXPECT_EQ(buildings_grid_hash(&one), buildings_grid_hash(&eight));
    EXPECT_EQ(d1.depth, d8.depth);
    // Lakes and rivers are water, roads cross them on bridges, and the stored
    // sealed rectangles leave nothing new to seal.
    i64 water = std::count(one.cells.begin(), one.cells.end(), (u8)Cell_Water);
    i64 sealed = std::count(one.cells.begin(), one.cells.end(), (u8)Cell_Sealed);
    i64 decks = 0;
    for (u64 w : one.bridge) decks += std::popcount(w);
    EXPECT_GT(water, (i64)one.cells.size() / 20);
    EXPECT_LT(water, (i64)one.cells.size() / 4);
    EXPECT_GT(decks, 500);
    EXPECT_EQ(rep.bridges.auto_count, 0);  // found by the builder
    EXPECT_EQ(s1.sealed, 0);
    EXPECT_LT(sealed, (i64)one.cells.size() / 500);
    buildings_free(&one);
    buildings_free(&eight);
}
