// Fuzz target: the local Steam folder's readers. The first byte picks the file
// the rest becomes: bit 0 clear, the achievements file; set, a board's file.
// Whatever the parser takes writes back to text it takes again unchanged; and
// the backend started on the folder with that file either reads it or sets it
// aside and starts afresh, without ever losing the broken bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_steam.h"
#include "platform/files.h"
#include "steam/steam.h"
#include "steam/steam_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = fuzz_steam_dir();
    if (size == 0) return 0;
    const bool board = data[0] & 1;
    const std::string text((const char*)data + 1, size - 1);
    std::string why;
    if (board) {
        Steam_Local_Board b, again;
        if (steam_local_board_parse(text, &b, &why)) {
            if (!steam_local_board_parse(steam_local_board_text(b), &again, &why)) abort();
            if (steam_local_board_text(again) != steam_local_board_text(b)) abort();
        }
    } else {
        std::vector<std::string> names, again;
        if (steam_local_achievements_parse(text, &names, &why)) {
            if (!steam_local_achievements_parse(steam_local_achievements_text(names), &again, &why) || again != names)
                abort();
        }
    }
    // The same bytes as the folder's file, read by the backend.
    dir_remove_tree(dir);
    if (!dir_make_all(dir + "/boards")) abort();
    const std::string name = "Fuzz - Scenario 1";
    const std::string path = dir + "/" + (board ? steam_local_board_file(name) : "achievements.txt");
    if (!file_write_all(path, text)) abort();
    if (!steam_init()) abort();
    bool unlocked = false;
    steam_achievement_get("ACH_GOLDEN", &unlocked);
    if (board) {
        steam_board_find(name);
        steam_dispatch();
        steam_dispatch();
    }
    steam_shutdown();
    // The bytes are either where they were or set aside beside them.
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
