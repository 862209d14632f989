// Every road into play gets the finished world: a map finished as the map
// builder does, installed from its file or brought in by the place load, gives
// the grid the headless world build gives; finishing is idempotent; and the
// crowd is seeded inside the world.
#include <gtest/gtest.h>
#include <filesystem>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include "campaign/map_load.h"
#include "install/map_world.h"
#include "install_fixture.h"
#include "lang/lang.h"
#include "platform/files.h"
#include "world/sealing.h"
#include "shell/install_frame.h"

namespace {

// A small river town with everything the finish settles: a river the streets
// cross without bridge tags, a closed courtyard, and a pond with an island
// nobody can reach.
Osm_Map river_town() {
    Osm_Assemble_Input in;
    // The courtyard: four wings round a 40 x 40 m yard.
    in.building_rings = {ring_box(20, 40, 60, 10), ring_box(20, 90, 60, 10), ring_box(20, 50, 10, 40),
                         ring_box(70, 50, 10, 40)};
    for (int i = 0; i < 3; ++i) in.building_rings.push_back(ring_box(190 + 14.0f * i, 20, 10, 10));
    in.roads = {{{2, 10}, {238, 10}}, {{100, 10}, {100, 190}}, {{100, 150}, {230, 150}}};
    in.road_widths.assign(in.roads.size(), 6);
    in.road_bridges.assign(in.roads.size(), 0);
    in.water_areas = {ring_box(150, 0, 30, 200), ring_box(20, 120, 60, 60), ring_box(40, 140, 20, 20)};
    in.water_area_holes = {0, 0, 1};
    in.base_lon = 13.25;
    in.base_lat = 53.55;
    in.mx = 66240.0;
    in.my = 111320.0;
    in.has_frame = true;
    in.frame = {{0, 0}, {240, 200}};
    return osm_assemble(in);
}

struct Figures {
    i64 kinds[6] = {};
    i64 decks = 0;
    i64 pockets = 0;
    bool operator==(const Figures& o) const {
        return std::equal(kinds, kinds + 6, o.kinds) && decks == o.decks && pockets == o.pockets;
    }
};

std::ostream& operator<<(std::ostream& os, const Figures& f) {
    return os << "open " << f.kinds[0] << " building " << f.kinds[1] << " water " << f.kinds[4] << " sealed "
              << f.kinds[5] << " decks " << f.decks << " pockets " << f.pockets;
}

Figures figures_of(const Buildings* b) {
    Figures f;
    for (size_t i = 0; i < b->cells.size(); ++i) {
        if (b->cells[i] < 6) f.kinds[b->cells[i]] += 1;
        f.decks += bit_get(b->bridge, (i64)i);
    }
    f.pockets = buildings_sealed_regions(b);
    return f;
}

struct Finish_Roads : Install_Fixture {
    void SetUp() override {
        Install_Fixture::SetUp();
        shipped_english();
        install_state = Install_State{};
    }
    void TearDown() override {
        install_shutdown();
        Install_Fixture::TearDown();
    }
};

}  // namespace

