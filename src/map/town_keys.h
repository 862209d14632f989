// Town keys: the folded spelling through which every place name of the towns
// indexes and every typed text are compared, so that case, punctuation and a
// few spelling variants no longer matter ("ST. LOUIS" and "St Louis" both
// give "st louis"; "Muenchen" and "Munchen" both give "munchen"). A key holds
// the letters a-z and digits 0-9 in words joined by single spaces.
// Entry points: town_key_append, town_key.
#pragma once
#include <string>
#include <string_view>

// Appends the key of text to *out. Words within this call are joined by one
// space; nothing goes before the first, so the caller separates keys it
// writes back to back.
void town_key_append(std::string* out, std::string_view text);
std::string town_key(std::string_view text);
