// A temporary folder made the current folder for one test, removed after it.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"

struct Temp_Cwd {
    std::string path;
    std::string old_cwd;
    Temp_Cwd() {
        char tmpl[] = "/tmp/bm_test_XXXXXX";
        path = mkdtemp(tmpl);
        char buf[4096];
        if (getcwd(buf, sizeof buf)) old_cwd = buf;
        if (chdir(path.c_str()) != 0) abort();
    }
    ~Temp_Cwd() {
        if (!old_cwd.empty() && chdir(old_cwd.c_str()) != 0) abort();
        dir_remove_tree(path);
    }
};

// Writes a file (making its folders) and sets its modification time.
inline void put_file(const std::string& p, const std::string& text, long mtime_sec = 0) {
    dir_make_parent(p);
    file_write_all(p, text);
    if (mtime_sec) {
        struct timespec ts[2] = {{mtime_sec, 0}, {mtime_sec, 0}};
        utimensat(AT_FDCWD, p.c_str(), ts, 0);
    }
}