TEST_F(Finish_Roads, EveryRoadInstallsTheWorldBuildsGrid) {
    // The headless world build: finish, the install's grid passes, a seal.
    Osm_Map m = river_town();
    Map_Finish_Report rep = map_finish(&m, map_finish_settings(config), Par_Runner{});
    EXPECT_EQ(rep.bridges.auto_count, 2);
    EXPECT_GE(rep.water_pockets, 1);
    ASSERT_FALSE(m.sealed.empty());
    Buildings wb;
    buildings_install(&wb, m, Par_Runner{});
    EXPECT_EQ(buildings_seal_grid(&wb, 0, Par_Runner{}).sealed, 0);
    Figures want = figures_of(&wb);
    buildings_free(&wb);
    EXPECT_GT(want.kinds[Cell_Sealed], 0);
    EXPECT_GT(want.decks, 0);

    // A map file written finished, installed as a stage start installs it.
    ASSERT_TRUE(cache_write("river.map", m));
    install("river.map");
    EXPECT_EQ(figures_of(&buildings), want);

    // The place load of a raw map (a cache from before stamps) finishes it on
    // its thread and writes it back finished, with the stamp naming that.
    dir_make("cache");
    ASSERT_TRUE(cache_write("cache/river_town.map", river_town()));
    auto place_load = [] {
        install_world.installed_map = false;
        start_osm_load("River Town");
        int frames = 0;
        while (!osm_job_finish() && frames++ < 100000) usleep(200);
    };
    place_load();
    ASSERT_TRUE(install_world.installed_map);
    EXPECT_EQ(figures_of(&buildings), want);
    std::string on_disk, stamp;
    ASSERT_TRUE(file_read_all("cache/river_town.map", &on_disk));
    EXPECT_TRUE(map_file_image(m) == on_disk);
    ASSERT_TRUE(file_read_all(place_stamp_path("cache/river_town.map"), &stamp));
    EXPECT_EQ(stamp.rfind(map_finish_stamp(map_finish_settings(config)) + " ", 0), 0u) << stamp;
    // It baked the grid under the place file, which holds the finished map.
    std::vector<std::filesystem::path> bakes;
    for (const auto& e : std::filesystem::directory_iterator(config.osm_cache_dir + "/grid"))
        if (e.path().filename().string().rfind("river_town", 0) == 0) bakes.push_back(e.path());
    ASSERT_EQ(bakes.size(), 1u);
    auto baked_at = std::filesystem::last_write_time(bakes[0]);
    auto written_at = std::filesystem::last_write_time("cache/river_town.map");
    // The next load of the place plays the file as it is (not written again)
    // with that bake (unchanged), and builds the same grid.
    place_load();
    ASSERT_TRUE(install_world.installed_map);
    EXPECT_EQ(figures_of(&buildings), want);
    EXPECT_EQ(std::filesystem::last_write_time("cache/river_town.map"), written_at);
    EXPECT_EQ(std::filesystem::last_write_time(bakes[0]), baked_at);
    osm_map_destroy(&m);
}

TEST(MapFinishAgain, FinishingAFinishedMapChangesNothing) {
    Osm_Map m = river_town();
    map_finish(&m, Map_Finish_Settings{}, Par_Runner{});
    std::string once = map_file_image(m);
    Map_Finish_Report again = map_finish(&m, Map_Finish_Settings{}, Par_Runner{});
    EXPECT_EQ(again.bridges.auto_count, 0);
    EXPECT_EQ(again.bridges.dropped, 0);
    EXPECT_EQ(again.water_pockets, 0);
    EXPECT_TRUE(map_file_image(m) == once);
    osm_map_destroy(&m);
}

// Nobody is seeded outside the world: a door off the grid counts as blocked.
TEST_F(Finish_Roads, CrowdIsSeededInsideTheWorld) {
    struct House {
        Rect box;
        V2 door;
    };
    struct Case {
        const char* name;
        f32 size;
        std::vector<House> houses;
    };
    const Case cases[] = {
        {"one building filling most of the map, its door outside", 40, {{{{0, 0}, {30, 30}}, {15, -3}}}},
        {"buildings on every edge, doors up to 21 m outside",
         100,
         {{{{30, 0}, {60, 20}}, {45, -21}},
          {{{80, 30}, {100, 60}}, {121, 45}},
          {{{30, 80}, {60, 100}}, {45, 103}},
          {{{0, 30}, {20, 60}}, {-10, 45}}}},
    };
    for (const Case& c : cases) {
        Osm_Map m;
        m.size[0] = m.size[1] = c.size;
        for (const House& h : c.houses) {
            Osm_Building b{};
            b.first = (i64)m.building_points.size();
            b.count = 4;
            for (V2 p : ring_box(h.box.min.x, h.box.min.y, h.box.max.x - h.box.min.x, h.box.max.y - h.box.min.y))
                m.building_points.push_back(p);
            b.bbox_min = h.box.min;
            b.bbox_max = h.box.max;
            b.area = (h.box.max.x - h.box.min.x) * (h.box.max.y - h.box.min.y);
            b.door = h.door;
            m.buildings.push_back(b);
        }
        set_pending_map_path("");
        osm_install_now(&m);
        ASSERT_GT(units.n_civilian, 0) << c.name;
        i64 off = 0, blocked = 0;
        for (i64 i = 0; i < units.count; ++i) {
            V2 p = units.positions[(size_t)i];
            if (!(p.x >= 0 && p.y >= 0 && p.x < (f32)buildings.cols * 2 && p.y < (f32)buildings.rows * 2)) {
                off++;
                continue;
            }
            blocked += buildings.cells[(size_t)((i64)(p.y / 2) * buildings.cols + (i64)(p.x / 2))] != Cell_Open;
        }
        EXPECT_EQ(off, 0) << c.name;
        EXPECT_EQ(blocked, 0) << c.name;
        osm_map_destroy(&m);
    }
}

