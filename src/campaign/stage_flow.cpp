// Stage flow: planning, the stage restart and RETRY.
#include "campaign/stage_flow.h"
#include "planning/roster.h"
#include "planning/tool_release.h"
#include "campaign/plan.h"
#include "campaign/stage_economy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "abilities/fuel_blast.h"
#include "abilities/para_drops.h"
#include "abilities/strikes.h"
#include "abilities/tracers.h"
#include "campaign/campaign.h"
#include "campaign/battle_end.h"
#include "campaign/marker_flags.h"
#include "campaign/replay.h"
#include "campaign/scenario_list.h"
#include "campaign/stage.h"
#include "campaign/unlocks.h"
#include "state/sandbox.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "coop/link.h"
#include "coop/coop_lobby.h"
#include "coop/coop_log.h"
#include "coop/coop_progress.h"
#include "coop/wire.h"
#include "core/game_status.h"
#include "campaign/sesslog_records.h"
#include "state/unit_colors.h"
#include "campaign/undo.h"
#include "state/tool_state.h"
#include "state/selection.h"
#include "planning/place_checks.h"
#include "planning/stock.h"
#include "install/install.h"
#include "campaign/map_load.h"
#include "campaign/planning_reset.h"
#include "install/procedural.h"
#include "campaign/stage_start.h"
#include "install/worldsnap.h"
#include "lang/lang.h"
#include "map/dedupe.h"
#include "map/osm.h"
#include "state/confirm_modal.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "planning/budget_sites.h"
#include "platform/app.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "sim/pursuit.h"
#include "sim/snapshot.h"
#include "sim/traps.h"
#include "render/dots.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "campaign/assist.h"
#include "state/tip_card.h"
#include "state/tutorial_state.h"
#include "zones/battle_hints.h"
#include "world/buildings.h"
#include "world/evac_zones.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "zones/ammo.h"
#include "zones/zoneland.h"
#include "campaign/stage_install.h"

// Carries a RETRY or stage start across the install: the pending flags set here before the world
// is replaced are consumed by plan_restore_after_install once it stands.
Stage_Flow stage_flow;

