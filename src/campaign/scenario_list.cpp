/*
 * Builds the menu's list of campaigns and maps from several folders, loads the progress kept for
 * each entry, and works out which campaigns are still locked. list_scenarios gathers entries
 * source by source, mostly through scenario_scan; refresh_scenario_list puts the result in place,
 * finds the selection again by key and calls menu_progress_reload. The progress lists and
 * scenario_list share one index, so they must be rebuilt together before the lock procedures are
 * asked anything. List order also carries meaning: it decides which unbeaten campaigns are open,
 * and the stock scans must come first because later sources are checked against the maps they
 * found.
 */
#include "campaign/scenario_list.h"
#include "campaign/progress.h"
#include "config/config.h"
#include "lang/lang.h"
#include "state/sandbox.h"
#include "mods/workshop_items.h"
#include "mods/workshop_records.h"
#include "platform/files.h"
#include "campaign/campaign.h"
#include "campaign/run_keys.h"
#include "campaign/stage_start.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

std::vector<Scenario_Entry> scenario_list;
// Index into scenario_list. -1 stands until something is selected; refresh_scenario_list turns it
// into 0, even when the list is empty, so test it against the list's size before use.
i64 menu_selected = -1;
u64 scenario_list_builds = 0, menu_progress_loads = 0;
// While true, campaign_entry_locked answers false for every entry and campaign_entry_opening
// returns its default result.
bool campaign_locks_off = false;

namespace {

// Entries without a campaign file (the "(default)" ones) and ".scn" files fail the ending test, so
// they are not locked and do not count as wins that open campaigns.
bool lock_eligible(const Scenario_Entry& e) {
    const std::string& f = e.file_path;
    return !entry_is_own_map(e) && f.size() >= 4 && f.compare(f.size() - 4, 4, ".cmp") == 0;
}

// Needs an i that is valid for scenario_list; the progress list may be shorter. A stage passes
// with a badge or a win, and all must pass: two results for a three-stage campaign mean not
// beaten. An entry with no stages is never beaten.
bool entry_beaten(i64 i) {
    i64 k = scenario_list[(size_t)i].stages;
    if (k <= 0 || i >= (i64)menu_progress.size()) return false;
    const std::vector<Stage_Result>& r = menu_progress[(size_t)i].stages;
    if ((i64)r.size() < k) return false;
    for (i64 s = 0; s < k; ++s)
        if (r[(size_t)s].badge == 0 && !r[(size_t)s].won) return false;
    return true;
}

}  // namespace

namespace {

// Campaigns open while `beaten` are beaten: the first few, and more with each win.
i64 campaigns_open(i64 beaten) {
    i64 open = config.globe_campaigns_open_start;
    // With start 3, first win 2 and per win 1, no wins give 3, one win 3+2+0 = 5 and three wins
    // 3+2+2 = 7. Without the test, zero wins would take a per-win step off and give 3+2-1 = 4.
    if (beaten > 0) open += config.globe_campaigns_open_first_win + (beaten - 1) * config.globe_campaigns_open_per_win;
    return open;
}

i64 beaten_count() {
    i64 beaten = 0;
    for (i64 i = 0; i < (i64)scenario_list.size(); ++i)
        if (lock_eligible(scenario_list[(size_t)i]) && entry_beaten(i)) ++beaten;
    return beaten;
}

// The place of e among the unbeaten campaigns, in list order.
i64 unbeaten_rank(i64 e) {
    // Counts only what stands before e, so the first unbeaten campaign has rank 0.
    i64 rank = 0;
    for (i64 i = 0; i < e; ++i)
        if (lock_eligible(scenario_list[(size_t)i]) && !entry_beaten(i)) ++rank;
    return rank;
}

}  // namespace

bool campaign_entry_locked(i64 e) {
    if (campaign_locks_off || sandbox_state.sandbox_on) return false;
    if (e < 0 || e >= (i64)scenario_list.size() || !lock_eligible(scenario_list[(size_t)e])) return false;
    if (entry_beaten(e)) return false;
    // The total includes beaten campaigns, so they are taken off to leave the places for unbeaten
    // ones. With a total of 5 and one beaten, ranks 0 to 3 are open.
    if (unbeaten_rank(e) < campaigns_open(beaten_count()) - beaten_count()) return false;
    // Past the open places, an entry for which progress_any_played is true stays open all the
    // same, whatever its rank.
    return !progress_any_played(e);
}

