// Map file: round trips, files of every older version built here from the
// layout, refusals of damaged files, header peeks, listings and names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <limits>

#include "map_test_util.h"

namespace {

// Derived data, the triangles and the road mesh, is compared as well as the stored layers, so a
// reader that rebuilds it differently from the assembler fails here. Pools are compared as raw
// bytes, which is stricter than comparing values: 0.0 and -0.0 would differ.
void expect_same_map(const Osm_Map& a, const Osm_Map& b) {
    EXPECT_EQ(memcmp(a.size, b.size, 8), 0);
    EXPECT_EQ(a.origin_lon, b.origin_lon);
    EXPECT_EQ(a.origin_lat, b.origin_lat);
    EXPECT_EQ(a.mx, b.mx);
    EXPECT_EQ(a.my, b.my);
    EXPECT_EQ(a.source, b.source);
    EXPECT_TRUE(same_bytes(a.building_points, b.building_points));
    EXPECT_TRUE(same_bytes(a.buildings, b.buildings));
    EXPECT_TRUE(same_bytes(a.building_tris, b.building_tris));
    EXPECT_TRUE(same_bytes(a.road_points, b.road_points));
    EXPECT_TRUE(same_bytes(a.roads, b.roads));
    EXPECT_TRUE(same_bytes(a.road_mesh, b.road_mesh));
    EXPECT_TRUE(same_bytes(a.water_area_points, b.water_area_points));
    EXPECT_TRUE(same_bytes(a.water_areas, b.water_areas));
    EXPECT_TRUE(same_bytes(a.water_line_points, b.water_line_points));
    EXPECT_TRUE(same_bytes(a.water_lines, b.water_lines));
    EXPECT_TRUE(same_bytes(a.green_points, b.green_points));
    EXPECT_TRUE(same_bytes(a.greens, b.greens));
    EXPECT_TRUE(same_bytes(a.sealed, b.sealed));
    EXPECT_TRUE(same_bytes(a.no_civ, b.no_civ));
    EXPECT_EQ(a.place_types, b.place_types);
    // Places are compared field by field, so just these three members count. The fatal size check
    // keeps the loop from indexing past a shorter list; it returns from this helper, while the
    // calling test runs on.
    ASSERT_EQ(a.places.size(), b.places.size());
    for (size_t i = 0; i < a.places.size(); i++) {
        EXPECT_EQ(a.places[i].pos, b.places[i].pos);
        EXPECT_EQ(a.places[i].type_index, b.places[i].type_index);
        EXPECT_EQ(a.places[i].flagged, b.places[i].flagged);
    }
}

// A file of an older version, laid out by that version's rules.
struct Image {
    std::string s;
    // Values go in with the byte order and struct layout of the machine running the test, so the
    // images match the format on a little-endian host.
    void raw(const void* p, size_t n) { s.append((const char*)p, n); }
    void u32_(u32 v) { raw(&v, 4); }
    // A section is a u32 count followed by the records back to back; an empty list is just four
    // zero bytes.
    template <typename T>
    void list(const std::vector<T>& v) {
        u32_((u32)v.size());
        raw(v.data(), v.size() * sizeof(T));
    }
};

// Sections are appended in file order and a version stops where its format ended: 2 after the
// roads, 3 after the water lines, 4 to 6 after the sealed areas, 7 after the no_civ circles, 8 to
// 11 after the greens. Version 12 adds places without flags; version 13 comes from the real
// writer.
std::string old_image(const Osm_Map& m, u32 v) {
    Image o;
    o.raw("QAM1", 4);
    o.u32_(v);
    o.raw(m.size, 8);
    o.raw(&m.origin_lon, 8);
    o.raw(&m.origin_lat, 8);
    o.raw(&m.mx, 8);
    o.raw(&m.my, 8);
    // Everything up to here takes 4 + 4 + 8 + 4 * 8 = 48 bytes, so the building point count sits
    // at offset 48 before version 10 and at 52 from then on.
    if (v >= 10) o.u32_((u32)m.source);
    o.list(m.building_points);
    std::vector<Osm_Building> bs = m.buildings;
    // Non-zero filler goes into the three fields, so the version test passes only if the reader
    // resets them to 0 instead of handing the stored bytes on.
    if (v <= 10)
        for (Osm_Building& b : bs) b.height_dm = 0xBEEF, b.roof = 0xEE, b.kind = 0xDD;  // not meaningful then
    o.list(bs);
    // Old files carry extra point lists between the buildings and the roads: two up to version 4,
    // one from 5 to 8, none from 9. The reader has to step over exactly that many, or it would
    // take these points for the road points.
    std::vector<V2> junk = {{1, 2}, {3, 4}};
    if (v <= 4) o.list(junk), o.list(junk);
    else if (v <= 8) o.list(junk);
    o.list(m.road_points);
    o.list(m.roads);
    if (v == 2) return o.s;
    o.list(m.water_area_points);
    // Up to version 5 a water area record is cut to its first 24 bytes. Writing whole records here
    // would shift every section after it. The version test expects the hole flag to read as 0 for
    // these files.
    if (v <= 5) {
        o.u32_((u32)m.water_areas.size());
        for (const Osm_Shape& w : m.water_areas) o.raw(&w, 24);
    } else {
        o.list(m.water_areas);
    }
    o.list(m.water_line_points);
    o.list(m.water_lines);
    if (v == 3) return o.s;
    o.list(m.sealed);
    if (v <= 6) return o.s;
    o.list(m.no_civ);
    if (v == 7) return o.s;
    o.list(m.green_points);
    o.list(m.greens);
    if (v <= 11) return o.s;
    // Place type names have no terminator, just a length in front. A version 12 place is 12 bytes:
    // 8 of position and 4 of type index, with no flag list behind the places.
    o.u32_((u32)m.place_types.size());
    for (const std::string& t : m.place_types) o.u32_((u32)t.size()), o.raw(t.data(), t.size());
    o.u32_((u32)m.places.size());
    for (const Osm_Place& p : m.places) o.raw(&p.pos, 8), o.u32_(p.type_index);
    return o.s;
}

Map_Read_Result read_bytes(const std::string& bytes, Osm_Map* m) { return cache_read_bytes(bytes, true, m); }

TEST(MapFile, RoundTripKeepsRecordAndHash) {
    Temp_Dir t;
    Osm_Map a = sample_map();
    a.source = MAP_SOURCE_GEODATA;
    ASSERT_EQ(a.buildings.size(), 3u);
    std::string p1 = t.path + "/a.map", p2 = t.path + "/b.map";
    ASSERT_TRUE(cache_write(p1, a));
    Osm_Map b;
    Map_Read_Result r1 = cache_read(p1, true, &b);
    ASSERT_TRUE(r1.ok) << r1.error;
    expect_same_map(a, b);
    // The second file is written from what was read, not from the original. Equal hashes of the
    // two files then show that reading and writing again changes nothing, including fields that
    // expect_same_map does not look at.
    ASSERT_TRUE(cache_write(p2, b));
    Osm_Map c;
    Map_Read_Result r2 = cache_read(p2, true, &c);
    ASSERT_TRUE(r2.ok);
    EXPECT_EQ(r1.hash, r2.hash);
    std::string bytes;
    ASSERT_TRUE(file_read_all(p1, &bytes));
    // The reported hash covers the whole file, header included, with the default seed.
    EXPECT_EQ(r1.hash, map_hash_bytes(bytes.data(), bytes.size()));
    // The explicit length of 8 is needed because the version, 13 as a little-endian u32, holds
    // zero bytes that would otherwise end the string early.
    EXPECT_EQ(bytes.substr(0, 8), std::string("QAM1\x0d\0\0\0", 8));
    EXPECT_EQ(c.places[1].flagged, 1);
    EXPECT_EQ(c.places[0].flagged, 0);
}

TEST(MapFile, HashIsMurmur64A) {
    // Values other programs publish for the 64-bit MurmurHash2 (MurmurHash64A):
    // a tail only, and one whole 8-byte block plus a 7-byte tail with a seed.
    EXPECT_EQ(map_hash_bytes("", 0, 0), 0ull);
    EXPECT_EQ(map_hash_bytes("ab", 2, 0), 7115271465109541368ull);
    EXPECT_EQ(map_hash_bytes("abcdefg", 7, 0), 2601573339036254301ull);
    EXPECT_EQ(map_hash_bytes("quick brown fox", 15, 42), 3575930248840144026ull);
    EXPECT_NE(map_hash_bytes("hello", 5, 0), map_hash_bytes("hello", 5, 1));
}

TEST(MapFile, EveryOlderVersionReadsWithItsFixUps) {
    Osm_Map src = sample_map();
    src.source = MAP_SOURCE_GEODATA;
    for (u32 v = 2; v <= 13; v++) {
        SCOPED_TRACE("version " + std::to_string(v));
        std::string bytes = v == 13 ? map_file_image(src) : old_image(src, v);
        // The reader has to stop after the last section its version defines, without asking for
        // the end of the file there. For version 2 that is right after the roads.
        bytes += "trailing bytes are ignored";
        Osm_Map m;
        Map_Read_Result r = read_bytes(bytes, &m);
        ASSERT_TRUE(r.ok) << r.error;
        // Files before version 10 store no source, so they read as OSM although the map they were
        // made from says geodata.
        EXPECT_EQ(m.source, v >= 10 ? MAP_SOURCE_GEODATA : MAP_SOURCE_OSM);
        ASSERT_EQ(m.buildings.size(), src.buildings.size());
        for (size_t i = 0; i < m.buildings.size(); i++) {
            const Osm_Building &a = m.buildings[i], &b = src.buildings[i];
            EXPECT_EQ(a.height_dm, v <= 10 ? 0 : b.height_dm);
            EXPECT_EQ(a.roof, v <= 10 ? 0 : b.roof);
            EXPECT_EQ(a.kind, v <= 10 ? 0 : b.kind);
            // The old images hold no separate triangle or road mesh section, so matching counts
            // and meshes show that the reader rebuilds them from the points.
            EXPECT_EQ(a.tri_count, b.tri_count);
        }
        EXPECT_TRUE(same_bytes(m.roads, src.roads));
        EXPECT_TRUE(same_bytes(m.road_mesh, src.road_mesh));
        EXPECT_EQ(m.water_areas.size(), v >= 3 ? 2u : 0u);
        if (v >= 3) {
            EXPECT_EQ(m.water_areas[1].water_area.hole, v <= 5 ? 0 : 1);
        }
        EXPECT_EQ(m.water_lines.size(), v >= 3 ? 1u : 0u);
        EXPECT_EQ(m.sealed.size(), v >= 4 ? 1u : 0u);
        EXPECT_EQ(m.no_civ.size(), v >= 7 ? 1u : 0u);
        EXPECT_EQ(m.greens.size(), v >= 8 ? 1u : 0u);
        EXPECT_EQ(m.places.size(), v >= 12 ? 3u : 0u);
        // An upgraded map must survive being saved: the version 12 content, with all flags 0, is
        // written in the current format and has to come back the same.
        if (v == 12) {
            for (const Osm_Place& p : m.places) EXPECT_EQ(p.flagged, 0);
            Osm_Map back;
            ASSERT_TRUE(read_bytes(map_file_image(m), &back).ok);
            expect_same_map(m, back);
        }
    }
}

TEST(MapFile, ReaderFixesKindsRoofsAndDropsBadPlaces) {
    Osm_Map src = sample_map();
    // Out-of-range kinds and roofs are reset to 0 and the building is kept. Roof 14 stays and 15
    // does not, which pins the upper limit from both sides.
    src.buildings[0].kind = 20;
    src.buildings[1].roof = 15;
    src.buildings[2].roof = 14;
    src.places[0].type_index = 2;  // == number of place types
    src.places.push_back({{5, 5}, 1, 0});
    std::string bytes = map_file_image(src);
    // a flag index past the places is ignored
    u32 nflag;
    // The file ends with the flag count and then one u32 per flagged place. Two places are
    // flagged, so the count lies 4 * 3 = 12 bytes before the end, and the last 4 bytes are the
    // index swapped for 999 below.
    memcpy(&nflag, bytes.data() + bytes.size() - 4 * 3, 4);
    ASSERT_EQ(nflag, 2u);
    bytes.resize(bytes.size() - 4);
    u32 far = 999;
    bytes.append((const char*)&far, 4);
    Osm_Map m;
    Map_Read_Result r = read_bytes(bytes, &m);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(m.buildings[0].kind, 0);
    EXPECT_EQ(m.buildings[1].roof, 0);
    EXPECT_EQ(m.buildings[2].roof, 14);
    // Four places are stored and the one with the bad type index is dropped. Flag indices refer to
    // positions in the file, before dropping: index 1 must still mark the same place, which now
    // stands at 0. A reader that applied flags after dropping would mark the wrong one.
    ASSERT_EQ(m.places.size(), 3u);
    EXPECT_EQ(m.places[0].pos, (V2{45, 15}));
    EXPECT_EQ(m.places[0].flagged, 1);
    EXPECT_EQ(m.places[1].flagged, 0);  // its flag index was replaced by 999
    EXPECT_EQ(m.places[2].pos, (V2{5, 5}));
}

TEST(MapFile, ValidateLimits) {
    const f32 inf = std::numeric_limits<f32>::infinity(), nan = std::numeric_limits<f32>::quiet_NaN();
    struct Case {
        const char* what;
        void (*edit)(Osm_Map*);
        bool ok;
    };
    // The edits are plain function pointers, so their lambdas cannot capture. Statics can be used
    // without a capture, which is how inf and nan reach them.
    static f32 s_inf, s_nan;
    s_inf = inf;
    s_nan = nan;
    // The size rule limits the area: 100000 * 25000 = 2.5e9 passes and 100000 * 25001 is refused.
    // In the huge count case first + count is 1 + INT64_MAX, which does not fit an i64, so a range
    // check must not depend on that sum.
    const Case cases[] = {
        {"size 100000x25000", [](Osm_Map* m) { m->size[0] = 100000, m->size[1] = 25000; }, true},
        {"size 100000x25001", [](Osm_Map* m) { m->size[0] = 100000, m->size[1] = 25001; }, false},
        {"negative size", [](Osm_Map* m) { m->size[0] = -1; }, false},
        {"infinite size", [](Osm_Map* m) { m->size[1] = s_inf; }, false},
        {"nan origin", [](Osm_Map* m) { m->origin_lat = s_nan; }, false},
        {"point beyond 1e6", [](Osm_Map* m) { m->road_points[0].x = 1000001; }, false},
        {"point at 1e6", [](Osm_Map* m) { m->green_points[0].y = -1000000; }, true},
        {"nan point", [](Osm_Map* m) { m->water_line_points[0].x = s_nan; }, false},
        {"building range past pool", [](Osm_Map* m) { m->buildings[2].count = 100; }, false},
        {"negative first", [](Osm_Map* m) { m->buildings[0].first = -1; }, false},
        {"huge count overflows", [](Osm_Map* m) { m->roads[0].first = 1, m->roads[0].count = INT64_MAX; }, false},
        {"door not finite", [](Osm_Map* m) { m->buildings[0].door.x = s_inf; }, false},
        {"negative road width", [](Osm_Map* m) { m->roads[0].road.width = -1; }, false},
        {"water line kind 2", [](Osm_Map* m) { m->water_lines[0].water_line.kind = 2; }, false},
        {"green kind 2", [](Osm_Map* m) { m->greens[0].green.kind = 2; }, false},
        {"sealed nan", [](Osm_Map* m) { m->sealed[0].max.y = s_nan; }, false},
        {"circle radius negative", [](Osm_Map* m) { m->no_civ[0].radius = -2; }, false},
        {"place far", [](Osm_Map* m) { m->places[0].pos.x = 2e6; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Osm_Map m = sample_map();
        c.edit(&m);
        std::string why;
        EXPECT_EQ(map_validate(&m, &why), c.ok) << why;
        // The target starts out filled, so finding it empty after a refusal shows that the reader
        // cleared it, not that it was empty before. The writer does not validate, which lets the
        // bad map reach the reader at all.
        Osm_Map back = sample_map();
        Map_Read_Result r = read_bytes(map_file_image(m), &back);
        EXPECT_EQ(r.ok, c.ok);
        if (!c.ok) {
            EXPECT_FALSE(r.error.empty());
            EXPECT_TRUE(back.buildings.empty() && back.roads.empty() && back.places.empty());
        }
    }
}

// Every shape owns its points: ranges of one layer may not overlap, so the
// points read bound the meshes rebuilt from them.
TEST(MapFile, SharedOrOversizedPointRangesAreRefused) {
    struct Case {
        const char* what;
        void (*edit)(Osm_Map*);
        bool ok;
    };
    // Each edit breaks or just keeps one rule. The emptied building has 2 points, too few for an
    // outline, so its range claims nothing and may lie on top of building 0. Both caps are
    // inclusive: the building with exactly the maximum passes and one more point fails.
    const Case cases[] = {
        {"as assembled", [](Osm_Map*) {}, true},
        {"two buildings on one range",
         [](Osm_Map* m) { m->buildings[1].first = m->buildings[0].first, m->buildings[1].count = m->buildings[0].count; },
         false},
        {"a building's count reaching into the next",
         [](Osm_Map* m) { m->buildings[0].count += 1; }, false},
        {"an emptied building may sit anywhere", [](Osm_Map* m) { m->buildings[1].first = 0, m->buildings[1].count = 2; },
         true},
        {"roads sharing points", [](Osm_Map* m) { m->roads[1].first = 1, m->roads[1].count = 2; }, false},
        {"water areas overlapping", [](Osm_Map* m) { m->water_areas[1].first = 2; }, false},
        {"water lines sharing", [](Osm_Map* m) { m->water_lines.push_back(m->water_lines[0]); }, false},
        {"greens sharing", [](Osm_Map* m) { m->greens.push_back(m->greens[0]); }, false},
        {"building at the point cap",
         [](Osm_Map* m) {
             // The new points go to the end of the pool, so the range overlaps no other building
             // and the point cap is the one rule under test. The start is counted back from the
             // new size, so the resize has to come first.
             m->building_points.resize(m->building_points.size() + MAP_BUILDING_POINTS_MAX, {1, 1});
             m->buildings[2].first = (i64)(m->building_points.size() - MAP_BUILDING_POINTS_MAX);
             m->buildings[2].count = MAP_BUILDING_POINTS_MAX;
         },
         true},
        {"building over the point cap",
         [](Osm_Map* m) {
             m->building_points.resize(m->building_points.size() + MAP_BUILDING_POINTS_MAX + 1, {1, 1});
             m->buildings[2].first = (i64)(m->building_points.size() - MAP_BUILDING_POINTS_MAX - 1);
             m->buildings[2].count = MAP_BUILDING_POINTS_MAX + 1;
         },
         false},
        {"road over the point cap",
         [](Osm_Map* m) {
             // Here the start is the old pool size, so it must be taken before the resize below.
             m->roads[1].first = (i64)m->road_points.size();
             m->roads[1].count = MAP_SHAPE_POINTS_MAX + 1;
             m->road_points.resize(m->road_points.size() + MAP_SHAPE_POINTS_MAX + 1, {1, 1});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Osm_Map m = sample_map();
        c.edit(&m);
        Osm_Map back;
        Map_Read_Result r = read_bytes(map_file_image(m), &back);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        std::string why;
        EXPECT_EQ(map_validate(&m, &why), c.ok) << why;
    }
}

// 50,000 buildings on one range: the reader once went on to triangulate the
// same footprint 50,000 times; now it refuses the file before any mesh work.
TEST(MapFile, ManyBuildingsOnOneRangeAreRefusedCheaply) {
    Osm_Map m = sample_map();
    m.building_points.resize(1000);
    // A grid 100 wide and 10 high, so point 250 is (50, 2). All points are finite and in range,
    // which leaves the sharing as the reason to refuse.
    for (int i = 0; i < 1000; i++) m.building_points[(size_t)i] = {(f32)(i % 100), (f32)(i / 100)};
    Osm_Building b = m.buildings[0];
    b.first = 0;
    b.count = 1000;
    // 50,000 records of 1000 points each refer to 50 million points, while the file stores just
    // 1000.
    m.buildings.assign(50000, b);
    Osm_Map back;
    Map_Read_Result r = read_bytes(map_file_image(m), &back);
    EXPECT_FALSE(r.ok);
    // The message is checked too, so a refusal for another reason does not pass.
    EXPECT_NE(r.error.find("overlap"), std::string::npos) << r.error;
}

TEST(MapFile, DegenerateShapesAreEmptied) {
    Osm_Map m = sample_map();
    m.buildings[1].count = 2;
    m.water_areas[0].count = 1;
    m.greens[0].count = 2;
    Osm_Map back;
    ASSERT_TRUE(read_bytes(map_file_image(m), &back).ok);
    // A shape with fewer than 3 points keeps its record with a count of 0, so the indices of the
    // shapes after it stay the same.
    EXPECT_EQ(back.buildings.size(), 3u);
    EXPECT_EQ(back.buildings[1].count, 0);
    EXPECT_EQ(back.buildings[1].tri_count, 0);
    // The emptied building adds no triangles, so those of building 2 start right where those of
    // building 0 end.
    EXPECT_EQ(back.buildings[2].tri_first, back.buildings[0].tri_count);
    EXPECT_EQ(back.water_areas[0].count, 0);
    EXPECT_EQ(back.greens[0].count, 0);
}

TEST(MapFile, DamagedFilesAreRefusedWithAMessage) {
    std::string good = map_file_image(sample_map());
    Osm_Map m;
    // Every cut short of the end lands inside some section.
    for (size_t n = 0; n < good.size(); n++) {
        // The same map is reused for every cut, so each failed read has to leave it empty again.
        Map_Read_Result r = read_bytes(good.substr(0, n), &m);
        ASSERT_FALSE(r.ok) << "cut at " << n;
        ASSERT_FALSE(r.error.empty());
        ASSERT_TRUE(m.buildings.empty() && m.building_points.empty() && m.place_types.empty());
    }
    u32 npts;
    // Offset 52 follows magic 4, version 4, size 8, four doubles 32 and source 4.
    memcpy(&npts, good.data() + 52, 4);
    struct Case {
        const char* what;
        size_t at;
        u32 value;
    };
    // The building count follows the points at 8 bytes each: with 12 points it would be at 56 + 96
    // = 152. The length of a place type is the u32 right in front of its text, hence the 4 bytes
    // back from the first name.
    const Case cases[] = {
        {"bad magic", 0, 0x314d4150},
        {"version 1", 4, 1},
        {"version 14", 4, 14},
        {"building point count past the end", 52, 0x7fffffff},
        {"building count past the end", 56 + size_t(npts) * 8, 0x00ffffff},
        {"first place-type length past the end", good.find("bank") - 4, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        memcpy(&bad[c.at], &c.value, 4);
        Map_Read_Result r = read_bytes(bad, &m);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
    }
    // A file that ends inside a place name.
    size_t name_at = good.find("pharmacy");
    ASSERT_NE(name_at, std::string::npos);
    // The stored length still says 8, but just the 3 bytes "pha" are left to read.
    EXPECT_FALSE(read_bytes(good.substr(0, name_at + 3), &m).ok);
    // Flipping any bit of the header or of a count never crashes and a refusal always says why.
    for (size_t bit = 0; bit < good.size() * 8; bit += 7) {
        // Stepping by 7 bits moves through all eight bit positions: bits 0, 7, 14 and 21 are bit 0
        // and 7 of byte 0, bit 6 of byte 1 and bit 5 of byte 2. Some flips, such as a small change
        // of a coordinate, leave a valid map, so success is allowed.
        std::string bad = good;
        bad[bit / 8] ^= (char)(1 << (bit % 8));
        Map_Read_Result r = read_bytes(bad, &m);
        if (!r.ok) {
            ASSERT_FALSE(r.error.empty());
        }
    }
}

TEST(MapFile, MissingFileIsRefused) {
    // Starts filled, so the last check shows that a file that cannot be opened clears the map as
    // well.
    Osm_Map m = sample_map();
    Map_Read_Result r = cache_read("/nonexistent/x.map", true, &m);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(m.buildings.empty());
}

TEST(MapFile, HeaderPeekAndListing) {
    Temp_Dir t;
    Osm_Map a = sample_map();
    a.source = 1;
    ASSERT_TRUE(cache_write(t.path + "/zeta.map", a));
    std::string v9 = old_image(a, 9);
    ASSERT_TRUE(file_write_all(t.path + "/alpha.map", v9));
    // Magic and version are right, but the 13 bytes end inside the size field. Such a file is
    // still listed, with ok false and no buildings.
    ASSERT_TRUE(file_write_all(t.path + "/Beta.MAP", std::string("QAM1\x0d\0\0\0", 8) + "short"));
    ASSERT_TRUE(file_write_all(t.path + "/notes.txt", "x"));
    // Only regular files are listed: a FIFO would block the header peek for ever.
    ASSERT_EQ(mkfifo((t.path + "/x.map").c_str(), 0644), 0);
    ASSERT_TRUE(dir_make(t.path + "/folder.map"));
    // Nor a link: the listing never reaches outside its folder.
    ASSERT_EQ(symlink((t.path + "/zeta.map").c_str(), (t.path + "/link.map").c_str()), 0);

    Map_Header h = map_header_read(t.path + "/zeta.map");
    EXPECT_TRUE(h.ok);
    EXPECT_EQ(h.buildings, 3);
    EXPECT_EQ(h.source, 1);
    EXPECT_EQ(h.size[0], a.size[0]);
    Map_Header h9 = map_header_read(t.path + "/alpha.map");
    EXPECT_TRUE(h9.ok);
    EXPECT_EQ(h9.buildings, 3);
    // Version 9 has no source field, so the 1 set above is lost. The building count is still
    // found, though it lies 4 bytes earlier than in a current file with the same points.
    EXPECT_EQ(h9.source, 0);

    std::vector<Map_File_Info> list = list_maps(t.path);
    // Seven entries exist and three are listed. The extension matches in any case, but just a
    // lower-case .map is cut from the name, so Beta.MAP keeps its ending.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Beta.MAP");  // byte order: upper case first
    EXPECT_FALSE(list[0].ok);
    EXPECT_EQ(list[0].buildings, 0);
    EXPECT_EQ(list[1].name, "alpha");
    EXPECT_EQ(list[2].name, "zeta");
    EXPECT_EQ(list[2].path, t.path + "/zeta.map");
    EXPECT_TRUE(list_maps(t.path + "/missing").empty());
    // A size that is no length (not finite, or negative) is no header; one past
    // the size rule still reads, for the refusal that names the area.
    for (f32 side : {NAN, INFINITY, -1.0f, 200000.0f}) {
        std::string image = map_file_image(a);
        // The size starts at byte 8, so byte 12 is its second side. The file is written after the
        // listing was checked and does not change its count.
        memcpy(&image[12], &side, 4);
        ASSERT_TRUE(file_write_all(t.path + "/odd.map", image));
        EXPECT_EQ(map_header_read(t.path + "/odd.map").ok, side == 200000.0f) << side;
    }

    // These files do not exist: the name comes from the path alone. Both kinds of slash separate
    // folders, and an empty path yields a dot.
    EXPECT_EQ(map_file_info("maps/paris.map").name, "paris");
    EXPECT_EQ(map_file_info("maps\\rome.map").name, "rome");
    EXPECT_EQ(map_file_info("maps/paris.MAP").name, "paris.MAP");
    EXPECT_EQ(map_file_info("").name, ".");
}

TEST(MapFile, SanitizeAndSaveUnderOneName) {
    // Letters become lower case, each run of other characters becomes one underscore, and
    // underscores at the ends go. The two bytes of the u umlaut are one run, giving m_nchen. If
    // nothing is left the name is place.
    const std::pair<const char*, const char*> names[] = {
        {" New York, NY ", "new_york_ny"}, {"M\xc3\xbcnchen", "m_nchen"}, {"!!!", "place"},
        {"", "place"}, {"Abc_123", "abc_123"}, {"__a__b__", "a_b"},
    };
    for (auto& [in, want] : names) {
        EXPECT_EQ(osm_sanitize(in), want) << in;
        // Cleaning a clean name changes nothing, so saving again under a returned stem leads to
        // the same file.
        EXPECT_EQ(osm_sanitize(osm_sanitize(in)), want) << in;
    }
    Temp_Dir t;
    std::string folder = t.path + "/maps";
    // The test does not create this folder; the save does. Below, the parent folder is missing as
    // well, and the save fails with both stem and path left empty.
    Map_Save_Result s = osm_save_map(folder, " New York, NY ", sample_map());
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.stem, "new_york_ny");
    EXPECT_EQ(s.path, folder + "/new_york_ny.map");
    Osm_Map m;
    EXPECT_TRUE(cache_read(s.path, false, &m).ok);
    Map_Save_Result bad = osm_save_map(t.path + "/no/such", "x", sample_map());
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.stem.empty() && bad.path.empty());
}

}  // namespace
