// Postal codes and cross streets for the custom-map build: a country's
// postal-code index (a gzip'd TSV baked with the geodata) and its lookup, the
// split of a typed "A & B" into two street names, and the search for where
// the two streets cross in the street geometry of the tiles read.
//
// The index file is outside data: lines are bounded by the inflated size,
// every number must be finite (anything else reads as 0), a line short of
// fields is skipped.
//
// Entry points: postal_load, postal_parse, postal_normalize, postal_find,
// cross_split, geo_find_cross.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "map/geodata.h"
#include "map/geotiles.h"

// The outcome of a custom build (values stored by the screen's texts).
enum class Geo_Status : u32 {
    None = 0,
    Ok = 1,
    Need_Cross = 2,
    Bad_Cross = 3,
    Code_Not_Found = 4,
    No_Data = 5,
    Network = 6,
    Cross_Not_Found = 7,
    Postal_Damaged = 8,
    Write_Failed = 9,
    Map_Too_Big = 10,
    No_Postal = 11,
    Damaged = 12,
};

struct Postal_Area {
    std::string key;      // the code as the index stores it
    std::string display;  // as shown to the player
    std::string name;     // the place name of the code; may be empty
    f64 lat = 0, lon = 0;  // the busiest spot
    f64 min_lat = 0, min_lon = 0, max_lat = 0, max_lon = 0;
    f32 area_km2 = 0;
    f32 radius = 0;        // metres round the busiest spot that cover the area
    i64 population = 0;
};

struct Postal_Index {
    std::string country;
    std::vector<Postal_Area> entries;  // file order
};

struct Postal_Load {
    Geo_Status status = Geo_Status::None;  // Ok, Network, No_Postal or Postal_Damaged
    std::string message;
    Postal_Index index;
};

// The country code as a path name: two to three ASCII letters, upper-cased.
bool postal_country_ok(std::string_view country);
Postal_Load postal_load(const Geo_Source& src, const std::string& country);
Postal_Index postal_parse(const std::string& country, std::string_view text);
std::string postal_normalize(std::string_view country, std::string_view code);
// The entry for a typed code, or nullptr.
const Postal_Area* postal_find(const Postal_Index& index, std::string_view typed);

// Splits "A & B" (and the other separators); false when no separator gives two streets.
bool cross_split(std::string_view text, std::string* a, std::string* b);

struct Cross {
    i32 lon = 0, lat = 0;  // microdegrees
    i32 street_a = -1, street_b = -1;
    i64 score = 0;
};
// The crossing of streets a and b nearest the reference point (degrees).
bool geo_find_cross(const Geo_Accum& acc, std::string_view a, std::string_view b, f64 ref_lat, f64 ref_lon,
                    Cross* out);
