#include "campaign/scenario_list.h"
#include "campaign/progress.h"
#include "config/config.h"
#include "globe/sandbox.h"

std::vector<Scenario_Entry> scenario_list;
i64 menu_selected = -1;
bool campaign_locks_off = false;

namespace {

bool lock_eligible(const Scenario_Entry& e) {
    const std::string& f = e.file_path;
    return !entry_is_own_map(e) && f.size() >= 4 && f.compare(f.size() - 4, 4, ".cmp") == 0;
}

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

bool campaign_entry_locked(i64 e) {
    if (campaign_locks_off || sandbox_state.sandbox_on) return false;
    if (e < 0 || e >= (i64)scenario_list.size() || !lock_eligible(scenario_list[(size_t)e])) return false;
    i64 n = (i64)scenario_list.size(), beaten = 0;
    for (i64 i = 0; i < n; ++i)
        if (lock_eligible(scenario_list[(size_t)i]) && entry_beaten(i)) ++beaten;
    if (entry_beaten(e)) return false;
    i64 open = config.globe_campaigns_open_start;
    if (beaten > 0) open += config.globe_campaigns_open_first_win + (beaten - 1) * config.globe_campaigns_open_per_win;
    i64 rank = 0;
    for (i64 i = 0; i < n; ++i) {
        if (!lock_eligible(scenario_list[(size_t)i]) || entry_beaten(i)) continue;
        if (i == e) break;
        ++rank;
    }
    if (rank < open - beaten) return false;
    return !progress_any_played(e);
}
