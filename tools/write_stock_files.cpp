// Writes the built-in config.ini, balance.ini, performance.ini and unlocks.ini
// and the built-in mutators (into mutators/) into a folder (the repo root when
// shipping), so the copies beside the game are the program's own texts byte
// for byte.
// Usage: write_stock_files <folder>
#include <cstdio>
#include <string>

#include "config/config.h"
#include "config/stockfiles.h"
#include "platform/files.h"

int main(int argc, char** argv) {
    // An option (--help) is not a folder: it once left a folder named after it.
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == 0) {
        std::fprintf(stderr, "usage: write_stock_files <folder>\n");
        return 2;
    }
    std::string dir = argv[1];
    if (!path_is_dir(dir)) {
        std::fprintf(stderr, "no folder %s\n", dir.c_str());
        return 1;
    }
    int rc = 0;
    for (const Stock_Text& f : stock_builtin_ini_files()) {
        std::string path = dir + "/" + f.name;
        if (!write_file_atomic(path, f.text)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            rc = 1;
        }
    }
    if (!dir_make_all(dir + "/mutators")) {
        std::fprintf(stderr, "could not make %s/mutators\n", dir.c_str());
        return 1;
    }
    for (const Stock_Text& f : stock_builtin_mutators()) {
        std::string path = dir + "/mutators/" + f.name;
        if (!write_file_atomic(path, f.text)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            rc = 1;
        }
    }
    return rc;
}