namespace {

bool hardcore_run() { return stage_start_state.hardcore; }

// Empties the plan only; ready_money keeps its last value.
void ready_plan_clear() { stage_flow.ready_plan = Plan_Snapshot{}; }

// Drops the stage's accumulated replay along with the last battle's. enter_planning clears only
// the battle's, so earlier attempts stay in replay_stage.
void replays_clear() {
    replay_list_clear(&replay_battle);
    replay_list_clear(&replay_stage);
    replay_cursor = -1;
}

// The centre is kept in map coordinates because a reinstall may crop the map differently. A centre
// at x 100 under an offset of 40 is saved as 140; under a new offset of 30 it comes back as 110.
void camera_view_save() {
    const Camera& c = camera;
    Stage_Flow& f = stage_flow;
    f.view_saved = true;
    f.view_centre = c.centre + install_world.crop_offset;
    f.view_zoom = c.zoom;
    f.view_tilt = c.tilt;
    f.view_turn = c.turn;
}

// Works once per save: the flag is cleared first, and without a saved view the camera is left
// alone.
void camera_view_restore() {
    Stage_Flow& f = stage_flow;
    if (!f.view_saved) return;
    f.view_saved = false;
    camera_requests.push_back({.ask = Camera_Ask::Intro_Skip});
    camera_requests.push_back({.ask = Camera_Ask::View_Set,
                               .at = f.view_centre - install_world.crop_offset,
                               .zoom = camera_zoom_clamp(f.view_zoom),
                               .tilt = f.view_tilt,
                               .turn = f.view_turn});
}

// A hardcore run's RETRY: true when it ended RETRY.
bool hardcore_start_over() {
    // A running battle is only ended here, and a lost one starts the scenario over from its first
    // entry in the list. In Planning or Won this returns false and stage_retry goes on as usual.
    Game_State gs = game_status.game_state;
    if (gs == Game_State::Playing) {
        battle_end(false);
        return true;
    }
    if (gs != Game_State::Lost) return false;
    std::string key = stage_start_state.progress_key;
    // The run's key may carry a difficulty suffix that is taken off before the scenario lookup: "X
    // (hardcore)" is searched for as "X". At most one suffix is removed.
    for (const char* tail : {" (ultra hardcore)", " (hardcore)"}) {
        size_t n = std::char_traits<char>::length(tail);
        if (key.size() >= n && key.compare(key.size() - n, n, tail) == 0) {
            key.erase(key.size() - n);
            break;
        }
    }
    bool ultra = stage_start_state.ultra_hardcore;
    for (const Scenario_Entry& e : scenario_list)
        if (e.key == key) {
            coop_on_leave_battle();
            Scenario_Entry entry = e;  // play_scenario may rebuild the list
            play_scenario(entry, false, false, true, ultra, false);
            return true;
        }
    // No listed scenario has this key, so there is nothing to start. The result is still true,
    // which keeps stage_retry from relaying the plan.
    coop_on_leave_run_impl();
    return true;
}

// The campaign keeps no resume point or board: no key, or a co-op guest on the host's campaign.
bool progress_blocked() { return progress_current.key.empty() || coop_guest_of_host_campaign(); }

// The run's achievement tallies as a checkpoint leaves them: friendly fire
// and abilities of the stages before (won: this one's folded in).
void achievements_block_take(bool won) {
    Achievement_Tallies& a = progress_current.achievements;
    if (!run_tracked()) {
        // Outside a tracked run the whole block is reset, so that tallies from an earlier run do
        // not stay in the save.
        a = Achievement_Tallies{};
        return;
    }
    const Run_Tallies& t = campaign_run.tallies;
    bool battle = game_status.game_state == Game_State::Playing;
    a.tracking = true;
    // With 3 from earlier stages and 2 civilians killed by the player in this one, a won stage
    // saves 5; any other checkpoint saves 3, as the stage may be played again.
    a.run_friendly_fire = t.friendly_fire + (won ? units.player_civ_kills : 0);
    // A checkpoint taken in the middle of a battle saves the run as not flawless, matching
    // stage_retry, where giving up a battle costs the mark.
    a.flawless = t.clean[0] && !battle;
    a.abilities_used = t.abilities_earlier || (won && (t.abilities_now || t.stage_abilities_used));
    // Won, the stage is folded in above; otherwise a won stage not yet
    // continued from keeps waiting in the save.
    a.stage_pending = !won && t.stage_pending;
    a.stage_friendly_fire = won ? 0 : t.stage_friendly_fire;
    a.stage_abilities_used = !won && t.stage_abilities_used;
    a.battle_begun = false;
}

}  // namespace

bool run_tracked() { return campaign_run.active && !stage_start_state.raw; }

// A percentage of the crowd at the start: 150 saved of 200 gives 75. An empty start crowd counts
// as 100, which also keeps the division from meeting zero.
f32 stage_share_saved() {
    i64 start = install_world.start_civilians[0];
    if (start < 1) return 100;
    return 100.0f * (f32)civilians_saved(units) / (f32)start;
}

// Resets the planning state but neither the money nor the battle clock; stage_restart sets both
// before calling this.
void enter_planning() {
    // The battle's live spawn sites are rebuilt from the active spawns by the
    // outbreak, which reads them at READY.
    game_status.game_state = Game_State::Planning;
    stock_state.unlocks_skipped = false;
    replay_list_clear(&replay_battle);
    replay_cursor = -1;
    // Only this player's stock is emptied; other_stock is not touched here.
    stage_globals.stock = {};
    undo_reset_boards();
    drags_cancel();
    zone_state.draft.clear();
    if (player_settings.cursor_hidden) {
        app_show_mouse(true);
        player_settings.cursor_hidden = false;
    }
    unit_colors_refresh();
}

