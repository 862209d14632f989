/*
 * Turns Steam's subscription state and the files in an item's folder into what the menus and co-op
 * use. workshop_installed gives the folders, and workshop_scan_folder reads one of them in two
 * passes, maps first and campaigns after, so that a campaign can be tied to a map found beside it.
 * coop_entry_find then searches scenario_list for what a host names, with entry_workshop_item
 * telling it which item an entry belongs to. The download summary is shared through ws_watch and
 * rebuilt from zero at each count. While Steam is not ready, the functions that walk the
 * subscriptions return early, with an empty list or zeroed totals.
 */
#include "mods/workshop_items.h"

#include <algorithm>
#include <cmath>

#include "campaign/campaign.h"
#include "campaign/scenario_list.h"
#include "coop/coop_where.h"
#include "map/osm.h"
#include "mods/workshop_records.h"
#include "platform/files.h"
#include "steam/workshop.h"

Ws_Watch ws_watch;

std::vector<Ws_Installed> workshop_installed() {
    std::vector<Ws_Installed> out;
    std::vector<u64> ids;
    if (!ws_ready()) return out;
    ws_subscribed(&ids);
    for (u64 id : ids) {
        if (!(ws_item_state(id) & WS_ITEM_INSTALLED)) continue;
        std::string folder;
        u64 size = 0;
        u32 stamp = 0;
        if (!ws_item_install_info(id, &folder, &size, &stamp) || folder.empty()) continue;
        // The folder is read as outside input: a link in its place is not followed.
        if (path_is_link(folder)) continue;
        out.push_back(Ws_Installed{id, std::move(folder)});
    }
    return out;
}

bool workshop_item_downloading(u64 id) {
    const u32 s = ws_item_state(id);
    const u32 busy = WS_ITEM_INSTALLED | WS_ITEM_DOWNLOADING | WS_ITEM_DOWNLOAD_PENDING;
    // An item counts as idle only when the installed bit stands alone among the three. Installed
    // plus downloading (an update being fetched) gives true, and so does subscribed with none of
    // the three set.
    return (s & WS_ITEM_SUBSCRIBED) && (s & busy) != WS_ITEM_INSTALLED;
}

std::string workshop_page_url(u64 id) { return "steam://url/CommunityFilePage/" + std::to_string(id); }

void workshop_download_count() {
    Ws_Watch& w = ws_watch;
    // The totals are cleared before the check for Steam, so an old summary does not linger once
    // Steam is gone.
    w.downloading = 0;
    w.bytes_done = w.bytes_total = 0;
    w.timer = 0;
    std::vector<u64> ids;
    if (!ws_ready()) return;
    ws_subscribed(&ids);
    for (u64 id : ids) {
        const u32 s = ws_item_state(id);
        if ((s & WS_ITEM_INSTALLED) && !(s & (WS_ITEM_DOWNLOADING | WS_ITEM_DOWNLOAD_PENDING))) continue;
        // The item is counted even when Steam gives no byte figures for it, so downloading can be
        // above zero while bytes_total is 0.
        w.downloading++;
        u64 done = 0, total = 0;
        if (ws_item_download_info(id, &done, &total)) {
            w.bytes_done += done;
            w.bytes_total += total;
        }
    }
}

