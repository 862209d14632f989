// Fuzz target: the progress files (steam_cloud/progress/*.progress) as the
// start-up count of won stages reads them. The input is up to eight files cut
// at NUL bytes; the first byte of each makes it a file (even) or a link to a
// file outside the folder (odd), which the count never follows. Each won
// stage grants at most one unlock.
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "campaign/unlocks.h"
#include "config/config.h"
#include "fuzz_dir.h"
#include "fuzz_saves.h"
#include "platform/files.h"

static i64 held_count() {
    return std::popcount(unlock_state.unlocked_tools) + std::popcount(unlock_state.unlocked_upgrades) + std::popcount(unlock_state.unlocked_perks);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        return freopen("/dev/null", "w", stdout) && chdir(fuzz_dir().c_str()) == 0 && dir_make_all(PROGRESS_DIR);
    }();
    if (!ready) abort();
    std::vector<Dir_Entry> old;
    dir_list(PROGRESS_DIR, &old);
    for (const Dir_Entry& e : old) unlink((std::string(PROGRESS_DIR) + "/" + e.name).c_str());

    std::string_view all((const char*)data, size);
    size_t stage_lines = 0;  // "stage " anywhere in a real file: a bound on the stages won
    for (size_t pos = 0, n = 0; pos < all.size() && n < 8; n++) {
        size_t cut = all.find('\0', pos);
        if (cut == std::string_view::npos) cut = all.size();
        std::string_view chunk = all.substr(pos, cut - pos);
        pos = cut + 1;
        bool link = !chunk.empty() && (chunk[0] & 1);
        if (!chunk.empty()) chunk.remove_prefix(1);
        std::string name = std::string(PROGRESS_DIR) + "/p" + std::to_string(n) + ".progress";
        if (link) {
            std::string outside = "outside" + std::to_string(n) + ".progress";
            if (!file_write_all(outside, chunk) || symlink(("../../" + outside).c_str(), name.c_str()) != 0) abort();
        } else {
            if (!file_write_all(name, chunk)) abort();
            for (size_t at = chunk.find("stage "); at != std::string_view::npos; at = chunk.find("stage ", at + 1))
                stage_lines++;
        }
    }
    unlocks_parse(unlocks_builtin_ini());
    unlocks_reset_to_start();
    i64 before = held_count();
    unlocks_count_won_scenarios();
    i64 gained = held_count() - before;
    if (gained < 0 || gained > (i64)stage_lines) abort();
    fuzz_saves_settle();
    return 0;
}
