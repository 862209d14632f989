// The offline map tool: the demo city from its OpenStreetMap extract, an
// Overpass answer on disk, and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "map/osm_load.h"
#include "map/places.h"
#include "map_test_util.h"
#include "support/test_paths.h"

namespace {

const std::string TOOL = std::string(test_binary_dir) + "/tools/map_build";

struct Tool_Run {
    int code;
    std::string out;
};

Tool_Run run_tool(const std::string& args) {
    Tool_Run r{-1, {}};
    FILE* p = popen((TOOL + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

long figure(const std::string& out, const std::string& name) {
    size_t at = out.find(name + ":");
    return at == std::string::npos ? -1 : strtol(out.c_str() + at + name.size() + 1, nullptr, 10);
}

TEST(MapBuildTool, DemoCity) {
    Temp_Dir t;
    std::string map = t.path + "/nb.map";
    Tool_Run r = run_tool(std::string(test_source_dir) + "/maps/src/neubrandenburg-center-5km.osm.bz2 " + map +
                     " 13.2225,53.5348,13.2981,53.5801");
    ASSERT_EQ(r.code, 0) << r.out;
    long buildings = figure(r.out, "buildings");
    EXPECT_GT(buildings, 4800);
    EXPECT_LT(buildings, 5100);
    EXPECT_GT(figure(r.out, "roads"), 3000);
    EXPECT_GT(figure(r.out, "water areas"), 10);
    EXPECT_GT(figure(r.out, "water lines"), 5);
    EXPECT_GT(figure(r.out, "greens"), 100);
    Osm_Map m;
    Map_Read_Result rr = cache_read(map, true, &m);
    ASSERT_TRUE(rr.ok) << rr.error;
    EXPECT_EQ((long)m.buildings.size(), buildings);
    EXPECT_NEAR(m.size[0], 5000, 50);
    EXPECT_NEAR(m.size[1], 5040, 50);
    char hash[32];
    snprintf(hash, sizeof hash, "%016llx", (unsigned long long)rr.hash);
    EXPECT_NE(r.out.find(std::string("file hash:   ") + hash), std::string::npos) << r.out;
    // Its points of interest and tagged buildings are the map's places.
    EXPECT_GT(figure(r.out, "places"), 300);
    EXPECT_EQ((long)m.places.size(), figure(r.out, "places"));
    // Many buildings have a kind, a height or a roof from their tags.
    size_t kinds = 0;
    for (const Osm_Building& b : m.buildings) kinds += b.kind != 0;
    EXPECT_GT(kinds, 500u);
    // The copies the build put into the game folder are the same file, the
    // place cache's with the stamp that names it.
    std::string built = std::string(test_binary_dir) + "/game/maps/neubrandenburg.map";
    std::string cached = std::string(test_binary_dir) + "/game/cache/neubrandenburg.map";
    if (path_is_file(built)) {
        Osm_Map g;
        EXPECT_EQ(cache_read(built, true, &g).hash, rr.hash);
        EXPECT_EQ(cache_read(cached, true, &g).hash, rr.hash);
        std::string stamp;
        EXPECT_TRUE(file_read_all(place_stamp_path(cached), &stamp));
        EXPECT_NE(stamp.find(std::string(" ") + hash), std::string::npos) << stamp;
    }
}

// The place table on a small extract: a node of interest is a place where it
// stands, a tagged building one inside its footprint; the first row that
// reads an element types it; points no row reads, or outside the box, are none.
TEST(MapBuildTool, PlacesFromPointsAndTaggedBuildings) {
    Temp_Dir t;
    std::string map = t.path + "/places.map";
    Tool_Run r = run_tool(std::string(test_source_dir) + "/tests/data/places/places.osm " + map);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(figure(r.out, "places"), 3);
    Osm_Map m;
    ASSERT_TRUE(cache_read(map, false, &m).ok);
    // Nodes come first (by id), then ways.
    EXPECT_EQ(m.place_types, (std::vector<std::string>{"public_service_and_government/police_station",
                                                        "automotive/gas_station",
                                                        "financial_service/bank_or_credit_union"}));
    ASSERT_EQ(m.places.size(), 3u);
    ASSERT_EQ(m.buildings.size(), 2u);
    const f64 mx = std::cos(53.505 * M_PI / 180) * 111320.0;
    EXPECT_NEAR(m.places[0].pos.x, 0.0031 * mx, 0.05);  // the police node where it stands
    EXPECT_NEAR(m.places[0].pos.y, 0.0011 * 111320.0, 0.05);
    Building_Types bt = building_types_match(m, 0);  // inside footprints only
    ASSERT_EQ(bt.ranges.size(), 2u);
    ASSERT_EQ(bt.ranges[0].count, 1u);  // the bank is its own place
    EXPECT_EQ(bt.types[bt.ranges[0].first].type, 2);
    ASSERT_EQ(bt.ranges[1].count, 1u);  // the plain building holds the police station
    EXPECT_EQ(bt.types[bt.ranges[1].first].type, 0);
    building_types_destroy(&bt);
}

TEST(MapBuildTool, OverpassAnswerAndRefusals) {
    Temp_Dir t;
    std::string answer = t.path + "/a.json";
    file_write_all(answer,
                   "{\"elements\":[{\"type\":\"way\",\"tags\":{\"building\":\"house\"},\"geometry\":"
                   "[{\"lat\":53.5,\"lon\":13.2},{\"lat\":53.5,\"lon\":13.2002},{\"lat\":53.5002,\"lon\":13.2002},"
                   "{\"lat\":53.5,\"lon\":13.2}]}]}");
    Tool_Run r = run_tool(answer + " " + t.path + "/out/a.map 13.19,53.49,13.21,53.51");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(figure(r.out, "buildings"), 1);
    Tool_Run extent = run_tool(answer + " " + t.path + "/b.map");
    ASSERT_EQ(extent.code, 0) << extent.out;
    Osm_Map m;
    ASSERT_TRUE(cache_read(t.path + "/b.map", false, &m).ok);
    EXPECT_NEAR(m.size[0], 0.0002 * std::cos(53.5001 * M_PI / 180) * 111320, 0.5);

    struct Case {
        std::string args;
        const char* says;
    };
    file_write_all(t.path + "/green.json", "{\"elements\":[]}");
    file_write_all(t.path + "/wide.json",
                   "{\"elements\":[{\"type\":\"way\",\"tags\":{\"highway\":\"primary\"},\"geometry\":"
                   "[{\"lat\":53.5,\"lon\":13.2},{\"lat\":54.5,\"lon\":13.3}]}]}");
    file_write_all(t.path + "/bad.osm", "<osm><node id=");
    const std::string x_map = " " + t.path + "/x.map";
    const Case cases[] = {
        {answer, "usage"},
        {answer + x_map + " 1,2,3", "bad box"},
        {answer + x_map + " 5,5,1,1", "bad box"},
        {answer + x_map + " 1,2,3,4junk", "bad box"},
        {answer + x_map + " 1,2,3,4,5", "bad box"},
        {answer + x_map + " -181,0,1,1", "bad box"},
        {answer + x_map + " 0,-91,1,1", "bad box"},
        {answer + x_map + " nan,0,1,1", "bad box"},
        {answer + x_map + " 13.2,53.5,14.2,54.5", "larger than a map may be"},
        // The box is checked before the input is read.
        {t.path + "/missing.json" + x_map + " 0,0,2,2", "larger than a map may be"},
        {t.path + "/wide.json" + x_map, "larger than a map may be"},
        {t.path + "/missing.json" + x_map + " 1,1,1.1,1.1", "cannot read"},
        {t.path + "/green.json" + x_map + " 1,1,1.1,1.1", "No buildings, roads, or water found here"},
        {t.path + "/bad.osm" + x_map + " 1,1,1.1,1.1", "cannot read"},
    };
    for (const Case& c : cases) {
        Tool_Run bad = run_tool(c.args);
        EXPECT_NE(bad.code, 0) << c.args;
        EXPECT_NE(bad.out.find(c.says), std::string::npos) << bad.out;
    }
}

// An OpenStreetMap file cut by a box carries it as <bounds>: without a box on
// the command line the map covers those bounds, not just the data's extent.
TEST(MapBuildTool, OsmFileBoundsAreTheBox) {
    Temp_Dir t;
    std::string osm = t.path + "/cut.osm";
    file_write_all(osm,
                   "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\">\n"
                   "<bounds minlat=\"53.49\" minlon=\"13.19\" maxlat=\"53.51\" maxlon=\"13.21\"/>\n"
                   "<node id=\"1\" lat=\"53.5\" lon=\"13.2\"/><node id=\"2\" lat=\"53.5\" lon=\"13.2002\"/>\n"
                   "<node id=\"3\" lat=\"53.5002\" lon=\"13.2002\"/>\n"
                   "<way id=\"10\"><nd ref=\"1\"/><nd ref=\"2\"/><nd ref=\"3\"/><nd ref=\"1\"/>"
                   "<tag k=\"building\" v=\"house\"/></way>\n</osm>\n");
    Tool_Run r = run_tool(osm + " " + t.path + "/cut.map");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(figure(r.out, "buildings"), 1);
    Osm_Map m;
    ASSERT_TRUE(cache_read(t.path + "/cut.map", false, &m).ok);
    EXPECT_NEAR(m.size[0], 0.02 * std::cos(53.5 * M_PI / 180) * 111320, 20);
    EXPECT_NEAR(m.size[1], 0.02 * 111320, 30);
}

// A build that fails keeps the map it would have replaced, byte for byte: the
// map is built and read back in memory, and only then written.
TEST(MapBuildTool, AFailedBuildLeavesTheOldMap) {
    Temp_Dir t;
    std::string out = t.path + "/city.map";
    std::string good = t.path + "/good.json", bad = t.path + "/bad.json";
    const char* way = "{\"elements\":[{\"type\":\"way\",\"tags\":{\"building\":\"house\"},\"geometry\":"
                      "[{\"lat\":53.5,\"lon\":13.2},{\"lat\":53.5,\"lon\":13.2002},{\"lat\":%s,\"lon\":13.2002}]}]}";
    char text[512];
    snprintf(text, sizeof text, way, "53.5002");
    file_write_all(good, text);
    snprintf(text, sizeof text, way, "63.5");  // 1,100 km north: no map holds that point
    file_write_all(bad, text);
    const std::string box = " 13.19,53.49,13.21,53.51";
    ASSERT_EQ(run_tool(good + " " + out + box).code, 0);
    std::string before;
    ASSERT_TRUE(file_read_all(out, &before));
    Tool_Run r = run_tool(bad + " " + out + box);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find("Overpass returned bad data"), std::string::npos) << r.out;
    std::string after;
    ASSERT_TRUE(file_read_all(out, &after));
    EXPECT_EQ(after, before);
    std::vector<Dir_Entry> left;
    ASSERT_TRUE(dir_list(t.path, &left));
    EXPECT_EQ(left.size(), 3u) << "no temporary file stays behind";
}

}  // namespace
