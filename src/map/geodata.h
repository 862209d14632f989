// The geodata store: every file of baked geodata (tile indexes, tiles, postal
// and towns indexes, the licence) is read through geo_fetch, by a path
// relative to the data location. The location is a local bake folder, read
// in place, or a data server URL whose files are downloaded once into a cache
// folder kept per data version; the first remote fetch of a run compares the
// server's manifest with the cached one and drops the cached indexes when it
// changed. Also here: gzip inflation of the store's files.
//
// Every read is capped in size, a relative path is a plain name path (no
// "..", no link followed below the data or cache folder, nothing that could
// change a URL's host or query), and a file the store cannot trust is refused
// with Failed, never half-read.
//
// Entry points: geo_fetch, geo_source_of, geo_cache_path, geo_rel_ok, geo_safe, geo_gunzip.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"
#include "map/http.h"

struct Geo_Source {
    std::string data_url;             // [custom] data_url: empty, a folder (or file://folder), or a server URL
    std::string cache_dir = "cache/geo";
    i64 timeout_s = 30;
};

struct Config;
// The [custom] data_url, cache_dir and timeout_seconds of a configuration.
Geo_Source geo_source_of(const Config& c);

// The largest store file read or downloaded, and the largest inflated result.
constexpr size_t GEO_FETCH_MAX_BYTES = (size_t)64 << 20;
constexpr size_t GEO_GUNZIP_MAX_BYTES = (size_t)256 << 20;
constexpr size_t GEO_MANIFEST_MAX_BYTES = (size_t)1 << 20;

// The licence texts that travel with the map data, beside its LICENSE.txt:
// the licences of the open data sets a map may be made from, and the notice
// for places data under Apache 2.0.
constexpr const char* GEO_LICENCE_FILES[] = {"ODbL-1.0.txt", "CDLA-Permissive-2.0.txt", "Apache-2.0.txt",
                                             "FOURSQUARE-NOTICE.txt"};

// A relative path the store takes: names of ASCII letters, digits, "-", "."
// and "_", joined by single "/", none of them "." or "..".
bool geo_rel_ok(std::string_view rel);
// Every code point other than an ASCII letter, digit, "-", "." or "_" becomes "_".
std::string geo_safe(std::string_view text);
// The cache path of rel: "<cache folder>/<version>/<rel>". False (and empty)
// for an empty or local data location, or an unusable version segment.
bool geo_cache_path(const Geo_Source& src, std::string_view rel, std::string* out);
// The file's bytes in *out (empty unless Ok). Not_Found when the location has
// no such file; Failed for anything else (no location, a bad path, a file
// past max_bytes or unreadable, a failed download).
Fetch_Status geo_fetch(const Geo_Source& src, std::string_view rel, std::string* out,
                       size_t max_bytes = GEO_FETCH_MAX_BYTES);
// Inflates exactly one gzip member (its CRC-32 and length checked, nothing
// after it); false and *out empty on any fault or a result past max_out.
bool geo_gunzip(std::string_view gz, std::string* out, size_t max_out = GEO_GUNZIP_MAX_BYTES);
// Compresses data as one gzip member (for the bake and the tests).
std::string geo_gzip(std::string_view data);
// Forgets which locations had their manifest checked in this process (tests).
// A test seam: only tests call it; the game does not.
void geo_index_check_reset();
// The clock (steady nanoseconds) that spaces the manifest's retries; the
// old one is given back, nullptr restores the real one (tests).
using Geo_Clock_Fn = i64 (*)();
Geo_Clock_Fn geo_set_clock(Geo_Clock_Fn fn);
