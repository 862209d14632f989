// The custom-map screen's country table, until that screen lands: it holds
// only its first entry, "US", so a saved country other than that reads as
// none; the settings keep its code as read and write it back unchanged.
// Entry points: country_index, country_code, country_code_plausible.
#pragma once
#include <string_view>

#include "core/base.h"

// The index of the entry whose code equals the text exactly, or -1.
i64 country_index(std::string_view code);
// The code of an entry; an index out of the table gives the first entry's.
std::string_view country_code(i64 index);
// Whether a saved text can be a country code worth keeping: 1 to 8 ASCII
// letters, digits or '-' (so what is written back is one plain word).
bool country_code_plausible(std::string_view text);
