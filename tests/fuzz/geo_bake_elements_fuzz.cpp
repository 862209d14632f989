// Fuzz target: geo_bake's reader of the place query's elements on any text.
// Every road it bakes has two points at least and a street number within its
// tile's names, and every tile it makes encodes into a tile the game reads
// back whole.
#include <cstdlib>
#include <string_view>

#include "geo_bake/elements.h"

using namespace geo_bake;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Baker bk;
    Elements_Read read;
    if (!bake_elements(std::string_view((const char*)data, size), &bk, &read)) {
        if (!bk.tiles.empty() || read.roads != 0) abort();
        return 0;
    }
    i64 roads = 0;
    for (const auto& [key, t] : bk.tiles) {
        for (const Btl_Ring& r : t.layers[GEO_ROADS]) {
            if (r.pts.size() < 2 || r.street > t.streets.size()) abort();
            roads++;
        }
        Geo_Accum acc;
        if (!btl_decode(btl_encode(t), &acc, true)) abort();
        for (const Geo_Feature& f : acc.layers[GEO_ROADS])
            if (f.first < 0 || f.count < 2 || f.first + f.count > (i64)acc.points.size()) abort();
    }
    if (roads != read.roads) abort();
    for (const auto& [code, pts] : read.postcodes)
        if (code.empty() || pts.empty()) abort();
    return 0;
}
