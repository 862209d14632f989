// Fuzz target: a co-op board text or start block as a peer sends it. The
// reader never fails, keeps its limits (counts by index 0..18 only, zones of
// 2..200 corners), and money it accepts is a finite amount.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "campaign/plan.h"
#include "coop/coop_board.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    Plan_Snapshot s;
    Coop_Plan_Values v;
    const bool ok = coop_plan_read(std::string_view((const char*)data, size), &s, &v);
    if (ok != v.money_set) abort();
    f32 m = 0;
    for (u32 bits : {v.money, v.gmoney, v.gift, v.gtook})
        if (coop_money_of(bits, &m) && !(std::isfinite(m) && std::fabs(m) < 1e12f)) abort();
    i64 sum = 0;
    for (i64 n : s.zone_sizes) {
        if (n < 2 || n > 200) abort();
        sum += n;
    }
    if ((size_t)sum != s.zone_corners.size()) abort();
    return 0;
}
