// Fuzz target: a Workshop item's preview picture in the local Steam folder,
// fetched as the browser fetches a card's picture. The input is the preview
// file; it arrives whole when it is no larger than a preview may be, and not
// at all otherwise.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_steam.h"
#include "platform/files.h"
#include "steam/steam.h"
#include "steam/workshop.h"
#include "steam/workshop_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = fuzz_steam_dir();
    const std::string bytes((const char*)data, size);
    dir_remove_tree(dir);
    const std::string item = dir + "/workshop/items/7";
    Steam_Ws_Record r;
    r.id = 7;
    r.title = "Harbour";
    r.owner = 76561197960265729ull;
    if (!dir_make_all(item + "/content") || !file_write_all(item + "/item.txt", steam_ws_record_text(r)) ||
        !file_write_all(steam_ws_preview_path(dir, 7), bytes) || !steam_init())
        abort();
    ws_client = Ws_Client{};
    ws_preview_fetch(7);
    for (int i = 0; i < 3; i++) steam_dispatch();
    const auto it = ws_client.previews.find(7);
    if (it == ws_client.previews.end()) abort();
    const Ws_Preview& p = it->second;
    const bool fits = size > 0 && size <= WS_PREVIEW_MAX;
    if (fits != (p.state == Ws_Preview_State::Ready)) abort();
    if (fits && std::string(p.data.begin(), p.data.end()) != bytes) abort();
    steam_shutdown();
    ws_client = Ws_Client{};
    return 0;
}
