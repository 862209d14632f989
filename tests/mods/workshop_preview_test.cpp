// The preview picture's rules: its view of the map, which pixels a triangle
// paints, the order of the layers, and a map with no size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "map/osm.h"
#include "mods/workshop_preview.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

constexpr i64 N = PREVIEW_SIZE;

struct Rgb {
    u8 r, g, b;
    bool operator==(const Rgb&) const = default;
};
Rgb at(const std::vector<u8>& img, i64 col, i64 row) {
    const u8* p = &img[(size_t)(row * N + col) * 3];
    return {p[0], p[1], p[2]};
}
Rgb rgb_of(const f32 c[4]) { return {(u8)(c[0] * 255), (u8)(c[1] * 255), (u8)(c[2] * 255)}; }

// Scale 1 around (256, 256): map (x, y) is column x, row 512 - y.
V2 px(f64 col, f64 row) { return {(f32)col, (f32)(N - row)}; }

void add_ring(std::vector<V2>* pool, i64* first, i64* count, std::vector<V2> ring) {
    *first = (i64)pool->size();
    *count = (i64)ring.size();
    pool->insert(pool->end(), ring.begin(), ring.end());
}
std::vector<V2> square(V2 c, f32 half) {
    return {{c.x - half, c.y - half}, {c.x + half, c.y - half}, {c.x + half, c.y + half}, {c.x - half, c.y + half}};
}

TEST(Workshop_Preview, ViewSpansHalfTheLargerSide) {
    Osm_Map m;
    m.size[0] = 2000;
    m.size[1] = 1500;
    Preview_View v = preview_view(m);
    EXPECT_DOUBLE_EQ(v.scale, 0.512);
    EXPECT_EQ(v.centre.x, 1000);
    EXPECT_EQ(v.centre.y, 750);
    m.building_points = {{100, 300}, {500, 200}, {300, 900}};
    v = preview_view(m);
    EXPECT_EQ(v.centre.x, 300);
    EXPECT_EQ(v.centre.y, 550);
    for (auto [w, h] : {std::pair{0.f, 10.f}, {10.f, -1.f}}) {
        m.size[0] = w;
        m.size[1] = h;
        EXPECT_EQ(preview_view(m).scale, 0);
        EXPECT_TRUE(preview_render(m).empty());
    }
}

TEST(Workshop_Preview, TrianglesPaintPixelsWhoseCentresAreInsideOrOnAnEdge) {
    const Preview_View view{1.0, {256, 256}};
    const f32 red[4] = {1.5f, 0, -1, 1};  // clamped to 255, 0, 0
    const Rgb want{255, 0, 0};
    // A right triangle whose two legs run through pixel centres, in both windings.
    for (bool flip : {false, true}) {
        std::vector<u8> img((size_t)(N * N * 3), 0);
        std::vector<V2> t = {px(10.5, 10.5), px(20.5, 10.5), px(10.5, 20.5)};
        if (flip) std::swap(t[1], t[2]);
        preview_fill_triangles(img, t, red, view);
        i64 painted = 0;
        for (i64 r = 0; r < N; r++)
            for (i64 c = 0; c < N; c++) painted += at(img, c, r) == want;
        EXPECT_EQ(painted, 11 * 12 / 2) << flip;  // rows of 11, 10, ... 1 pixels
        EXPECT_EQ(at(img, 10, 10), want);
        EXPECT_EQ(at(img, 20, 10), want);
        EXPECT_EQ(at(img, 10, 20), want);
        EXPECT_EQ(at(img, 15, 15), want);  // on the hypotenuse
        EXPECT_NE(at(img, 16, 15), want);
        EXPECT_NE(at(img, 21, 10), want);
    }
    // Points on one line, fewer than three vertices, or far outside: nothing.
    std::vector<u8> img((size_t)(N * N * 3), 0);
    preview_fill_triangles(img, std::vector<V2>{px(1, 1), px(50, 50), px(100, 100)}, red, view);
    preview_fill_triangles(img, std::vector<V2>{px(1, 1), px(50, 60)}, red, view);
    preview_fill_triangles(img, std::vector<V2>{px(-900, -900), px(-800, -900), px(-900, -800)}, red, view);
    EXPECT_EQ(img, std::vector<u8>((size_t)(N * N * 3), 0));
}

TEST(Workshop_Preview, LayersPaintInOrder) {
    config_defaults(config);
    // 1024 m square: one metre a pixel around the buildings' centre (512, 512).
    Osm_Map m;
    m.size[0] = m.size[1] = 1024;
    Osm_Shape water{};
    add_ring(&m.water_area_points, &water.first, &water.count, square({512, 512}, 200));
    m.water_areas.push_back(water);
    for (i32 kind : {(i32)Green_Kind::Forest, (i32)Green_Kind::Grass}) {
        Osm_Shape g{};
        add_ring(&m.green_points, &g.first, &g.count, square({kind ? 462.f : 562.f, 512}, 40));
        g.green.kind = kind;
        m.greens.push_back(g);
    }
    Osm_Shape road{};
    add_ring(&m.road_points, &road.first, &road.count, {{380, 512}, {644, 512}});
    road.road.width = 20;
    m.roads.push_back(road);
    Osm_Shape thin{};
    add_ring(&m.road_points, &thin.first, &thin.count, {{380, 400.5f}, {644, 400.5f}});
    thin.road.width = 0.01f;
    thin.road.bridge = 1;
    m.roads.push_back(thin);
    Osm_Building b{};
    add_ring(&m.building_points, &b.first, &b.count, square({512, 512}, 5));
    m.buildings.push_back(b);

    const std::vector<u8> img = preview_render(m);
    ASSERT_EQ(img.size(), (size_t)(N * N * 3));
    // Column = x - 256, row = 768 - y.
    EXPECT_EQ(at(img, 256, 256), rgb_of(config.col_building));
    EXPECT_EQ(at(img, 256 - 50, 256), rgb_of(config.col_block));  // road over the forest
    EXPECT_EQ(at(img, 256 - 50, 256 - 30), rgb_of(config.col_green_forest));  // forest over water
    EXPECT_EQ(at(img, 256 + 50, 256 - 30), rgb_of(config.col_green_grass));
    EXPECT_EQ(at(img, 256 + 150, 256 + 150), rgb_of(config.col_water));
    EXPECT_EQ(at(img, 2, 2), rgb_of(config.col_background));
    EXPECT_EQ(at(img, 256, 767 - 400), rgb_of(config.col_bridge));  // a thin road still paints its centre row
}

TEST(Workshop_Preview, WritesAPngOrNothing) {
    Temp_Cwd tmp;
    config_defaults(config);
    Osm_Map m;
    EXPECT_FALSE(workshop_preview(m, "none.png"));
    EXPECT_FALSE(path_exists("none.png"));
    m.size[0] = m.size[1] = 100;
    ASSERT_TRUE(workshop_preview(m, "flat.png"));
    std::string png;
    ASSERT_TRUE(file_read_all("flat.png", &png));
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_LT(png.size(), 20000u);  // one colour packs small
}

}  // namespace
