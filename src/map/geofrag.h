// EXPAND MAP fragments: the baked tiles round one builder square, kept where
// they touch the square, in the map's metres, each feature with a source id
// (a hash of what it is) by which the builder's merge knows a feature it
// already has. One job per square runs frag_worker on a thread of its own.
//
// Entry points: frag_worker, frag_job_start, geo_accum_fragment, frag_source_id.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "map/geodata.h"
#include "map/geotiles.h"

enum class Frag_Status : i32 { Fetching = 0, Ready = 1, Error = 2 };

struct Frag_Building {
    u64 id;
    u16 height_dm;
    u8 roof, kind;
    std::vector<V2> pts;
};
struct Frag_Road {
    u64 id;
    f32 width;
    u32 bridge;
    std::vector<V2> pts;
};
struct Frag_Water_Area {
    u64 id;
    std::vector<V2> pts;
    u8 hole;
};
struct Frag_Water_Line {
    u64 id;
    f32 width;
    i32 kind;  // Water_Kind
    std::vector<V2> pts;
};
struct Frag_Green {
    u64 id;
    i32 kind;  // Green_Kind
    std::vector<V2> pts;
};
struct Frag_Place {
    V2 pos;
    u32 type;
};

struct Osm_Fragment {
    std::vector<Frag_Building> buildings;
    std::vector<Frag_Road> roads;
    std::vector<Frag_Water_Area> water_areas;
    std::vector<Frag_Water_Line> water_lines;
    std::vector<Frag_Green> greens;
    std::vector<Frag_Place> places;
    std::vector<std::string> place_types;
    bool has_places = false;
    f64 origin_lon = 0, origin_lat = 0, mx = 0, my = 0;
    bool ok = false;
    bool outside_coverage = false;
    std::string message;  // for the editor's status line
};

struct Frag_Job {
    i64 col = 0, row = 0;  // the builder square
    f64 origin_lon = 0, origin_lat = 0, mx = 0, my = 0;
    f64 min_lat = 0, min_lon = 0, max_lat = 0, max_lon = 0;
    Geo_Source source;
    u8 cancel = 0;  // set by the builder; a cancelled job's result is dropped
    std::atomic<i32> status{(i32)Frag_Status::Fetching};
    Osm_Fragment result;
};

void frag_worker(Frag_Job* job);
// Runs frag_worker on a detached thread; one that cannot start ends the job (Error) at once.
void frag_job_start(Frag_Job* job);
// Keeps what of the accumulator touches the square (degrees), with source ids.
void geo_accum_fragment(const Geo_Accum& acc, f64 min_lat, f64 min_lon, f64 max_lat, f64 max_lon, Osm_Fragment* out);
