// The player's own maps on disk (steam_cloud/mymaps): the files one map is
// made of, the list the open dialog shows, opening one, starting a blank map
// and deleting a map's files.
// Entry points (the .map and .cmp paths are campaign/player_maps.h's):
// mymaps_ref_path, mymaps_warn_path, editor_files_exist, editor_load,
// editor_list_maps, editor_blank, editor_delete_files, editor_delete_map.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "campaign/player_maps.h"
#include "core/base.h"
#include "map/osm.h"

// One row of the open dialog: a map, its title and its stage count.
struct Ed_Map_Entry {
    std::string name;
    std::string title;   // the campaign's name, or the map's name
    Map_File_Info info;  // what the map list read of the file's header
    i64 stages = 1;
};
// The open dialog's rows, by title.
extern std::vector<Ed_Map_Entry> editor_maps;

std::string mymaps_ref_path(std::string_view name);
std::string mymaps_warn_path(std::string_view name);
// Both the map and its campaign are on disk.
bool editor_files_exist(std::string_view name);
// Opens a player map by name; false for a bad name or a map that cannot be read.
bool editor_load(std::string_view name);
// Rebuilds editor_maps from the folder.
void editor_list_maps();
// Starts a new empty map.
void editor_blank();
// Deletes the map's files in steam_cloud/mymaps: its obstacle-grid cache, the
// map, its campaign, its Workshop record, its reference-image settings and
// its warnings. A name that is not a map name deletes nothing; a file that is
// not there is passed over. Returns how many files were deleted.
i64 editor_delete_files(std::string_view name);
// Deletes the files of row `index` of editor_maps (the delete confirm's
// answer): the map being edited stays open, unnamed and unsaved; the list is
// rebuilt and the status says whether the map file went.
void editor_delete_map(i64 index);
