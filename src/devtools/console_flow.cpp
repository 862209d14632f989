// Sections: winning and losing; stages; planning placements; time; the
// session log; progress and settings; screens.
#include "devtools/console_flow.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "campaign/progress_reset.h"
#include "campaign/sesslog_records.h"
#include "campaign/stage.h"
#include "campaign/stage_flow.h"
#include "campaign/stage_start.h"
#include "campaign/unlocks.h"
#include "coop/coop_play.h"
#include "core/game_status.h"
#include "devtools/console_reply.h"
#include "devtools/sesslog.h"
#include "install/install.h"
#include "input/toolbar_labels.h"
#include "menus/credits.h"
#include "campaign/scenario_list.h"
#include "menus/settings.h"
#include "planning/ready.h"
#include "platform/app.h"
#include "sim/units.h"
#include "state/coop_state.h"
#include "state/flash.h"
#include "state/player_settings.h"
#include "state/selection.h"
#include "state/sesslog.h"
#include "zones/fortify.h"
#include "zones/safezone.h"

namespace {

bool playing() { return game_status.game_state == Game_State::Playing; }

i64 stage_count() { return (i64)campaign_run.campaign.stages.size(); }

// Guards the rows that wipe saved progress across campaigns, which must not run under a stage in
// play.
bool on_menus() { return game_status.app_mode == App_Mode::Menu || game_status.app_mode == App_Mode::Globe; }

}  // namespace

// ---- winning and losing ----

void admin_win() {
    // A forced win still has to earn a badge: below the bronze line the battle goes on untouched.
    // The share is read before battle_end, and the reply quotes that same figure.
    const f32 share = stage_share_saved();
    if (badge_for(share) == Badge::None) {
        admin_flashf("too few civilians alive to win (%.1f%%, below the bronze line)", (double)share);
        return;
    }
    battle_end(true);
    admin_flashf("victory forced with %.1f%% saved", (double)share);
}

void admin_row_win_now(const Admin_Args&) {
    if (playing()) admin_win();
    else flash_raise("no battle to win -- press READY first", false);
}

void admin_row_instant_win(const Admin_Args& a) {
    // Outside a battle this skips to the next stage, where admin_row_win_now refuses.
    if (playing()) admin_win();
    else admin_row_next_scenario(a);
}

void admin_row_instant_lose(const Admin_Args&) {
    if (!playing()) {
        flash_raise("no run to lose -- the outbreak isn't running", false);
        return;
    }
    battle_end(false);
    flash_raise("defeat forced", false);
}

// ---- stages ----

void admin_row_next_scenario(const Admin_Args&) {
    const Campaign_Run& run = campaign_run;
    // Stages count from 0, so the last of 5 is stage 4, and 4 + 1 >= 5 refuses the skip.
    if (!run.active || run.stage + 1 >= stage_count()) {
        flash_raise("no next scenario -- this is the final/only stage", false);
        return;
    }
    if (game_planning()) {
        // What planning has laid goes along, as a win at READY would carry it.
        snapshot_placements(&stage_flow.ready_plan, install_world.crop_offset);
        // A debt is not carried over: anything below $0 goes on as $0. Both this and the plan must
        // be stored before campaign_continue moves to the next stage.
        stage_flow.ready_money = std::max(stage_globals.money, 0.0f);
    }
    // run refers to the live campaign, so its stage changes under campaign_continue. The old stage
    // is kept to tell whether the move happened, and the old phase to put back if it did not.
    const i64 from = run.stage;
    const Game_State was = game_status.game_state;
    campaign_continue();
    // Continue reports itself when the next map cannot be read or a co-op
    // guest may not pick; the phase it leaves is the end screen's.
    if (run.stage == from) {
        game_status.game_state = was;
        return;
    }
    admin_flashf("skipped to stage %lld of %lld", (long long)run.stage + 1, (long long)stage_count());
}

void admin_row_previous_scenario(const Admin_Args&) {
    const Campaign_Run& run = campaign_run;
    if (!run.active || run.stage <= 0) {
        flash_raise("no previous scenario -- this is the first/only stage", false);
        return;
    }
    // The guest test is made only while co-op is on; a blocked guest leaves the stage as it is.
    if (coop_state.phase != Coop_Phase::Off && coop_guest_blocked()) return;
    // Worked out before the load, because run refers to the live campaign and its stage changes
    // once the load succeeds.
    const i64 to = run.stage - 1;
    // A map that cannot be read is reported by the load.
    if (!campaign_stage_load(to, "previous_stage")) return;
    admin_flashf("stepped back to stage %lld of %lld", (long long)to + 1, (long long)stage_count());
}

