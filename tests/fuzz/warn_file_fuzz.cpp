// Fuzz target: any text as a map's dismissed-warnings file. Every point kept
// is finite and within the coordinate limit, and no more are kept than the
// file may hold.
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/editor_load.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    std::vector<std::pair<f64, f64>> got;
    editor_warn_parse(std::string_view((const char*)data, size), &got);
    if (got.size() > ED_SIDE_FILE_ENTRIES) abort();
    for (auto [x, y] : got)
        if (!(std::fabs(x) <= ED_COORD_LIMIT) || !(std::fabs(y) <= ED_COORD_LIMIT)) abort();
    return 0;
}
