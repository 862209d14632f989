// EXPAND MAP fragments from the baked tiles.
#include "map/geofrag.h"

#include <cstdio>
#include <thread>

#include "map/geobuild.h"

namespace {

// Turns the features of read tiles into an Osm_Fragment for one builder square. frag_job_start
// puts frag_worker on a detached thread; the worker copies the job's origin and scale into the
// result, reads tiles round the square and hands them to geo_accum_fragment, which filters, hashes
// and projects layer by layer. Ids are hashed from the tiles' integer data, never from projected
// metres, so they do not depend on the origin. The job must outlive the worker, and its result is
// complete once status leaves Fetching.
struct Fnv {
    u64 h = 0xcbf29ce484222325ull;
    void byte(u8 b) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    void u32le(u32 v) {
        for (int i = 0; i < 4; i++) byte((u8)(v >> (8 * i)));
    }
    void u64le(u64 v) {
        for (int i = 0; i < 8; i++) byte((u8)(v >> (8 * i)));
    }
    void points(const Geo_Accum& acc, const Geo_Feature& f) {
        for (i64 k = f.first; k < f.first + f.count; k++) {
            u32le((u32)acc.points[k].lon);
            u32le((u32)acc.points[k].lat);
        }
    }
    // A hash of 0 becomes 1, so no feature ever carries id 0.
    u64 done() const { return h ? h : 1; }
};

// Reads the origin and scale from o, so they must be set before. The subtraction is done in f64
// and only the small offset is narrowed to f32, which keeps precision: longitude 13.26 with origin
// 13.25 and mx 67000 gives about 670 m.
std::vector<V2> project(const Geo_Accum& acc, const Geo_Feature& f, const Osm_Fragment& o) {
    std::vector<V2> out;
    out.reserve((size_t)f.count);
    for (i64 k = f.first; k < f.first + f.count; k++)
        out.push_back({(f32)((acc.points[k].lon / 1e6 - o.origin_lon) * o.mx),
                       (f32)((acc.points[k].lat / 1e6 - o.origin_lat) * o.my)});
    return out;
}

}  // namespace

void geo_accum_fragment(const Geo_Accum& acc, f64 min_lat, f64 min_lon, f64 max_lat, f64 max_lon, Osm_Fragment* out) {
    // The square in the points' own unit, millionths of a degree: 13.25 becomes 13250000.
    const i64 w = (i64)(min_lon * 1e6), e = (i64)(max_lon * 1e6), s = (i64)(min_lat * 1e6), n = (i64)(max_lat * 1e6);
    auto touches = [&](const Geo_Feature& f, i64 min_points) {
        return geo_feature_meets_box(acc, f, min_points, w, e, s, n);
    };
    for (const Geo_Feature& f : acc.layers[GEO_BUILDINGS]) {
        if (!touches(f, 3)) continue;
        Fnv h;
        // The first byte hashed differs per layer (1 to 5), so equal points in two layers do not
        // feed the hash the same bytes. Height, roof and kind are left out: a building that
        // changes only in those keeps its id.
        h.byte(1);
        h.byte(0);
        h.points(acc, f);
        out->buildings.push_back({h.done(), f.height_dm, f.roof, f.kind, project(acc, f, *out)});
    }
    const std::vector<Geo_Feature>& roads = acc.layers[GEO_ROADS];
    for (size_t i = 0; i < roads.size(); i++) {
        const Geo_Feature& f = roads[i];
        // The pieces of one split road follow each other: number them.
        u32 piece = 0;
        // Counted before the touch test, so pieces that miss the square still take a number: of
        // three pieces with road_id 7, the third is piece 2 even when the first two are skipped.
        for (size_t k = i; f.road_id != 0 && k > 0 && roads[k - 1].road_id == f.road_id; k--) piece++;
        if (!touches(f, 2)) continue;
        Fnv h;
        h.byte(2);
        // A road with an id is known by that id and its piece number, whatever its points; one
        // without is known by class and points.
        if (f.road_id != 0) {
            h.u64le(f.road_id);
            h.u32le(piece);
        } else {
            h.byte(f.attr);
            h.points(acc, f);
        }
        out->roads.push_back({h.done(), geo_road_width(f.attr), f.bridge ? 1u : 0u, project(acc, f, *out)});
    }
    for (const Geo_Feature& f : acc.layers[GEO_WATER_AREAS]) {
        if (!touches(f, 3)) continue;
        Fnv h;
        h.byte(3);
        h.byte(f.attr);
        h.points(acc, f);
        out->water_areas.push_back({h.done(), project(acc, f, *out), (u8)(f.attr != 0)});
    }
    for (const Geo_Feature& f : acc.layers[GEO_WATER_LINES]) {
        if (!touches(f, 2)) continue;
        Fnv h;
        h.byte(4);
        h.byte(f.attr);
        h.points(acc, f);
        out->water_lines.push_back({h.done(), geo_waterway_width(f.attr), 0, project(acc, f, *out)});
    }
    for (const Geo_Feature& f : acc.layers[GEO_GREENS]) {
        if (!touches(f, 3)) continue;
        Fnv h;
        h.byte(5);
        h.byte(f.attr);
        h.points(acc, f);
        out->greens.push_back({h.done(), f.attr == 1 ? 1 : 0, project(acc, f, *out)});
    }
    // Places are not tested against the square, so those from the margin come along too. The type
    // list is copied whole because each place's type is an index into it.
    out->place_types = acc.place_types;
    for (const Geo_Place& p : acc.places)
        out->places.push_back({{(f32)((p.lon / 1e6 - out->origin_lon) * out->mx),
                                (f32)((p.lat / 1e6 - out->origin_lat) * out->my)},
                               p.type});
    out->has_places = true;
}

