// Town keys: the folded spelling through which every place name of the towns
// indexes and every typed text are compared, so that case, punctuation and a
// few spelling variants no longer matter ("ST. LOUIS" and "St Louis" both
// give "st louis"; "Muenchen" and "Munchen" both give "munchen"). A key holds
// the letters a-z and digits 0-9 in words joined by single spaces.
//
// Match levels, lower is tighter: 0 the whole name, 1 the name's start, 2 the
// start of a later word, 3 somewhere inside, 4 a typo (given by the search
// only); -1 no match.
//
// Entry points: town_key_append, town_key, town_name_find, town_alias_find,
// key_list_has, town_histogram, town_typo_match, text_equal_fold.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/base.h"

// Appends the key of text to *out. Words within this call are joined by one
// space; nothing goes before the first, so the caller separates keys it
// writes back to back.
void town_key_append(std::string* out, std::string_view text);
std::string town_key(std::string_view text);

// How the typed key (needle) matches a name's key (hay): 0-3, or -1. Only
// the needle's first occurrence counts; a needle of 2 bytes or less never
// matches inside a word.
int town_name_find(std::string_view needle, std::string_view hay);
// The lowest town_name_find level over the elements of a list joined by sep
// (the first element wins a tie), or -1.
int town_alias_find(std::string_view needle, std::string_view list, char sep);
// Whether one "|"-joined element of list equals key exactly.
bool key_list_has(std::string_view key, std::string_view list);

// Counts of a key's bytes: a-z in 0-25, 0-9 in 26-35, anything else in 36.
using Letter_Histogram = std::array<i16, 37>;
Letter_Histogram town_histogram(std::string_view key);
// Whether hay is needle with a small typo: the needle longer than 3 bytes,
// lengths within 2, at most 1 edit (2 for a needle of 8 bytes or more). The
// histogram (of the needle) rejects most names before the edit distance.
bool town_typo_match(std::string_view needle, std::string_view hay, const Letter_Histogram& needle_histogram);

// Whether two UTF-8 texts are equal ignoring case (simple case folding of
// the Latin, Greek and Cyrillic letters).
bool text_equal_fold(std::string_view a, std::string_view b);
