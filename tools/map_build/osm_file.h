// map_build's readers of its input: an OpenStreetMap file (XML, bzip2-packed
// XML or PBF, read through libosmium) made into the elements the place query
// would return for a box, and the extent of an Overpass answer saved on disk.
// Both take hostile files: a broken one ends with a message, never a crash.
// Entry points: osm_file_answer, answer_extent.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/base.h"

namespace map_build {

// A box in degrees; the empty box (no point yet) is not valid.
struct Box {
    f64 west = INFINITY, south = INFINITY, east = -INFINITY, north = -INFINITY;
    bool valid() const { return west < east && south < north; }
    void grow(f64 lat, f64 lon) {
        west = std::min(west, lon);
        east = std::max(east, lon);
        south = std::min(south, lat);
        north = std::max(north, lat);
    }
    bool contains(f64 lat, f64 lon) const { return lon >= west && lon <= east && lat >= south && lat <= north; }
};

// Reads an OpenStreetMap file (.osm, .osm.bz2, .osm.pbf: the name's ending
// says which) into the elements of the place query for the box, as an
// Overpass answer's JSON text. Without a box (*have_box false) the file's own
// bounds in its header give one (then *have_box turns true); failing those
// *box grows over every point read. False with *error set when the file
// cannot be read or holds no map data.
bool osm_file_answer(const std::string& path, Box* box, bool* have_box, std::string* answer, std::string* error);
// A named place node of the file (place = city, town, village, hamlet,
// suburb or quarter), for the towns indexes of a bake.
struct File_Place {
    std::string kind;  // the place tag's value
    std::string name;
    f64 lat = 0, lon = 0;
    i64 population = 0;  // 0 when not tagged or not a number
};
// Every named place node of the file, in file order; false with *error set
// when the file cannot be read.
bool osm_file_places(const std::string& path, std::vector<File_Place>* out, std::string* error);
// Grows *box over every point of an Overpass answer; false when the text is
// no answer or the box is still not valid.
bool answer_extent(const std::string& text, Box* box);

}  // namespace map_build
