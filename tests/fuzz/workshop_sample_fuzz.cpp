// Fuzz target: the console's Workshop sample cards, whose pictures come from
// the game folder. Bit 0 of the first byte picks what the rest becomes: set,
// the shipped map maps/ny.map the first card's picture is drawn from; clear,
// the picture already drawn in cache/workshop_sample. A card gets a picture
// only of a size the thumbnail reader takes (a drawn one is a PNG that
// decodes), and never of a link.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/config.h"
#include "fuzz_dir.h"
#include "menus/workshop_browser.h"
#include "platform/files.h"
#include "render/sprites.h"
#include "steam/workshop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        config_defaults(config);
        return chdir(fuzz_dir().c_str()) == 0;
    }();
    if (!ready) abort();
    if (size == 0) return 0;
    const bool map = data[0] & 1;
    const std::string bytes((const char*)data + 1, size - 1);
    dir_remove_tree("maps");
    dir_remove_tree("cache");
    const std::string path = map ? "maps/ny.map" : "cache/workshop_sample/ny.png";
    if (!dir_make_all(std::string(path_parent(path))) || !file_write_all(path, bytes)) abort();
    ws_thumbs_clear();
    ws_sample_preview();
    const auto it = ws_screen.thumbs.find(9000);  // the card drawn from "ny"
    for (const auto& [id, t] : ws_screen.thumbs)
        if (id != 9000) abort();  // no other card's map is here
    if (it == ws_screen.thumbs.end()) return 0;
    const std::vector<u8>& png = it->second.png;
    if (png.empty() || png.size() > WS_PREVIEW_MAX) abort();
    if (!map && std::string(png.begin(), png.end()) != bytes) abort();
    if (map) {
        std::vector<u8> px;
        i64 w = 0, h = 0;
        if (!sprite_png_decode(std::string(png.begin(), png.end()), &px, &w, &h)) abort();
    }
    ws_thumbs_clear();
    return 0;
}