// For a locked entry, finds the fewest further wins that open it and the campaigns that can be
// played now to get them. An entry that is not locked gets the default result.
Campaign_Opening campaign_entry_opening(i64 e) {
    Campaign_Opening o;
    if (!campaign_entry_locked(e)) return o;
    const i64 beaten = beaten_count(), rank = unbeaten_rank(e);
    // Each win of a campaign ahead of e moves e one place up the unbeaten ones.
    o.wins = -1;
    // Tries j wins ahead of e, each lowering its rank by one and raising the beaten count by one.
    // With start 3, first win 2, per win 1, none beaten and rank 5: j = 1 asks 4 < 5-1, no; j = 2
    // asks 3 < 6-2, yes, so wins is 2. It stays -1 when even beating all those ahead would not
    // open e.
    for (i64 j = 1; j <= rank && o.wins < 0; ++j)
        if (rank - j < campaigns_open(beaten + j) - (beaten + j)) o.wins = j;
    for (i64 i = 0; i < (i64)scenario_list.size(); ++i)
        if (lock_eligible(scenario_list[(size_t)i]) && !entry_beaten(i) && !campaign_entry_locked(i))
            o.openers.push_back(i);
    return o;
}

std::string entry_display_name(const Scenario_Entry& e) {
    if (e.file_path.empty() && e.name == "(default)") return std::string(lang_get("menu.default_entry"));
    const std::string& f = e.file_path;
    if (!entry_is_own_map(e) && f.size() >= 4 && f.compare(f.size() - 4, 4, ".cmp") == 0) {
        size_t cut = f.find_last_of("/\\");
        std::string stem = f.substr(cut == std::string::npos ? 0 : cut + 1);
        stem.resize(stem.size() - 4);
        std::string key = "campaign.title." + stem;
        std::string_view text = lang_get(key);
        // An answer equal to the key is taken as no title in this language, and the campaign's own
        // name is used. A file "north.cmp" asks for "campaign.title.north".
        if (text != key) return std::string(text);
    }
    return e.name;
}

// ---- the scan ----------------------------------------------------------------

namespace {

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string_view base_of(std::string_view path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string fmt_label(std::string_view map, std::string_view name, i64 stages) {
    char buf[512];
    // Cutting both to 200 bytes keeps the longest label, stage count included, within buf. The
    // copies also give snprintf the closing zero that a string_view may lack.
    std::string m(map.substr(0, 200)), n(name.substr(0, 200));
    if (stages >= 2) std::snprintf(buf, sizeof buf, "%-18s  %s [%lld stages]", m.c_str(), n.c_str(), (long long)stages);
    else std::snprintf(buf, sizeof buf, "%-18s  %s", m.c_str(), n.c_str());
    return buf;
}

// The folder's regular files with the extension (never through a link),
// sorted by path byte by byte; at most SCENARIO_FOLDER_FILES_MAX of them.
std::vector<std::string> folder_files(const std::string& folder, std::string_view ext) {
    std::vector<std::string> paths;
    std::vector<Dir_Entry> entries;
    if (folder.empty() || !dir_list(folder, &entries)) return paths;
    for (const Dir_Entry& e : entries) {
        // A name that is nothing but the extension is passed over, so scenario_scan can cut the
        // extension off and still have a stem.
        if (!e.is_file || e.is_link || e.name.size() <= ext.size() || !ends_with(e.name, ext)) continue;
        paths.push_back(folder + "/" + e.name);
    }
    std::sort(paths.begin(), paths.end());
    // Cut after the sort, so which files are kept does not hang on the order the folder was listed
    // in.
    if (paths.size() > SCENARIO_FOLDER_FILES_MAX) paths.resize(SCENARIO_FOLDER_FILES_MAX);
    return paths;
}

// The result points into maps, so it lasts no longer than the caller's list. Null when no name
// matches.
const Map_File_Info* find_map(std::span<const Map_File_Info> maps, std::string_view stem) {
    for (const Map_File_Info& m : maps)
        if (m.name == stem) return &m;
    return nullptr;
}

void take_map(Scenario_Entry* e, const Map_File_Info* m) {
    if (!m) return;
    e->map_path = m->path;
    // A size that is not finite becomes 0, so no NaN or infinity reaches the entry.
    e->width_m = std::isfinite(m->size[0]) ? m->size[0] : 0;
    e->height_m = std::isfinite(m->size[1]) ? m->size[1] : 0;
    e->buildings = m->buildings;
    // A map file can be listed and yet not be ok: then map_path is set while map_present is false.
    e->map_present = m->ok;
    e->custom_data = m->source == 1;
}

// A stem the custom-map builder may make a file of: ASCII letters, digits, "_" and "-".
bool stem_is_plain(std::string_view s) {
    if (s.empty() || s.size() > 120) return false;
    for (char ch : s) {
        unsigned char c = (unsigned char)ch;
        // The cast to unsigned char above matters: isalnum is undefined for negative values, which
        // bytes past 127 can be as plain char.
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    }
    return true;
}

std::vector<Map_File_Info> maps_of(const std::string& folder) {
    if (folder.empty()) return {};
    std::vector<Map_File_Info> maps = list_maps(folder);
    if (maps.size() > SCENARIO_FOLDER_FILES_MAX) maps.resize(SCENARIO_FOLDER_FILES_MAX);
    return maps;
}

}  // namespace

// False for blank and "#" lines, with *stem left as it was. "north" and "north.cmp" both give
// "north". The stem is a view into the caller's text, and as line is taken by value the caller may
// pass the same variable for both.
bool campaign_order_line(std::string_view line, std::string_view ext, std::string_view* stem) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    if (line.empty() || line.front() == '#') return false;
    if (ends_with(line, ext)) line.remove_suffix(ext.size());
    *stem = line;
    return true;
}