void admin_row_go_to_level(const Admin_Args& a) {
    const Campaign_Run& run = campaign_run;
    if (!run.active) {
        flash_raise("go to level needs a campaign in play", false);
        return;
    }
    const i64 c = stage_count();
    const f64 n = a.has_number ? std::trunc(a.number) : 0;
    // Written as a negated range test so that a NaN, which fails every comparison, is refused as
    // well. With no number n is 0, also out of range, so the bare command answers with the valid
    // range and the current stage. A typed 2.9 is cut to 2 and loads index 1.
    if (!(n >= 1 && n <= (f64)c)) {
        admin_flashf("go to level 1-%lld (now on %lld)", (long long)c, (long long)run.stage + 1);
        return;
    }
    if (!campaign_stage_load((i64)n - 1, "go_to_stage")) return;
    admin_flashf("jumped to stage %lld of %lld -- fresh board", (long long)n, (long long)c);
}

void admin_row_reset_scenario(const Admin_Args&) {
    if (!campaign_run.active) {
        flash_raise("reset scenario applies to a scenario/campaign stage only", false);
        return;
    }
    // The retry logs the fresh restart itself.
    if (!stage_retry_load()) return;
    flash_raise("scenario reset -- fresh board, full money", false);
}

void admin_row_restart(const Admin_Args&) { stage_restart(); }

void admin_row_start_outbreak(const Admin_Args&) { ready_press(); }

// ---- planning placements ----

void admin_row_refund_zone_level(const Admin_Args&) {
    const Selection& s = selection;
    // Exactly one zone and nothing else may be selected. The size is tested before zones[0] is
    // read, and the index is checked against the live zone list before fortify_refund_level gets
    // it.
    const bool one_zone = s.zones.size() == 1 && s.zones[0] >= 0 && s.zones[0] < (i64)zone_state.zones.size() &&
                          s.units.empty() && s.helis.empty() && s.evacs.empty() && s.refs.empty() && s.gate == 0 &&
                          s.building == 0 && s.bridge_cell == 0;
    if (!one_zone || !game_planning()) {
        flash_raise("select one safe zone during planning first", false);
        return;
    }
    // A false return means there was no level to give back; on success this row adds no message of
    // its own.
    if (!fortify_refund_level(s.zones[0])) flash_raise("its walls are at level 1", false);
}

void admin_row_select_all_placements(const Admin_Args&) {
    if (!game_planning()) {
        flash_raise("select all placements works during planning only", false);
        return;
    }
    // The loop below appends, so the old selection has to go first or it would be counted too.
    sel_clear();
    for (i64 i = 0; i < units.count; i++) {
        const Kind k = units.kinds[(size_t)i];
        // Relies on the order of Kind: each kind from Sniper to Battleship is taken, so one
        // inserted between them would be selected as well. The selection keeps unit ids, not
        // positions in the array.
        if (k >= Kind::Sniper && k <= Kind::Battleship) selection.units.push_back(units.ids[(size_t)i]);
    }
    admin_flashf("selected %lld placement(s)", (long long)selection.units.size());
}

// ---- time ----

void admin_row_pause(const Admin_Args&) {
    game_status.paused = true;
    flash_raise("paused", false);
}

void admin_row_resume(const Admin_Args&) {
    game_status.paused = false;
    flash_raise("resumed", false);
}

void admin_row_game_speed(const Admin_Args& a) {
    const f64 x = a.has_number ? a.number : 1;
    // The typed number picks a step, and game_speed gets twice that step's value: 1 gives 2, 2
    // gives 4, 4 gives 8, and 8 or more gives 16. Numbers in between fall to the step below, so 3
    // gives 4. Anything under 1, or a NaN, gives 1, and no number counts as 1. Setting a speed
    // also ends a pause.
    const i32 m = x >= 8 ? 16 : x >= 4 ? 8 : x >= 2 ? 4 : x >= 1 ? 2 : 1;
    game_status.game_speed = m;
    game_status.paused = false;
    flash_raise("speed " + std::string(speed_label(m)), false);
}

// ---- the session log ----

void admin_row_log_start(const Admin_Args&) { sesslog_start(); }

void admin_row_log_stop(const Admin_Args&) {
    if (session_log.open) sesslog_stop("console");
    else flash_raise("no session log is open", false);
}

