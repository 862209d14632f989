// Tiles: the grid maths, the reader against the writer, road stretches, the
// tile index and the fetch of a box from a local bake, and line clipping.
#include <gtest/gtest.h>

#include "map/geotiles.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

TEST(GeoTiles, GridMaths) {
    i32 x, y;
    lonlat_to_tile(0, 0, &x, &y);
    EXPECT_EQ(x, 4096);
    EXPECT_EQ(y, 4096);
    lonlat_to_tile(-180, 89, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    lonlat_to_tile(180, -89, &x, &y);
    EXPECT_EQ(x, 8191);
    EXPECT_EQ(y, 8191);
    lonlat_to_tile(13.26, 53.557, &x, &y);  // the bundled town
    EXPECT_EQ(x, 4397);
    EXPECT_EQ(y, 2647);
    EXPECT_EQ(cos_deg(0), 1.0);
    EXPECT_EQ(cos_deg(180), -1.0);
    EXPECT_NEAR(cos_deg(90), 0.0, 1e-15);
    EXPECT_NEAR(cos_deg(53.5), std::cos(53.5 * M_PI / 180), 1e-14);
    EXPECT_NEAR(cos_deg(-300), 0.5, 1e-14);

    std::string index(512, '\0');
    index[(5 % 64) * 8 + (70 % 64) / 8] = (char)(1 << (70 % 8));
    EXPECT_TRUE(tile_index_has(index, 70, 5));
    EXPECT_FALSE(tile_index_has(index, 71, 5));
    EXPECT_FALSE(tile_index_has(index.substr(0, 500), 70, 5));  // short: lists nothing
}

Btl_Ring ring(std::vector<Geo_Point> pts) {
    Btl_Ring r;
    r.pts = std::move(pts);
    return r;
}

// A road of 5 points along a parallel at the equator, 100 microdegrees apart.
Btl_Ring straight_road(u64 id, std::vector<Geo_Stretch> stretches) {
    Btl_Ring r;
    for (int i = 0; i < 5; i++) r.pts.push_back({1000 + i * 100, 0});
    r.road_id = id;
    r.attr = 3;
    r.stretches = std::move(stretches);
    return r;
}

TEST(GeoTiles, DecodeWhatTheWriterWrote) {
    Btl_Tile t;
    t.x = 10;
    t.y = 20;
    t.origin = {1000, 0};
    Btl_Ring house;
    house.pts = {{1000, 0}, {1050, 0}, {1050, 40}, {1000, 40}};
    house.kind = 2;
    house.roof = 3;
    house.height_dm = 95;
    t.layers[GEO_BUILDINGS].push_back(house);
    Btl_Ring odd = house;
    odd.kind = 14;  // out of range: reads as 0
    odd.roof = 200;
    t.layers[GEO_BUILDINGS].push_back(odd);
    t.streets = {"Hauptstraße", "Ring"};
    Btl_Ring named = straight_road(7, {});
    named.street = 2;
    t.layers[GEO_ROADS].push_back(named);
    Btl_Ring unnamed = straight_road(8, {});
    unnamed.street = 3;  // past the tile's names: none
    t.layers[GEO_ROADS].push_back(unnamed);
    t.layers[GEO_ROADS].push_back(straight_road(7, {}));  // the same id again: dropped
    // Bridge over the second quarter, left out over the third.
    t.layers[GEO_ROADS].push_back(straight_road(9, {{1, 0.25f, 0.5f}, {2, 0.5f, 0.75f}}));
    Btl_Ring island;
    island.pts = {{1, 1}, {2, 1}, {2, 2}};
    island.attr = 1;
    t.layers[GEO_WATER_AREAS].push_back(island);
    t.place_types = {"school", "hospital"};
    t.places = {{{1100, 10}, 1}, {{1200, 20}, 5}, {{1300, 30}, 0}};
    std::string bytes = btl_encode(t);

    Geo_Accum acc;
    ASSERT_TRUE(btl_decode(bytes, &acc, true));
    const auto& b = acc.layers[GEO_BUILDINGS];
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].kind, 2);
    EXPECT_EQ(b[0].roof, 3);
    EXPECT_EQ(b[0].height_dm, 95);
    EXPECT_EQ(b[1].kind, 0);
    EXPECT_EQ(b[1].roof, 0);
    EXPECT_EQ(acc.points[b[0].first + 2].lon, 1050);
    EXPECT_EQ(acc.points[b[0].first + 2].lat, 40);
    EXPECT_EQ(acc.streets, (std::vector<std::string>{"Hauptstraße", "Ring"}));

    const auto& r = acc.layers[GEO_ROADS];
    ASSERT_EQ(r.size(), 5u);  // two whole roads, three pieces of the split one
    EXPECT_EQ(r[0].street, 1);
    EXPECT_EQ(r[1].street, -1);
    EXPECT_EQ(acc.street_points.size(), 5u);  // only the named road's points
    struct Piece {
        i32 from, to;
        u8 bridge;
    };
    const Piece pieces[] = {{1000, 1100, 0}, {1100, 1200, 1}, {1300, 1400, 0}};
    for (int k = 0; k < 3; k++) {
        const Geo_Feature& f = r[2 + k];
        EXPECT_EQ(f.road_id, 9u);
        EXPECT_EQ(f.attr, 3);
        EXPECT_EQ(f.bridge, pieces[k].bridge) << k;
        EXPECT_EQ(acc.points[f.first].lon, pieces[k].from) << k;
        EXPECT_EQ(acc.points[f.first + f.count - 1].lon, pieces[k].to) << k;
    }
    ASSERT_EQ(acc.layers[GEO_WATER_AREAS].size(), 1u);
    EXPECT_EQ(acc.layers[GEO_WATER_AREAS][0].attr, 1);
    // The place of an unknown type is left out, but its step still counts.
    ASSERT_EQ(acc.places.size(), 2u);
    EXPECT_EQ(acc.place_types[acc.places[0].type], "hospital");
    EXPECT_EQ(acc.places[1].lon, 1300);
    EXPECT_EQ(acc.places[1].lat, 30);

    // The same key again is dropped quietly, whatever else the file says.
    size_t roads = r.size();
    EXPECT_TRUE(btl_decode(bytes, &acc, true));
    EXPECT_EQ(acc.layers[GEO_ROADS].size(), roads);
    EXPECT_TRUE(acc.tile_keys.count(10 * 8192 + 20));

    // A road with stretches whose points all coincide is dropped.
    Geo_Accum flat;
    Btl_Tile t2;
    Btl_Ring dot;
    dot.pts = {{5, 5}, {5, 5}, {5, 5}};
    dot.stretches = {{1, 0.2f, 0.4f}};
    t2.layers[GEO_ROADS].push_back(dot);
    ASSERT_TRUE(btl_decode(btl_encode(t2), &flat, false));
    EXPECT_TRUE(flat.layers[GEO_ROADS].empty());
}

