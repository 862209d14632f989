// Fuzz target: the scan that lists everything the player can start, over
// folders made from the input. The input is up to eight pieces cut at NUL
// bytes; the first byte of each says what the rest becomes: 0 a campaign
// (campaigns/), 1 a scenario (scenarios/), 2 the campaigns' order.txt, 3 a
// custom campaign (steam_cloud/custom/), 4 a campaign on the player's own map
// (steam_cloud/mymaps/), 5 a campaign in a co-op map folder (cache/coop/),
// 6 a link in campaigns/ to a file outside (a folder with a campaign's name
// when the rest is empty), 7 a map file (maps/). Every entry of a file comes
// from a regular file where it lies, never through a link; the game's
// campaigns come first, in the order order.txt gives them; no entry is
// without a stage, and no label runs on.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/scenario_list.h"
#include "config/config.h"
#include "fuzz_dir.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const ROOTS[] = {"campaigns", "scenarios", "steam_cloud", "cache", "maps", "outside", "custom"};
    static bool ready = [] {
        // The reader names what it cannot use on the console: keep the run's output short.
        if (!freopen("/dev/null", "w", stdout) || chdir(fuzz_dir().c_str()) != 0) return false;
        config_defaults(config);
        return true;
    }();
    if (!ready) abort();
    for (const char* root : ROOTS) {
        if (path_exists(root) && !dir_remove_tree(root)) abort();
        if (!dir_make(root)) abort();
    }
    if (!dir_make_all("steam_cloud/custom") || !dir_make_all("steam_cloud/mymaps") || !dir_make_all("cache/coop")) abort();

    std::string_view all((const char*)data, size);
    std::vector<std::string> campaigns;  // the regular campaign files of campaigns/
    std::string order;
    bool has_order = false;
    size_t files = 0;
    for (size_t pos = 0, n = 0; pos < all.size() && n < 8; n++) {
        size_t cut = all.find('\0', pos);
        if (cut == std::string_view::npos) cut = all.size();
        std::string_view chunk = all.substr(pos, cut - pos);
        pos = cut + 1;
        const int kind = chunk.empty() ? 0 : (u8)chunk[0] % 8;
        if (!chunk.empty()) chunk.remove_prefix(1);
        const std::string stem = "c" + std::to_string(n);
        std::string path;
        switch (kind) {
        case 0: path = "campaigns/" + stem + ".cmp"; campaigns.push_back(path); break;
        case 1: path = "scenarios/" + stem + ".scn"; break;
        case 2: path = "campaigns/order.txt"; order.assign(chunk); has_order = true; break;
        case 3: path = "steam_cloud/custom/" + stem + ".cmp"; break;
        case 4: path = "steam_cloud/mymaps/" + stem + ".cmp"; break;
        case 5: path = "cache/coop/" + std::to_string(n + 1) + "/" + stem + ".cmp"; break;
        case 6:
            if (chunk.empty()) {
                if (!dir_make("campaigns/" + stem + ".cmp")) abort();
            } else if (!file_write_all("outside/" + stem + ".cmp", chunk) ||
                       symlink(("../outside/" + stem + ".cmp").c_str(), ("campaigns/" + stem + ".cmp").c_str()) != 0) {
                abort();
            }
            continue;
        default: path = "maps/m" + std::to_string(n) + ".map"; break;
        }
        if (!dir_make_parent(path) || !file_write_all(path, chunk)) abort();
        if (kind != 2) files++;
    }

    const std::vector<Scenario_Entry> list = list_scenarios();
    if (list.size() > files) abort();
    std::sort(campaigns.begin(), campaigns.end());
    if (has_order) campaign_order_apply(&campaigns, order, ".cmp");
    if (list.size() < campaigns.size()) abort();
    for (size_t i = 0; i < list.size(); i++) {
        const Scenario_Entry& e = list[i];
        if (i < campaigns.size() && e.file_path != campaigns[i]) abort();
        if (!e.file_path.empty() && (path_is_link(e.file_path) || !path_is_file(e.file_path))) abort();
        if (e.stages < 1 || e.label.size() > 511) abort();
    }
    return 0;
}
