#include "platform/logs_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

const char RUNNING_MARKER_TEXT[] =
    "This file is here while the game runs and is deleted when it closes normally. If the game starts and "
    "finds it, the last run didn't close normally, and its logs are kept.\n";
static_assert(sizeof(RUNNING_MARKER_TEXT) - 1 == 170, "the running marker is 170 bytes");

bool log_file_stamp(std::string_view name, std::string_view prefix, std::string_view* stamp) {
    if (name.size() < prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
    std::string_view rest = name.substr(prefix.size());
    if (rest.size() < 5) return false;
    std::string_view ext = rest.substr(rest.size() - 4);
    if (ext != ".txt" && ext != ".dmp") return false;
    *stamp = rest.substr(0, rest.size() - 4);
    return true;
}

bool log_name_is_ours(std::string_view name) {
    // What the game itself writes into logs/: reports, the running marker,
    // co-op and performance-test logs and session logs (named after the build
    // tag, "git:..."). Anything else there belongs to someone else.
    static const struct {
        std::string_view prefix, ending;
    } patterns[] = {
        {"crash-", ".txt"}, {"crash-", ".dmp"},    {"gpu-lost-", ".txt"}, {"gpu-lost-", ".dmp"},
        {"coop-", ".txt"},  {"perftest-", ".txt"}, {"git", ".jsonl"},
    };
    if (name == "game-running.txt") return true;
    for (const auto& p : patterns)
        if (name.size() >= p.prefix.size() + p.ending.size() && name.starts_with(p.prefix) && name.ends_with(p.ending))
            return true;
    return false;
}

bool logs_own_files(std::vector<Dir_Entry>* out, const char* folder) {
    out->clear();
    // A logs/ that is a link leads somewhere else: nothing there is ours.
    if (path_is_link(folder)) return false;
    std::vector<Dir_Entry> entries;
    if (!dir_list(folder, &entries)) return false;
    // Only the game's own files: no folder, link, FIFO or file of another name.
    for (Dir_Entry& e : entries)
        if (e.is_file && !e.is_link && log_name_is_ours(e.name)) out->push_back(std::move(e));
    return true;
}

void logs_housekeeping() {
    std::vector<Dir_Entry> entries;
    if (!logs_own_files(&entries)) return;
    i64 marker_time = link_mtime_ns(RUNNING_MARKER_PATH);
    bool marker = marker_time != 0;

    std::string_view newest_crash, newest_lost;
    bool have_crash = false, have_lost = false;
    for (const Dir_Entry& e : entries) {
        std::string_view s;
        if (log_file_stamp(e.name, "crash-", &s) && (!have_crash || s > newest_crash)) {
            newest_crash = s;
            have_crash = true;
        }
        if (log_file_stamp(e.name, "gpu-lost-", &s) && (!have_lost || s > newest_lost)) {
            newest_lost = s;
            have_lost = true;
        }
    }
    for (const Dir_Entry& e : entries) {
        std::string_view s;
        if (have_crash && log_file_stamp(e.name, "crash-", &s) && s == newest_crash) continue;
        if (have_lost && log_file_stamp(e.name, "gpu-lost-", &s) && s == newest_lost) continue;
        std::string path = std::string(LOGS_DIR "/") + e.name;
        if (marker && e.name != "game-running.txt") {
            i64 t = link_mtime_ns(path);
            if (t != 0 && t >= marker_time) continue;
        }
        file_delete(path);
    }
}

void running_marker_write() {
    dir_make(LOGS_DIR);
    // Through a linked logs/ the marker would land in another folder.
    if (path_is_link(LOGS_DIR)) return;
    // Replaced, never written through: a link planted under the marker's name
    // must not get some other file truncated.
    write_file_atomic(RUNNING_MARKER_PATH, std::string_view(RUNNING_MARKER_TEXT, sizeof(RUNNING_MARKER_TEXT) - 1));
}

void running_marker_delete() {
    if (!path_is_link(LOGS_DIR)) file_delete(RUNNING_MARKER_PATH);
}

int logs_dir_open(const char** folder) {
    const int how = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    mkdir(LOGS_DIR, 0755);
    int fd = open(LOGS_DIR, how);
    if (fd >= 0) {
        *folder = LOGS_DIR;
        return fd;
    }
    // A linked logs/ leads into a folder that is not the game's to write into.
    mkdir(LOGS_FALLBACK_DIR, 0755);
    *folder = LOGS_FALLBACK_DIR;
    return open(LOGS_FALLBACK_DIR, how);
}

int logs_file_create(std::string_view stem, std::string_view ending, std::string* path) {
    const char* folder = LOGS_DIR;
    int dir = logs_dir_open(&folder);
    std::string name;
    *path = std::string(folder) + "/" + std::string(stem) + std::string(ending);
    if (dir < 0) return -1;
    int fd = -1;
    for (int n = 1; n <= 99 && fd < 0; n++) {
        name = std::string(stem) + (n == 1 ? std::string() : "-" + std::to_string(n)) + std::string(ending);
        fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    int err = errno;
    close(dir);
    errno = err;
    *path = std::string(folder) + "/" + name;
    return fd;
}

bool logs_file_write(std::string_view stem, std::string_view ending, std::string_view data, std::string* path) {
    int fd = logs_file_create(stem, ending, path);
    if (fd < 0) return false;
    bool ok = fd_write_all(fd, data) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (!ok) {
        int err = errno;
        file_delete(*path);
        errno = err;
    }
    return ok;
}

bool logs_path_is_fallback(std::string_view path) { return path.starts_with(LOGS_FALLBACK_DIR "/"); }