// Points along a road, between neighbours close together and between two a
// hostile tile put almost the whole i32 range apart (their step overflows i32).
TEST(GeoTiles, RoadPointAtStaysBetweenItsNeighbours) {
    struct Case {
        Geo_Point a, b;
        f64 f;  // fraction of the segment
        Geo_Point want;
    };
    const Case cases[] = {
        {{1000, 0}, {1100, 50}, 0.5, {1050, 25}},
        {{1000, 0}, {1100, -5}, 0.3, {1030, -2}},  // -1.5 rounds away from zero
        {{2000000000, 0}, {-2000000000, 7}, 0.667, {-668000000, 5}},
        {{-2000000000, 2147483647}, {2147483647, -2147483647 - 1}, 1.0, {2147483647, -2147483647 - 1}},
        {{-2000000000, 2147483647}, {2147483647, -2147483647 - 1}, 0.0, {-2000000000, 2147483647}},
    };
    for (const Case& c : cases) {
        const Geo_Point pts[] = {c.a, c.b};
        const f64 d[] = {0, 4e9};
        const Geo_Point p = road_point_at(pts, d, 2, c.f * 4e9);
        EXPECT_EQ(p.lon, c.want.lon) << c.f << " " << c.a.lon;
        EXPECT_EQ(p.lat, c.want.lat) << c.f << " " << c.a.lon;
    }
    // Split at a bridge: the cut lands between the two far points.
    Geo_Accum acc;
    acc.points = {{2000000000, 0}, {-2000000000, 0}};
    const Geo_Stretch bridge[] = {{1, 0.667f, 1.0f}};
    split_road(&acc, 0, 2, 3, bridge, 9, -1);
    ASSERT_EQ(acc.layers[GEO_ROADS].size(), 2u);
    const Geo_Feature& second = acc.layers[GEO_ROADS][1];
    EXPECT_TRUE(second.bridge);
    EXPECT_LT(acc.points[second.first].lon, 0);
    EXPECT_GT(acc.points[second.first].lon, -2000000000);
}

