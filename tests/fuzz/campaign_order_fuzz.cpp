// Fuzz target: order.txt on arbitrary text. The campaigns come out as a
// reordering of the same files, whatever the lines say.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/scenario_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > CAMPAIGN_ORDER_FILE_MAX) return 0;
    const std::vector<std::string> files = {"campaigns/Boston_MA.cmp", "campaigns/Miami_FL.cmp", "campaigns/a.cmp",
                                            "campaigns/a.cmp.cmp", "campaigns/dup.cmp", "campaigns/dup.cmp",
                                            "campaigns/.cmp"};
    std::vector<std::string> paths = files;
    campaign_order_apply(&paths, std::string_view((const char*)data, size), ".cmp");
    std::vector<std::string> a = paths, b = files;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) abort();
    return 0;
}
