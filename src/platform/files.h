// Files and folders: whole-file reads and writes, the atomic save every saved
// file goes through, setting a file aside beside itself, listing,
// modification times, and the executable's folder.
// Nothing is written through a link in the game folder's own tree.
// Entry points: file_read_all, file_read_why, write_file_atomic,
// file_set_aside, dir_make_all, dir_list, file_mtime_ns.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"

struct Dir_Entry {
    std::string name;      // entry name only, no folder part
    bool is_dir = false;   // a folder (a link to one counts)
    bool is_file = false;  // a regular file (a link to one counts)
    bool is_link = false;  // the entry itself is a symbolic link
};

// The largest whole-file read a caller gets unless it names its own cap.
constexpr size_t FILE_READ_MAX_DEFAULT = (size_t)256 << 20;

// Reads a whole regular file of at most max_bytes. False when it cannot be
// opened or read, is no regular file (a folder, FIFO or device is refused
// without blocking) or holds more than max_bytes.
bool file_read_all(const std::string& path, std::string* out, size_t max_bytes = FILE_READ_MAX_DEFAULT);
// What a whole-file read came to: read, nothing at the path, or there but
// not taken (and why).
enum class File_Read : u8 {
    Ok,
    Missing,    // nothing at the path (a dangling link counts), or a parent is no folder
    Too_Big,    // more than the cap
    Not_File,   // a folder, FIFO, device or socket
    No_Access,  // the permissions refuse it
    Failed,     // any other failure of the system
};
// file_read_all with the reason; out is empty unless Ok.
File_Read file_read_why(const std::string& path, std::string* out, size_t max_bytes);
// file_read_why of a path relative to a folder, following no symbolic link
// below the folder (a link at any step reads as Not_File); "", "." and ".."
// steps and an absolute rel read as Missing.
File_Read file_read_under(const std::string& dir, std::string_view rel, std::string* out, size_t max_bytes);
// Writes, renames, deletions and folder-makes of a relative path (one in the
// game folder) follow no link at any folder of the path: a write into a
// linked folder fails (errno ELOOP). A link under the file's own name is
// replaced, never written through. Absolute paths are taken as they stand.

// Writes a whole file in place (create or truncate). False on any failure.
bool file_write_all(const std::string& path, std::string_view data);
// Creates a file that is not there yet, open for writing (mode 0644); -1
// with errno when it cannot be made, or something has the name already.
int file_create_new(const std::string& path);
// The same, held under an exclusive lock until the file is closed (or its
// process ends), so that file_delete_unheld passes it by; -1 with
// EWOULDBLOCK when a sweep took it first (try another name).
int file_create_held(const std::string& path);
// Deletes a regular file (never a link) that no one holds open under that
// lock: a leftover of a process that was stopped. False when it stays.
bool file_delete_unheld(const std::string& path);
// Writes all of data to an open file (short writes and EINTR resumed).
bool fd_write_all(int fd, std::string_view data);
// Writes a fresh temporary file beside path (a unique name, created
// exclusively, never through a link), flushes it, renames it over path and
// flushes the folder, so a crash mid-write never leaves a truncated file
// behind. False on any failure (the old file is then untouched); an empty
// path fails at once.
bool write_file_atomic(const std::string& path, std::string_view data);

bool path_exists(const std::string& path);
// The first of stem, stem-2, stem-3 ... for which no stem+ending exists for
// any of the endings (".jsonl"; ".state" and ".txt"), so a second file of one
// name in one second gets its own.
std::string path_free_stem(const std::string& stem, std::initializer_list<std::string_view> endings);
bool path_is_dir(const std::string& path);
bool path_is_file(const std::string& path);
// The path itself is a symbolic link (it is not followed).
bool path_is_link(const std::string& path);
// Last-write time in nanoseconds since the epoch; 0 when it cannot be read.
i64 file_mtime_ns(const std::string& path);
// Size in bytes; -1 when it cannot be read.
i64 file_size(const std::string& path);
// The same for the path itself: a symbolic link's own time, never its target's.
i64 link_mtime_ns(const std::string& path);
// Lists a folder's entries ("." and ".." left out), in the system's order.
// False when the folder cannot be listed.
bool dir_list(const std::string& path, std::vector<Dir_Entry>* out);
// Creates one folder. True when it was made or already exists as a folder.
// A link in its place is no folder: in the player's folders (steam_cloud/,
// cache/) it is set aside (file_set_aside) and a real folder made there, and
// links_set_aside_take hands it on to be told; elsewhere the make fails.
bool dir_make(const std::string& path);
// Creates every missing folder of a path (like mkdir -p), each as dir_make.
bool dir_make_all(const std::string& path);
// Creates every missing folder of the path's parent (the path cut at its last "/").
bool dir_make_parent(const std::string& path);
// Removes an empty folder.
bool dir_remove(const std::string& path);
// Removes a folder and everything in it. Symlinks are removed, never followed.
bool dir_remove_tree(const std::string& path);
bool file_delete(const std::string& path);
// Renames; on failure *err (when given) gets the system's reason.
bool file_rename(const std::string& from, const std::string& to, std::string* err = nullptr);
// Moves what lies at path (a file, FIFO, folder or link) aside within its
// folder, as "<path>.unreadable-<stamp>" with the UTC time unix_seconds in
// the form YYYYMMDDTHHMMSSZ (ISO 8601 basic, 20261217T173300Z); when that name
// is taken, "-2", "-3" ... follow the stamp. Never replaces anything: the
// rename refuses an existing name. *aside gets the new path. False (and
// *err the system's reason, when given) when nothing was moved.
bool file_set_aside(const std::string& path, i64 unix_seconds, std::string* aside, std::string* err = nullptr);
// A linked folder that a folder-make set aside.
struct Link_Aside {
    std::string path;   // where the link was (from the game folder)
    std::string aside;  // the link's new name
};
// The linked folders set aside since the last call (any thread), oldest first.
std::vector<Link_Aside> links_set_aside_take();
// The stamp file_set_aside puts into the name.
std::string utc_stamp(i64 unix_seconds);

// Full path of the running executable's folder; empty when it cannot be found.
std::string exe_folder();
// The text after the last "/" of a path.
std::string_view path_base_name(std::string_view path);
// The text before the last "/" of a path ("" when there is none).
std::string_view path_parent(std::string_view path);
