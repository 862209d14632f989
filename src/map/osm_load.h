// Place maps from OpenStreetMap: a typed place is geocoded, a square of its
// buildings, roads, water and green areas is fetched from the Overpass API
// (mirrors tried in rounds with waits), turned into a map and cached as a map
// file, so the next load of the same place needs no network.
//
// Entry points: osm_load (the whole job; call only from a background thread),
// build_map (an Overpass answer into a map record; also used offline by the
// map_build tool), the tag rules building_classify, water_kind_from_tags,
// green_kind_from_tags, place_type_from_tags, and the query text
// osm_place_query.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "map/geo_box.h"
#include "map/mesh.h"
#include "map/osm.h"

struct Osm_Build_Result {
    Osm_Map map;
    bool ok = false;
    std::string message;
    std::string file;  // the place-map file that holds this map as loaded ("" when none was read or written)
};


struct Water_Tags {
    bool is_area = false, is_line = false;
    Water_Kind kind = Water_Kind::Waterway;
    f32 width = 0;
};

struct Green_Tags {
    bool is_green = false;
    Green_Kind kind = Green_Kind::Grass;
};

// The tag rules read a key -> value lookup; a non-string value counts as absent.
using Tag_Lookup = std::function<const std::string*(std::string_view key)>;
Building_Class building_classify(const Tag_Lookup& tags);
Water_Tags water_kind_from_tags(const Tag_Lookup& tags);
f32 waterway_width(std::string_view value);
Green_Tags green_kind_from_tags(const Tag_Lookup& tags);
f32 highway_width(const std::string* value);
// The place type of a point of interest or a tagged building ("category/type",
// the names the special-building classes read); empty when it is none. The
// one table behind it also gives the place query its node clauses.
std::string_view place_type_from_tags(const Tag_Lookup& tags);
// The node clauses of the place query for a box text: the tagged points the
// place table reads.
std::string place_node_clauses(std::string_view box);

Osm_Build_Result build_map(std::string_view answer, f64 west, f64 south, f64 east, f64 north);

// Clock and sleep the fetch uses; tests put their own in so back-off needs no waiting.
struct Osm_Clock {
    std::function<i64()> now_ns;         // wall-clock time, nanoseconds
    std::function<void(int)> sleep_s;    // sleep this many seconds
};
Osm_Clock osm_real_clock();

// The defaults of [osm] overpass_endpoints and of the geocoder (which has no key).
constexpr const char* OSM_DEFAULT_ENDPOINTS =
    "https://overpass-api.de/api/interpreter,https://overpass.kumi.systems/api/interpreter,"
    "https://overpass.private.coffee/api/interpreter";
constexpr const char* OSM_DEFAULT_GEOCODER = "https://nominatim.openstreetmap.org";

// What a load reads of [osm] (bbox_km, timeout_seconds, cache_dir,
// overpass_endpoints); the map-load job copies them from the configuration.
struct Osm_Load_Params {
    std::string place;
    f32 bbox_km = 1.5f;           // side of the fetched square
    i64 timeout_seconds = 30;     // per request
    std::string cache_dir = "cache";
    std::string overpass_endpoints = OSM_DEFAULT_ENDPOINTS;  // comma-separated interpreter URLs
    std::string geocoder = OSM_DEFAULT_GEOCODER;             // scheme and host of the geocoder
    Osm_Clock clock = osm_real_clock();
    // The finishing every map gets before it is played, and the stamp naming
    // it (its passes' version and settings). The cache keeps the finished map
    // with the stamp and the file's hash beside it, so a cached place is read
    // and played as it is; a cache file with no stamp, another stamp or
    // another hash is finished again and rewritten. No finish: maps are
    // cached and read as built.
    std::function<void(Osm_Map*)> finish;
    std::string finish_stamp;
};

Osm_Build_Result osm_load(const Osm_Load_Params& params);
// The file beside a cached place map that names how it was finished.
std::string place_stamp_path(const std::string& map_path);
// Writes a place map to the cache and, with a stamp, the stamp file naming
// it; false when the map could not be written (a stamp that could not be
// written only makes the next load finish the map again).
bool place_cache_write(const std::string& path, const Osm_Map& map, const std::string& finish_stamp);
// Reads the geocoder's answer: the first result's point, or false with the
// message that ends the load (a point off the globe is bad data).
bool geocode_answer_read(std::string_view answer, f64* lat, f64* lon, std::string* msg);
// The endpoints setting split at commas: each part trimmed, and only http://
// and https:// URLs kept (the others are named on the console).
std::vector<std::string> overpass_endpoints_split(std::string_view all);

std::string url_encode(std::string_view text);
// The Overpass QL query for a box text "south,west,north,east" and a query timeout.
std::string osm_place_query(i64 timeout_s, std::string_view box);

// The fetched square of side bbox_km round a point.
Geo_Box osm_square(f64 lat, f64 lon, f32 bbox_km);
