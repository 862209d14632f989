// Workshop record files: the small text file beside a player's own map
// (steam_cloud/mymaps/<name>.workshop) or own mod (steam_cloud/mods/<stem>.workshop)
// that remembers which Workshop item it was published as, so that the next
// publish updates that item. A record is two lines: a comment, then
// "id = <decimal id>". An id of 0, or no readable id, means not published.
// Entry points: workshop_record_path, workshop_record_text,
// workshop_record_parse, workshop_record_read_path, workshop_record_read, workshop_record_write.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"

// A record is a line or two: a file longer than this is not one.
constexpr size_t WORKSHOP_RECORD_MAX = 4096;

// The map's record path; empty for a name that is not a player map's name
// (editor_map_name_ok), so nothing outside the folder is ever named.
std::string workshop_record_path(std::string_view name);
// The whole text of a record for a map (mod false) or a mod.
std::string workshop_record_text(bool mod, u64 id);

struct Ws_Record {
    u64 id = 0;
    bool ok = false;  // the last "id" line was a number, and not 0
};
// A record's text: lines cut at "\n" (one "\r" before it dropped); a line
// with "=" is a key and a value, both trimmed; the last "id" key's value, a
// whole unsigned number, is the id. Other lines are passed over.
Ws_Record workshop_record_parse(std::string_view text);
// Reads a record. Missing, unreadable, too long, reached through a link or
// without an "id" line: id 0, not ok. The id of the last "id" line is kept
// even when it is 0 (not ok).
Ws_Record workshop_record_read_path(const std::string& path);
// The map's published item id, 0 when it has no valid record.
u64 workshop_record_read(std::string_view name);
// Writes the map's record atomically. False when the name is no map name or
// the file could not be written (the old record, if any, is left as it was).
bool workshop_record_write(std::string_view name, u64 id);
