// Road bands, ear clipping, the road point hash and map assembly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "map_test_util.h"

namespace {

// Twice the summed signed (or, with absolute set, unsigned) area of a triangle list.
f64 tris_area2(const std::vector<V2>& t, bool absolute = false) {
    f64 s = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        V2 a = t[i], b = t[i + 1], c = t[i + 2];
        f64 v = ((f64)b.x - a.x) * ((f64)c.y - a.y) - ((f64)b.y - a.y) * ((f64)c.x - a.x);
        s += absolute ? std::fabs(v) : v;
    }
    return s;
}

TEST(Mesh, StraightRoadIsBandAndTwoHalfDiscs) {
    std::vector<V2> mesh;
    std::vector<V2> pts = {{0, 0}, {10, 0}};
    road_expand(&mesh, pts, 8);
    ASSERT_EQ(mesh.size(), 54u);
    // Band: the rectangle 10 x 8.
    EXPECT_NEAR(tris_area2({mesh.begin(), mesh.begin() + 6}, true) / 2, 80.0, 1e-3);
    // Caps: every cap vertex lies within radius 4 of its centre, behind the start or beyond the end.
    for (size_t i = 6; i < 30; i++) {
        EXPECT_LE(mesh[i].x, 1e-4);
        EXPECT_LE(std::hypot(mesh[i].x, mesh[i].y), 4.0001);
    }
    for (size_t i = 30; i < 54; i++) {
        EXPECT_GE(mesh[i].x, 10 - 1e-4);
        EXPECT_LE(std::hypot(mesh[i].x - 10, mesh[i].y), 4.0001);
    }
    // Each cap is a half disc: 8 slices of a circle of radius 4.
    f64 cap = tris_area2({mesh.begin() + 6, mesh.begin() + 30}, true) / 2;
    EXPECT_NEAR(cap, 8 * 0.5 * 16 * std::sin(M_PI / 8), 1e-2);
}

TEST(Mesh, RoadJointsAndDegenerateRoads) {
    std::vector<V2> mesh;
    std::vector<V2> left = {{0, 0}, {10, 0}, {10, 10}};  // 90° left turn
    road_expand(&mesh, left, 4);
    EXPECT_EQ(mesh.size(), (6u + 6u + 4u * 3u + 48u));
    // The fan sits on the outer (right) side of the joint at (10, 0).
    for (size_t i = 12; i < 24; i++) EXPECT_TRUE(mesh[i].y <= 1e-4 && mesh[i].x >= 10 - 1e-4);
    mesh.clear();
    std::vector<V2> nearly = {{0, 0}, {10, 0}, {20, 0.005f}};  // turn < 0.001 rad
    road_expand(&mesh, nearly, 4);
    EXPECT_EQ(mesh.size(), 12u + 48u);
    mesh.clear();
    std::vector<V2> same = {{5, 5}, {5, 5}, {5, 5}};
    road_expand(&mesh, same, 4);
    EXPECT_TRUE(mesh.empty());
    std::vector<V2> one = {{5, 5}};
    road_expand(&mesh, one, 4);
    EXPECT_TRUE(mesh.empty());
    // Directions that overflowed to NaN make no joint (the fan's step count would be NaN).
    const f32 nan = std::nanf("");
    road_fan(&mesh, {0, 0}, {nan, nan}, {1, 0}, 2);
    EXPECT_TRUE(mesh.empty());
}

TEST(Mesh, EarClip) {
    struct Case {
        const char* what;
        std::vector<V2> ring;
        size_t tris;
        bool check_area;
    };
    const Case cases[] = {
        {"square", square_ring(0, 0, 2), 2, true},
        {"clockwise square", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 2, true},
        {"L hexagon", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}, 4, true},
        {"clockwise L", {{0, 3}, {1, 3}, {1, 1}, {4, 1}, {4, 0}, {0, 0}}, 4, true},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 2, false},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 1, true},
        {"two points", {{0, 0}, {1, 0}}, 0, false},
        {"all coincident", {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<V2> out;
        ear_clip(c.ring, &out);
        ASSERT_EQ(out.size(), c.tris * 3);
        if (c.check_area) {
            f64 want = ring_area2(c.ring);
            EXPECT_NEAR(tris_area2(out), want, 1e-6);
            for (size_t i = 0; i < out.size(); i += 3) {
                f64 t = tris_area2({out.begin() + i, out.begin() + i + 3});
                EXPECT_TRUE(t * want >= 0) << "triangle against the ring's orientation";
            }
        }
    }
}

