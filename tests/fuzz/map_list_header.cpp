// Fuzz target: the head of a map file as the map list reads it (any bytes as
// a .map file in a listed folder). A header read gives a size of finite,
// non-negative sides; the listing names the file it read.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_dir.h"
#include "map/osm.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = fuzz_dir() + "/maps";
    static const std::string path = folder + "/fuzzed.map";
    static bool made = dir_make_all(folder);
    (void)made;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size) fwrite(data, 1, size, f);
    fclose(f);
    std::vector<Map_File_Info> list = list_maps(folder);
    if (list.size() != 1 || list[0].path != path || list[0].name != "fuzzed") abort();
    const Map_File_Info& info = list[0];
    if (info.ok) {
        if (!std::isfinite(info.size[0]) || !std::isfinite(info.size[1]) || info.size[0] < 0 || info.size[1] < 0) abort();
        if (info.source < 0 || info.source > 2 || info.buildings < 0) abort();
    } else if (info.buildings != 0) {
        abort();
    }
    return 0;
}