// Reads the map again and queues it for install; the world itself is not changed yet. On a failed
// read the player gets a message and nothing is queued, so callers must check the result before
// setting their pending flags.
bool campaign_reload_map() {
    Campaign_Run& run = campaign_run;
    Osm_Map m;
    Map_Read_Result rr = cache_read(run.map_path, !run.player_made, &m);
    if (!rr.ok) {
        set_osm_message(std::string(lang_fill("hud.campaign_reopen_failed", {{"path", run.map_path}})));
        return false;
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // paths under maps/ skip the removal of duplicate buildings.
    if (run.map_path.rfind("maps/", 0) != 0) osm_dedupe_buildings(&m);
    if (!run.player_made) stock_check_map(run.map_path, rr.hash);
    // The map is moved away here, so every step that needs its contents has to come before this
    // line.
    install_set_pending(std::move(m), run.map_path);
    return true;
}

// Starts the stage from the carried plan, forgetting the READY plan and the replays. stage_retry
// does not come through here in a campaign, since it has to keep both.
bool stage_retry_load() {
    Campaign_Run& run = campaign_run;
    ready_plan_clear();
    replays_clear();
    campaign_apply_stage(run.stage);
    // The carried plan is laid again once the world stands, as at the
    // stage's first start.
    if (worldsnap_matches(run.map_path, run.stage, install_world.ring)) {
        install_state.restore_request = true;
        stage_flow.carry_pending = true;
        game_status.game_state = Game_State::Planning;
        return true;
    }
    if (!campaign_reload_map()) return false;
    stage_flow.carry_pending = true;
    game_status.game_state = Game_State::Planning;
    i64 total = (i64)run.campaign.stages.size();
    if (total == 1) {
        begin_map_loading(std::string(lang_get("loading.retry")));
    } else {
        // Stages count from 0 inside and from 1 on screen: index 1 of 3 stages reads as 2 of 3.
        std::string n = std::to_string(run.stage + 1), t = std::to_string(total);
        begin_map_loading(std::string(lang_fill("loading.stage_retry", {{"n", n}, {"total", t}})));
    }
    return true;
}

void stage_restart() {
    // During a RETRY of a procedural city stage_retry has already logged its own phase, so a
    // second record is left out.
    if (!stage_flow.retry_running) sesslog_phase("fresh_restart", Game_State::Planning);
    stage_marks_clear();
    tip_card_clear();
    if (campaign_run.active) {
        // A campaign stage finishes later, when the world is in and plan_restore_after_install
        // runs; the steps below are for a procedural city, which is rebuilt at once.
        stage_retry_load();
        return;
    }
    // A fresh procedural city.
    ready_plan_clear();
    replays_clear();
    // Asked before the layer is cleared, because the answer decides whether the configuration has
    // to be loaded again and the colours taken from it rebuilt.
    bool had_layer = !config_files.stage_text.empty();
    stage_layer_clear();
    if (had_layer) {
        config_load();
        kind_colors = kind_colors_build(glow_on);
        campaign_run.building_rgba = rgba8_pack(config.col_building);
        if (gpu_valid()) scene_action_set(config.col_background);
    }
    install_world.installed_map = false;
    rebuild_city_rects();
    city_respawn();
    // The battle's leftovers.
    vehicles_clear();
    clear_bomber();
    clear_para_drops();
    evac_zones_clear(&buildings);
    fuel_blasts_clear();
    bullets_clear();
    sel_clear();
    safezone_reset();
    camera_requests.push_back({.ask = Camera_Ask::Fit_Play_Area});
    // Has to follow the configuration reload above, as the grant is computed from the money
    // settings now in force.
    stage_globals.money = stage_globals.start_money = stage_start_money();
    // The next battle's clock starts from 0, as after an install.
    stage_globals.battle_time = 0;
    // Counted after the respawn, since the first entry is what stage_share_saved divides by.
    install_world.start_civilians[0] = install_world.start_civilians[1] = units.n_civilian;
    flash_stage_start();
    placement_errors_clear();
    ammo_labels_clear();
    enter_planning();
}

// Settles everything that depends on the old battle first (partner message, achievements, assist,
// replay, wall marks, tips), then replaces the world. In a campaign the plan returns only after
// the install, through relay_pending; a procedural city gets its plan back before this returns.
void stage_retry() {
    Stage_Flow& f = stage_flow;
    Coop_State& co = coop_state;
    // A retry that came from the partner is not sent back, otherwise the two sides would keep
    // answering each other.
    if (co.phase != Coop_Phase::Off && !f.retry_from_peer && co.link.state == Link_State::Up) {
        msg_begin(Msg_Kind::Retry);
        coop_send();
        link_pump();
    }
    // Kept from before the reset, because the state turns to Planning further down while later
    // steps still ask how the battle stood.
    Game_State gs = game_status.game_state;
    bool battle_begun = gs != Game_State::Planning;
    bool map_installed = install_world.installed_map;
    if (battle_begun) {
        // A battle given up is not a flawless one, neither in this run nor in its save.
        campaign_run.tallies.clean[0] = false;
        Achievement_Tallies& a = progress_current.achievements;
        // Written to the save at once, so that the lost mark does not wait for the next
        // checkpoint. A guest on the host's campaign leaves the save alone.
        if (a.tracking && a.flawless && campaign_run.active && !coop_guest_of_host_campaign()) {
            a.flawless = false;
            progress_save(&progress_current);
        }
    }
    if (campaign_run.active || !map_installed) sesslog_phase("retry", Game_State::Planning);
    if (hardcore_run() && hardcore_start_over()) return;
    // Read now, while the buildings are still those of the battle.
    bool wall_broke = !buildings.broken_cells.empty();
    if (unlock_state.active && !sandbox_state.sandbox_on && battle_begun && wall_broke &&
        (campaign_run.active || !map_installed))
        unlocks_breach_restart();
    if (gs == Game_State::Playing && wall_broke) assist_after_battle(false, stage_share_saved());
    tut_actions |= TUT_RETRY;
    // Set only past the hardcore exit above, so that early return cannot leave it on; it is
    // cleared again at the end.
    f.retry_running = true;
    // Battle positions are relative to the crop and the stage's replay is in map coordinates, so
    // the shift must use this install's offset, before a new one replaces it.
    if (battle_begun) replay_append_shifted(&replay_stage, replay_battle, install_world.crop_offset);
    capture_broken_wall_marks();
    if (battle_begun) {
        // With a bronze share of 30, a battle broken off at 29 percent saved counts as lost and
        // one at 30 does not. A battle already Lost counts as lost whatever its share.
        f32 bronze = std::clamp(config.bronze_percent, 0.0f, 100.0f);
        bool lost = gs == Game_State::Lost || (gs == Game_State::Playing && stage_share_saved() < bronze);
        tips_debrief_mark(lost, gs == Game_State::Won);
    }
    if (campaign_run.active) {
        camera_view_save();
        campaign_apply_stage(campaign_run.stage);
        bool restore = worldsnap_matches(campaign_run.map_path, campaign_run.stage, install_world.ring);
        if (restore || campaign_reload_map()) {
            // Tells plan_restore_after_install to lay the READY plan rather than the carried one.
            // It is set only when a world is really on its way.
            f.relay_pending = true;
            game_status.game_state = Game_State::Planning;
            if (restore) install_state.restore_request = true;
            else begin_map_loading(std::string(lang_get("loading.your_plan")));
        } else {
            // No install follows, so the view is dropped; otherwise a later restore would jump the
            // camera to this old place.
            f.view_saved = false;
        }
    } else if (map_installed) {
        flash_raise(lang_get("loadout.flash.retry_needs_map"), false);
    } else {
        // Copied out because stage_restart empties ready_plan and sets the money to the start
        // money.
        Plan_Snapshot kept = f.ready_plan;
        f32 money = f.ready_money;
        camera_view_save();
        stage_restart();
        f.ready_plan = kept;
        plan_lay_again();
        unit_colors_refresh();
        undo_reset_boards();
        plant_broken_wall_flags();
        // Assigned after the plan is laid, so the READY amount wins over the start money: 500 at
        // READY with a refund of 40 gives 540. The refund is then zeroed so that it is not paid
        // twice.
        stage_globals.money = money + plan_refund;
        plan_refund = 0;
        camera_view_restore();
    }
    f.retry_running = false;
}

// Sets the crowd back to the one in the world snapshot and thins it by the present assist setting,
// while the player's placements and money stay. It does nothing outside planning on an installed
// map with a snapshot taken.
void stage_rebuild() {
    if (game_status.app_mode != App_Mode::Play || !game_planning() || !install_world.installed_map ||
        !world_snapshot.taken)
        return;
    Plan_Snapshot board;
    // No offset is needed, as the board is taken from and laid back onto the same installed world.
    snapshot_placements(&board, V2{0, 0});
    const f32 money = stage_globals.money;
    undo_clear_board();
    // Thinning starts from the full saved crowd each time, so repeated rebuilds do not thin an
    // already thinned one.
    crowd_snapshot_restore(world_snapshot.crowd);
    pursuit_reset(&units.pursuit);
    pursuit_reset(&units.guard_field);
    install_world.start_civilians[0] = install_world.start_civilians[1] = world_snapshot.start_civilians;
    planning_thin_crowd(assist_crowd_keep_permille());
    plan_lay(board, V2{0, 0});
    plan_refund = 0;
    // The board was already paid for, so the exact sum from before is put back and the refund from
    // laying is dropped. This comes before undo takes its new baseline.
    stage_globals.money = money;
    roster_slots_sync();
    tool_disarm();
    unit_colors_refresh();
    unit_colors_dirty = true;
    undo_rebaseline();
    unit_buffers_reserve(units.count);
}

void retry_confirm_open() {
    // Retrying a running hardcore battle ends it, so that case gets its own warning and passes no
    // key binding, where the ordinary prompt passes the Retry one.
    if (hardcore_run() && game_status.game_state == Game_State::Playing)
        confirm_open(lang_get("confirm.hardcore_retry.title"), lang_get("confirm.hardcore_retry.body"), retry_confirm_yes,
                     Bind::None);
    else
        confirm_open(lang_get("confirm.retry.title"), lang_get("confirm.retry.body"), retry_confirm_yes, Bind::Retry);
}

void retry_confirm_yes() {
    ingame_menu_open = false;
    stage_retry();
}

// Returns true only when a RETRY's READY plan was laid; a carried plan or a saved resume gives
// false.
bool plan_restore_after_install() {
    Stage_Flow& f = stage_flow;
    if (f.relay_pending) {
        f.relay_pending = false;
        // A RETRY takes precedence: leftover carry and resume requests are dropped, so that a
        // second plan is not laid over this one.
        f.carry_pending = false;
        campaign_run.resume_pending = false;
        plan_lay_again();
        plant_broken_wall_flags();
        stage_globals.money = f.ready_money + plan_refund;
        plan_refund = 0;
        camera_view_restore();
        return true;
    }
    if (f.carry_pending) {
        // A continued stage: the won stage's plan stands again for free, the
        // money it left is carried in (already in the stage's money).
        f.carry_pending = false;
        campaign_run.resume_pending = false;
        // stage_money_apply lays the carried plan itself before it works out the money, so only
        // one of the two branches may run.
        if (stage_economy.reprice) {
            stage_money_apply(nullptr);
        } else {
            plan_lay_carried();
        }
        // The skill points depend on the installed crowd, so the loadout can be trimmed only now
        // that the world is in.
        loadout_clamp();
        return false;
    }
    if (campaign_run.resume_pending) set_map_key();
    return false;
}

// ---- checkpoints ----

void stage_resume_record() {
    // Records how the stage began, not how it stands: the money is what was carried in, whatever
    // has been spent since. Only memory changes here; the callers write the save.
    Progress& p = progress_current;
    p.resume_stage = campaign_run.stage;
    p.resume_money = stage_economy.carried;
    p.resume_reprice = stage_economy.reprice;
    p.resume_loadout = campaign_run.loadout;
    plan_snapshot_copy(&p.carry, campaign_run.carried);
    // The stage's replay is already in map coordinates, hence the zero shift.
    replay_append_shifted(&p.replay_carry, replay_stage, V2{0, 0});
    progress_history_record(&p, p.resume_stage);
    achievements_block_take(false);
}

// In planning, the READY plan and money are first refreshed from the board. Once a battle has
// begun they must stay as they were at READY, and only the replay grows.
void stage_checkpoint() {
    Stage_Flow& f = stage_flow;
    Game_State gs = game_status.game_state;
    V2 offset = install_world.crop_offset;
    if (gs != Game_State::Planning) {
        replay_append_shifted(&replay_stage, replay_battle, offset);
    } else {
        snapshot_placements(&f.ready_plan, offset);
        f.ready_money = stage_globals.money;
    }
    persist_prep();
    const Campaign_Run& run = campaign_run;
    if (!run.active) return;
    // A lost hardcore battle was settled by the battle's end.
    if (hardcore_run() && gs == Game_State::Lost) return;
    Progress& p = progress_current;
    if (gs == Game_State::Won) {
        // The index counts from 0: in a campaign of 5 stages, index 4 is the last, since 4 + 1
        // reaches 5.
        if (run.stage + 1 >= (i64)run.campaign.stages.size()) {
            // The campaign is done: nothing is left to continue.
            if (!progress_blocked()) progress_clear_resume(&p);
        } else {
            if (progress_blocked()) return;
            p.resume_stage = run.stage + 1;
            // What was left at READY becomes the next stage's carried money, and the READY plan
            // becomes its carried plan.
            p.resume_money = f.ready_money;
            p.resume_reprice = false;
            p.resume_loadout = run.loadout;
            plan_snapshot_copy(&p.carry, f.ready_plan);
            replay_append_shifted(&p.replay_carry, replay_stage, V2{0, 0});
            progress_history_record(&p, p.resume_stage);
            achievements_block_take(true);
            progress_clear_board(&p);
            if (coop_host_connected()) coop_progress_note_impl(Coop_Note::Stage_Won);
        }
    } else {
        // The first stage needs no board: its start is the resume point and
        // the plan file holds its plan.
        if (progress_blocked() || run.stage <= 0) return;
        stage_resume_record();
        p.resume_board = true;
        plan_snapshot_copy(&p.board, f.ready_plan);
        replay_append_shifted(&p.replay_board, replay_stage, V2{0, 0});
        p.board_money = gs == Game_State::Planning ? stage_globals.money : f.ready_money;
        // With a grant of 1000 and nothing carried, a co-op player was given 500. If 300 is left,
        // the save holds 300 - 500 + 1000 = 800, the same spending seen from a solo start.
        if (coop_state.phase == Coop_Phase::Connected) p.board_money = coop_money_to_solo(p.board_money);
        p.board_reprice = false;
        coop_guest_block_clear(&p.coop_guest);
        if (coop_host_connected()) coop_progress_note_impl(Coop_Note::Board);
    }
    progress_save(&p);
}

void stage_enter_save() {
    if (progress_blocked() || !campaign_run.active) return;
    stage_resume_record();
    // A stage just entered has a start but no board of its own, so a board saved earlier must not
    // be resumed with it.
    progress_clear_board(&progress_current);
    if (coop_host_connected()) coop_progress_note_impl(Coop_Note::Stage_Start);
    progress_save(&progress_current);
}

bool planning_gesture_open() {
    const Tool_State& m = tool_state;
    return drags_any_active() || !zone_state.draft.empty() || m.wall_line || m.dozer_route || m.strike_drag ||
           m.evac_drag || m.call_arms_drag;
}

// Saves once the board has been left alone for the configured time: with a wait of 10 seconds,
// changes at 0 and 8 lead to one save at about 18.
void autosave_tick(f32 dt) {
    Stage_Flow& f = stage_flow;
    // Every change to the board starts the wait again.
    if (board_touched) {
        board_touched = false;
        f.autosave_pending = true;
        f.autosave_timer = 0;
    }
    if (!f.autosave_pending) return;
    if (game_status.app_mode != App_Mode::Play || game_status.game_state != Game_State::Planning) {
        f.autosave_pending = false;
        f.autosave_timer = 0;
        return;
    }
    f32 wait = config.autosave_planning_seconds;
    // Written this way round so that a NaN setting turns autosave off just as zero or a negative
    // one does.
    if (!(wait > 0)) return;
    // A negative or non-finite frame time is ignored, as adding it could spoil the timer.
    if (std::isfinite(dt) && dt > 0) f.autosave_timer += dt;
    if (f.autosave_timer < wait) return;
    // The timer is not reset, so the save comes on the first tick after the drag or drawing ends,
    // unless the board was touched again.
    if (planning_gesture_open()) return;
    f.autosave_pending = false;
    f.autosave_timer = 0;
    // The install job owns the world while it runs: that save is dropped.
    if (install_state.job) return;
    stage_checkpoint();
}
