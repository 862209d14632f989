// Fuzz target: the developer's campaign rename on any text as the campaigns
// folder's order.txt or as config.ini with its [perks] block. The first byte
// picks the file (even: order.txt, odd: config.ini) and the old and new stems.
// After the rewrite the order puts the renamed file where it put the old one
// (unless the text named the new stem already: then the old line goes), and
// the configuration reads the same, but that every perk campaign that was the
// old stem is the new one.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/campaign_rename.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "fuzz_dir.h"
#include "platform/files.h"

namespace {

struct Stems {
    const char* old_stem;
    const char* new_stem;
};
constexpr Stems STEMS[4] = {{"Old_Town", "New_Town"}, {"Boston_MA", "Boston"}, {"a.cmp", "a"}, {"x", "Miami_FL"}};

std::vector<std::string> ordered(std::vector<std::string> paths, std::string_view text) {
    campaign_order_apply(&paths, text, ".cmp");
    return paths;
}

void check_order(std::string_view before, std::string_view after, const Stems& s) {
    auto path = [](std::string_view stem) { return "campaigns/" + std::string(stem) + ".cmp"; };
    std::vector<std::string> old_paths, new_paths;
    for (const char* other : {"Boston_MA", "Miami_FL", "x", "Old_Town"}) {
        if (other == std::string_view(s.old_stem) || other == std::string_view(s.new_stem)) continue;
        old_paths.push_back(path(other));
        new_paths.push_back(path(other));
    }
    old_paths.push_back(path(s.old_stem));
    new_paths.push_back(path(s.new_stem));
    // Does the text name the new stem? A file no line can name stays behind it then.
    const std::vector<std::string> probe = ordered({path("\n"), path(s.new_stem)}, before);
    const bool new_listed = probe[0] == path(s.new_stem);
    std::vector<std::string> was = ordered(old_paths, before), now = ordered(new_paths, after);
    if (new_listed) return;
    for (std::string& p : was)
        if (p == path(s.old_stem)) p = path(s.new_stem);
    if (was != now) abort();
}

// Every key's value as the configuration reads the text.
std::vector<std::string> values(std::string_view text) {
    config_defaults(config);
    config_parse(text);
    std::vector<std::string> out;
    out.reserve(config_key_count);
    for (size_t i = 0; i < config_key_count; i++) out.push_back(config_value_text(config, config_keys[i]));
    return out;
}

void check_perks(std::string_view before, std::string_view after, const Stems& s) {
    const std::vector<std::string> was = values(before), now = values(after);
    for (size_t i = 0; i < config_key_count; i++) {
        const Config_Key& k = config_keys[i];
        const bool perk_campaign =
            std::string_view(k.block) == "perks" && std::string_view(k.key).starts_with("campaign_");
        const std::string want = perk_campaign && was[i] == s.old_stem ? std::string(s.new_stem) : was[i];
        if (now[i] != want) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] { return chdir(fuzz_dir().c_str()) == 0; }();
    if (!ready) abort();
    if (size == 0 || size > 1 << 16) return 0;
    const bool perks = data[0] & 1;
    const Stems& s = STEMS[(data[0] >> 1) & 3];
    const std::string_view text((const char*)data + 1, size - 1);
    const std::string file = perks ? "config.ini" : "order.txt";
    if (!file_write_all(file, text)) abort();
    std::string error, after;
    if (!text_file_rewrite(file, s.old_stem, s.new_stem, perks ? perks_line_rename : order_line_rename, &error) ||
        !file_read_all(file, &after))
        abort();
    if (perks) check_perks(text, after, s);
    else check_order(text, after, s);
    return 0;
}
