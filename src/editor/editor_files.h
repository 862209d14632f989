// The player's own maps on disk (steam_cloud/mymaps): the files one map is
// made of, deleted together when the player deletes the map.
// Entry points: editor_map_name_ok, editor_delete_files.
#pragma once
#include <string_view>

#include "core/base.h"

constexpr const char* MYMAPS_DIR = "steam_cloud/mymaps";
constexpr size_t EDITOR_MAP_NAME_MAX = 80;

// A player map's name as its files are named: 1 to 80 ASCII letters, digits, "_" and "-".
bool editor_map_name_ok(std::string_view name);
// Deletes the map's files in steam_cloud/mymaps: the map, its obstacle-grid
// cache, its campaign, its Workshop record, its reference-image settings and
// its warnings. A name that is not a map name deletes nothing; a file that is
// not there is passed over. Returns how many files were deleted.
i64 editor_delete_files(std::string_view name);
