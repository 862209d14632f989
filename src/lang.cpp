#include "lang.h"

// Stand-in until the language tables land: every key shows as itself.
std::string_view lang_get(std::string_view key) { return key; }