// The rule ear_clip follows, written the plain way (cubic in the ring size):
// each pass cuts the first ear in ring order; no ear left means a fan.
std::vector<V2> ear_clip_by_passes(const std::vector<V2>& pts) {
    std::vector<V2> out;
    size_t n = pts.size();
    if (n < 3) return out;
    auto tri = [&](V2 a, V2 b, V2 c) { out.insert(out.end(), {a, b, c}); };
    if (n == 3) {
        tri(pts[0], pts[1], pts[2]);
        return out;
    }
    auto side = [](V2 a, V2 b, V2 q) { return ((f64)b.x - a.x) * ((f64)q.y - a.y) - ((f64)b.y - a.y) * ((f64)q.x - a.x); };
    f64 S = ring_area2(pts);
    std::vector<size_t> idx(n);
    for (size_t i = 0; i < n; i++) idx[i] = i;
    for (size_t cut = 0; cut < n - 3; cut++) {
        size_t m = idx.size(), k = 0;
        for (; k < m; k++) {
            size_t ip = idx[(k + m - 1) % m], ic = idx[k], in = idx[(k + 1) % m];
            V2 p = pts[ip], c = pts[ic], nx = pts[in];
            f64 C = ((f64)nx.y - p.y) * ((f64)c.x - p.x) - ((f64)nx.x - p.x) * ((f64)c.y - p.y);
            if (S > 0 ? !(C > 0) : !(C < 0)) continue;
            bool blocked = false;
            for (size_t iq : idx) {
                if (iq == ip || iq == ic || iq == in) continue;
                f64 e1 = side(p, c, pts[iq]), e2 = side(c, nx, pts[iq]), e3 = side(nx, p, pts[iq]);
                blocked = blocked || (e1 >= 0 && e2 >= 0 && e3 >= 0) || (e1 <= 0 && e2 <= 0 && e3 <= 0);
            }
            if (!blocked) break;
        }
        if (k == m) break;
        tri(pts[idx[(k + m - 1) % m]], pts[idx[k]], pts[idx[(k + 1) % m]]);
        idx.erase(idx.begin() + (ptrdiff_t)k);
    }
    for (size_t k = 2; k < idx.size(); k++) tri(pts[idx[0]], pts[idx[k - 1]], pts[idx[k]]);
    return out;
}

// A star of n points with random radii: most corners are not ears.
std::vector<V2> spiky_ring(size_t n, u32 seed) {
    std::vector<V2> ring;
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1664525u + 1013904223u;
        f64 a = 2 * M_PI * (f64)i / (f64)n, r = 10 + (f64)(seed >> 8) / (1 << 24) * 90;
        ring.push_back({(f32)(r * std::cos(a)), (f32)(r * std::sin(a))});
    }
    return ring;
}

TEST(Mesh, EarClipKeepsTheOneEarAtATimeRule) {
    // Small grids give collinear and coincident corners and crossing edges.
    u32 seed = 7;
    auto rnd = [&](u32 k) { return ((seed = seed * 1664525u + 1013904223u) >> 8) % k; };
    for (int round = 0; round < 600; round++) {
        size_t n = 4 + rnd(30);
        u32 grid = round % 3 == 0 ? 4 : round % 3 == 1 ? 16 : 1000;
        std::vector<V2> ring;
        for (size_t i = 0; i < n; i++) ring.push_back({(f32)rnd(grid), (f32)rnd(grid)});
        if (round % 5 == 0) ring = spiky_ring(n, (u32)round);
        // A corner that is no number, or an infinite one, changes nothing about the rule.
        if (round % 40 == 3) ring[rnd((u32)n)].x = std::numeric_limits<f32>::quiet_NaN();
        if (round % 40 == 11) ring[rnd((u32)n)].y = std::numeric_limits<f32>::infinity();
        std::vector<V2> got;
        ear_clip(ring, &got);
        std::vector<V2> want = ear_clip_by_passes(ring);
        ASSERT_EQ(got.size(), (n - 2) * 3) << "round " << round;
        ASSERT_TRUE(same_bytes(got, want)) << "round " << round;
    }
    // A spiky outline of the largest footprint a map may hold: n - 2 triangles
    // covering its area (the plain rule takes seconds here).
    std::vector<V2> big = spiky_ring((size_t)MAP_BUILDING_POINTS_MAX, 99);
    std::vector<V2> out;
    ear_clip(big, &out);
    ASSERT_EQ(out.size(), (big.size() - 2) * 3);
    EXPECT_NEAR(tris_area2(out), ring_area2(big), 1e-6 * std::fabs(ring_area2(big)));
}

