// Fuzz target: the plan file (.prep) as it comes back from disk or a synced
// save. The reader refuses or reads within its limits, never allocates for
// bytes that are not there, and what it read writes back to a file that
// reads to the same plan.
#include <cstdlib>
#include <string>
#include <string_view>

#include "campaign/plan.h"
#include "campaign/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Prep_Contents c;
    if (!prep_decode(std::string_view((const char*)data, size), &c)) {
        if (!plan_snapshot_empty(c.plan) || !c.replays.empty()) abort();
        return 0;
    }
    if (c.replays.size() > 100000) abort();
    for (const Replay_Action& a : c.replays)
        if ((u8)a.kind > (u8)Replay_Kind::Ac130 || a.points.size() > REPLAY_MAX_POINTS) abort();
    for (i64 n : c.plan.zone_sizes)
        if (n < 2 || n > 200) abort();
    const std::string once = prep_encode(c.plan, c.loadout, c.replays);
    Prep_Contents back;
    if (!prep_decode(once, &back)) abort();
    if (prep_encode(back.plan, back.loadout, back.replays) != once) abort();
    return 0;
}
