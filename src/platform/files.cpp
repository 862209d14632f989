#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

bool file_read_all(const std::string& path, std::string* out, size_t max_bytes) {
    return file_read_why(path, out, max_bytes) == File_Read::Ok;
}

static File_Read read_failure(int err) {
    if (err == ENOENT || err == ENOTDIR) return File_Read::Missing;
    if (err == EACCES || err == EPERM) return File_Read::No_Access;
    if (err == EISDIR || err == ENXIO || err == ENODEV) return File_Read::Not_File;
    return File_Read::Failed;
}

static File_Read read_open_file(int fd, std::string* out, size_t max_bytes);

File_Read file_read_why(const std::string& path, std::string* out, size_t max_bytes) {
    out->clear();
    // Non-blocking, so that a FIFO or device under the expected name is
    // opened and refused at once instead of waiting for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return read_failure(errno);
    return read_open_file(fd, out, max_bytes);
}

// Reads the whole regular file open as fd, and closes it.
static File_Read read_open_file(int fd, std::string* out, size_t max_bytes) {
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        return read_failure(err);
    }
    if (!S_ISREG(st.st_mode) || st.st_size < 0 || (u64)st.st_size > max_bytes) {
        close(fd);
        return S_ISREG(st.st_mode) ? File_Read::Too_Big : File_Read::Not_File;
    }
    // Read straight into the result: sized from the file's length, grown when
    // the file is longer than it said (files under /proc report 0), never
    // past the cap.
    size_t used = 0;
    out->resize(st.st_size > 0 ? (size_t)st.st_size : std::min<size_t>(4096, max_bytes));
    for (;;) {
        if (used == out->size()) {
            // Full as sized: only grow when there really is more to read.
            char probe[4096];
            ssize_t n = read(fd, probe, sizeof probe);
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) break;
            if (n < 0 || (size_t)n > max_bytes - used) {
                close(fd);
                out->clear();
                return n < 0 ? File_Read::Failed : File_Read::Too_Big;
            }
            out->resize(std::min(max_bytes, used * 2 + (size_t)n));
            memcpy(out->data() + used, probe, (size_t)n);
            used += (size_t)n;
            continue;
        }
        ssize_t n = read(fd, out->data() + used, out->size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            close(fd);
            out->clear();
            return err == EISDIR ? File_Read::Not_File : File_Read::Failed;
        }
        if (n == 0) break;
        used += (size_t)n;
    }
    close(fd);
    out->resize(used);
    return File_Read::Ok;
}

File_Read file_read_under(const std::string& dir, std::string_view rel, std::string* out, size_t max_bytes) {
    out->clear();
    if (rel.empty() || rel.front() == '/') return File_Read::Missing;
    int at = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) return read_failure(errno);
    // Walk the relative path one name at a time, refusing a link at every step.
    for (;;) {
        size_t slash = rel.find('/');
        std::string name(rel.substr(0, slash));
        if (name.empty() || name == "." || name == "..") {
            close(at);
            return File_Read::Missing;
        }
        bool last = slash == std::string_view::npos;
        int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (last ? 0 : O_DIRECTORY);
        int fd = openat(at, name.c_str(), flags);
        int err = errno;
        // A link asked to be a folder answers ENOTDIR, not ELOOP.
        struct stat st;
        bool link = fd < 0 && (err == ELOOP || (err == ENOTDIR && fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                                                S_ISLNK(st.st_mode)));
        close(at);
        if (fd < 0) return link ? File_Read::Not_File : read_failure(err);
        if (last) return read_open_file(fd, out, max_bytes);
        at = fd;
        rel = rel.substr(slash + 1);
    }
}

