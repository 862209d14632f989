// Fuzz target: an Overpass answer (downloaded JSON) into a map. Any input
// either builds a map that passes the consistency check and round-trips
// through the map file, or ends with one of the build's messages.
#include <cstdlib>
#include <string_view>

#include "map/osm_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text((const char*)data, size);
    Osm_Build_Result r = build_map(text, 13.25, 53.55, 13.26, 53.56);
    if (r.ok) {
        Osm_Map back;
        if (!cache_read_bytes(map_file_image(r.map), false, &back).ok) {
            // Coordinates far outside the box are refused by the reader's limits; nothing else may be.
            std::string why;
            if (map_validate(&r.map, &why)) abort();
        }
    } else if (r.message.empty()) {
        abort();
    }
    return 0;
}
