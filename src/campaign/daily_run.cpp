/*
 * Finds the campaign a daily roll names by its file's stem, keeps the challenge text in
 * campaign_run, and at the end of a run lifts the hold on the mods.
 */
#include "campaign/daily_run.h"

#include "campaign/campaign.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "mods/mods.h"

bool daily_game_campaign(const Scenario_Entry& e) {
    const std::string& f = e.file_path;
    return !entry_is_own_map(e) && f.size() >= 4 && f.compare(f.size() - 4, 4, ".cmp") == 0;
}

i64 daily_campaign_entry(const Daily_Roll& roll) {
    for (size_t i = 0; i < scenario_list.size(); ++i) {
        const Scenario_Entry& e = scenario_list[i];
        if (!daily_game_campaign(e)) continue;
        const std::string& f = e.file_path;
        size_t cut = f.find_last_of("/\\");
        std::string stem = f.substr(cut == std::string::npos ? 0 : cut + 1);
        // daily_game_campaign has checked the ".cmp" ending, so four characters can go:
        // "maps/day.cmp" gives "day".
        stem.resize(stem.size() - 4);
        if (stem == roll.campaign) return (i64)i;
    }
    return -1;
}

void challenge_clear() { campaign_run.challenge_text.clear(); }

void challenge_arm(const std::string& text) { campaign_run.challenge_text = text; }

void daily_leave() {
    // A second call does nothing, so the configuration is not reloaded again.
    if (!daily_state.active) return;
    daily_state.active = false;
    if (daily_state.suspended_mods) {
        daily_state.suspended_mods = false;
        mods_state.suspended = false;
        config_load();
    }
}
