// Overpass answers into maps: tag rules, rings, multipolygons and the messages.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "map/osm_load.h"
#include "map_test_util.h"

namespace {

// Box of about 1 km at latitude 0, so local metres are easy to read.
const f64 W = 0, S = 0, E = 0.01, N = 0.01;
// One factor serves both axes, because at the equator a degree of longitude is about as long as
// one of latitude. The 0.01 degree box is therefore 1113.2 m on a side.
const f64 M = 111320.0;  // metres per degree at the equator

// Fixed notation with ten decimals keeps the rounding error near a hundredth of a millimetre: 100
// m becomes 0.0008983112 degrees.
std::string deg(f64 v) {
    char b[40];
    snprintf(b, sizeof b, "%.10f", v);
    return b;
}

// A way element: points given in metres from the box's south-west corner.
std::string way(const std::string& tags, const std::vector<V2>& pts) {
    // The tags go in as raw JSON pairs, so a caller must supply the quotes and commas; an empty
    // string still gives a valid, empty tags object.
    std::string g;
    for (V2 p : pts) {
        if (!g.empty()) g += ",";
        g += "{\"lat\":" + deg(p.y / M) + ",\"lon\":" + deg(p.x / M) + "}";
    }
    return "{\"type\":\"way\",\"tags\":{" + tags + "},\"geometry\":[" + g + "]}";
}

// Elements keep the order given, which the tests rely on when they index into the layers. An empty
// list gives a well-formed answer with an empty elements array.
std::string answer(const std::vector<std::string>& els) {
    std::string s = "{\"elements\":[";
    for (size_t i = 0; i < els.size(); i++) s += (i ? "," : "") + els[i];
    return s + "]}";
}

// Closed the way Overpass sends a ring, with the first corner repeated: five points for a 10 m
// square of 100 square metres.
const std::vector<V2> SQ = {{100, 100}, {110, 100}, {110, 110}, {100, 110}, {100, 100}};
const std::vector<V2> LINE = {{0, 50}, {300, 50}};

// The lookup holds a reference to the map and hands out pointers into it, so the map must outlive
// the lookup; a temporary would leave both dangling. The key is copied to a std::string because
// this map's find takes no string_view.
Tag_Lookup tags_of(const std::map<std::string, std::string>& m) {
    return [&m](std::string_view k) -> const std::string* {
        auto it = m.find(std::string(k));
        return it == m.end() ? nullptr : &it->second;
    };
}

// Heights are expected in decimetres and roofs as codes, with 0 where the tags give nothing
// usable. Each row isolates one reading rule, so the rows are independent of each other.
TEST(OsmBuild, BuildingClasses) {
    struct Case {
        std::map<std::string, std::string> tags;
        u16 height_dm;
        u8 roof;
        Building_Kind kind;
    };
    // Text after the leading number is ignored, so " 12,5" reads as 12 and gives 120, while
    // "12.25" gives 122.5, rounded to 123. 7000 m would be 70000 dm and stops at the u16 limit,
    // 65535. "m12" has no leading number, so two levels at 3 m each give 60. Roof names are
    // case-sensitive: "Gabled" stays 0.
    const Case cases[] = {
        {{{"building", "yes"}, {"height", "12 m"}}, 120, 0, Building_Kind::Unknown},
        {{{"building", "house"}, {"height", " 12,5"}}, 120, 0, Building_Kind::Residential},
        {{{"building", "no"}, {"building:levels", "4"}}, 120, 0, Building_Kind::Unknown},
        {{{"building", "church"}, {"height", "7000"}}, 65535, 0, Building_Kind::Religious},
        {{{"building", "garage"}, {"height", "m12"}, {"building:levels", "2"}}, 60, 0, Building_Kind::Outbuilding},
        {{{"building", "office"}, {"roof:shape", "cone"}}, 0, ROOF_PYRAMIDAL, Building_Kind::Commercial},
        {{{"building", "barn"}, {"roof:shape", "half-hipped"}}, 0, ROOF_HALF_HIPPED, Building_Kind::Agricultural},
        {{{"building", "shed"}, {"roof:shape", "Gabled"}}, 0, 0, Building_Kind::Outbuilding},
        {{{"building", "stadium"}, {"roof:shape", "spherical"}}, 0, ROOF_SPHERICAL, Building_Kind::Entertainment},
        {{{"building", "water_tower"}, {"height", "12.25"}}, 123, 0, Building_Kind::Service},
    };
    for (const Case& c : cases) {
        Building_Class b = building_classify(tags_of(c.tags));
        // The building value labels a failure, so each row needs that key: at() throws without it.
        EXPECT_EQ(b.height_dm, c.height_dm) << c.tags.at("building");
        EXPECT_EQ(b.roof, c.roof) << c.tags.at("building");
        EXPECT_EQ(b.kind, (u8)c.kind) << c.tags.at("building");
    }
}

// Each way lands in one layer at most, even when its tags fit two. The rows mix ways that are
// kept, ways that are dropped and ways with two candidate layers, and the counts below show which
// rule won.
TEST(OsmBuild, WaysByTags) {
    std::string a = answer({
        way("\"building\":\"yes\",\"highway\":\"primary\"", SQ),                 // building only
        way("\"building\":\"no\"", {{200, 200}, {210, 200}, {205, 210}}),       // open 3-point ring kept
        way("\"building\":\"yes\",\"location\":\"underground\"", SQ),          // skipped
        way("\"building\":\"underground\"", SQ),                                // skipped
        way("\"building\":\"yes\"", {{1, 1}, {2, 2}, {1, 1}}),                  // too few points
        way("\"highway\":\"primary\",\"bridge\":\"yes\"", LINE),
        way("\"highway\":\"footway\",\"bridge\":\"no\"", LINE),
        way("\"highway\":\"bogus\"", LINE),
        way("\"waterway\":\"river\"", LINE),
        way("\"waterway\":\"canal\"", LINE),
        way("\"natural\":\"coastline\"", LINE),
        way("\"natural\":\"water\"", SQ),
        way("\"waterway\":\"riverbank\",\"natural\":\"wood\"", SQ),            // water before green
        way("\"landuse\":\"forest\"", SQ),
        way("\"leisure\":\"pitch\"", SQ),
        way("\"amenity\":\"bench\"", SQ),                                       // not used
        "{\"type\":\"way\",\"geometry\":[]}",                                   // no tags
        "{\"type\":\"way\",\"tags\":{\"building\":\"yes\"},\"geometry\":\"x\"}",
    });
    Osm_Build_Result r = build_map(a, W, S, E, N);
    ASSERT_TRUE(r.ok) << r.message;
    const Osm_Map& m = r.map;
    // Only the first two rows survive. The value "no" still makes a building, the underground ones
    // are left out, and the closed three-point ring has just two distinct corners.
    ASSERT_EQ(m.buildings.size(), 2u);
    EXPECT_EQ(m.buildings[0].count, 4);  // closing point removed
    EXPECT_EQ(m.buildings[1].count, 3);
    // The box's south-west corner is the local origin, so the metres passed to way() come back
    // unchanged apart from rounding.
    EXPECT_NEAR(m.building_points[0].x, 100, 0.01);
    EXPECT_NEAR(m.buildings[0].area, 100, 0.1);
    // The primary tag on the first building adds no road here; these three are the rows that have
    // a highway tag alone or with a bridge.
    ASSERT_EQ(m.roads.size(), 3u);
    EXPECT_EQ(m.roads[0].road.width, 12);
    EXPECT_EQ(m.roads[0].road.bridge, 1);
    EXPECT_EQ(m.roads[1].road.width, 3);
    EXPECT_EQ(m.roads[1].road.bridge, 0);
    // An unknown highway value is still a road, with a width of 5.
    EXPECT_EQ(m.roads[2].road.width, 5);
    ASSERT_EQ(m.water_lines.size(), 3u);
    EXPECT_EQ(m.water_lines[0].water_line.width, 14);
    EXPECT_EQ(m.water_lines[0].water_line.kind, (i32)Water_Kind::Waterway);
    EXPECT_EQ(m.water_lines[1].water_line.width, 8);
    // A coastline has no width of its own; its kind sets it apart from a river or canal.
    EXPECT_EQ(m.water_lines[2].water_line.width, 0);
    EXPECT_EQ(m.water_lines[2].water_line.kind, (i32)Water_Kind::Coastline);
    EXPECT_EQ(m.water_areas.size(), 2u);
    ASSERT_EQ(m.greens.size(), 2u);
    // The riverbank that is also tagged as wood went to the water areas, so the forest comes first
    // here.
    EXPECT_EQ(m.greens[0].green.kind, (i32)Green_Kind::Forest);
    EXPECT_EQ(m.greens[1].green.kind, (i32)Green_Kind::Grass);
    EXPECT_EQ(m.origin_lon, W);
    // The size comes from the requested box, not from the data, which reaches only 300 m east.
    EXPECT_NEAR(m.size[0], 0.01 * M, 0.01);
    EXPECT_TRUE(m.places.empty() && m.sealed.empty());
    // The file written from it reads back.
    Osm_Map back;
    EXPECT_TRUE(cache_read_bytes(map_file_image(m), false, &back).ok);
}

// Pieces of a ring may arrive in any direction and with small gaps, so stitching has to match
// either end of a piece within a tolerance. Islands are kept as separate areas marked as holes.
TEST(OsmBuild, WaterRelationStitchesOuterAndKeepsIslands) {
    // An outer ring in three pieces, the middle one stored reversed; ends within 1 m.
    auto member = [](const char* role, const std::vector<V2>& pts) {
        // Latitude is written as quoted text and longitude as a bare number, so this test also
        // covers both ways of reading a coordinate.
        std::string g;
        for (V2 p : pts) {
            if (!g.empty()) g += ",";
            g += "{\"lat\":\"" + deg(p.y / M) + "\",\"lon\":" + deg(p.x / M) + "}";
        }
        return std::string("{\"type\":\"way\",\"role\":\"") + role + "\",\"geometry\":[" + g + "]}";
    };
    // The first piece ends at 100,0 and the second, stored backwards, ends at 100.5,0.5, about 0.7
    // m away. Turned round, it leads to 100,100, where the third begins; that one stops 0.3 m from
    // the start. The third has an empty role and still counts as outer, and the node member adds
    // nothing.
    std::string rel = "{\"type\":\"relation\",\"tags\":{\"natural\":\"water\"},\"members\":[" +
                      member("outer", {{0, 0}, {100, 0}}) + "," +
                      member("outer", {{100, 100}, {100.5f, 0.5f}}) + "," +
                      member("", {{100, 100}, {0, 100}, {0, 0.3f}}) + "," +
                      member("inner", {{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}}) + "," +
                      "{\"type\":\"node\",\"role\":\"outer\"}]}";
    std::string park = "{\"type\":\"relation\",\"tags\":{\"leisure\":\"park\"},\"members\":[" +
                       member("outer", {{200, 200}, {300, 200}, {300, 300}, {200, 200}}) + "," +
                       member("inner", {{220, 220}, {230, 220}, {230, 230}, {220, 220}}) + "]}";
    Osm_Build_Result r = build_map(answer({rel, park}), W, S, E, N);
    ASSERT_TRUE(r.ok) << r.message;
    const Osm_Map& m = r.map;
    ASSERT_EQ(m.water_areas.size(), 2u);
    // The pieces hold 2 + 2 + 3 = 7 points, and each of the three joints drops one, leaving 4.
    EXPECT_EQ(m.water_areas[0].count, 4);  // 0,0 100,0 100,100 0,100; the touching ends are not repeated
    EXPECT_EQ(m.water_areas[0].water_area.hole, 0);
    EXPECT_EQ(m.water_areas[1].count, 4);
    EXPECT_EQ(m.water_areas[1].water_area.hole, 1);
    ASSERT_EQ(m.greens.size(), 1u);  // a park's inner members are not used
    EXPECT_EQ(m.greens[0].count, 3);
}

// The three messages separate text that is not a JSON object, an object without an elements array,
// and a readable answer that holds nothing to build a map from.
TEST(OsmBuild, Messages) {
    struct Case {
        std::string text;
        const char* message;
    };
    // A park alone is not enough for a map, and a road whose points all coincide counts as no
    // road.
    const Case cases[] = {
        {"not json", "Overpass returned bad data"},
        {"[1,2]", "Overpass returned bad data"},
        {"{\"remark\":\"x\"}", "Overpass returned no elements"},
        {"{\"elements\":{}}", "Overpass returned no elements"},
        {answer({way("\"leisure\":\"park\"", SQ)}), "No buildings, roads, or water found here"},
        {answer({way("\"highway\":\"primary\"", {{5, 5}, {5, 5}, {5, 5}})}), "No buildings, roads, or water found here"},
        {answer({}), "No buildings, roads, or water found here"},
    };
    for (const Case& c : cases) {
        Osm_Build_Result r = build_map(c.text, W, S, E, N);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message) << c.text;
        // A failed build hands back an empty map, even for the row whose park had been readable.
        EXPECT_TRUE(r.map.buildings.empty() && r.map.greens.empty());
    }
}