namespace {

constexpr i64 WS_MAP_FILE_MAX = (i64)256 << 20;
constexpr size_t WS_CAMPAIGN_FILE_MAX = (size_t)1 << 20;

bool has_ext(const std::string& name, std::string_view ext) {
    // The length test of 4 fits the callers, which pass four-character extensions; with a longer
    // one the start position could wrap below zero. The comparison is case-sensitive.
    return name.size() >= 4 && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

}  // namespace

void workshop_scan_folder(u64 item, const std::string& folder, std::vector<Scenario_Entry>* out) {
    std::vector<Dir_Entry> entries;
    if (folder.empty() || !dir_list(folder, &entries)) return;
    // Sorting comes before the cut, so the files kept and the order of the entries do not depend
    // on the order the directory was listed in.
    std::sort(entries.begin(), entries.end(), [](const Dir_Entry& a, const Dir_Entry& b) { return a.name < b.name; });
    if (entries.size() > SCENARIO_FOLDER_FILES_MAX) entries.resize(SCENARIO_FOLDER_FILES_MAX);
    std::vector<Map_File_Info> maps;
    for (const Dir_Entry& e : entries) {
        if (!e.is_file || e.is_link || !has_ext(e.name, ".map")) continue;
        std::string path = folder + "/" + e.name;
        i64 size = file_size(path);
        if (size < 0 || size > WS_MAP_FILE_MAX) continue;
        maps.push_back(map_file_info(path));
    }
    // Marks the maps that a campaign here plays; those left unmarked get a plain entry of their
    // own at the end.
    std::vector<bool> used(maps.size(), false);
    // Copies the map's facts into an entry. With a null map just the item id is set, so a campaign
    // whose map is not in the folder is still listed. A size that is not finite becomes 0.
    auto fill = [&](Scenario_Entry* s, const Map_File_Info* m) {
        s->workshop_id = item;
        if (!m) return;
        s->map_path = m->path;
        s->buildings = m->buildings;
        s->width_m = std::isfinite(m->size[0]) ? m->size[0] : 0;
        s->height_m = std::isfinite(m->size[1]) ? m->size[1] : 0;
        s->map_present = m->ok;
        s->custom_data = m->source == 1;
        s->hand_drawn = m->source == 2;
    };
    for (const Dir_Entry& e : entries) {
        // The limit counts entries already in the list from earlier calls, not just those of this
        // folder.
        if (out->size() >= SCENARIO_LIST_MAX) return;
        if (!e.is_file || e.is_link || !(has_ext(e.name, ".cmp") || has_ext(e.name, ".scn"))) continue;
        std::string path = folder + "/" + e.name, text;
        if (!file_read_all(path, &text, WS_CAMPAIGN_FILE_MAX)) continue;
        Campaign c = campaign_parse(text);
        std::string stem = e.name.substr(0, e.name.size() - 4);
        Scenario_Entry s;
        s.name = c.name.empty() ? stem : c.name;
        s.label = s.name;
        s.key = "workshop " + std::to_string(item) + " " + stem;
        s.map = c.map;
        s.file_path = path;
        s.stages = (i64)c.stages.size();
        s.subtitle = c.subtitle;
        const Map_File_Info* m = nullptr;
        // The first map with the campaign's map name wins. Several campaigns may share it, while a
        // second file with the same map name stays unmarked and gets its own default entry.
        for (size_t i = 0; i < maps.size() && !m; ++i)
            if (maps[i].name == c.map) {
                m = &maps[i];
                used[i] = true;
            }
        fill(&s, m);
        out->push_back(std::move(s));
    }
    for (size_t i = 0; i < maps.size(); ++i) {
        if (used[i] || out->size() >= SCENARIO_LIST_MAX) continue;
        Scenario_Entry s;
        s.name = s.label = s.map = maps[i].name;
        s.key = "workshop " + std::to_string(item) + " " + maps[i].name + " (default)";
        s.stages = 1;
        fill(&s, &maps[i]);
        out->push_back(std::move(s));
    }
}

u64 entry_workshop_item(const Scenario_Entry& e) {
    // The player's own published map knows its item only by its record.
    return e.workshop_id == 0 && e.user ? workshop_record_read(e.map) : e.workshop_id;
}

i64 coop_entry_find(const std::string& key, u64 print, u64 workshop) {
    const std::vector<Scenario_Entry>& list = scenario_list;
    i64 named = -1;
    for (size_t i = 0; i < list.size(); i++) {
        const Scenario_Entry& e = list[i];
        if (e.key != key) continue;
        // Remembered so that the last pass does not try this entry again after its fingerprint
        // failed here. The search by key stops at the first match either way.
        named = (i64)i;
        if (print == 0 || (e.map_present && coop_entry_print(e) == print)) return (i64)i;
        break;
    }
    if (print == 0) return -1;
    for (size_t i = 0; i < list.size(); i++)
        if (list[i].coop_id == print && list[i].map_present) return (i64)i;
    if (workshop == 0) return -1;
    for (size_t i = 0; i < list.size(); i++) {
        const Scenario_Entry& e = list[i];
        if ((i64)i == named || !e.map_present) continue;
        // The item is compared first, so the fingerprint is taken just for entries of that item.
        if (entry_workshop_item(e) == workshop && coop_entry_print(e) == print) return (i64)i;
    }
    return -1;
}
