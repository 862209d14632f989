// The one list of everything the player can start: the game's campaigns and
// scenarios, the player's custom campaigns and own maps, installed Workshop
// items, maps received in co-op, and the game's plain maps no campaign plays.
// list_scenarios builds it from disk; the menu keeps its copy in
// scenario_list (refresh_scenario_list rebuilds it, menu_progress_reload
// reads its progress lists again), and stage start, the campaign lock and the
// globe read that copy.
// Entry points: list_scenarios, scenario_scan, campaign_order_apply, campaign_order_line,
// scenario_sanitize, coop_folder_id, scenario_entries_free, scenario_list,
// menu_selected, refresh_scenario_list, menu_progress_reload,
// scenario_list_builds, menu_progress_loads, campaign_entry_locked, campaign_entry_opening,
// entry_display_name.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/base.h"
#include "map/osm.h"

struct Scenario_Entry {
    std::string label;           // one-line summary: map, name and stage count
    std::string name;            // the campaign's name, else the file's stem; "(default)" for a plain map
    std::string key;             // progress key; the menu keeps its selection by it
    std::string map;             // stem of the map file the entry plays
    std::string map_path;        // full path of that map file, when known
    std::string file_path;       // the .cmp or .scn file; empty for a plain map
    i64 stages = 0;              // 1 for a plain map
    i64 difficulty = 0;
    f32 land_km2 = 0;
    std::string subtitle;
    std::vector<i64> civilians;  // per-stage civilian counts of the campaign
    i64 buildings = 0;           // from the map file's header
    f32 width_m = 0, height_m = 0;
    bool map_present = false;    // the map file was found and its header read
    bool custom = false;         // a custom campaign from steam_cloud/custom (made from a real place)
    bool custom_data = false;    // the map came from the custom-map data service
    bool user = false;           // the player's own map (steam_cloud/mymaps)
    u64 workshop_id = 0;
    bool hand_drawn = false;     // the map was drawn without map data
    u64 coop_id = 0;             // a map received in co-op
};

// A player map: not one of the game's own entries (no campaign unlocks; its
// runs start over by run mode).
inline bool entry_is_own_map(const Scenario_Entry& e) {
    return e.custom || e.user || e.workshop_id != 0 || e.coop_id != 0;
}

extern std::vector<Scenario_Entry> scenario_list;
extern i64 menu_selected;
// How often the list was rebuilt and its progress lists read again: what the
// screens remember of the list (a run mode picked, a plan file looked for)
// holds while these stay as they were.
extern u64 scenario_list_builds, menu_progress_loads;

// Rebuilds the list from disk keeping the selection by its key, and reloads progress.
void refresh_scenario_list();
// The progress lists (Normal, Hardcore, Ultra) read again for every entry; a
// hard run left in the middle of its battle counts as lost unless it is the
// one being played.
void menu_progress_reload();
// The developer's switch that opens every campaign.
extern bool campaign_locks_off;

// The entry's name as the menus show it: the default entry's, a game
// campaign's title in the player's language, else its own name.
std::string entry_display_name(const Scenario_Entry& e);

// Whether the campaign entry at index e is still locked by the unlock order:
// the first campaigns are open, each one beaten opens more, and one already
// beaten or started stays open.
bool campaign_entry_locked(i64 e);
// What opens a locked campaign: how many more campaigns must be beaten (0
// when it is open, -1 when no number of wins opens it), and the campaigns
// open now, any of which counts.
struct Campaign_Opening {
    i64 wins = 0;
    std::vector<i64> openers;  // scenario-list indices
};
Campaign_Opening campaign_entry_opening(i64 e);

// Caps on what a scan takes: files per folder, co-op folders, entries in all.
constexpr size_t SCENARIO_FOLDER_FILES_MAX = 4096;
constexpr size_t SCENARIO_COOP_FOLDERS_MAX = 1024;
constexpr size_t SCENARIO_LIST_MAX = 20000;
// order.txt is a short list of names.
constexpr size_t CAMPAIGN_ORDER_FILE_MAX = (size_t)256 << 10;

// A fresh list from disk, in source order (campaigns by order.txt, scenarios,
// custom campaigns, player maps, Workshop items, co-op maps, plain maps).
std::vector<Scenario_Entry> list_scenarios();

// Appends one entry per regular file "<folder>/*<ext>" (sorted by path, then
// reordered by the folder's order.txt when `order` is set), finding each
// campaign's map in `maps` and adding its map stem to `seen`; campaigns whose
// map is in `skip` are left out.
void scenario_scan(std::vector<Scenario_Entry>* out, std::span<const Map_File_Info> maps,
                   std::unordered_set<std::string>* seen, const std::string& folder, std::string_view ext, bool order,
                   const std::unordered_set<std::string>* skip);
// Reorders sorted file paths by the lines of an order.txt text.
void campaign_order_apply(std::vector<std::string>* paths, std::string_view order_text, std::string_view ext);
// The stem one line of order.txt names (its blanks trimmed, one ext dropped);
// false for a blank or "#" line, which names none.
bool campaign_order_line(std::string_view line, std::string_view ext, std::string_view* stem);
// A name turned into a file-name stem: ASCII letters, digits and "-" kept,
// every run of anything else one "_", "_" trimmed from the ends, "scenario"
// when nothing is left.
std::string scenario_sanitize(std::string_view name);
// The id of a co-op map folder: its whole name read as a nonzero hexadecimal
// number ("_" skipped, one leading "+"); 0 when it is not one.
u64 coop_folder_id(std::string_view name);
void scenario_entries_free(std::vector<Scenario_Entry>* list);
