// Installed Workshop items as the game's lists see them: each subscribed and
// installed item's id and the folder Steam installed it in (none while Steam
// is not running), whether Steam is still fetching an item, the link of an
// item's page, and the watch block the Workshop poll (menus/workshop_poll.h)
// keeps: the rescan request and the download summary.
// Also the listing of one item's folder (or a co-op map folder) as menu entries.
// Entry points: workshop_installed, workshop_item_downloading, workshop_page_url,
// ws_watch, workshop_scan_folder, entry_workshop_item, coop_entry_find.
#pragma once
#include <string>
#include <vector>

#include "core/base.h"

struct Ws_Installed {
    u64 id = 0;
    std::string folder;
};

// The subscribed items Steam has installed, in subscription order; an item
// without an install folder is left out.
std::vector<Ws_Installed> workshop_installed();
// True when the player is subscribed to the item and Steam has not finished
// installing it (the item state is subscribed but not installed-and-idle).
bool workshop_item_downloading(u64 id);
// "steam://url/CommunityFilePage/<id>", for the overlay.
std::string workshop_page_url(u64 id);

struct Ws_Watch {
    bool rescan = false;         // items may have changed: rescan mods and the scenario list when allowed
    bool screen_rescan = false;  // raised instead while the mods screen is open: the screen takes it and rescans itself
    i64 downloading = 0;         // subscribed items not installed and current, at the last count
    u64 bytes_done = 0;          // downloaded bytes of those items
    u64 bytes_total = 0;         // their total bytes
    f32 timer = 0;               // seconds since the last count
};
extern Ws_Watch ws_watch;
// Recounts the download summary from Steam's item states now.
void workshop_download_count();

struct Scenario_Entry;
// Appends one menu entry per campaign and scenario in the folder (one level)
// and one per map no campaign there plays, keyed "workshop <id> <stem>"
// (plain maps with " (default)"). Item id 0 is a co-op map folder.
void workshop_scan_folder(u64 item, const std::string& folder, std::vector<Scenario_Entry>* out);

// The Workshop item an entry's map is: its own item, or for the player's own
// map the published id its Workshop record names; 0 when none.
u64 entry_workshop_item(const Scenario_Entry& e);
// The menu entry (index into scenario_list) that plays what a co-op host
// names: the first entry with that key, taken when print is 0 or its map is
// here with that fingerprint; else a map received from a host with that
// fingerprint and its map here; else, with a Workshop item, another entry
// with its map here, of that item (an own map by its Workshop record) and
// with that fingerprint. -1 when none.
i64 coop_entry_find(const std::string& key, u64 print, u64 workshop);