// Moves the paths named in the text to the front, in the text's order; the rest follow in the
// order they had. Paths a, b, c with the lines "c" and "a" become c, a, b. A repeated or unknown
// name places nothing.
void campaign_order_apply(std::vector<std::string>* paths, std::string_view text, std::string_view ext) {
    std::vector<std::string> placed;
    std::vector<bool> used(paths->size(), false);
    placed.reserve(paths->size());
    size_t lines = 0;
    // Each line may be compared with every path, so the line count is capped; the loop also ends
    // once all paths are placed.
    while (!text.empty() && placed.size() < paths->size() && lines++ < 100000) {
        size_t cut = text.find('\n');
        std::string_view line = text.substr(0, cut);
        text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
        if (!campaign_order_line(line, ext, &line)) continue;
        for (size_t i = 0; i < paths->size(); ++i) {
            // A used path has been moved from, so its string must not be compared again.
            if (used[i]) continue;
            std::string_view b = base_of((*paths)[i]);
            if (ends_with(b, ext)) b.remove_suffix(ext.size());
            if (b != line) continue;
            used[i] = true;
            placed.push_back(std::move((*paths)[i]));
            break;
        }
    }
    for (size_t i = 0; i < paths->size(); ++i)
        if (!used[i]) placed.push_back(std::move((*paths)[i]));
    *paths = std::move(placed);
}

// Appends one entry for each campaign file that can be read, passing over those whose map is in
// skip and adding the maps it meets to seen. SCENARIO_LIST_MAX bounds the whole of out, not this
// call's share.
void scenario_scan(std::vector<Scenario_Entry>* out, std::span<const Map_File_Info> maps,
                   std::unordered_set<std::string>* seen, const std::string& folder, std::string_view ext, bool order,
                   const std::unordered_set<std::string>* skip) {
    std::vector<std::string> paths = folder_files(folder, ext);
    if (order && !paths.empty()) {
        std::string text;
        std::string order_path = folder + "/order.txt";
        // An order file that is a link or cannot be read leaves the paths sorted by name.
        if (!path_is_link(order_path) && file_read_all(order_path, &text, CAMPAIGN_ORDER_FILE_MAX))
            campaign_order_apply(&paths, text, ext);
    }
    for (const std::string& path : paths) {
        if (out->size() >= SCENARIO_LIST_MAX) return;
        std::string text;
        if (!file_read_all(path, &text, CAMPAIGN_FILE_MAX)) continue;
        Campaign c = campaign_parse(text);
        if (skip && skip->count(c.map)) continue;
        Scenario_Entry e;
        take_map(&e, find_map(maps, c.map));
        std::string_view stem = base_of(path);
        stem.remove_suffix(ext.size());
        e.name = c.name.empty() ? std::string(stem) : c.name;
        // Progress is loaded by key and the selection is found again by it, so here both follow
        // the campaign's name. list_scenarios gives some sources another key afterwards.
        e.key = e.name;
        e.map = c.map;
        e.file_path = path;
        e.stages = (i64)c.stages.size();
        e.difficulty = c.difficulty;
        e.land_km2 = std::isfinite(c.land_km2) ? c.land_km2 : 0;
        e.subtitle = c.subtitle;
        e.civilians = c.civilians;
        e.label = fmt_label(e.map, e.name, e.stages);
        if (seen && !e.map.empty()) seen->insert(e.map);
        out->push_back(std::move(e));
    }
}

