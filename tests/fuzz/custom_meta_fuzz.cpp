// Fuzz target: the rebuild keys of a campaign made from a place, read from any
// campaign text (a Workshop one too). A meta that says ok must hand the
// rebuild a finite centre and a finite radius above 0, and a second read of
// the same text must give the same.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "campaign/campaign.h"
#include "campaign/custom_rebuild.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > CAMPAIGN_FILE_MAX) return 0;
    const std::string_view text((const char*)data, size);
    const Custom_Meta m = custom_meta_parse(text);
    if (m.ok && (!std::isfinite(m.centre_lat) || !std::isfinite(m.centre_lon) || !std::isfinite(m.radius) ||
                 !(m.radius > 0)))
        abort();
    const Custom_Meta again = custom_meta_parse(text);
    if (again.ok != m.ok || again.country != m.country || !(again.radius == m.radius || std::isnan(m.radius)))
        abort();
    return 0;
}
