// The world picture tool on a small map of its own: ground, a building, a
// pond, a street with people on it.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <string>

#include "map/osm.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

const std::string TOOL = std::string(test_binary_dir) + "/tools/world_shot";

int run(const std::string& args, std::string* out) {
    FILE* p = popen((TOOL + " " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
    int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

void square(std::vector<V2>* pts, f32 x0, f32 y0, f32 x1, f32 y1) {
    pts->insert(pts->end(), {V2{x0, y0}, V2{x1, y0}, V2{x1, y1}, V2{x0, y1}});
}

Osm_Map small_map() {
    Osm_Map m;
    m.size[0] = m.size[1] = 200;
    m.mx = m.my = 100000;
    square(&m.building_points, 50, 50, 90, 90);
    Osm_Building b = {};
    b.count = 4;
    b.bbox_min = {50, 50};
    b.bbox_max = {90, 90};
    b.area = 1600;
    b.door = {70, 47};
    m.buildings.push_back(b);
    square(&m.water_area_points, 120, 120, 190, 190);
    Osm_Shape w = {};
    w.count = 4;
    m.water_areas.push_back(w);
    m.road_points = {{0, 20}, {200, 20}};
    Osm_Shape r = {};
    r.count = 2;
    r.road.width = 12;
    m.roads.push_back(r);
    map_rebuild_meshes(&m);
    return m;
}

struct Rgb {
    int r, g, b;
};

// Runs the tool on the small map with the given options into t/shot.png and
// loads the picture (null when the run or the load failed).
unsigned char* shoot(const Temp_Dir& t, const std::string& opts, int* w, int* h, std::string* out) {
    std::string map = t.path + "/small.map", png = t.path + "/shot.png";
    if (!cache_write(map, small_map())) return nullptr;
    if (run(map + " " + png + " " + opts, out) != 0) return nullptr;
    int c = 0;
    return stbi_load(png.c_str(), w, h, &c, 4);
}

TEST(WorldShot, DrawsTheMapsLayersInTheirColours) {
    if (!path_is_file(TOOL)) GTEST_SKIP() << "world_shot is not built";
    Temp_Dir t;
    std::string map = t.path + "/small.map", out;
    int w = 0, h = 0;
    unsigned char* px = shoot(t, "--units 300 --width 200 --height 200", &w, &h, &out);
    ASSERT_NE(px, nullptr) << out;
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 200);
    // World (x, y) is at pixel (100 + (x - 100) * 0.98, 100 - (y - 100) * 0.98).
    auto at = [&](f32 x, f32 y) {
        int ix = (int)(100 + (x - 100) * 0.98f), iy = (int)(100 - (y - 100) * 0.98f);
        const unsigned char* p = px + ((size_t)iy * w + ix) * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    Rgb bldg = at(70, 70), water = at(160, 160), ground = at(30, 150);
    EXPECT_EQ(bldg.r, 150);
    EXPECT_EQ(bldg.g, 140);
    EXPECT_EQ(bldg.b, 120);
    EXPECT_GT(water.b, water.r + 30);
    EXPECT_EQ(ground.r, 33);
    EXPECT_EQ(ground.b, 41);
    // People stand on the street: bright pixels along y = 20, none in the pond.
    int bright_street = 0, bright_pond = 0;
    for (int ix = 0; ix < w; ix++) {
        for (int iy = 0; iy < h; iy++) {
            const unsigned char* p = px + ((size_t)iy * w + ix) * 4;
            bool bright = p[0] > 200 && p[1] > 200 && p[2] > 200;
            f32 wy = 100 - (iy - 100) / 0.98f, wx = 100 + (ix - 100) / 0.98f;
            if (bright && wy > 10 && wy < 30) bright_street++;
            if (bright && wx > 125 && wy > 125 && wx < 185 && wy < 185) bright_pond++;
        }
    }
    EXPECT_GT(bright_street, 50);
    EXPECT_EQ(bright_pond, 0);
    stbi_image_free(px);
    // Refusals: a missing map and bad options end with an error, writing nothing.
    out.clear();
    EXPECT_NE(run(t.path + "/none.map " + t.path + "/x.png", &out), 0);
    EXPECT_NE(run(map + " " + t.path + "/x.png --units -4", &out), 0);
    EXPECT_NE(run(map, &out), 0);
    EXPECT_FALSE(path_exists(t.path + "/x.png"));
}

TEST(WorldShot, TextFlagPrintsEachFontLegibly) {
    if (!path_is_file(TOOL)) GTEST_SKIP() << "world_shot is not built";
    Temp_Dir t;
    std::string out;
    int w = 0, h = 0;
    // fonts/ is found in the build's game folder.
    unsigned char* px = shoot(t, "--width 900 --height 320 --text", &w, &h, &out);
    ASSERT_NE(px, nullptr) << out;
    // White text in each built-in font's band (20 pixels a line from y 8),
    // yellow text of the font file below them.
    auto count = [&](int y0, int y1, bool yellow) {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = 0; x < w; x++) {
                const unsigned char* p = px + ((size_t)y * w + x) * 4;
                n += yellow ? (p[0] > 200 && p[1] > 160 && p[2] < 130) : (p[0] > 230 && p[1] > 230 && p[2] > 230);
            }
        return n;
    };
    for (int f = 0; f < 6; f++) EXPECT_GT(count(8 + 20 * f, 24 + 20 * f, false), 400) << "font " << f;
    EXPECT_GT(count(124, 150, true), 300);
    stbi_image_free(px);
    // A copy to look at: build/.../world_shot_text.png.
    std::string keep;
    file_read_all(t.path + "/shot.png", &keep);
    file_write_all(std::string(test_binary_dir) + "/world_shot_text.png", keep);
}


// The tool draws the world the install builds: a lake of two overlapping
// water areas whole, the sea behind a coastline flooded, and the land no
// farther than the water (a road running past the map's east edge stops there).
TEST(WorldShot, DrawsTheInstalledWorldCroppedToTheMap) {
    if (!path_is_file(TOOL)) GTEST_SKIP() << "world_shot is not built";
    Temp_Dir t;
    Osm_Map m;
    m.size[0] = m.size[1] = 200;
    m.mx = m.my = 100000;
    m.water_line_points = {{0, 40}, {200, 40}};  // the sea lies to its right, south
    Osm_Shape coast = {};
    coast.count = 2;
    coast.water_line.kind = (i32)Water_Kind::Coastline;
    m.water_lines.push_back(coast);
    square(&m.water_area_points, 40, 150, 120, 190);
    square(&m.water_area_points, 80, 150, 160, 190);
    Osm_Shape lake = {};
    lake.count = 4;
    m.water_areas.push_back(lake);
    lake.first = 4;
    m.water_areas.push_back(lake);
    m.road_points = {{10, 120}, {260, 120}};
    Osm_Shape r = {};
    r.count = 2;
    r.road.width = 12;
    m.roads.push_back(r);
    map_rebuild_meshes(&m);
    std::string map = t.path + "/coast.map", png = t.path + "/coast.png", out;
    ASSERT_TRUE(cache_write(map, m));
    ASSERT_EQ(run(map + " " + png + " --width 400 --height 200", &out), 0) << out;
    int w = 0, h = 0, c = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &c, 4);
    ASSERT_NE(px, nullptr);
    // Zoom 0.98 about the map's centre: world (x, y) at pixel (200 + (x - 100) * 0.98, 100 - (y - 100) * 0.98).
    auto at = [&](f32 x, f32 y) {
        int ix = (int)(200 + (x - 100) * 0.98f), iy = (int)(100 - (y - 100) * 0.98f);
        const unsigned char* p = px + ((size_t)iy * w + ix) * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    auto wet = [](Rgb p) { return p.b > p.r + 30; };
    EXPECT_TRUE(wet(at(100, 170)));  // where the two lake areas overlap
    EXPECT_TRUE(wet(at(60, 170)));
    EXPECT_TRUE(wet(at(100, 15)));   // the sea
    EXPECT_FALSE(wet(at(100, 80)));  // land between
    Rgb road = at(150, 120), past = at(240, 120), outside = at(240, 80);
    EXPECT_NE(road.r, past.r);
    EXPECT_EQ(past.r, outside.r);
    EXPECT_EQ(past.g, outside.g);
    EXPECT_EQ(past.b, outside.b);
    stbi_image_free(px);
}

}  // namespace
