// Removing an entry of the scenario list from the menus: deleting one of the
// player's own maps, unsubscribing from a Workshop item, or (developer mode)
// deleting one of the game's plain maps. Each is two steps: an ask that checks
// the entry, stores what goes and opens the confirm dialog, and the confirm
// action the dialog runs. Custom campaigns have their own ask on the
// custom-map screen.
// Entry points: menu_ask_delete_user_map, menu_ask_delete_default_map,
// menu_ask_unsubscribe, map_delete_pending (what the last ask stored).
#pragma once
#include <string>

#include "core/base.h"

struct Map_Delete_Pending {
    std::string map_name;   // the entry's map, at most 96 bytes
    std::string map_path;   // the plain map's file, at most 512 bytes
    u64 workshop_id = 0;    // the item to unsubscribe from
    std::string title;      // the dialog's title, at most 128 bytes
};
extern Map_Delete_Pending map_delete_pending;

constexpr size_t MAP_DELETE_NAME_MAX = 96;
constexpr size_t MAP_DELETE_PATH_MAX = 512;
constexpr size_t MAP_DELETE_TITLE_MAX = 128;

// Each does nothing for an index outside the list or an entry of another kind.
void menu_ask_delete_user_map(i64 entry);
void menu_ask_delete_default_map(i64 entry);
void menu_ask_unsubscribe(i64 entry);
