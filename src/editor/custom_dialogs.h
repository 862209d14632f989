// The custom-map screen's questions and reports, all through the menu's one
// confirm dialog: play or edit a map that already exists for the place, what
// to do with a map just made, a postal code that is not in the data, and
// deleting a campaign made from a place; with the texts that report a build's
// result on the status lines.
// Entry points: custom_existing_ask, custom_made_dialog, custom_fail_dialog,
// custom_ask_delete (Menu_Act::Custom_Delete), custom_do_delete,
// custom_delete_files, custom_lookup_status_text.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"

struct Custom_Job;
struct Geo_Result;
struct Scenario_Entry;

// Asks about the existing map of menu entry `entry` (the screen closes
// first); false (nothing asked) for no entry or when cross streets are typed.
bool custom_existing_ask(i64 entry);
void custom_existing_edit();
// The map-made dialog for menu entry `entry` (or -1) and the build's result.
void custom_made_dialog(i64 entry, const Geo_Result& result);
void custom_made_edit();
void custom_made_play();
// A postal code the data does not hold.
void custom_fail_dialog(std::string_view code, std::string_view country);
// The text for a finished job's result.
std::string custom_lookup_status_text(const Custom_Job& job);
// Asks before deleting menu entry `entry`, a campaign made from a place.
void custom_ask_delete(i64 entry);
// The delete dialog's YES.
void custom_do_delete();

// Whether two paths are the same, a backslash and "/" counting as equal.
bool custom_same_path(std::string_view a, std::string_view b);

// Deletes the files of a campaign made from a place: its campaign file, its
// map and that map's grid cache, and the named grid cache of the map name.
// Only files inside the custom and own-map folders (and the grid caches) go,
// never through a link; a map name that is no plain stem names no file.
// Returns how many files were removed.
i64 custom_delete_files(const Scenario_Entry& entry);