// Land is cropped as the water is: road and building triangles end at the
// map's box (a building straddling the edge keeps its inside part).
TEST(CropLand, TrianglesEndAtTheMapsBox) {
    Osm_Assemble_Input in;
    in.building_rings = {ring_box(190, 50, 20, 20), ring_box(230, 50, 10, 10), ring_box(20, 50, 20, 20)};
    in.roads = {{{10, 10}, {260, 10}}};
    in.road_widths = {6};
    in.road_bridges = {0};
    in.has_frame = true;
    in.frame = {{0, 0}, {200, 100}};
    Osm_Map m = osm_assemble(in);
    ASSERT_EQ(m.buildings.size(), 3u);
    osm_crop_land(&m);
    auto area = [](std::span<const V2> t) {
        f64 a = 0;
        for (size_t i = 0; i + 2 < t.size(); i += 3)
            a += ((f64)(t[i + 1].x - t[i].x) * (t[i + 2].y - t[i].y) - (f64)(t[i + 2].x - t[i].x) * (t[i + 1].y - t[i].y)) / 2;
        return std::fabs(a);
    };
    f32 max_x = 0;
    for (V2 p : m.road_mesh) max_x = std::max(max_x, p.x);
    EXPECT_EQ(max_x, 200.0f);  // clipped at the edge, not dropped
    std::span<const V2> tris(m.building_tris);
    i64 total = 0;
    const f64 inside[3] = {200, 0, 400};
    for (size_t i = 0; i < 3; ++i) {
        const Osm_Building& b = m.buildings[i];
        EXPECT_EQ(b.tri_first, total);
        total += b.tri_count;
        EXPECT_NEAR(area(tris.subspan((size_t)b.tri_first, (size_t)b.tri_count)), inside[i], 1e-3) << i;
    }
    EXPECT_EQ(total, (i64)m.building_tris.size());
    osm_map_destroy(&m);
}

// Land wholly inside the box comes out exactly as it went in.
TEST(CropLand, LandInsideTheBoxIsKeptAsItIs) {
    Osm_Assemble_Input in;
    in.building_rings = {ring_box(50, 50, 20, 20), ring_box(120, 40, 10, 30)};
    in.roads = {{{10, 10}, {190, 10}}};
    in.road_widths = {6};
    in.road_bridges = {0};
    in.has_frame = true;
    in.frame = {{0, 0}, {200, 100}};
    Osm_Map m = osm_assemble(in);
    ASSERT_EQ(m.buildings.size(), 2u);
    const std::vector<V2> tris = m.building_tris, roads = m.road_mesh;
    const i64 first1 = m.buildings[1].tri_first, count1 = m.buildings[1].tri_count;
    osm_crop_land(&m);
    EXPECT_EQ(m.building_tris, tris);
    EXPECT_EQ(m.road_mesh, roads);
    EXPECT_EQ(m.buildings[1].tri_first, first1);
    EXPECT_EQ(m.buildings[1].tri_count, count1);
    osm_map_destroy(&m);
}
