// Jumps to a stage reached before: from the main menu's stage list and from
// the sandbox panel's level choice. Both make the stage's history entry the
// record's resume point and start the entry as a continued play; the stage
// list's first stage, like the menu's fresh start, starts the entry afresh.
#include <string>
#include "planning/tool_release.h"

#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/replay.h"
#include "campaign/scenario_list.h"
#include "campaign/stage.h"
#include "core/game_status.h"
#include "state/sandbox.h"
#include "campaign/stage_start.h"
#include "config/config.h"
#include "coop/coop_play.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "state/menu_status.h"
#include "state/tool_state.h"

i64 history_jump_stage = -1;
i64 sandbox_level_pick = -1;

namespace {

void start(const Scenario_Entry& e, bool resume) {
    Scenario_Entry entry = e;  // the start may rebuild the list
    Play_Outcome o = play_scenario(entry, false, resume, false, false, false);
    if (o == Play_Outcome::Refused && !stage_start_state.status.empty()) set_menu_status(stage_start_state.status);
}

}  // namespace

void progress_history_play() {
    i64 e = menu_selected, s = history_jump_stage;
    if (s == 0) return menu_start_fresh_selected();
    if (e < 0 || e >= (i64)scenario_list.size() || e >= (i64)menu_progress.size()) return;
    if (s < 0 || s > PROGRESS_MAX_STAGE) return;
    Progress* r = &menu_progress[(size_t)e];
    // In a sandbox every stage can be played.
    if (sandbox_state.sandbox_on) progress_history_at(r, s).present = true;
    if (s >= (i64)r->history.size() || !r->history[(size_t)s].present) return;
    replay_history_load(r, s);
    progress_save(r);
    start(scenario_list[(size_t)e], true);
}

void menu_start_fresh_selected() {
    if (coop_guest_blocked()) return;
    if (scenario_list.empty()) return menu_no_maps_status();
    i64 e = menu_selected;
    if (e < 0 || e >= (i64)scenario_list.size()) return;
    if (e < (i64)menu_progress.size() && menu_progress[(size_t)e].resume_stage >= 0) {
        Progress* p = &menu_progress[(size_t)e];
        progress_clear_resume(p);
        progress_save(p);
    }
    start(scenario_list[(size_t)e], false);
}

void menu_no_maps_status() { set_menu_status(lang_get(config.dev ? "menu.no_maps_dev" : "menu.no_maps")); }

void sandbox_level_ask(i64 level) {
    sandbox_level_pick = level;
    const std::string n = std::to_string(level + 1);
    confirm_open(lang_get("confirm.sandbox_level.title"), lang_fill("confirm.sandbox_level.body", {{"n", n}}),
                 sandbox_level_confirmed, Bind::None);
}

void sandbox_level_confirmed() {
    const Campaign_Run& run = campaign_run;
    i64 level = sandbox_level_pick;
    if (!run.active || level < 0 || level >= (i64)run.campaign.stages.size()) return;
    i64 found = -1;
    for (size_t i = 0; i < scenario_list.size(); ++i) {
        const Scenario_Entry& e = scenario_list[i];
        if (e.map_path != run.map_path || e.key != progress_current.key) continue;
        found = (i64)i;
        if ((i64)i == menu_selected) break;
    }
    if (found < 0) return;
    // The play is quiet before it is saved: no gesture, no menu.
    gate_slide = Gate_Slide{};
    drags_cancel();
    ingame_menu_open = false;
    stage_checkpoint();
    Progress* p = &progress_current;
    if (level > 0) {
        progress_history_at(p, level).present = true;
        replay_history_load(p, level);
        progress_save(p);
    } else if (p->resume_stage >= 0) {
        progress_clear_resume(p);
        progress_save(p);
    }
    start(scenario_list[(size_t)found], level > 0);
}