void admin_row_log_mark(const Admin_Args& a) {
    const f64 k = a.has_number ? std::trunc(a.number) : 1;
    // A NaN, an infinity or a number of 1e15 and beyond is logged as mark 1, which keeps the
    // conversion to i64 within range.
    sesslog_mark(std::isfinite(k) && std::fabs(k) < 1e15 ? (i64)k : 1, a.world);
}

// ---- progress and settings ----

void admin_row_reset_progress(const Admin_Args&) {
    Progress& p = progress_current;
    if (p.key.empty()) {
        flash_raise("no campaign progress is tracked for this session", false);
        return;
    }
    // Copied out because progress_reset is handed the record that owns the key. Putting the key
    // back afterwards keeps the session tracked under the same name, now with empty results.
    const std::string key = p.key;
    progress_forget(key);
    progress_reset(&p);
    p.key = key;
    flash_raise("progress forgotten for \"" + key + "\"", false);
}

void admin_row_unlock_hardcore(const Admin_Args&) {
    if (!campaign_run.active || progress_current.key.empty()) {
        flash_raise("no campaign progress is tracked for this session", false);
        return;
    }
    // The hard modes hang off the normal run: unlock that key, whichever mode is playing.
    std::string key = progress_current.key;
    // Strips at most one mode suffix from the end: "Foo (ultra hardcore)" and "Foo (hardcore)"
    // both give "Foo", and a normal run's key stays whole.
    for (std::string_view suffix : {std::string_view(" (ultra hardcore)"), std::string_view(" (hardcore)")}) {
        if (key.size() >= suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0) {
            key.resize(key.size() - suffix.size());
            break;
        }
    }
    // The campaign's length, held to the highest stage count that progress may store.
    const size_t n = (size_t)std::min<i64>(stage_count(), PROGRESS_MAX_STAGE);
    // Fills in just what is lacking: the list may grow but is not shortened, and a stage that
    // already has a badge keeps it.
    auto unlock = [n](std::vector<Stage_Result>& stages) {
        if (stages.size() < n) stages.resize(n);
        for (size_t i = 0; i < n; ++i) {
            stages[i].played = true;
            if (stages[i].badge == (u8)Badge::None) stages[i].badge = (u8)Badge::Bronze;
        }
    };
    Progress normal;
    progress_load(&normal, key);
    unlock(normal.stages);
    progress_save(&normal);
    // In a normal run the record in memory is for the same key as the one just saved, so it gets
    // the same unlocks and does not fall behind the file. In a hard mode it belongs to another key
    // and is left alone.
    if (!stage_start_state.hardcore && !stage_start_state.ultra_hardcore) unlock(progress_current.stages);
    admin_flashf("hardcore unlocked for \"%s\"", key.c_str());
}

void admin_row_reset_all_progress(const Admin_Args&) {
    if (!on_menus()) {
        flash_raise("reset all progress: leave to the menu first", false);
        return;
    }
    // The settings screen's reset job works on the same folders.
    if (reset_progress_running()) {
        flash_raise("reset all progress: a progress reset is still running", false);
        return;
    }
    // The list is refreshed last, after the folders and unlocks are gone, so it does not show the
    // old progress. A failed deletion does not stop the other steps; it just changes the message.
    const bool ok = save_folders_delete();
    unlocks_reset();
    refresh_scenario_list();
    flash_raise(ok ? "all progress reset" : "all progress reset, but some save folders could not be removed", false);
}

void admin_row_clear_badges(const Admin_Args&) {
    if (!on_menus()) {
        flash_raise("clear badges: leave to the menu first", false);
        return;
    }
    // A running reset job works on the same progress files that this row rewrites, so the two must
    // not overlap.
    if (reset_progress_running()) {
        flash_raise("clear badges: a progress reset is still running", false);
        return;
    }
    const bool ok = progress_clear_badges_all();
    refresh_scenario_list();
    flash_raise(ok ? "all badges cleared" : "badges cleared, but some progress files could not be rewritten", false);
}

void admin_row_restore_default_settings(const Admin_Args&) {
    settings_restore_defaults();
    flash_raise("settings restored to defaults", false);
}

void admin_row_ultra_locks(const Admin_Args&) {
    // A plain toggle that ignores any typed number; the reply reads the value after the flip.
    ultra_locks = !ultra_locks;
    admin_flashf("ultra hardcore locks %s", ultra_locks ? "on" : "off");
}

// ---- screens ----

void admin_row_show_credits(const Admin_Args&) {
    credits.open = true;
    admin_cursor_show();
}
