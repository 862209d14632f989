// Fuzz target: any text as a progress file. The reader never fails; what it
// reads is written as version 5, and that text reads back to itself (the
// reader's clean-ups are made permanent by the first save) and is never
// judged a newer game's or damaged.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "campaign/progress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text((const char*)data, size);
    Progress p;
    progress_reset(&p);
    p.key = "fuzz";
    progress_parse(&p, text);
    if (p.stages.size() > (size_t)PROGRESS_MAX_STAGE || p.history.size() > (size_t)PROGRESS_MAX_STAGE + 1) abort();
    for (const Stage_Result& r : p.stages)
        if (!(r.percent >= 0 && r.percent <= 100) || r.badge > 7) abort();
    const Coop_Guest_Block& g = p.coop_guest;
    for (f32 v : {g.guest_carry, g.guest_money, g.host_money})
        if (!(std::fabs(v) < 1e12f)) abort();
    (void)progress_judge(text);
    std::string once = progress_text(&p);
    if (progress_judge(once) != Save_Fault::None) abort();
    Progress q;
    progress_reset(&q);
    q.key = "fuzz";
    progress_parse(&q, once);
    if (progress_text(&q) != once) abort();
    return 0;
}