TEST(GeoTiles, MalformedTilesFail) {
    Btl_Tile t;
    t.layers[GEO_BUILDINGS].push_back(ring({{0, 0}, {1, 0}, {1, 1}}));
    t.streets = {"A"};
    const std::string good = btl_encode(t);
    auto with = [&](size_t at, u32 v) {
        std::string s = good;
        memcpy(s.data() + at, &v, 4);
        return s;
    };
    // Section order: streets (at 32), then buildings.
    const size_t buildings_at = 32 + 8 + 4 + 2 + 1;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"short header", good.substr(0, 31)},
        {"bad magic", "BTL2" + good.substr(4)},
        {"version 2", with(4, 2)},
        {"more sections than present", with(28, 9)},
        {"section past the end", with(36, 1000)},
        {"street count past its section", with(40, 0x40000000)},
        {"building count past its section", with(buildings_at + 8, 0xFFFFFFFF)},
        {"points past their section", with(buildings_at + 12, 1000000)},
        {"cut in the last section", good.substr(0, good.size() - 3)},
    };
    for (const Case& c : cases) {
        Geo_Accum acc;
        EXPECT_FALSE(btl_decode(c.bytes, &acc, true)) << c.what;
        EXPECT_TRUE(acc.layers[GEO_BUILDINGS].empty()) << c.what;
    }
    // A tile file naming another place is decoded under its own header's key.
    Geo_Accum acc;
    EXPECT_TRUE(btl_decode(with(12, 77), &acc, false));
    EXPECT_TRUE(acc.tile_keys.count(77u * 8192));
}

TEST(GeoTiles, FetchABoxFromABake) {
    Temp_Dir dir;
    auto put = [&](const std::string& rel, const std::string& bytes) {
        dir_make_parent(dir.path + "/" + rel);
        ASSERT_TRUE(file_write_all(dir.path + "/" + rel, bytes));
    };
    // Tiles 63 and 64 of one row lie in two index blocks.
    i32 row = 10;
    for (i32 x : {63, 64}) {
        std::string index(512, '\0');
        index[(row % 64) * 8 + (x % 64) / 8] = (char)(1 << (x % 8));
        put("tiles/13/idx/" + std::to_string(x / 64) + "_0.bin", index);
        Btl_Tile t;
        t.x = (u32)x;
        t.y = (u32)row;
        t.layers[GEO_BUILDINGS].push_back(ring({{x, 0}, {x + 1, 0}, {x, 1}}));
        put("tiles/13/" + std::to_string(x) + "/10.btl", geo_gzip(btl_encode(t)));
    }
    Geo_Source src;
    src.data_url = dir.path;
    auto lon_of = [](f64 x) { return x / 8192 * 360 - 180; };
    f64 lat = 85.011;  // inside row 10
    i32 tx, ty;
    lonlat_to_tile(lon_of(63.5), lat, &tx, &ty);
    ASSERT_EQ(ty, row);
    Geo_Progress prog;
    Geo_Accum acc;
    i32 n = 0;
    EXPECT_EQ(geo_fetch_tiles(src, &prog, &acc, lon_of(63.5), lat, lon_of(64.5), lat, false, &n), Fetch_Status::Ok);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(prog.done.load(), 2);
    EXPECT_EQ(acc.layers[GEO_BUILDINGS].size(), 2u);
    // Again over an overlapping box: nothing decoded twice.
    EXPECT_EQ(geo_fetch_tiles(src, &prog, &acc, lon_of(64.2), lat, lon_of(64.8), lat, false, &n), Fetch_Status::Ok);
    EXPECT_EQ(acc.layers[GEO_BUILDINGS].size(), 2u);
    // A block with no index at all: no data here.
    EXPECT_EQ(geo_fetch_tiles(src, &prog, &acc, lon_of(300.5), lat, lon_of(300.6), lat, false, &n),
              Fetch_Status::Not_Found);
    EXPECT_EQ(n, 0);
    // An index that lists nothing still counts as found.
    put("tiles/13/idx/4_0.bin", std::string(500, '\xff'));
    EXPECT_EQ(geo_fetch_tiles(src, &prog, &acc, lon_of(300.5), lat, lon_of(300.6), lat, false, &n), Fetch_Status::Ok);
    EXPECT_EQ(n, 1);
    // A damaged tile fails the fetch; a box of the whole world is refused.
    put("tiles/13/63/10.btl", "not gzip");
    Geo_Accum fresh;
    EXPECT_EQ(geo_fetch_tiles(src, &prog, &fresh, lon_of(63.5), lat, lon_of(63.6), lat, false, &n),
              Fetch_Status::Failed);
    EXPECT_EQ(geo_fetch_tiles(src, &prog, &fresh, -179, -80, 179, 80, false, &n), Fetch_Status::Failed);
}

