// Fuzz target: where a menu entry stands on the globe, read from its map
// file's header and its campaign file (both in the player's folders). The
// first byte says whether there is a campaign file (bit 0); the next 48 bytes
// (fewer when the input is short) are the map file, and the rest is the
// campaign text. A pin that is placed must stand at finite degrees, with no
// outline or one of at least three finite points.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "campaign/scenario_list.h"
#include "fuzz_dir.h"
#include "globe/globe_pins.h"
#include "globe/globe_view.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = fuzz_dir();
    if (size == 0) return 0;
    const bool campaign = data[0] & 1;
    const size_t head = std::min<size_t>(size - 1, 48);
    Scenario_Entry e;
    e.map_path = dir + "/m.map";
    if (!file_write_all(e.map_path, std::string((const char*)data + 1, head))) abort();
    if (campaign) {
        e.file_path = dir + "/c.cmp";
        if (!file_write_all(e.file_path, std::string((const char*)data + 1 + head, size - 1 - head))) abort();
    }
    Globe_Pin pin;
    if (globe_entry_place(e, &pin)) {
        if (!std::isfinite(pin.lon) || !std::isfinite(pin.lat)) abort();
        if (!pin.outline.empty() && pin.outline.size() < 3) abort();
        for (const V3& v : pin.outline)
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) abort();
    }
    file_delete(e.map_path);
    if (campaign) file_delete(e.file_path);
    return 0;
}
