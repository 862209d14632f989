// map_build: builds a map file offline and prints its figures.
//
//   map_build INPUT OUTPUT.map [west,south,east,north] [--place-cache CACHE.map]
//
// INPUT is either an Overpass answer saved on disk (.json; handed to build_map
// as it is) or an OpenStreetMap file (.osm, .osm.bz2, .osm.pbf). From an
// OpenStreetMap file it makes the elements the place query would return for
// the box (the same tag filters, ways with their geometry inline, relations
// with their member ways' geometry, the points of interest as nodes) and
// hands them to build_map. Without a box
// an OpenStreetMap file's own bounds (<bounds> in its header) are the box, and
// failing those the answer's or the file's extent is used. The built map is finished before
// it is written (duplicate buildings removed, bridges settled, water pockets
// filled, unreachable ground stored as sealed rectangles) with the
// [map_editor] auto_bridge, auto_bridge_max_span and seal_erode_cells
// defaults, so a map file ships finished and every install of it plays the
// same world. --place-cache also writes it where the place load reads it,
// with the stamp that says it is finished, so that load plays it as it is.
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "install/map_world.h"
#include "map/osm_load.h"
#include "map_build/osm_file.h"
#include "platform/files.h"

using map_build::Box;

namespace {

// "west,south,east,north" in degrees, nothing before or after: longitudes
// within ±180, latitudes within ±90, west < east and south < north.
bool parse_box(const char* text, Box* b) {
    f64 v[4];
    const char* p = text;
    for (int i = 0; i < 4; i++) {
        if (i > 0 && *p++ != ',') return false;
        if (std::isspace((unsigned char)*p)) return false;
        char* end = nullptr;
        v[i] = strtod(p, &end);
        if (end == p || !std::isfinite(v[i])) return false;
        p = end;
    }
    if (*p != '\0') return false;
    for (int i = 0; i < 4; i++)
        if (std::fabs(v[i]) > (i % 2 == 0 ? 180.0 : 90.0)) return false;
    *b = {v[0], v[1], v[2], v[3]};
    return b->valid();
}

// The box's sides in metres, in the frame build_map gives the map.
void box_metres(const Box& b, f64* w, f64* h) {
    *w = (b.east - b.west) * std::cos((b.south + b.north) / 2 * M_PI / 180) * 111320.0;
    *h = (b.north - b.south) * 111320.0;
}

bool box_fits_a_map(const Box& b) {
    f64 w, h;
    box_metres(b, &w, &h);
    if (map_size_ok(w, h)) return true;
    fprintf(stderr, "map_build: box %.7f,%.7f,%.7f,%.7f is %.0f x %.0f m, larger than a map may be "
                    "(at most 100000 m a side and 2500 km² in all)\n",
            b.west, b.south, b.east, b.north, w, h);
    return false;
}

bool ends_with(const std::string& s, const char* tail) {
    size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::string place_cache;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--place-cache") == 0 && i + 1 < argc) place_cache = argv[++i];
        else args.push_back(argv[i]);
    }
    if (args.size() < 2 || args.size() > 3) {
        fprintf(stderr, "usage: %s INPUT OUTPUT.map [west,south,east,north] [--place-cache CACHE.map]\n"
                        "  INPUT: an Overpass answer (.json) or an OpenStreetMap file (.osm, .osm.bz2, .osm.pbf)\n"
                        "  --place-cache: also write the map as the place cache holds it (finished and stamped)\n",
                argv[0]);
        return 2;
    }
    std::string input = args[0], output = args[1];
    Box box;
    bool have_box = args.size() == 3;
    if (have_box && !parse_box(args[2].c_str(), &box)) {
        fprintf(stderr, "map_build: bad box \"%s\" (want west,south,east,north with west < east, south < north)\n",
                args[2].c_str());
        return 2;
    }
    if (have_box && !box_fits_a_map(box)) return 1;
    std::string answer, error;
    if (ends_with(input, ".json")) {
        if (!file_read_all(input, &answer)) {
            fprintf(stderr, "map_build: cannot read %s\n", input.c_str());
            return 1;
        }
        if (!have_box && !answer_extent(answer, &box)) {
            fprintf(stderr, "map_build: no box given and none found in %s\n", input.c_str());
            return 1;
        }
    } else {
        bool box_known = have_box;  // the file's own bounds may give one
        if (!osm_file_answer(input, &box, &box_known, &answer, &error)) {
            fprintf(stderr, "map_build: %s\n", error.c_str());
            return 1;
        }
    }
    if (!have_box && !box_fits_a_map(box)) return 1;
    Osm_Build_Result built = build_map(answer, box.west, box.south, box.east, box.north);
    if (!built.ok) {
        fprintf(stderr, "map_build: %s\n", built.message.c_str());
        return 1;
    }
    config_defaults(config);
    const Map_Finish_Settings finish = map_finish_settings(config);
    Map_Finish_Report fin = map_finish(&built.map, finish, Par_Runner{});
    // Built and read back in memory; only a map that reads back replaces the file.
    std::string image = map_file_image(built.map);
    Osm_Map check;
    Map_Read_Result rr = cache_read_bytes(image, true, &check);
    if (!rr.ok) {
        fprintf(stderr, "map_build: the map does not read back: %s\n", rr.error.c_str());
        return 1;
    }
    bool folder_ok = output.find('/') == std::string::npos || dir_make_parent(output);
    if (!folder_ok || !write_file_atomic(output, image)) {
        fprintf(stderr, "map_build: cannot write %s\n", output.c_str());
        return 1;
    }
    if (!place_cache.empty()) {
        bool cache_ok = place_cache.find('/') == std::string::npos || dir_make_parent(place_cache);
        if (!cache_ok || !place_cache_write(place_cache, built.map, map_finish_stamp(finish))) {
            fprintf(stderr, "map_build: cannot write %s\n", place_cache.c_str());
            return 1;
        }
    }
    const Osm_Map& m = check;
    printf("map:         %s\n", output.c_str());
    printf("box:         %.7f,%.7f,%.7f,%.7f\n", box.west, box.south, box.east, box.north);
    printf("size:        %.1f x %.1f m\n", m.size[0], m.size[1]);
    printf("buildings:   %zu\n", m.buildings.size());
    printf("roads:       %zu\n", m.roads.size());
    printf("water areas: %zu\n", m.water_areas.size());
    printf("water lines: %zu\n", m.water_lines.size());
    printf("greens:      %zu\n", m.greens.size());
    printf("places:      %zu\n", m.places.size());
    printf("finish:      %" PRIi64 " bridges found over water, %" PRIi64 " jet bridges unflagged, %" PRIi64
           " piers dropped, %" PRIi64 " water pockets filled, %zu sealed rectangles (%" PRIi64 " cells in %" PRIi64
           " pockets), %zu bridge cuts\n",
           fin.bridges.auto_count, fin.bridges.unflagged, fin.bridges.dropped, fin.water_pockets, m.sealed.size(),
           fin.seal.sealed, fin.seal.regions, fin.cuts.size());
    printf("file hash:   %016" PRIx64 "\n", rr.hash);
    return 0;
}
