// The menu list of playable entries (campaigns, scenarios, plain maps, the
// player's own maps, Workshop items, co-op maps) as stage start and the
// campaign lock read it. The scan that fills it comes with the menus.
// Entry points: scenario_list, menu_selected, campaign_entry_locked.
#pragma once
#include <string>
#include <vector>
#include "core/base.h"

struct Scenario_Entry {
    std::string display_name;
    std::string key;             // progress key of a normal run
    std::string map_name;
    std::string map_path;
    std::string file_path;       // the .cmp, .scn or .map the entry came from
    bool map_exists = false;
    bool from_place = false;     // a campaign made from a real place
    bool own_map = false;        // one of the player's own maps (steam_cloud/mymaps)
    u64 workshop_id = 0;
    u64 coop_map_id = 0;
    i64 stages = 0;              // stage count of its campaign
};

inline bool entry_is_own_map(const Scenario_Entry& e) {
    return e.from_place || e.own_map || e.workshop_id != 0 || e.coop_map_id != 0;
}

extern std::vector<Scenario_Entry> scenario_list;
extern i64 menu_selected;
// The developer's switch that opens every campaign.
extern bool campaign_locks_off;

// Whether the campaign entry at index e is still locked by the unlock order:
// the first campaigns are open, each one beaten opens more, and one already
// beaten or started stays open.
bool campaign_entry_locked(i64 e);
