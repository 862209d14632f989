// The player's own maps' folder and the rule their names follow: every path
// of a player map is built from its name, so the name is checked first.
// Entry point: editor_map_name_ok.
#pragma once
#include <cstddef>
#include <string_view>

constexpr const char* MYMAPS_DIR = "steam_cloud/mymaps";
constexpr size_t EDITOR_MAP_NAME_MAX = 80;

// A player map's name as its files are named: 1 to 80 ASCII letters, digits, "_" and "-".
bool editor_map_name_ok(std::string_view name);
