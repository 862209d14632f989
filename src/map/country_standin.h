// The custom-map screen's country table, until that screen lands: it holds
// only its first entry, "US", so a saved country other than that reads as
// none (and is written back as "US").
// Entry points: country_index, country_code.
#pragma once
#include <string_view>

#include "core/base.h"

// The index of the entry whose code equals the text exactly, or -1.
i64 country_index(std::string_view code);
// The code of an entry; an index out of the table gives the first entry's.
std::string_view country_code(i64 index);
