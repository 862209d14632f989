// One temporary folder per fuzz process, made on first use and kept for the
// run, for targets whose readers take paths. It lies in memory where the
// system has such a folder: the saves sync every file they write, and on a
// disk that alone held a target to a few dozen runs a second.
#pragma once
#include <cstdlib>
#include <string>

inline const std::string& fuzz_dir() {
    static std::string dir;
    if (dir.empty()) {
        char shm[] = "/dev/shm/bm_fuzz_XXXXXX", tmp[] = "/tmp/bm_fuzz_XXXXXX";
        char* tmpl = mkdtemp(shm) ? shm : tmp;
        if (tmpl == tmp && !mkdtemp(tmp)) abort();
        dir = tmpl;
    }
    return dir;
}