void frag_worker(Frag_Job* job) {
    Osm_Fragment& r = job->result;
    r.origin_lon = job->origin_lon;
    r.origin_lat = job->origin_lat;
    r.mx = job->mx;
    r.my = job->my;
    if (job->source.data_url.empty()) {
        r.message = "No map data location: set custom.data_url (a URL, or a local folder of the baked data).";
        r.ok = false;
    } else {
        // Tiles are read 500 m past the square, about 0.0045 degrees of latitude. A degree of
        // longitude shrinks with the cosine of the latitude, so at 60 degrees the margin doubles
        // to about 0.009; the floor of 0.05 keeps it finite near the poles.
        f64 mlat = 500 / 111320.0;
        f64 mlon = 500 / (std::max(cos_deg((job->min_lat + job->max_lat) * 0.5), 0.05) * 111320.0);
        Geo_Accum acc;
        Geo_Progress unread;
        i32 tiles = 0;
        Fetch_Status st = geo_fetch_tiles(job->source, &unread, &acc, job->min_lon - mlon, job->min_lat - mlat,
                                          job->max_lon + mlon, job->max_lat + mlat, false, &tiles);
        // No tiles here is not an error: the job ends Ready with empty lists, and outside_coverage
        // tells this from a square that merely holds nothing.
        if (st == Fetch_Status::Not_Found) {
            r.message = "No map data here: the baked tiles cover the centre of Neubrandenburg.";
            r.ok = true;
            r.outside_coverage = true;
        } else if (st == Fetch_Status::Failed) {
            char buf[400];
            snprintf(buf, sizeof buf, "Couldn't read the map data tiles from %.300s.", job->source.data_url.c_str());
            r.message = buf;
            r.ok = false;
        } else {
            geo_accum_fragment(acc, job->min_lat, job->min_lon, job->max_lat, job->max_lon, &r);
            char buf[160];
            snprintf(buf, sizeof buf, "%d buildings, %d roads, %d water (map data)", (int)r.buildings.size(),
                     (int)r.roads.size(), (int)(r.water_areas.size() + r.water_lines.size()));
            r.message = buf;
            r.ok = true;
        }
    }
    // Must stay the last access to the job: the exchange publishes everything written to result
    // before it, so a thread that sees Ready or Error may read the result.
    job->status.exchange((i32)(r.ok ? Frag_Status::Ready : Frag_Status::Error));
}

void frag_job_start(Frag_Job* job) {
    try {
        // std::thread throws when no thread can be started; the handler then ends the job on the
        // caller's thread, so it does not stay Fetching forever.
        std::thread(frag_worker, job).detach();
    } catch (...) {
        job->result.message = "Error";
        job->status.exchange((i32)Frag_Status::Error);
    }
}
