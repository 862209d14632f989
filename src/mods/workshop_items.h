// Installed Workshop items as the mod list sees them: each item's id and the
// folder Steam installed it in, and whether Steam is still fetching an item.
// Until the Workshop client exists (and whenever Steam is not running) there
// are no installed items and nothing is being fetched.
// Also the listing of one item's folder (or a co-op map folder) as menu entries.
// Entry points: workshop_installed, workshop_item_downloading, workshop_scan_folder,
// workshop_record_read.
#pragma once
#include <string>
#include <vector>

#include "core/base.h"

struct Ws_Installed {
    u64 id = 0;
    std::string folder;
};

std::vector<Ws_Installed> workshop_installed();
// True when the player is subscribed to the item and Steam has not finished
// installing it (the item state is subscribed but not installed-and-idle).
bool workshop_item_downloading(u64 id);

struct Scenario_Entry;
// Appends one menu entry per campaign and scenario in the folder (one level)
// and one per map no campaign there plays, keyed "workshop <id> <stem>"
// (plain maps with " (default)"). Item id 0 is a co-op map folder.
void workshop_scan_folder(u64 item, const std::string& folder, std::vector<Scenario_Entry>* out);

// The menu entry (index into scenario_list) that plays what a co-op host
// names: the entry with that key, taken when print is 0 or its map is here
// with that fingerprint; else a map received from a host with that
// fingerprint and its map here; else, with a Workshop item, an entry of that
// item with that fingerprint. -1 when none.
i64 workshop_record_read(const std::string& key, u64 print, u64 workshop);