TEST(GeoTiles, ClipLine) {
    const V2 lo = {0, 0}, hi = {10, 10};
    std::vector<std::span<const V2>> views;
    std::vector<std::vector<V2>> owned;
    const std::vector<V2> inside = {{1, 1}, {5, 5}, {10, 10}};
    geo_clip_line(inside, lo, hi, &views, &owned);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].data(), inside.data());  // a view of the input, no copy
    EXPECT_TRUE(owned.empty());
    views.clear();
    // Leaves across the right edge and comes back: two runs.
    const std::vector<V2> out_and_back = {{5, 5}, {15, 5}, {15, 8}, {5, 8}};
    geo_clip_line(out_and_back, lo, hi, &views, &owned);
    ASSERT_EQ(owned.size(), 2u);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(owned[0], (std::vector<V2>{{5, 5}, {10, 5}}));
    EXPECT_EQ(owned[1], (std::vector<V2>{{10, 8}, {5, 8}}));
    EXPECT_EQ(views[1].data(), owned[1].data());
    views.clear();
    owned.clear();
    geo_clip_line(std::vector<V2>{{20, 20}, {30, 30}}, lo, hi, &views, &owned);
    EXPECT_TRUE(views.empty());
}

}  // namespace

#include "map/geofrag.h"

namespace {

TEST(GeoFragments, IdsAndSquares) {
    Btl_Tile t;
    Btl_Ring house;  // straddles the border of two squares at lon 0.01
    house.pts = {{9900, 5000}, {10100, 5000}, {10100, 5100}};
    t.layers[GEO_BUILDINGS].push_back(house);
    Btl_Ring far;  // only in the margin of the first square
    far.pts = {{-3000, 5000}, {-2900, 5000}, {-2900, 5100}};
    t.layers[GEO_BUILDINGS].push_back(far);
    Btl_Ring road;  // split into three pieces
    for (int i = 0; i < 5; i++) road.pts.push_back({1000 + i * 1000, 2000});
    road.road_id = 77;
    road.stretches = {{1, 0.25f, 0.5f}};
    t.layers[GEO_ROADS].push_back(road);
    t.place_types = {"school"};
    t.places = {{{50000, 50000}, 0}};  // far outside: places are all taken
    Geo_Accum acc;
    ASSERT_TRUE(btl_decode(btl_encode(t), &acc, false));
    ASSERT_EQ(acc.layers[GEO_ROADS].size(), 3u);
    Osm_Fragment a, b;
    a.mx = b.mx = a.my = b.my = 100000;
    geo_accum_fragment(acc, 0, 0, 0.01, 0.01, &a);
    geo_accum_fragment(acc, 0, 0.01, 0.01, 0.02, &b);
    ASSERT_EQ(a.buildings.size(), 1u);  // the one in the margin is left out
    ASSERT_EQ(b.buildings.size(), 1u);
    EXPECT_EQ(a.buildings[0].id, b.buildings[0].id);
    ASSERT_EQ(a.roads.size(), 3u);
    EXPECT_NE(a.roads[0].id, a.roads[1].id);
    EXPECT_NE(a.roads[1].id, a.roads[2].id);
    EXPECT_EQ(a.roads[1].bridge, 1u);
    EXPECT_EQ(a.roads[0].width, 5);
    EXPECT_EQ(a.places.size(), 1u);
    EXPECT_TRUE(a.has_places);

    Frag_Job none;
    frag_worker(&none);
    EXPECT_EQ(none.status.load(), (i32)Frag_Status::Error);
    EXPECT_EQ(none.result.message,
              "No map data location: set custom.data_url (a URL, or a local folder of the baked data).");
    Temp_Dir empty;
    Frag_Job outside;
    outside.source.data_url = empty.path;
    outside.min_lat = outside.min_lon = 0;
    outside.max_lat = outside.max_lon = 0.01;
    frag_worker(&outside);
    EXPECT_EQ(outside.status.load(), (i32)Frag_Status::Ready);
    EXPECT_TRUE(outside.result.outside_coverage);
}

}  // namespace
