// The player's own maps' folder and the rule their names follow: every path
// of a player map is built from its name, so the name is checked first.
// Entry points: editor_map_name_ok, mymaps_map_path, mymaps_cmp_path.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

constexpr const char* MYMAPS_DIR = "steam_cloud/mymaps";
constexpr size_t EDITOR_MAP_NAME_MAX = 80;

// A player map's name as its files are named: 1 to 80 ASCII letters, digits, "_" and "-".
bool editor_map_name_ok(std::string_view name);
// The map's files there: steam_cloud/mymaps/<name>.map and .cmp.
std::string mymaps_map_path(std::string_view name);
std::string mymaps_cmp_path(std::string_view name);
