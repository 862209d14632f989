// Language texts back to UTF-8, for the places that hand text to the system
// (window title, message boxes): the loaded language's code-page bytes are
// mapped through the page's rune table; Unicode texts are copied.
// Entry point: text_to_utf8.
#pragma once
#include <span>
#include <string_view>

// Writes the text as UTF-8 into dst, never more than its size and only whole
// characters; returns the part written. A byte the page has no character for
// becomes "?".
std::string_view text_to_utf8(std::string_view text, std::span<char> dst);
