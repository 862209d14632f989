// The game's logs/ folder: which names in it are the game's own, the listing
// of those files, the housekeeping start-up runs over them, the running
// marker that tells the next start whether this run closed normally, and the
// folder a new log file goes into. A logs/ that is a link is never written
// through: the crash report and the co-op log then go to the game folder's
// own logs-local/ instead and say so; so do every other log and report.
// Entry points: logs_own_files, logs_housekeeping, running_marker_write,
// running_marker_delete, logs_dir_open, logs_file_create, logs_file_write,
// log_name_is_ours, log_file_stamp.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "platform/files.h"

#define LOGS_DIR "logs"
// Where new log files go while logs/ is a link (or anything but a folder).
#define LOGS_FALLBACK_DIR "logs-local"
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
// false (and none) when logs/ is itself a link or cannot be read. The same for
// another folder of logs (LOGS_FALLBACK_DIR).
bool logs_own_files(std::vector<Dir_Entry>* out, const char* folder = LOGS_DIR);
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
// Opens the folder a new log file is created in (openat), never through a
// link: logs/ (made when missing) when it is a real folder, else
// LOGS_FALLBACK_DIR (made when missing, and no link either). *folder gets
// LOGS_DIR or LOGS_FALLBACK_DIR. The folder's descriptor, or -1 when neither
// opens. Async-signal-safe: the crash report calls it.
int logs_dir_open(const char** folder);
// Creates a new file "<stem><ending>" in the folder logs_dir_open gives, or
// "<stem>-2<ending>", "-3" ... while the name is taken: never over another
// file, never through a link. Its descriptor open for writing, or -1 (errno
// set). *path gets "<folder>/<name>" (LOGS_FALLBACK_DIR while logs/ is a
// link: the caller says so).
int logs_file_create(std::string_view stem, std::string_view ending, std::string* path);
// logs_file_create, the data written whole and flushed; false (and no file
// left) on any failure.
bool logs_file_write(std::string_view stem, std::string_view ending, std::string_view data, std::string* path);
// The path is in LOGS_FALLBACK_DIR, because logs/ is a link.
bool logs_path_is_fallback(std::string_view path);
