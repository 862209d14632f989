#include "globe/run_modes.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "campaign/marker_flags.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "coop/coop_play.h"
#include "state/coop_state.h"
#include "campaign/run_keys.h"
#include "campaign/stage_start.h"
#include "menus/main_menu.h"
#include "menus/menu_actions.h"
#include "state/menu_status.h"
#include "state/sandbox.h"
#include "platform/files.h"

namespace {

struct Run_Modes {
    std::unordered_map<std::string, Run_Mode> picked;  // by the entry's key
    std::vector<i8> cache;                             // by entry; -1 = not asked yet
};
Run_Modes run_modes;

bool valid(i64 e) { return e >= 0 && e < (i64)scenario_list.size(); }

std::vector<Progress>& list_of(Run_Mode m) {
    return m == Run_Mode::Hardcore ? menu_progress_hardcore : m == Run_Mode::Ultra ? menu_progress_ultra : menu_progress;
}

Progress* record(i64 e, Run_Mode m) {
    std::vector<Progress>& l = list_of(m);
    return e >= 0 && e < (i64)l.size() ? &l[(size_t)e] : nullptr;
}

std::string mode_key(i64 e, Run_Mode m) {
    const std::string& k = scenario_list[(size_t)e].key;
    if (m == Run_Mode::Normal) return k;
    return m == Run_Mode::Ultra ? run_key_ultra(k) : run_key_hardcore(k);
}

Run_Mode resolve(i64 e) {
    if (!mm_entry_run_phase(e)) return Run_Mode::Normal;
    auto it = run_modes.picked.find(scenario_list[(size_t)e].key);
    if (it != run_modes.picked.end()) return it->second;
    Run_Mode best = Run_Mode::Normal;
    i64 newest = -1;
    i64 n = scenario_list[(size_t)e].stages;
    for (Run_Mode m : {Run_Mode::Normal, Run_Mode::Hardcore, Run_Mode::Ultra}) {
        const Progress* p = record(e, m);
        if (!p || p->resume_stage <= 0 || p->resume_stage >= n) continue;
        i64 t = file_mtime_ns(progress_path(mode_key(e, m)));
        if (t > newest) {
            newest = t;
            best = m;
        }
    }
    return best;
}

const Progress& record_of(const std::vector<Progress>& list, i64 entry) {
    static const Progress empty;
    return entry >= 0 && entry < (i64)list.size() ? list[(size_t)entry] : empty;
}

}  // namespace

Run_Mode mm_run_mode(i64 e) {
    if (!valid(e)) return Run_Mode::Normal;
    std::vector<i8>& c = run_modes.cache;
    if (c.size() != scenario_list.size()) c.assign(scenario_list.size(), -1);
    if (c[(size_t)e] < 0) c[(size_t)e] = (i8)resolve(e);
    return (Run_Mode)c[(size_t)e];
}

void mm_pick_run_mode(i64 e, Run_Mode m) {
    if (!mm_entry_run_phase(e)) return;
    run_modes.picked[scenario_list[(size_t)e].key] = m;
    run_modes_stale();
}

void run_modes_stale() { run_modes.cache.clear(); }

bool mm_mode_has_run(i64 e, Run_Mode m) {
    if (m == Run_Mode::Normal) return mm_can_start_over(e);
    if (!valid(e)) return false;
    if (const Progress* p = record(e, m); p && (p->resume_stage >= 0 || p->resume_board || p->hardcore_battle))
        return true;
    return path_is_file(std::string(plans_folder()) + "/" + sanitize_key(mode_key(e, m)) + ".prep");
}

void mm_mode_start_over(i64 e) {
    if (coop_state.phase != Coop_Phase::Off && coop_guest_blocked()) return;
    if (!valid(e)) return;
    Run_Mode m = mm_run_mode(e);
    if (m == Run_Mode::Normal) {
        mm_start_over(e);
        menu_start_fresh_selected();
        return;
    }
    std::string key = mode_key(e, m);
    if (Progress* p = record(e, m)) {
        progress_clear_resume(p);
        p->hardcore_battle = false;
        if (!p->key.empty() && !p->stages.empty()) progress_save(p);
    }
    // The names go through sanitize_key: nothing outside the plan and flag folders is touched.
    file_delete(std::string(plans_folder()) + "/" + sanitize_key(key) + ".prep");
    for (i64 i = 0; i < std::max<i64>(scenario_list[(size_t)e].stages, 1) && i <= PROGRESS_MAX_STAGE; ++i)
        file_delete(flags_stage_path(key, i));
    Play_Outcome o = play_scenario(scenario_list[(size_t)e], false, false, true, m == Run_Mode::Ultra, false);
    if (o == Play_Outcome::Refused && !stage_start_state.status.empty()) set_menu_status(stage_start_state.status);
}

Stage_Scroll mm_stage_scroll(i64 e, i64 stages, i64 rows) {
    // The menu's first stage row is the kept one (its wheel and thumb move it).
    i64& kept_entry = main_menu.stage_entry;
    i64& first = main_menu.stage_top;
    if (rows <= 0) return {0, 0};
    if (stages <= rows) return {stages, 0};
    if (e != kept_entry) {
        kept_entry = e;
        first = 0;
        const Progress* p = record(e, mm_run_mode(e));
        if (p && p->resume_stage >= rows) first = p->resume_stage - rows / 2;
    }
    first = std::clamp<i64>(first, 0, stages - rows);
    return {rows, first};
}

i64 stage_unlock_state(i64 entry, i64 s) {
    if (entry < 0 || entry >= (i64)scenario_list.size()) return 0;
    i64 n = scenario_list[(size_t)entry].stages;
    Run_Mode mode = mm_run_mode(entry);
    if (mode == Run_Mode::Hardcore || mode == Run_Mode::Ultra) {
        const Progress& r = record_of(mode == Run_Mode::Hardcore ? menu_progress_hardcore : menu_progress_ultra, entry);
        if (s == 0) return 1;
        return s == r.resume_stage && s > 0 && s < n ? 2 : 0;
    }
    const Progress& r = record_of(menu_progress, entry);
    if (s == 0) return 1;
    if (s == r.resume_stage && s > 0 && s < n) return 2;
    if (s <= 0 || s >= n) return 0;
    if (sandbox_state.sandbox_on) return 3;
    return s < (i64)r.history.size() && r.history[(size_t)s].present ? 3 : 0;
}
