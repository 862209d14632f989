// The files of one of the player's own maps.
#include "editor/editor_files.h"

#include <string>

#include "config/config.h"
#include "install/grid_bake.h"
#include "platform/files.h"

bool editor_map_name_ok(std::string_view name) {
    if (name.empty() || name.size() > EDITOR_MAP_NAME_MAX) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

i64 editor_delete_files(std::string_view name) {
    if (!editor_map_name_ok(name)) return 0;
    const std::string base = std::string(MYMAPS_DIR) + "/" + std::string(name);
    const std::string map = base + ".map";
    i64 deleted = 0;
    for (const std::string& p : {map, grid_cache_path(map, config.osm_maps_dir, config.osm_cache_dir), base + ".cmp",
                                 base + ".workshop", base + ".ref", base + ".warn"})
        deleted += file_delete(p);
    return deleted;
}
