// globe_build's reader of the TopoJSON land files (a quantised topology:
// delta-coded arcs and a transform, with the land as Polygon and
// MultiPolygon geometries referring to arcs by index, ~i for arc i reversed).
// The text may be anything: a file that is not such a topology, an arc index
// past the arcs or a coordinate that overflows ends the read with a message.
// Entry point: topojson_land.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace globe_build {

struct Pt {
    double x, y;  // longitude, latitude in degrees
};
inline bool same(Pt a, Pt b) { return a.x == b.x && a.y == b.y; }

using Ring = std::vector<Pt>;       // open: the last point is not the first again
using Polygon = std::vector<Ring>;  // outer ring, then holes

// The polygons of the "land" object, rings of fewer than three points left
// out. False with *error set when the text cannot be read as one.
bool topojson_land(std::string_view text, std::vector<Polygon>* out, std::string* error);

}  // namespace globe_build
