// The player maps' name rule.
#include "campaign/player_maps.h"

bool editor_map_name_ok(std::string_view name) {
    if (name.empty() || name.size() > EDITOR_MAP_NAME_MAX) return false;
    for (char c : name) {
        // Spelled-out ranges do not depend on the locale; accented letters, dots and slashes are
        // refused.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Neither builder checks the name, so editor_map_name_ok must pass first.
std::string mymaps_map_path(std::string_view name) { return std::string(MYMAPS_DIR) + "/" + std::string(name) + ".map"; }
std::string mymaps_cmp_path(std::string_view name) { return std::string(MYMAPS_DIR) + "/" + std::string(name) + ".cmp"; }
