// Opening the editor from the menu or the game, and the three ways out of the
// document (a new map, another map, back to the menu), each asked about
// first when the map has unsaved changes; naming the map before a save.
// Entry points: Ed_Leave, editor_load_game, editor_ask_discard,
// editor_leave_action, editor_open_pick, editor_ask_delete_map,
// editor_named_commit.
#pragma once
#include <string_view>

#include "core/base.h"

enum class Ed_Leave : u8 { New = 4, Open = 5, Quit = 6 };

// Opens the editor on one of the player's maps by name, on the menu entry
// `entry` (>= 0) of scenario_list, or on an empty map; false when it cannot.
bool editor_load_game(std::string_view map_name, i64 entry);
// Runs the action at once when nothing is unsaved, else asks first.
void editor_ask_discard(Ed_Leave action);
void editor_leave_action(Ed_Leave action);
// Asks before deleting the files of row `index` of the open dialog's list.
void editor_ask_delete_map(i64 index);
// Opens row `index` of the open dialog's list.
void editor_open_pick(i64 index);
// The Name dialog's text becomes the map's title and, made file-safe, its
// name; then the save the dialog was opened for runs.
void editor_named_commit();
