#include "hud/battle_stats.h"

std::string_view commas_into(std::span<char> out, i64 value) {
    char rev[32];
    int n = 0;
    u64 v = value < 0 ? 0 - (u64)value : (u64)value;
    for (int digits = 0; digits == 0 || v > 0; digits++, v /= 10) {
        if (digits > 0 && digits % 3 == 0) rev[n++] = ',';
        rev[n++] = (char)('0' + v % 10);
    }
    size_t len = 0;
    if (value < 0 && len < out.size()) out[len++] = '-';
    while (n > 0 && len < out.size()) out[len++] = rev[--n];
    return {out.data(), len};
}
