// Fuzz target: a country's postal-code index (inflated TSV text), its lookup
// of a code typed from the same bytes, and the cross-street split. Every
// entry's numbers must be finite; a found entry must be one of the index's.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "map/postal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text((const char*)data, size);
    Postal_Index idx = postal_parse("DE", text);
    for (const Postal_Area& a : idx.entries)
        for (f64 v : {a.lat, a.lon, a.min_lat, a.min_lon, a.max_lat, a.max_lon, (f64)a.area_km2, (f64)a.radius})
            if (!std::isfinite(v)) abort();
    std::string_view typed = text.substr(0, std::min<size_t>(text.size(), 12));
    const Postal_Area* found = postal_find(idx, typed);
    if (found && (found < idx.entries.data() || found >= idx.entries.data() + idx.entries.size())) abort();
    std::string a, b;
    if (cross_split(text.substr(0, std::min<size_t>(text.size(), 256)), &a, &b) && (a.empty() || b.empty())) abort();
    return 0;
}
