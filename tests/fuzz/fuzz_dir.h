// One temporary folder per fuzz process, made on first use, kept for the run
// and removed with everything in it when the process exits normally (a
// crashing run leaves it behind to look at). It lies in memory where the
// system has such a folder: the saves sync every file they write, and on a
// disk that alone held a target to a few dozen runs a second.
#pragma once
#include <cstdlib>
#include <string>

#include "platform/files.h"

inline const std::string& fuzz_dir() {
    static std::string dir;
    if (dir.empty()) {
        char shm[] = "/dev/shm/bm_fuzz_XXXXXX", tmp[] = "/tmp/bm_fuzz_XXXXXX";
        char* tmpl = mkdtemp(shm) ? shm : tmp;
        if (tmpl == tmp && !mkdtemp(tmp)) abort();
        dir = tmpl;
        std::atexit([] { dir_remove_tree(dir); });
    }
    return dir;
}
