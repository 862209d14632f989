// Fuzz target: the geocoder's answer (downloaded JSON). It either gives a
// point on the globe, whose fetch box and query are finite and well formed,
// or ends the load with one of the load's messages.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "map/osm_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view answer((const char*)data, size);
    f64 lat = 0, lon = 0;
    std::string msg;
    if (!geocode_answer_read(answer, &lat, &lon, &msg)) {
        if (msg != "Geocoding returned bad data" && msg != "Place not found") abort();
        return 0;
    }
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180) abort();
    for (f32 km : {0.0f, 1.5f, 20.0f}) {
        Geo_Box b = osm_square(lat, lon, km);
        if (!std::isfinite(b.west) || !std::isfinite(b.east) || !std::isfinite(b.south) || !std::isfinite(b.north)) abort();
        char box[128];
        int n = snprintf(box, sizeof box, "%.6f,%.6f,%.6f,%.6f", b.south, b.west, b.north, b.east);
        if (n < 0 || n >= (int)sizeof box) abort();
        if (osm_place_query(30, box).find(box) == std::string::npos) abort();
    }
    return 0;
}
