// Fuzz target: globe_build's TopoJSON land reader on any text. A read either
// fails with a message or gives polygons of rings of at least three finite
// points each, and reading again gives the same.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "globe_build/topojson.h"

using namespace globe_build;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text((const char*)data, size);
    std::vector<Polygon> land;
    std::string error;
    if (!topojson_land(text, &land, &error)) {
        if (error.empty()) abort();
        return 0;
    }
    size_t points = 0;
    for (const Polygon& p : land) {
        if (p.empty()) abort();
        for (const Ring& r : p) {
            if (r.size() < 3) abort();
            for (Pt q : r)
                if (!std::isfinite(q.x) || !std::isfinite(q.y)) abort();
            points += r.size();
        }
    }
    std::vector<Polygon> again;
    if (!topojson_land(text, &again, &error) || again.size() != land.size()) abort();
    size_t again_points = 0;
    for (const Polygon& p : again)
        for (const Ring& r : p) again_points += r.size();
    if (again_points != points) abort();
    return 0;
}
