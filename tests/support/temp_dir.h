// Temporary folders for tests: Temp_Dir makes one and removes it afterwards;
// Temp_Cwd also makes it the current folder for the test's lifetime.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"

struct Temp_Dir {
    std::string path;
    Temp_Dir() {
        char tmpl[] = "/tmp/bm_test_XXXXXX";
        if (!mkdtemp(tmpl)) abort();
        path = tmpl;
    }
    ~Temp_Dir() { dir_remove_tree(path); }
    Temp_Dir(const Temp_Dir&) = delete;
    Temp_Dir& operator=(const Temp_Dir&) = delete;
};

struct Temp_Cwd : Temp_Dir {
    std::string old_cwd;
    Temp_Cwd() {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) old_cwd = buf;
        if (chdir(path.c_str()) != 0) abort();
    }
    ~Temp_Cwd() {
        if (!old_cwd.empty() && chdir(old_cwd.c_str()) != 0) abort();
    }
};

// Writes a file (making its folders) and, when given, sets its modification time.
inline void put_file(const std::string& p, const std::string& text, long mtime_sec = 0) {
    dir_make_parent(p);
    file_write_all(p, text);
    if (mtime_sec) {
        struct timespec ts[2] = {{mtime_sec, 0}, {mtime_sec, 0}};
        utimensat(AT_FDCWD, p.c_str(), ts, 0);
    }
}
