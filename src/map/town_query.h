// Reading what the player types into the custom-map place field: which
// country's towns table to search and with what text, whether the world index
// may answer too, and which country the whole text names ("Lyon, France",
// "Springfield, IL", "Georgia"). With it, the two per-row tests the search
// applies: splitting a text into place and qualifier, and whether a row lies
// in the qualifier's area.
// Entry points: town_query_key, drop_middle_parts, place_area_split,
// town_in_area; the us_states table.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/base.h"

struct Town_Row;

struct Town_Query {
    i64 country = 0;         // row of the country table whose towns table is searched
    std::string place;       // what to search for there
    i64 other_country = -1;  // a second country searched instead when the first is not available, or -1
    std::string other_place;
    bool world = false;       // the world index may answer as well
    i64 named_country = -1;  // the country the whole text names (its places are listed too), or -1
};

struct Us_State {
    std::string_view code, name;  // "IL", "Illinois"
};
// The 50 states, the District of Columbia and Puerto Rico.
extern const std::array<Us_State, 52> us_states;

// Reads a typed text (white space already trimmed at both ends). saved is the
// player's saved country (read as row 0 when out of the table); the search
// country is country_search.
Town_Query town_query_key(std::string_view text, i64 saved);
// "a, b, c, d" gives "a, d"; a text with fewer than two commas stays.
std::string drop_middle_parts(std::string_view text);

struct Place_Split {
    std::string_view place, qualifier;  // views into the text; the qualifier may be empty
};
// Place and qualifier: at the last comma, or a trailing 2-3 byte word that is
// some row's region code in the loaded towns table ("Springfield il").
Place_Split place_area_split(std::string_view text);
// Whether a towns-table row lies in the area a qualifier key names (its
// region code whole; the start of a region name, its subregion or its parent's
// name). An empty key holds every row.
bool town_in_area(const Town_Row& row, std::string_view qualifier_key);
