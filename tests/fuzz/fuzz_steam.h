// The local Steam layer over the fuzz process's own folder (<scratch>/steam),
// installed on first use: the folder's path.
#pragma once
#include <cstdlib>
#include <string>

#include "fuzz_dir.h"
#include "steam/steam_backend.h"

inline const std::string& fuzz_steam_dir() {
    static const std::string dir = [] {
        const std::string d = fuzz_dir() + "/steam";
        setenv("BRINDLEMARK_STEAM_DIR", d.c_str(), 1);
        steam_backend_set(steam_backend_local());
        return d;
    }();
    return dir;
}
