// Joins a few string pieces into one string with a single allocation. Used in
// place of chains of operator+ on temporaries, which g++ 12 at -O2 misreads
// as out-of-bounds copies (-Warray-bounds) in the small-string buffer.
// Also printf into a string: str_appendf appends, str_format returns one.
// Entry points: str_cat, str_appendf, str_format.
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

// Appends printf-formatted text to out (any length).
void str_appendf(std::string* out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// printf-formatted text as a string (any length).
std::string str_format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
