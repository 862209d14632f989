// Fuzz target: the settings screen's badge clearing on any text as a
// progress file. Read back, the cleared text holds every stage the original
// held, without badge or best percentage, each still played as it was and
// won when it was won or badged; the rest of the record reads the same; a
// text said to hold nothing of worth held no badge or percentage; clearing
// the cleared text changes nothing.
#include <cstdlib>
#include <string>
#include <string_view>

#include "campaign/progress.h"
#include "campaign/progress_reset.h"

static void read(std::string_view text, Progress* p) {
    progress_reset(p);
    p->key = "fuzz";
    progress_parse(p, text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    const std::string_view text((const char*)data, size);
    std::string out;
    const bool changed = progress_clear_badges_text(text, &out);
    Progress before, after;
    read(text, &before);
    read(out, &after);
    if (after.stages.size() != before.stages.size()) abort();
    bool worth = false;
    for (size_t i = 0; i < before.stages.size(); i++) {
        const Stage_Result &b = before.stages[i], &a = after.stages[i];
        worth |= b.badge != 0 || b.percent != 0;
        if (a.badge != 0 || a.percent != 0 || a.played != b.played || a.won != (b.won || b.badge != 0)) abort();
    }
    if (!changed && worth) abort();
    // Everything but the stage results is kept.
    before.stages.clear();
    after.stages.clear();
    if (progress_text(&before) != progress_text(&after)) abort();
    std::string again;
    if (progress_clear_badges_text(out, &again) || again != out) abort();
    return 0;
}