bool fd_write_all(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

// ---- the game folder's tree, never through a link ----
//
// A relative path names something in the game folder (the working folder).
// Writes, renames, deletions and folder-makes open the folders of such a path
// one step at a time and follow no link on the way, so that a link planted in
// the player's folders cannot send a save, log or download somewhere else. An
// absolute path is one the player or a test chose, and is taken as it is.

namespace {

std::mutex g_aside_lock;
std::vector<Link_Aside> g_asides;  // linked folders moved aside, not yet taken

// The player's own folders, where a link met while making folders is moved
// aside and a real folder made in its place.
bool in_player_folder(std::string_view rel) {
    std::string_view top = rel.substr(0, rel.find('/'));
    return top == "steam_cloud" || top == "cache";
}

bool is_link_at(int at, const char* name) {
    struct stat st;
    return fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

int open_step(int at, const char* name) { return openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

// Opens the folder `name` inside `at` (prefix: its path from the game
// folder), making it first when asked. A link there is refused (ELOOP);
// while making a folder in the player's folders it is moved aside instead.
int folder_step(int at, const std::string& name, const std::string& prefix, bool make) {
    if (make && mkdirat(at, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    int fd = open_step(at, name.c_str());
    if (fd >= 0 || !is_link_at(at, name.c_str())) return fd;
    std::string where = prefix, aside;
    while (where.starts_with("./")) where.erase(0, 2);
    if (!make || !in_player_folder(where) || !file_set_aside(where, (i64)time(nullptr), &aside)) {
        errno = ELOOP;
        return -1;
    }
    printf("files: %s is a link and is not written through; it is kept as %s, and a folder of its own takes its"
           " place\n",
           where.c_str(), aside.c_str());
    {
        std::lock_guard<std::mutex> guard(g_aside_lock);
        g_asides.push_back({where, aside});
    }
    if (mkdirat(at, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    return open_step(at, name.c_str());
}

// Opens the folder that is path's first `end` characters (O_PATH): step by
// step below the game folder, as it stands for an absolute path. -1 on failure.
int folder_open(const std::string& path, size_t end, bool make) {
    if (!path.empty() && path[0] == '/') {
        std::string folder = end == 0 ? "/" : path.substr(0, end);
        if (make) {
            for (size_t i = 1; i <= folder.size(); i++)
                if ((i == folder.size() || folder[i] == '/') && mkdir(folder.substr(0, i).c_str(), 0755) != 0 &&
                    errno != EEXIST)
                    return -1;
        }
        return open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    int at = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; at >= 0 && i < end;) {
        size_t slash = std::min(path.find('/', i), end);
        std::string name = path.substr(i, slash - i);
        i = slash + 1;
        if (name.empty() || name == ".") continue;
        int fd = folder_step(at, name, path.substr(0, slash), make);
        int err = errno;
        close(at);
        errno = err;
        at = fd;
    }
    return at;
}

// The folder of path's last name, opened as folder_open does; *leaf gets the
// name. -1 for an empty name.
int parent_open(const std::string& path, std::string* leaf) {
    size_t cut = path.find_last_of('/');
    *leaf = cut == std::string::npos ? path : path.substr(cut + 1);
    if (leaf->empty()) {
        errno = EINVAL;
        return -1;
    }
    return folder_open(path, cut == std::string::npos ? 0 : cut, false);
}

void close_keep_errno(int fd) {
    int err = errno;
    if (fd >= 0) close(fd);
    errno = err;
}

}  // namespace

std::vector<Link_Aside> links_set_aside_take() {
    std::lock_guard<std::mutex> guard(g_aside_lock);
    std::vector<Link_Aside> out;
    out.swap(g_asides);
    return out;
}

bool file_write_all(const std::string& path, std::string_view data) {
    std::string leaf;
    int dir = parent_open(path, &leaf);
    if (dir < 0) return false;
    const int how = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(dir, leaf.c_str(), how, 0644);
    // A link under the name is replaced, never written through.
    if (fd < 0 && errno == ELOOP && unlinkat(dir, leaf.c_str(), 0) == 0)
        fd = openat(dir, leaf.c_str(), how | O_EXCL, 0644);
    close_keep_errno(dir);
    if (fd < 0) return false;
    bool ok = fd_write_all(fd, data);
    if (close(fd) != 0) ok = false;
    return ok;
}

int file_create_new(const std::string& path) {
    std::string leaf;
    int dir = parent_open(path, &leaf);
    if (dir < 0) return -1;
    int fd = openat(dir, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    close_keep_errno(dir);
    return fd;
}

int file_create_held(const std::string& path) {
    int fd = file_create_new(path);
    // Taken in the instant since it was made: a sweep holds it and removes
    // it. A folder that has no locks at all keeps the file unheld (a sweep
    // there cannot take it either).
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close_keep_errno(fd);
        return -1;
    }
    return fd;
}

bool file_delete_unheld(const std::string& path) {
    std::string leaf;
    int dir = parent_open(path, &leaf);
    if (dir < 0) return false;
    bool gone = false;
    int fd = openat(dir, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat held, named;
    // Only the very file that was locked goes: the name must still be it.
    if (fd >= 0 && fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dir, leaf.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
        gone = unlinkat(dir, leaf.c_str(), 0) == 0;
    close_keep_errno(fd);
    close_keep_errno(dir);
    return gone;
}

bool write_file_atomic(const std::string& path, std::string_view data) {
    if (path.empty() || path.back() == '/') return false;
    std::string leaf;
    int dir = parent_open(path, &leaf);
    if (dir < 0) return false;
    // A name no other writer uses: this process's id and a counter, created
    // exclusively and never through a link planted under that name.
    static std::atomic<u32> counter{0};
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; attempt++) {
        tmp = leaf + "." + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
        fd = openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        close_keep_errno(dir);
        return false;
    }
    bool ok = fd_write_all(fd, data) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    // The rename replaces a link under the name; it never writes through one.
    if (ok && renameat(dir, tmp.c_str(), dir, leaf.c_str()) != 0) ok = false;
    if (!ok) {
        int err = errno;
        unlinkat(dir, tmp.c_str(), 0);
        close(dir);
        errno = err;
        return false;
    }
    // Flush the folder's entries, so that the rename survives a power cut.
    int sync_fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (sync_fd >= 0) {
        fsync(sync_fd);
        close(sync_fd);
    }
    close(dir);
    return true;
}

bool path_exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string path_free_stem(const std::string& stem, std::initializer_list<std::string_view> endings) {
    auto taken = [&](const std::string& s) {
        for (std::string_view e : endings)
            if (path_exists(s + std::string(e))) return true;
        return false;
    };
    std::string s = stem;
    for (i64 n = 2; taken(s); n++) s = stem + "-" + std::to_string(n);
    return s;
}

bool path_is_dir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool path_is_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool path_is_link(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

static i64 stat_mtime_ns(const struct stat& st) {
    return (i64)st.st_mtim.tv_sec * 1000000000 + (i64)st.st_mtim.tv_nsec;
}

i64 file_mtime_ns(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? stat_mtime_ns(st) : 0;
}

i64 file_size(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return -1;
    return (i64)st.st_size;
}

i64 link_mtime_ns(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? stat_mtime_ns(st) : 0;
}

bool dir_list(const std::string& path, std::vector<Dir_Entry>* out) {
    out->clear();
    DIR* d = opendir(path.c_str());
    if (!d) return false;
    while (struct dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        Dir_Entry entry;
        entry.name = e->d_name;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            std::string full = path + "/" + e->d_name;
            struct stat st;
            if (type == DT_UNKNOWN && lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) type = DT_LNK;
            entry.is_link = type == DT_LNK;
            if (stat(full.c_str(), &st) == 0) {
                entry.is_dir = S_ISDIR(st.st_mode);
                entry.is_file = S_ISREG(st.st_mode);
            }
        } else {
            entry.is_dir = type == DT_DIR;
            entry.is_file = type == DT_REG;
        }
        out->push_back(std::move(entry));
    }
    closedir(d);
    return true;
}

bool dir_make(const std::string& path_in) {
    std::string path = path_in;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string leaf;
    int dir = parent_open(path, &leaf);
    if (dir < 0) return false;
    int fd = -1;
    if (path[0] == '/' || leaf == "." || leaf == "..") {
        // Taken as it stands, as dir_make_all takes it: a link to a folder is one.
        if (mkdirat(dir, leaf.c_str(), 0755) == 0 || errno == EEXIST)
            fd = openat(dir, leaf.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    } else {
        fd = folder_step(dir, leaf, path, true);
    }
    close_keep_errno(dir);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool dir_make_all(const std::string& path) {
    if (path.empty()) return true;
    int fd = folder_open(path, path.size(), true);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool dir_make_parent(const std::string& path) {
    std::string_view parent = path_parent(path);
    if (parent.empty()) return true;
    return dir_make_all(std::string(parent));
}

// The folder of a path to be removed and its last name, trailing "/" cut.
static int removal_open(const std::string& path_in, std::string* leaf) {
    std::string path = path_in;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return parent_open(path, leaf);
}

bool dir_remove(const std::string& path) {
    std::string leaf;
    int dir = removal_open(path, &leaf);
    if (dir < 0) return false;
    bool ok = unlinkat(dir, leaf.c_str(), AT_REMOVEDIR) == 0;
    close_keep_errno(dir);
    return ok;
}

// Removes what lies at path, with everything in it when it is a folder; a
// link is removed, never followed.
static bool remove_tree(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0;
    std::vector<Dir_Entry> entries;
    bool ok = true;
    if (dir_list(path, &entries)) {
        for (const Dir_Entry& e : entries) {
            if (!remove_tree(path + "/" + e.name)) ok = false;
        }
    }
    if (rmdir(path.c_str()) != 0) ok = false;
    return ok;
}

bool dir_remove_tree(const std::string& path) {
    // The folders on the way are walked as a deletion walks them: none is a link.
    std::string leaf;
    int dir = removal_open(path, &leaf);
    if (dir < 0) return false;
    close(dir);
    return remove_tree(path);
}

bool file_delete(const std::string& path) {
    std::string leaf;
    int dir = parent_open(path, &leaf);
    if (dir < 0) return false;
    bool ok = unlinkat(dir, leaf.c_str(), 0) == 0;
    close_keep_errno(dir);
    return ok;
}

bool file_rename(const std::string& from, const std::string& to, std::string* err) {
    std::string from_leaf, to_leaf;
    int a = parent_open(from, &from_leaf);
    int b = a < 0 ? -1 : parent_open(to, &to_leaf);
    bool ok = b >= 0 && renameat(a, from_leaf.c_str(), b, to_leaf.c_str()) == 0;
    int e = errno;
    if (a >= 0) close(a);
    if (b >= 0) close(b);
    if (!ok && err) *err = strerror(e);
    errno = e;
    return ok;
}

std::string utc_stamp(i64 unix_seconds) {
    time_t t = (time_t)unix_seconds;
    struct tm tm {};
    char buf[32];
    if (!gmtime_r(&t, &tm) || strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm) == 0) return "00000000T000000Z";
    return buf;
}

bool file_set_aside(const std::string& path, i64 unix_seconds, std::string* aside, std::string* err) {
    aside->clear();
    // Renamed within its own folder, reached as every write reaches it.
    std::string leaf;
    int dir = parent_open(path, &leaf);
    int e = errno;
    if (dir >= 0) {
        const std::string folder = path.substr(0, path.size() - leaf.size());
        const std::string base = leaf + ".unreadable-" + utc_stamp(unix_seconds);
        e = EEXIST;
        for (int n = 1; n <= 99 && e == EEXIST; n++) {
            std::string name = n == 1 ? base : base + "-" + std::to_string(n);
            bool moved = renameat2(dir, leaf.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0;
            e = moved ? 0 : errno;
            if (e == EINVAL || e == ENOSYS) {
                // A file system without the no-replace rename: a hard link takes
                // the new name only when it is free; a folder cannot be linked.
                if (linkat(dir, leaf.c_str(), dir, name.c_str(), 0) == 0) {
                    moved = unlinkat(dir, leaf.c_str(), 0) == 0;
                    e = moved ? 0 : errno;
                    if (!moved) unlinkat(dir, name.c_str(), 0);
                } else {
                    e = errno;
                }
            }
            if (moved) {
                *aside = folder + name;
                close(dir);
                return true;
            }
        }
        close(dir);
    }
    if (err) *err = strerror(e);
    return false;
}

std::string exe_folder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
    if (n <= 0 || n >= (ssize_t)sizeof buf) return {};
    std::string p(buf, (size_t)n);
    size_t cut = p.find_last_of('/');
    if (cut == std::string::npos) return {};
    return p.substr(0, cut == 0 ? 1 : cut);
}

std::string_view path_base_name(std::string_view path) {
    size_t cut = path.find_last_of('/');
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view path_parent(std::string_view path) {
    size_t cut = path.find_last_of('/');
    return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}
