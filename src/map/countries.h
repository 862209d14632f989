// The countries a custom map can be made in: 226 two-letter codes, the United
// States first and the rest in the order of their English names. The code
// names a country's towns table ("towns/%s.tsv.gz") and tags the rows of the
// world index. Each row carries an example of what a player of that country
// types into the place field (a postal code or a city), shown as a hint.
// A country's display name is the language text "country.%s" of its code.
// The search country is the one whose towns table is wanted; it starts as the
// saved country of the settings file (the saved one is the player settings'
// custom_country, chosen with country_select, menus/settings.h).
// Entry points: country_index, country_code, country_example,
// country_code_plausible, country_label, country_find.
#pragma once
#include <string_view>

#include "core/base.h"

constexpr i64 COUNTRY_COUNT = 226;

// The index of the entry whose code equals the text exactly, or -1.
i64 country_index(std::string_view code);
// The code of an entry; an index out of the table gives the first entry's.
std::string_view country_code(i64 index);
// What a player of that country types: "10001" for US, "Kabul" for AF. An
// index out of the table gives the first entry's.
std::string_view country_example(i64 index);
// Whether a saved text can be a country code worth keeping: 1 to 8 ASCII
// letters, digits or '-' (so what is written back is one plain word).
bool country_code_plausible(std::string_view text);

// The display name of an entry in the current language, or its code when the
// language has no text for it. Lives until the next language load.
std::string_view country_label(i64 index);
// The entry a text names, or -1: by code (when codes count, any case), by its
// display name or English name (the language's byte case folding), then by
// the further names ("USA", "UK", "Holland" ...). One byte names nothing.
i64 country_find(std::string_view text, bool codes_count);

// The search country's index (-1 until one is chosen; read as row 0).
extern i64 country_search;
