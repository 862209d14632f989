// The line and field rules shared by the baked indexes (postal codes, towns
// table, world index): lines end in a line feed, a carriage return before it
// is dropped, empty lines and lines that begin with "#" are comments, and
// fields are separated by single tabs.
// Entry points: tsv_each_line, tsv_split.
#pragma once
#include <cstddef>
#include <string_view>

// Calls fn(line) for each line that is not a comment.
template <class Fn>
void tsv_each_line(std::string_view text, Fn fn) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        fn(line);
    }
}

// Splits a line at tabs, keeping the first max fields in f; answers how many
// fields the line has in all.
inline size_t tsv_split(std::string_view line, std::string_view* f, size_t max) {
    size_t n = 0, start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        if (n < max) f[n] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        n++;
        if (tab == std::string_view::npos) return n;
        start = tab + 1;
    }
}
