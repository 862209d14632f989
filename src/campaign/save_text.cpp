#include "campaign/save_text.h"

#include <charconv>
#include <cmath>

#include "core/numparse.h"

namespace {

bool ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Length of a Unicode white space character (UTF-8) at the start of s, 0 when none.
size_t space_at_front(std::string_view s) {
    if (s.empty()) return 0;
    if (ascii_space(s[0])) return 1;
    auto b = [&](size_t i) { return i < s.size() ? (u8)s[i] : 0; };
    if (b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
    if (b(0) == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
    if (b(0) == 0xE2 && b(1) == 0x80 && ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
        return 3;  // U+2000-200A, 2028, 2029, 202F (a byte past the end reads 0: no space)
    if (b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
    if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
    return 0;
}

// The same at the end of s.
size_t space_at_back(std::string_view s) {
    if (s.empty()) return 0;
    if (ascii_space(s.back())) return 1;
    for (size_t n : {(size_t)2, (size_t)3})
        if (s.size() >= n && space_at_front(s.substr(s.size() - n)) == n) return n;
    return 0;
}

}  // namespace

std::string_view save_trim(std::string_view s) {
    for (size_t n; (n = space_at_front(s)) > 0;) s.remove_prefix(n);
    for (size_t n; (n = space_at_back(s)) > 0;) s.remove_suffix(n);
    return s;
}

void save_words(std::string_view s, std::vector<std::string_view>* out) {
    out->clear();
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && ascii_space(s[i])) i++;
        size_t start = i;
        while (i < s.size() && !ascii_space(s[i])) i++;
        if (i > start) out->push_back(s.substr(start, i - start));
    }
}

bool save_int(std::string_view w, i64* out) { return parse_i64_whole(w, out); }

bool save_u64(std::string_view w, u64* out) { return parse_u64_whole(w, out); }

bool save_real(std::string_view w, f32* out) {
    if (!w.empty() && w[0] == '+') w.remove_prefix(1);
    if (w.empty()) return false;
    double v = 0;
    auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (r.ec != std::errc() || r.ptr != w.data() + w.size()) return false;
    // A finite value past the float range is no number the writer wrote.
    if (std::isfinite(v) && std::fabs(v) > 3.4028234663852886e38) return false;
    *out = (f32)v;
    return true;
}
