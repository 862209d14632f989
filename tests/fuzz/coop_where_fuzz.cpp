// Fuzz target: a Where message as a hostile host sends it. A record the
// reader takes holds a carry that is 0 or a finite amount under 10^12, perk
// ids under 8 with flags of 0 or 1, and writes back to bytes that read the
// same; its log text stays one bounded line.
#include <cmath>
#include <cstdlib>
#include <span>

#include "coop/coop_where.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 21)) return 0;
    u32 version = 0;
    Coop_Where w;
    if (!coop_where_read(std::span<const u8>(data, size), &version, &w)) return 0;
    if (!(w.carry == 0 || (std::isfinite(w.carry) && w.carry > 0 && w.carry < 1e12f))) abort();
    for (size_t i = 0; i < 3; i++)
        if (w.perks[i * 3] >= 8 || w.perks[i * 3 + 1] > 1 || w.perks[i * 3 + 2] > 1) abort();
    const std::string text = coop_where_text(w);
    if (text.size() > 600 || text.find('\n') != std::string::npos) abort();
    std::vector<u8> again = {(u8)version, (u8)(version >> 8), (u8)(version >> 16), (u8)(version >> 24)};
    const std::vector<u8> rec = coop_where_bytes(w);
    again.insert(again.end(), rec.begin(), rec.end());
    Coop_Where back;
    u32 v2 = 0;
    if (!coop_where_read(again, &v2, &back) || v2 != version || coop_where_bytes(back) != rec) abort();
    return 0;
}