// A map of spiky footprints at the point cap (a smaller cousin of the 400 in
// the read benchmark) is read whole: every footprint gets its n - 2 triangles,
// covering its area, the same as when the map was made.
TEST(Mesh, MapOfSpikyFootprintsIsRead) {
    Osm_Assemble_Input in;
    for (int b = 0; b < 24; b++) {
        std::vector<V2> ring = spiky_ring((size_t)MAP_BUILDING_POINTS_MAX, (u32)(1000 + b));
        for (V2& p : ring) p = {p.x + (f32)(b % 6) * 250, p.y + (f32)(b / 6) * 250};
        in.building_rings.push_back(std::move(ring));
        in.building_classes.push_back({0, 0, 0});
        in.building_ids.push_back((u64)b + 1);
    }
    in.mx = 66000;
    in.my = 111320;
    Osm_Map made = osm_assemble(in);
    std::string image = map_file_image(made);
    EXPECT_GT(image.size(), 24u * MAP_BUILDING_POINTS_MAX * 8);
    Osm_Map back;
    Map_Read_Result r = cache_read_bytes(image, true, &back);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(back.buildings.size(), 24u);
    EXPECT_TRUE(same_bytes(back.building_tris, made.building_tris));
    for (const Osm_Building& b : back.buildings) {
        ASSERT_EQ(b.tri_count, (MAP_BUILDING_POINTS_MAX - 2) * 3);
        std::vector<V2> ring(back.building_points.begin() + b.first, back.building_points.begin() + b.first + b.count);
        std::vector<V2> tris(back.building_tris.begin() + b.tri_first,
                             back.building_tris.begin() + b.tri_first + b.tri_count);
        EXPECT_NEAR(tris_area2(tris), ring_area2(ring), 1e-5 * std::fabs(ring_area2(ring)));
    }
}

TEST(Mesh, RoadHash) {
    std::vector<std::vector<V2>> none;
    Road_Hash empty = road_hash_build(none);
    EXPECT_TRUE(empty.empty);
    EXPECT_EQ(road_hash_nearest(empty, {3, 4}), (V2{3, 4}));
    EXPECT_EQ(road_hash_cell({-10, 0}), road_hash_cell({10, 0}));
    EXPECT_NE(road_hash_cell({39, 0}), road_hash_cell({41, 0}));

    std::vector<std::vector<V2>> near = {{{45, 0}}};
    EXPECT_EQ(road_hash_nearest(road_hash_build(near), {0, 0}), (V2{45, 0}));
    std::vector<std::vector<V2>> far = {{{650, 0}}};
    EXPECT_EQ(road_hash_nearest(road_hash_build(far), {0, 0}), (V2{0, 0}));
    // The first ring that holds any point wins, even when a nearer point lies in the next ring.
    std::vector<std::vector<V2>> rings = {{{79, 79}, {85, 0}, {60, 0}}};
    Road_Hash h = road_hash_build(rings);
    EXPECT_EQ(road_hash_nearest(h, {50, 0}), (V2{60, 0}));
    EXPECT_EQ(road_hash_nearest(h, {41, 41}), (V2{79, 79}));
}

