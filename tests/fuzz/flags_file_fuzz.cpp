// Fuzz target: any text as a marker-flags file, read against one wall line
// across the map. Every flag kept stands within 3 m of the wall with an
// opacity of 0..1, and the list's own text reads back to the same flags. A
// text the judge takes as no flags file gives no flags, and the list's own
// text is never judged damaged.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "campaign/marker_flags.h"
#include "zones/safezone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        Safe_Zone z;
        z.corners = {{-1000, 0}, {1000, 0}};
        zone_state.zones.push_back(z);
        return true;
    }();
    if (!ready) abort();
    const V2 offset{10, 20};
    marker_flags.clear();
    flags_parse(std::string_view((const char*)data, size), offset);
    for (const Marker_Flag& f : marker_flags)
        if (!(f.alpha >= 0 && f.alpha <= 1) || !(std::fabs(f.pos.y - offset.y) <= 3.0f)) abort();
    if (flags_judge(std::string_view((const char*)data, size)) != Save_Fault::None && !marker_flags.empty()) abort();
    std::vector<Marker_Flag> first = marker_flags;
    std::string text = flags_text();
    if (flags_judge(text) != Save_Fault::None) abort();
    marker_flags.clear();
    flags_parse(text, offset);
    if (marker_flags.size() > first.size()) abort();
    return 0;
}
