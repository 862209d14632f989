#include "online/achievements.h"

#include <cstring>

#include "abilities/tick_extras.h"
#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "campaign/stage_flow.h"
#include "campaign/stage_start.h"
#include "config/stockfiles.h"
#include "core/game_status.h"
#include "sim/units.h"
#include "state/daily_state.h"
#include "state/dev_state.h"
#include "steam/steam.h"
#include "zones/safezone.h"

namespace {
std::vector<std::string> unlocked_here;
}

const std::vector<std::string>& achievements_unlocked() { return unlocked_here; }

bool achievement_gate_open() {
    if (dev_state.perftest_phase != 0) return false;
    // The saves' own test: sandbox and modded play keep their saves apart.
    if (strcmp(save_tree(), "steam_cloud") != 0) return false;
    // A run the boards would call unranked counts no more here.
    if (stock_files.changed != 0 || progress_current.edited) return false;
    return steam_is_up();
}

bool achievement_unlock(std::string_view api_name) {
    if (api_name.empty() || !achievement_gate_open()) return false;
    bool already = false;
    if (!steam_achievement_get(api_name, &already) || already) return false;
    if (!steam_achievement_set(api_name) || !steam_stats_store()) return false;
    unlocked_here.emplace_back(api_name);
    return true;
}

static bool badges_all_at_least(const Progress& p, i64 stages, Badge floor) {
    if (stages <= 0) return false;
    for (i64 i = 0; i < stages; i++)
        if (i >= (i64)p.stages.size() || p.stages[(size_t)i].badge < (u8)floor) return false;
    return true;
}

// Every one of the game's own campaigns whose map is here has each stage won or badged.
static bool completionist() {
    bool any = false;
    for (const Scenario_Entry& e : list_scenarios()) {
        if (e.file_path.empty() || !e.map_present || entry_is_own_map(e)) continue;
        any = true;
        Progress p;
        progress_load(&p, e.key);
        if (e.stages <= 0 || (i64)p.stages.size() < e.stages) return false;
        for (i64 i = 0; i < e.stages; i++) {
            const Stage_Result& s = p.stages[(size_t)i];
            if (s.badge == 0 && !s.won) return false;
        }
    }
    return any;
}

void achievements_grant() {
    if (progress_current.key.empty() || stage_start_state.custom_map || daily_state.active) return;
    const Battle_Result& r = battle_result;
    if (r.badge >= Badge::Diamond) achievement_unlock("ACH_FRESH_CUT");
    if (r.badge >= Badge::Gold) achievement_unlock("ACH_GOLDEN");
    if (!r.previous.played) achievement_unlock("ACH_BEGINNERS_LUCK");
    if (zone_state.wall_cells.empty()) achievement_unlock("ACH_DARING");
    if (game_status.game_state != Game_State::Planning && zone_state.breach_tracking && !zone_state.breach_marks.empty())
        achievement_unlock("ACH_COMEBACK");
    // The campaign ones only when its last stage was won (or outside a campaign,
    // on the map's own results).
    const i64 stages = campaign_run.active ? (i64)campaign_run.campaign.stages.size() : 1;
    if (campaign_run.active && campaign_run.stage + 1 < stages) return;
    if (badges_all_at_least(progress_current, stages, Badge::Diamond)) achievement_unlock("ACH_SPARKLY");
    if (badges_all_at_least(progress_current, stages, Badge::Gold)) achievement_unlock("ACH_GLITTERY");
    const Run_Tallies& t = campaign_run.tallies;
    const bool tracked = run_tracked();
    if (tracked && t.friendly_fire + units.player_civ_kills == 0) achievement_unlock("ACH_NO_FRIENDLY_FIRE");
    // Flawless, like the others of a whole run, needs the run followed from its first stage.
    if (tracked && t.clean[0]) achievement_unlock("ACH_FLAWLESS");
    if (tracked && !t.abilities_earlier && !t.abilities_now && !battle_extras.battle_ability_used)
        achievement_unlock("ACH_MASTERFUL");
    if (completionist()) achievement_unlock("ACH_COMPLETIONIST");
}

void achievements_battle_over(bool won) {
    progress_current.achievements.battle_begun = false;
    if (!won) {
        campaign_run.tallies.clean[0] = false;
        progress_current.achievements.flawless = false;
    }
}
