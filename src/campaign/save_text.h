// The game's own text saves (progress files, plan snapshot lines) read line
// by line: "\r" dropped, white space trimmed, "#" lines and lines without "="
// skipped, each side of the first "=" split into words at white space.
// Entry points: save_text_lines, save_words, save_trim, save_int, save_u64, save_real.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"

// Trims white space (ASCII and the Unicode spaces) at both ends.
std::string_view save_trim(std::string_view s);
// Splits at runs of ASCII white space into out (emptied first).
void save_words(std::string_view s, std::vector<std::string_view>* out);
// Whole-word numbers; false (and *out unchanged) when the word is not one.
bool save_int(std::string_view w, i64* out);
bool save_u64(std::string_view w, u64* out);
bool save_real(std::string_view w, f32* out);

// Calls fn(key_words, value_words) for every line that has key words.
template <class Fn>
void save_text_lines(std::string_view text, Fn&& fn) {
    std::vector<std::string_view> keys, values;
    while (!text.empty()) {
        size_t cut = text.find('\n');
        std::string_view line = text.substr(0, cut);
        text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = save_trim(line);
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        save_words(save_trim(line.substr(0, eq)), &keys);
        if (keys.empty()) continue;
        save_words(save_trim(line.substr(eq + 1)), &values);
        fn(keys, values);
    }
}