// Keeps ASCII letters, digits and "-", turns each run of anything else into one "_", then strips
// "_" at both ends. "Port é 2!" becomes "Port_2_" and then "Port_2"; "!!!" leaves nothing and
// gives "scenario".
std::string scenario_sanitize(std::string_view name) {
    std::string out;
    bool run = false;
    for (size_t i = 0; i < name.size();) {
        unsigned char c = (unsigned char)name[i];
        // One code point: an ASCII byte, or a lead byte and its continuation bytes.
        size_t len = 1;
        if (c >= 0xc0)
            while (i + len < name.size() && ((unsigned char)name[i + len] & 0xc0) == 0x80) ++len;
        if (c < 0x80 && (std::isalnum(c) || c == '-')) {
            out += (char)c;
            run = false;
        } else if (!run) {
            out += '_';
            run = true;
        }
        i += len;
    }
    size_t a = out.find_first_not_of('_');
    if (a == std::string::npos) return "scenario";
    size_t b = out.find_last_not_of('_');
    return out.substr(a, b - a + 1);
}

// Reads a folder name as a hex number, skipping "_" and one leading "+": "1a_f" gives 0x1af. 0
// means the name is no id, and the caller passes such a folder over.
u64 coop_folder_id(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    u64 v = 0;
    for (char ch : s) {
        if (ch == '_') continue;
        u64 d;
        if (ch >= '0' && ch <= '9') d = (u64)(ch - '0');
        else if (ch >= 'a' && ch <= 'f') d = (u64)(ch - 'a' + 10);
        else if (ch >= 'A' && ch <= 'F') d = (u64)(ch - 'A' + 10);
        else return 0;
        // Tested before the shift, which would push the top four bits out. Sixteen "f" digits fit
        // and a seventeenth is refused, while leading zeros cost nothing.
        if (v >> 60) return 0;  // more than 64 bits
        v = v << 4 | d;
    }
    return v;
}

void scenario_entries_free(std::vector<Scenario_Entry>* list) { list->clear(); }

std::vector<Scenario_Entry> list_scenarios() {
    std::vector<Scenario_Entry> out;
    // Maps that the first two scans have a campaign for. It keeps custom and own campaigns on
    // those maps out, and at the end tells which maps still need a "(default)" entry.
    std::unordered_set<std::string> stock;
    std::vector<Map_File_Info> maps = maps_of(config.osm_maps_dir);
    scenario_scan(&out, maps, &stock, config.osm_campaigns_dir, ".cmp", true, nullptr);
    scenario_scan(&out, maps, &stock, config.osm_scenarios_dir, ".scn", false, nullptr);

    std::vector<Map_File_Info> custom_maps = maps_of(config.custom_maps_dir);
    size_t from = out.size();
    // Passes null for seen, so custom maps do not join stock and cannot hide the player's own maps
    // or a default entry.
    scenario_scan(&out, custom_maps, nullptr, "steam_cloud/custom", ".cmp", false, &stock);
    for (size_t i = from; i < out.size(); ++i) {
        Scenario_Entry& e = out[i];
        // Set here because take_map gives custom_data only when a map file was found.
        e.custom = e.custom_data = true;
        // Only a plain stem names the file the custom-map builder makes again.
        if (!e.map_present && e.map_path.empty() && stem_is_plain(e.map) && !config.custom_maps_dir.empty())
            e.map_path = config.custom_maps_dir + "/" + e.map + ".map";
    }

    std::vector<Map_File_Info> mine = maps_of("steam_cloud/mymaps");
    from = out.size();
    scenario_scan(&out, mine, nullptr, "steam_cloud/mymaps", ".cmp", false, &stock);
    for (size_t i = from; i < out.size(); ++i) {
        Scenario_Entry& e = out[i];
        e.user = true;
        // Keyed by map and not by name, so the player can rename the campaign and keep its
        // progress.
        e.key = "mymap " + e.map;
        const Map_File_Info* m = find_map(mine, e.map);
        e.hand_drawn = m && m->source == 2;
    }

    // The player's own published maps are listed once, as their own maps:
    // an installed item that one of their Workshop records names is passed over.
    std::vector<u64> published;
    for (const Map_File_Info& m : mine)
        if (const u64 id = workshop_record_read(m.name)) published.push_back(id);
    for (const Ws_Installed& w : workshop_installed()) {
        if (out.size() >= SCENARIO_LIST_MAX) break;
        if (std::find(published.begin(), published.end(), w.id) != published.end()) continue;
        workshop_scan_folder(w.id, w.folder, &out);
    }

    std::vector<Dir_Entry> dirs;
    std::string coop_root = config.osm_cache_dir + "/coop";
    if (!config.osm_cache_dir.empty() && !path_is_link(coop_root) && dir_list(coop_root, &dirs)) {
        std::vector<std::pair<u64, std::string>> folders;
        for (const Dir_Entry& d : dirs) {
            if (!d.is_dir || d.is_link) continue;
            u64 id = coop_folder_id(d.name);
            if (id != 0) folders.push_back({id, coop_root + "/" + d.name});
            if (folders.size() >= SCENARIO_COOP_FOLDERS_MAX) break;
        }
        for (const auto& [id, folder] : folders) {
            if (out.size() >= SCENARIO_LIST_MAX) break;
            from = out.size();
            workshop_scan_folder(0, folder, &out);
            for (size_t i = from; i < out.size(); ++i) {
                // The folder is scanned with workshop id 0, and what marks these entries is
                // coop_id and the key.
                out[i].workshop_id = 0;
                out[i].coop_id = id;
                char buf[64];
                // The id is padded with spaces to 16 places. The padding is part of the key, so
                // another format would no longer find progress kept under the old one.
                std::snprintf(buf, sizeof buf, "coop %16llx ", (unsigned long long)id);
                out[i].key = buf + out[i].map;
            }
        }
    }

    // Maps no stock campaign uses get a one-stage entry with an empty file_path, which
    // entry_display_name looks for and which keeps the entry from being locked.
    for (const Map_File_Info& m : maps) {
        if (out.size() >= SCENARIO_LIST_MAX) break;
        if (stock.count(m.name)) continue;
        Scenario_Entry e;
        e.name = "(default)";
        e.key = m.name + " (default)";
        char buf[256];
        std::snprintf(buf, sizeof buf, "%-18s  (default)", m.name.substr(0, 200).c_str());
        e.label = buf;
        e.map = m.name;
        e.stages = 1;
        take_map(&e, &m);
        out.push_back(std::move(e));
    }
    return out;
}

