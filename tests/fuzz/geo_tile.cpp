// Fuzz target: an inflated map tile (and the same bytes as a tile index).
// Every feature read must point inside the point pool, every name index
// inside its list, and a tile read twice must add nothing the second time.
#include <cstdlib>
#include <string_view>

#include "map/geotiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes((const char*)data, size);
    for (i32 x : {0, 63, 4397})
        for (i32 y : {0, 2647}) (void)tile_index_has(bytes, x, y);
    Geo_Accum acc;
    bool ok = btl_decode(bytes, &acc, true);
    for (const auto& layer : acc.layers)
        for (const Geo_Feature& f : layer) {
            if (f.first < 0 || f.count < 0 || f.first + f.count > (i64)acc.points.size()) abort();
            if (f.street >= (i32)acc.streets.size() || f.kind >= 14 || f.roof >= 15) abort();
        }
    for (const Geo_Street_Point& p : acc.street_points)
        if (p.street < 0 || p.street >= (i32)acc.streets.size()) abort();
    for (const Geo_Place& p : acc.places)
        if (p.type >= acc.place_types.size()) abort();
    if (ok) {
        size_t points = acc.points.size();
        if (!btl_decode(bytes, &acc, true) || acc.points.size() != points) abort();
    }
    return 0;
}
