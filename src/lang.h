// Language tables: every text the player sees is found by a dotted key in the
// loaded language, over English; a key no file defines shows as the key itself.
// Entry points: lang_discover, lang_select, lang_get, lang_fill.
#pragma once
#include <string_view>

// The text for a key in the loaded language, or the key itself when absent.
// The view stays valid until the next language load.
std::string_view lang_get(std::string_view key);
