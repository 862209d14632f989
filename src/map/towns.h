// The towns indexes the custom-map search reads, both baked with the geodata
// and read through the geodata store:
//  - the towns table of one country, "towns/%s.tsv.gz": every city, town,
//    village, hamlet and district with its region, position, box, size,
//    population and other names (one table is held at a time: the search
//    country's);
//  - the world index, "towns-world.tsv.gz": a short row for the notable places
//    of every country, pointing at the place's row in its country's table.
// Each is loaded by a background thread of its own (fetch, inflate, parse);
// the frame polls the job once a frame and swaps the finished index in.
//
// Both files are outside data: a line that breaks a rule is skipped, every
// number must be finite and within its range, the world index's texts are at
// most 255 bytes, and the fetch and inflation are size-capped by the store.
//
// Entry points: custom_towns_want, custom_towns_poll, custom_world_want,
// custom_world_poll, world_index_release (frame thread); town_parse,
// world_parse, town_place_kind (any thread); the `towns` state block.
#pragma once
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "map/geodata.h"

enum class Towns_State : u8 {
    None,     // nothing asked for
    Loading,  // a loader thread runs
    Ready,
    Missing,  // the data has no such file
    Failed,   // download, inflation or reading failed
    Off,      // [custom] data_url is blank: no data source
};

enum class Place_Kind : u8 { City, Town, Village, Hamlet, District };

// "city", "town", "village", "hamlet" or "district" (exactly); false otherwise.
bool town_place_kind(std::string_view text, Place_Kind* out);

struct Town_Row {
    Place_Kind kind = Place_Kind::City;
    std::string_view name, alt_name;  // views into the index's text
    std::string_view region_code;
    std::string_view region_names;  // "|"-joined; the first is the region's display name
    std::string_view subregion;
    f64 lat = 0, lon = 0;
    f64 south = 0, west = 0, north = 0, east = 0;
    f32 area_km2 = 0;
    f32 radius = 0;  // metres
    i64 population = 0;
    i64 bonus = 0;   // added to the place's importance
    i64 parent = -1;  // the row this one belongs to (a district's city), or -1
    std::string_view aliases;  // "|"-joined further names
    // Town keys, views into the index's key buffer; alias and region keys
    // joined by "|" like their texts.
    std::string_view name_key, alt_key, alias_keys, region_keys;
};

struct Towns_Index {
    std::string country;  // the loaded table's code
    // The inflated file and the keys; held on the heap so that the rows'
    // views stay put when the index moves.
    std::unique_ptr<std::string> text, keys;
    std::vector<Town_Row> rows;
};

// Parses an inflated towns table; the text becomes the index's.
Towns_Index town_parse(std::string_view country, std::string text);
// A test seam: only tests call it; the game does not.
void town_index_free(Towns_Index* index);

struct World_Row {
    u32 text_off = 0;    // name, alternate name and aliases, one after the other in the text buffer
    u32 region_off = 0;  // into the text buffer; rows of one region share it
    u8 name_len = 0, alt_len = 0;
    u8 name_key_len = 0, alt_key_len = 0;  // 0 when the row has no alternate name
    u8 region_len = 0;
    Place_Kind kind = Place_Kind::City;
    char country[2] = {};
    u32 row = 0;  // the place's row in its country's towns table
    u32 importance = 0;
    u32 name_mask = 0, alt_mask = 0;  // world_letter_mask of the two keys
};

struct World_Index {
    std::string text;
    // Per row: the name key, "\n", the alternate name's key and "\n" when it
    // has one, then each alias key followed by "\n".
    std::string keys;
    std::vector<u32> key_start;  // offset of each row's name key
    std::vector<World_Row> rows;
    std::vector<u32> population;
    std::vector<u8> alias_len;  // each row's alias text length (after its alternate name)
    std::array<u32, 256> byte_count{};  // of every byte value in keys
    std::array<u8, 26 * 26> has_country{};  // [first letter][second letter]: the country has rows
};

// Bit n for a key byte "a"+n, bit 26 for "0", bit 27 for any other byte
// but a line break.
u32 world_letter_mask(std::string_view key);
World_Index world_parse(std::string_view text);
void world_index_free(World_Index* index);
// Whether the index lists a place in the country (an index into the country table).
bool world_has_country(const World_Index& index, i64 country);
// The country with the most places in the index (the first in the country
// table on a tie), -1 for an empty index.
i64 world_main_country(const World_Index& index);

struct Towns_Job {
    Geo_Source source;
    std::string country;
    Towns_Index index;
    Towns_State state = Towns_State::Failed;
    std::atomic<u32> done{0};
};

struct World_Job {
    Geo_Source source;
    World_Index index;
    Towns_State state = Towns_State::Failed;
    std::atomic<u32> done{0};
};

struct Towns {
    Towns_Index index;
    Towns_State state = Towns_State::None;
    Towns_Job* job = nullptr;  // the running towns loader
    World_Index world;
    Towns_State world_state = Towns_State::None;
    World_Job* world_job = nullptr;
    bool screen_open = false;  // the custom-map screen wants the world index
};
extern Towns towns;

// Makes sure the search country's towns table is loaded or loading.
void custom_towns_want();
// Takes a finished towns job over. True when the table the screen waited for
// has arrived (the search country did not change meanwhile): the screen then
// completes a waiting pick or searches its text again.
bool custom_towns_poll();
// The custom-map screen opens: both indexes loaded or loading.
void custom_world_want();
// Takes a finished world job over. True when the screen is open and the index
// is Ready: the screen searches its text again.
bool custom_world_poll();
// The custom-map screen closes: the world index is freed unless its loader
// runs (then the poll frees it). A Missing index stays Missing.
void world_index_release();
