// Joins a few string pieces into one string with a single allocation. Used in
// place of chains of operator+ on temporaries, which g++ 12 at -O2 misreads
// as out-of-bounds copies (-Warray-bounds) in the small-string buffer.
// Entry point: str_cat.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

inline std::string str_cat(std::initializer_list<std::string_view> parts) {
    size_t n = 0;
    for (std::string_view p : parts) n += p.size();
    std::string out;
    out.reserve(n);
    for (std::string_view p : parts) out.append(p);
    return out;
}
