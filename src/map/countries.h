// The countries a custom map can be made in: 226 two-letter codes, the United
// States first and the rest in the order of their English names. The code
// names a country's towns table ("towns/%s.tsv.gz") and tags the rows of the
// world index. The search country is the one whose towns table is wanted; it
// starts as the saved country of the settings file.
// The screen's typing examples and the display names come with that screen.
// Entry points: country_index, country_code, country_known, country_search,
// country_code_plausible.
#pragma once
#include <string_view>

#include "core/base.h"

constexpr i64 COUNTRY_COUNT = 226;

// The index of the entry whose code equals the text exactly, or -1.
i64 country_index(std::string_view code);
// The code of an entry; an index out of the table gives the first entry's.
std::string_view country_code(i64 index);
// Whether a text is exactly the code of an entry (two letters "A"-"Z").
bool country_known(std::string_view code);
// Whether a saved text can be a country code worth keeping: 1 to 8 ASCII
// letters, digits or '-' (so what is written back is one plain word).
bool country_code_plausible(std::string_view text);

// The search country's index (-1 until one is chosen; read as row 0).
extern i64 country_search;
