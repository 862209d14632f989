// Fuzz target: a downloaded gzip file (tiles, postal and towns indexes). A
// result must come back whole and within the cap, or not at all; what comes
// back must survive a second round through the compressor.
#include <cstdlib>
#include <string>
#include <string_view>

#include "map/geodata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view gz((const char*)data, size);
    std::string out;
    constexpr size_t CAP = 1 << 20;
    if (!geo_gunzip(gz, &out, CAP)) {
        if (!out.empty()) abort();
        return 0;
    }
    if (out.size() > CAP) abort();
    std::string again;
    if (!geo_gunzip(geo_gzip(out), &again, CAP) || again != out) abort();
    return 0;
}