void refresh_scenario_list() {
    std::string kept;
    bool had = menu_selected >= 0 && menu_selected < (i64)scenario_list.size();
    // Copied, since the list that holds the key is cleared next.
    if (had) kept = scenario_list[(size_t)menu_selected].key;
    scenario_entries_free(&scenario_list);
    scenario_list = list_scenarios();
    if (had) {
        for (size_t i = 0; i < scenario_list.size(); ++i)
            if (scenario_list[i].key == kept) {
                menu_selected = (i64)i;
                break;
            }
    }
    // When the key is gone the old index stays, pulled into range: 7 in a new list of 5 becomes 4.
    if (menu_selected < 0 || menu_selected >= (i64)scenario_list.size())
        menu_selected = menu_selected < 0 ? 0 : (i64)scenario_list.size() - 1;
    if (scenario_list.empty()) menu_selected = 0;
    scenario_list_builds++;
    // Must follow the new list, or the progress lists would still match the old indexes.
    menu_progress_reload();
}

void menu_progress_reload() {
    progress_lists_free();
    menu_progress_loads++;
    size_t n = scenario_list.size();
    menu_progress.resize(n);
    menu_progress_hardcore.resize(n);
    menu_progress_ultra.resize(n);
    const Stage_Start_State& st = stage_start_state;
    // Covers both hard modes: ultra_hardcore then tells which of the two lists the run belongs to,
    // and progress_key which entry. Without this, reloading during a battle would settle the run
    // being played as abandoned.
    bool hard_now = campaign_run.active && st.hardcore;
    for (size_t i = 0; i < n; ++i) {
        const std::string& key = scenario_list[i].key;
        progress_load(&menu_progress[i], key);
        std::string hk = run_key_hardcore(key), uk = run_key_ultra(key);
        progress_load(&menu_progress_hardcore[i], hk);
        progress_load(&menu_progress_ultra[i], uk);
        // A hard run left in the middle of its battle is lost, unless it is the one being played.
        if (!(hard_now && !st.ultra_hardcore && st.progress_key == hk))
            hardcore_settle_abandoned(&menu_progress_hardcore[i]);
        if (!(hard_now && st.ultra_hardcore && st.progress_key == uk)) hardcore_settle_abandoned(&menu_progress_ultra[i]);
    }
}