// Numbers that are no coordinates: a text that reads as NaN or infinity counts
// as unreadable (0); a finite number too large for the map leaves a map that
// fails its check, which ends the build instead of handing that map on.
TEST(OsmBuild, HostileNumbersNeverGiveAMapThatFailsItsCheck) {
    // The middle point is pasted in as raw JSON, so a caller chooses between quoted text and a
    // bare number. The outer two are ordinary points, which keeps the road usable when the middle
    // one reads as 0.
    auto road = [](const std::string& lat, const std::string& lon) {
        return "{\"type\":\"way\",\"tags\":{\"highway\":\"primary\"},\"geometry\":[{\"lat\":0.0001,\"lon\":0.0001},"
               "{\"lat\":" + lat + ",\"lon\":" + lon + "},{\"lat\":0.0009,\"lon\":0.0002}]}";
    };
    struct Case {
        const char* what;
        std::string text;
        f64 west, south, east, north;
        bool ok;
    };
    // "nan" as latitude reads as 0 and puts the middle point at about 55.66,0, a valid place.
    // 1e300 is finite as a double but far beyond what f32 holds. Latitude 20 is some 2226 km
    // north, and the last box spans as much although its building is ordinary, so the box alone
    // can fail the check.
    const Case cases[] = {
        {"nan text", answer({road("\"nan\"", "0.0005")}), W, S, E, N, true},
        {"infinite text", answer({road("0.0005", "\"-inf\"")}), W, S, E, N, true},
        {"NaN spelled out", answer({road("\"NAN(1)\"", "\"Infinity\"")}), W, S, E, N, true},
        {"huge number as text", answer({road("0.0005", "\"1e300\"")}), W, S, E, N, false},
        {"huge number", answer({road("1e300", "0.0005")}), W, S, E, N, false},
        {"far beyond the map", answer({road("20", "0.0005")}), W, S, E, N, false},
        {"box too big", answer({way("\"building\":\"yes\"", SQ)}), -10, -10, 10, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Osm_Build_Result r = build_map(c.text, c.west, c.south, c.east, c.north);
        EXPECT_EQ(r.ok, c.ok) << r.message;
        if (!r.ok) {
            // A map that fails its check gives the same message as unreadable text.
            EXPECT_EQ(r.message, "Overpass returned bad data");
            EXPECT_TRUE(r.map.roads.empty() && r.map.buildings.empty());
            continue;
        }
        for (V2 p : r.map.road_points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        std::string why;
        EXPECT_TRUE(map_validate(&r.map, &why)) << why;
    }
}

// An Overpass answer's places: tagged nodes in the square (a little beyond it
// too) where they stand, a tagged building at a point inside it; nodes no
// table row reads, and nodes far off the square, are none.
TEST(OsmBuild, PlacesFromNodesAndTaggedBuildings) {
    // Positions are metres from the box's south-west corner, as in way(), so values above 1113.2
    // lie outside the box.
    auto node = [](const std::string& tags, f64 x, f64 y) {
        return "{\"type\":\"node\",\"lat\":\"" + deg(y / M) + "\",\"lon\":" + deg(x / M) + ",\"tags\":{" + tags + "}}";
    };
    Osm_Build_Result r = build_map(answer({
                                       node("\"amenity\":\"hospital\"", 50, 60),
                                       node("\"amenity\":\"bench\"", 70, 60),
                                       node("\"amenity\":\"bank\"", 1113.2 + 50, 60),    // 0.0005 degrees past the square
                                       node("\"amenity\":\"bank\"", 1113.2 + 500, 60),   // far past it
                                       way("\"building\":\"yes\",\"tourism\":\"hotel\"", SQ),
                                       node("\"amenity\":\"hospital\"", 80, 90),
                                   }),
                                   W, S, E, N);
    ASSERT_TRUE(r.ok) << r.message;
    const Osm_Map& m = r.map;
    // Types are listed in the order they are first used. The bench matches no table row and the
    // far bank is dropped, so neither adds an entry.
    EXPECT_EQ(m.place_types, (std::vector<std::string>{"health_and_medical/hospital", "financial_service/bank_or_credit_union",
                                                        "accommodation/hotel"}));
    // Places follow the order of the elements, nodes and buildings mixed: hospital, near bank,
    // hotel, hospital.
    ASSERT_EQ(m.places.size(), 4u);
    EXPECT_NEAR(m.places[0].pos.x, 50, 0.01);
    EXPECT_NEAR(m.places[0].pos.y, 60, 0.01);
    EXPECT_EQ(m.places[1].type_index, 1u);
    EXPECT_EQ(m.places[2].type_index, 2u);  // the hotel, inside its 10 m square
    EXPECT_TRUE(m.places[2].pos.x > 100 && m.places[2].pos.x < 110 && m.places[2].pos.y > 100 && m.places[2].pos.y < 110);
    EXPECT_EQ(m.places[3].type_index, 0u);  // one type, listed once
    EXPECT_EQ(m.places[3].flagged, 0);
}

TEST(OsmBuild, QueryAndEncoding) {
    // Letters, digits and the marks - . _ ~ pass through; each other byte becomes a percent sign
    // and two upper-case hex digits, so the two-byte UTF-8 letter gives two groups.
    EXPECT_EQ(url_encode("Neu Brandenburg-\xc3\xa4~x.y_z"), "Neu%20Brandenburg-%C3%A4~x.y_z");
    std::string q = osm_place_query(30, "1,2,3,4");
    // rfind with position 0 can only match at the very start, which makes this a prefix test.
    EXPECT_EQ(q.rfind("[out:json][timeout:30];(way[\"building\"](1,2,3,4);", 0), 0u);
    // One search string spans three clauses, so it also fixes their order: water ways, then water
    // relations, then greens.
    EXPECT_NE(q.find("way[\"landuse\"=\"reservoir\"](1,2,3,4);relation[\"natural\"=\"water\"](1,2,3,4);way[\"leisure\""),
              std::string::npos);
    // The points of interest the place table reads close the query: a pattern
    // of its values per key, or the key alone where any value counts.
    size_t nodes = q.find("relation[\"natural\"=\"wood\"](1,2,3,4);node[\"amenity\"~\"^(fuel|police|courthouse|");
    // The searches below start from this position, so the test stops here if the clause is not
    // found.
    ASSERT_NE(nodes, std::string::npos) << q;
    EXPECT_NE(q.find("node[\"military\"](1,2,3,4);", nodes), std::string::npos);
    EXPECT_NE(q.find("node[\"railway\"~\"^(station|halt)$\"](1,2,3,4);", nodes), std::string::npos);
    // Searching again from one character past the first match must find nothing.
    EXPECT_EQ(q.find("node[\"amenity\"", q.find("node[\"amenity\"") + 1), std::string::npos);  // one clause per key
    const std::string tail = ");out geom;";
    EXPECT_EQ(q.substr(q.size() - tail.size()), tail);
    // The last clause must end with its box and a semicolon before the tail closes the group.
    EXPECT_EQ(q.substr(q.size() - tail.size() - 2, 2), ");");
    Geo_Box b = osm_square(0, 10, 0);  // 0 km is taken as 0.1 km
    // Both sides come to 0.1 / 111.32, about 0.0009 degrees, so a size of 0 does not give an empty
    // box.
    EXPECT_NEAR((b.north - b.south) * 111.32, 0.1, 1e-9);
    EXPECT_NEAR((b.east - b.west) * 111.32, 0.1, 1e-9);
}

}  // namespace