TEST(Mesh, AssembleDoorsAndFrame) {
    Osm_Assemble_Input in;
    in.building_rings = {square_ring(100, 100, 10), {{1, 1}, {2, 2}}};
    in.building_ids = {5, 6};
    in.mx = 70000;
    in.my = 111320;
    in.base_lon = 10;
    in.base_lat = 50;
    {
        Osm_Map m = osm_assemble(in);
        ASSERT_EQ(m.buildings.size(), 1u);  // the 2-point ring is skipped
        EXPECT_EQ(m.buildings[0].id, 5u);
        // No roads: the door faces the edge nearest the footprint's own centre (the first edge on ties).
        EXPECT_EQ(m.size[0], 109.0f);  // bounds include the skipped ring
        EXPECT_NEAR(m.buildings[0].door.x, 99 + 5, 1e-4);
        EXPECT_NEAR(m.buildings[0].door.y, 99 - 3, 1e-4);
        EXPECT_NEAR(m.buildings[0].area, 100, 1e-4);
        EXPECT_EQ(m.buildings[0].tri_count, 6);
        EXPECT_NEAR(m.origin_lon, 10 + 1 / 70000.0, 1e-12);
    }
    in.roads = {{{105, 130}, {200, 130}}};
    in.road_widths = {6};
    in.has_frame = true;
    in.frame = {{0, 0}, {500, 400}};
    in.place_types = {"shop"};
    in.places = {{{103, 103}, 0, 1}, {{1, 1}, 1, 0}};
    Osm_Map m = osm_assemble(in);
    EXPECT_EQ(m.size[0], 500.0f);
    EXPECT_EQ(m.size[1], 400.0f);
    EXPECT_EQ(m.origin_lon, 10.0);
    // The door faces the road to the north: 3 m beyond the top edge's middle.
    EXPECT_NEAR(m.buildings[0].door.x, 105, 1e-4);
    EXPECT_NEAR(m.buildings[0].door.y, 113, 1e-4);
    EXPECT_EQ(m.road_mesh.size(), 54u);
    ASSERT_EQ(m.places.size(), 1u);
    EXPECT_EQ(m.places[0].flagged, 1);
    std::string why;
    EXPECT_TRUE(map_validate(&m, &why)) << why;
    EXPECT_TRUE(osm_assemble(Osm_Assemble_Input{}).buildings.empty());
}

}  // namespace

// Clipping a triangle list to a box: a list wholly inside stays as it is (each
// triangle's colour its first vertex's), a triangle across an edge is cut at
// the edge, one wholly outside goes, and a trailing part-triangle is dropped.
TEST(TrisClip, InsideKeptCrossingCutOutsideDropped) {
    const Rect box{{0, 0}, {10, 10}};
    std::vector<V2> tris{{1, 1}, {5, 1}, {1, 5}, {2, 2}, {9, 2}, {2, 9}};
    std::vector<u32> cols{7, 7, 7, 8, 9, 9};
    std::vector<V2> want = tris;
    tris_clip_rect(&tris, box, &cols);
    EXPECT_EQ(tris, want);
    EXPECT_EQ(cols, (std::vector<u32>{7, 7, 7, 8, 8, 8}));

    std::vector<V2> cut{{1, 1}, {5, 1}, {1, 5}, {8, 8}, {12, 8}, {8, 12}, {20, 20}, {30, 20}, {20, 30}};
    std::vector<u32> cut_cols{1, 1, 1, 2, 2, 2, 3, 3, 3};
    tris_clip_rect(&cut, box, &cut_cols);
    // The first as it was; of the second the 2 x 2 square at the box's corner.
    ASSERT_GT(cut.size(), 3u);
    EXPECT_EQ(std::vector<V2>(cut.begin(), cut.begin() + 3), (std::vector<V2>{{1, 1}, {5, 1}, {1, 5}}));
    for (V2 p : cut) EXPECT_TRUE(p.x >= 0 && p.x <= 10 && p.y >= 0 && p.y <= 10);
    EXPECT_NEAR(tris_area2(cut), 16 + 8, 1e-4);
    ASSERT_EQ(cut_cols.size(), cut.size());
    for (size_t i = 3; i < cut_cols.size(); i++) EXPECT_EQ(cut_cols[i], 2u);

    std::vector<V2> ragged{{1, 1}, {5, 1}, {1, 5}, {2, 2}};
    tris_clip_rect(&ragged, box);
    EXPECT_EQ(ragged, (std::vector<V2>{{1, 1}, {5, 1}, {1, 5}}));
}
