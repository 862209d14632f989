/*
 * Gates the day's lists on an active run with a good roll; perk checks share that gate.
 */
#include "state/daily_state.h"

#include <algorithm>
#include <cstdio>

Daily_State daily_state;

const Challenge_Lists* challenge_lists() {
    // Points into daily_state, so replacing the roll changes what a held pointer reads.
    return daily_state.active && daily_state.current.ok ? &daily_state.current.hand : nullptr;
}

bool daily_perk_rolled(Perk p) {
    const Challenge_Lists* c = challenge_lists();
    return c && std::find(c->perks.begin(), c->perks.end(), p) != c->perks.end();
}

std::string date_ymd_text(i64 day) {
    char buf[32];
    // For 20250307, the month is 202503 % 100 = 3, padded to 03.
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", (long long)(day / 10000), (long long)(day / 100 % 100),
                  (long long)(day % 100));
    return buf;
}
