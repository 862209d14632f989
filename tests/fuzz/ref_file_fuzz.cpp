// Fuzz target: any text as a map's reference-image settings file. Whatever
// it holds, the values read are finite and within their ranges, and a
// position counts only when it is a finite number.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "editor/editor_load.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    Ed_Ref_File r = editor_ref_parse(std::string_view((const char*)data, size));
    if (!(r.width >= 1 && r.width <= 100000)) abort();
    if (!(r.turn > -180 && r.turn <= 180)) abort();
    if (!(r.opacity >= 0.1f && r.opacity <= 1)) abort();
    if ((r.has_lon && !std::isfinite(r.lon)) || (r.has_lat && !std::isfinite(r.lat))) abort();
    return 0;
}
