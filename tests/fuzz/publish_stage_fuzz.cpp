// Fuzz target: publishing a player's own map to the Workshop (the local
// Steam layer standing in for Steam) from files in the player's folder. Bit
// 0 of the first byte picks what the rest becomes: set, the map file; clear,
// its campaign file (the other one is a fair small map or campaign). A
// publish either says why it cannot go, or stages exactly the two files,
// byte for byte, in its own folder; the player's own files are never
// changed.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "campaign/player_maps.h"
#include "config/config.h"
#include "fuzz_steam.h"
#include "map/osm.h"
#include "mods/publish.h"
#include "platform/files.h"
#include "steam/steam.h"
#include "steam/workshop.h"

namespace {

// A map of two square buildings, as the editor saves one.
std::string fair_map() {
    Osm_Map m;
    m.size[0] = 300;
    m.size[1] = 200;
    m.mx = m.my = 111320;
    m.source = MAP_SOURCE_NONE;
    for (int i = 0; i < 2; i++) {
        const f32 x = 20.0f + 40.0f * (f32)i;
        Osm_Building b{};
        b.first = (i64)m.building_points.size();
        b.count = 4;
        m.building_points.insert(m.building_points.end(), {{x, 20}, {x + 10, 20}, {x + 10, 30}, {x, 30}});
        b.bbox_min = {x, 20};
        b.bbox_max = {x + 10, 30};
        b.area = 100;
        m.buildings.push_back(b);
    }
    std::string bytes;
    if (!cache_write("fair.map", m) || !file_read_all("fair.map", &bytes)) abort();
    file_delete("fair.map");
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string map_bytes = [] {
        config_defaults(config);
        if (chdir(fuzz_dir().c_str()) != 0) abort();
        fuzz_steam_dir();
        return fair_map();
    }();
    if (size == 0) return 0;
    const bool map = data[0] & 1;
    const std::string bytes((const char*)data + 1, size - 1);
    for (const char* d : {"steam", "steam_cloud", "cache"}) dir_remove_tree(d);
    const std::string name = "harbour";
    const std::string map_file = map ? bytes : map_bytes;
    const std::string cmp_file = map ? std::string("name = Harbour\nmap = harbour\n[stage]\n") : bytes;
    if (!dir_make_all(MYMAPS_DIR) || !file_write_all(mymaps_map_path(name), map_file) ||
        !file_write_all(mymaps_cmp_path(name), cmp_file) || !steam_init())
        abort();
    publish_state = Publish_State{};
    pub_begin(name, false);
    publish_state.title = "Harbour";
    publish_start();
    if (publish_state.busy) {
        const std::string staged = std::string(PUB_UPLOAD_DIR) + "/" + name;
        const std::vector<std::string> names{name + ".map", name + ".cmp"};
        if (!folder_holds_only(staged, names)) abort();
        std::string got;
        if (!file_read_all(staged + "/" + names[0], &got, map_file.size() + 1) || got != map_file) abort();
        if (!file_read_all(staged + "/" + names[1], &got, cmp_file.size() + 1) || got != cmp_file) abort();
    } else if (!publish_state.status_error || publish_state.status.empty()) {
        abort();
    }
    for (int i = 0; i < 4 && publish_state.busy; i++) {
        steam_dispatch();
        publish_poll();
    }
    steam_shutdown();
    publish_state = Publish_State{};
    std::string got;
    if (!file_read_all(mymaps_map_path(name), &got, map_file.size() + 1) || got != map_file) abort();
    if (!file_read_all(mymaps_cmp_path(name), &got, cmp_file.size() + 1) || got != cmp_file) abort();
    return 0;
}
