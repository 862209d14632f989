// The game's logs/ folder: which names in it are the game's own, the listing
// of those files, the housekeeping start-up runs over them and the running
// marker that tells the next start whether this run closed normally. A
// logs/ that is a link is never written through.
// Entry points: logs_own_files, logs_housekeeping, running_marker_write,
// running_marker_delete, log_name_is_ours, log_file_stamp.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "platform/files.h"

#define LOGS_DIR "logs"
#define RUNNING_MARKER_PATH "logs/game-running.txt"
// Exactly one line of 169 characters and its line feed.
extern const char RUNNING_MARKER_TEXT[];

// The stamp of a report name "<prefix><stamp>.txt|.dmp"; false when the name
// does not begin with the prefix or the rest is too short or has another ending.
bool log_file_stamp(std::string_view name, std::string_view prefix, std::string_view* stamp);

// True for a name the game writes into logs/ (reports, the running marker,
// co-op, performance-test and session logs); housekeeping deletes no other.
bool log_name_is_ours(std::string_view name);

// The game's own regular files in logs/ (log_name_is_ours), links left out;
// false (and none) when logs/ is itself a link or cannot be read.
bool logs_own_files(std::vector<Dir_Entry>* out);
// Keeps the newest crash and lost-device reports and, after an abnormal end,
// what the last run wrote; deletes every other of the game's own files in
// logs/ (log_name_is_ours). Nothing when logs/ is a link; links inside it,
// folders and other files are never touched.
void logs_housekeeping();
// Creates logs/ and writes a fresh running marker (failures ignored; nothing
// when logs/ is a link).
void running_marker_write();
// Deletes the running marker (nothing when logs/ is a link).
void running_marker_delete();
