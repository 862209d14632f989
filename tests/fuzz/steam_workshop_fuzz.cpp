// Fuzz target: the local Workshop's readers. The first byte picks the file the
// rest becomes: 0 an item record, 1 the subscriptions, 2 the votes (modulo 3).
// Whatever the parser takes writes back to text it takes again unchanged; and
// the local backend started on a folder holding that file serves a query, the
// subscriptions and a vote read without harm. A broken list of the player's
// is set aside, never lost; an item record is only read.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "fuzz_steam.h"
#include "platform/files.h"
#include "steam/steam.h"
#include "steam/workshop.h"
#include "steam/workshop_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = fuzz_steam_dir();
    if (size == 0) return 0;
    const int kind = data[0] % 3;
    const std::string text((const char*)data + 1, size - 1);
    std::string why;
    if (kind == 0) {
        Steam_Ws_Record r, again;
        if (steam_ws_record_parse(text, 7, &r, &why)) {
            if (!steam_ws_record_parse(steam_ws_record_text(r), 7, &again, &why)) abort();
            if (steam_ws_record_text(again) != steam_ws_record_text(r)) abort();
        }
    } else if (kind == 1) {
        std::vector<u64> ids, again;
        if (steam_ws_ids_parse(text, &ids, &why))
            if (!steam_ws_ids_parse(steam_ws_ids_text(ids), &again, &why) || again != ids) abort();
    } else {
        std::map<u64, bool> votes, again;
        if (steam_ws_votes_parse(text, &votes, &why))
            if (!steam_ws_votes_parse(steam_ws_votes_text(votes), &again, &why) || again != votes) abort();
    }

    dir_remove_tree(dir);
    const std::string item = dir + "/workshop/items/7";
    if (!dir_make_all(item + "/content")) abort();
    const std::string path = kind == 0 ? item + "/item.txt"
                             : kind == 1 ? dir + "/workshop/subscriptions.txt"
                                         : dir + "/workshop/votes.txt";
    if (!file_write_all(path, text)) abort();
    if (!steam_init()) abort();
    ws_query(Ws_Tab::Subscribed, "", "", 1);
    ws_vote_fetch(7);
    std::vector<u64> ids;
    ws_subscribed(&ids);
    steam_dispatch();
    steam_dispatch();
    std::string folder;
    u64 bytes = 0;
    u32 stamp = 0;
    for (u64 id : ids) ws_item_install_info(id, &folder, &bytes, &stamp);
    steam_shutdown();
    std::vector<Dir_Entry> left;
    if (!dir_list(std::string(path_parent(path)), &left)) abort();
    bool kept = false;
    for (const Dir_Entry& e : left) {
        std::string got;
        if (file_read_all(std::string(path_parent(path)) + "/" + e.name, &got, size + 16) && got == text) kept = true;
    }
    if (!kept) abort();
    return 0;
}
