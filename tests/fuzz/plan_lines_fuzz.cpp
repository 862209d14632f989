// Fuzz target: plan lines as the progress file and a co-op peer hand them
// over. Each input line is "key field field ..."; the reader never fails,
// keeps its limits, and what the writer makes of the result reads back to
// the same text.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/plan.h"

namespace {

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < line.size()) {
        size_t sp = line.find(' ', at);
        if (sp == std::string_view::npos) sp = line.size();
        if (sp > at) out.push_back(line.substr(at, sp - at));
        at = sp + 1;
    }
    return out;
}

void read_all(std::string_view text, Plan_Snapshot* s, bool with_prefix) {
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string_view::npos) nl = text.size();
        std::vector<std::string_view> w = words(text.substr(at, nl - at));
        at = nl + 1;
        size_t key = with_prefix ? 1 : 0;  // the writer's lines: "p key = ..."
        if (w.size() <= key) continue;
        size_t first = key + 1;
        if (with_prefix && (w.size() < 3 || w[2] != "=")) abort();
        if (with_prefix) first = 3;
        plan_snapshot_read_line(s, w[key], std::span(w).subspan(std::min(first, w.size())));
        (void)plan_line_legacy_cost(w[key], std::span(w).subspan(std::min(first, w.size())));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    Plan_Snapshot s;
    read_all(std::string_view((const char*)data, size), &s, false);
    i64 sum = 0;
    for (i64 n : s.zone_sizes) {
        if (n < 2 || n > 200) abort();
        sum += n;
    }
    if ((size_t)sum != s.zone_corners.size() || s.zone_levels.size() != s.zone_corners.size()) abort();
    for (u8 l : s.zone_levels)
        if (l < 1 || l > 7) abort();
    for (const Plan_Trap_Run& r : s.trap_runs)
        if (r.count < 1 || r.count > 100000) abort();
    std::string once;
    plan_snapshot_write(&once, "p", s);
    Plan_Snapshot back;
    read_all(once, &back, true);
    std::string twice;
    plan_snapshot_write(&twice, "p", back);
    if (twice != once) abort();
    return 0;
}
