// Applying a campaign stage: its settings layer, play area and fixed outbreak
// points; moving on to the next stage, jumping to a stage.
#include <cstdio>
#include <string>
#include "abilities/tick_extras.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "campaign/stage_flow.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "campaign/replay.h"
#include "coop/coop_play.h"
#include "state/coop_state.h"
#include "campaign/sesslog_records.h"
#include "lang/lang.h"
#include "state/camera_view.h"
#include "state/camera_motion.h"
#include "state/flash.h"
#include "sim/units.h"
#include "campaign/campaign.h"
#include "install/stage_outline.h"
#include "config/config.h"
#include "config/ini_walk.h"
#include "core/game_status.h"
#include "state/unit_colors.h"
#include "install/install.h"

std::string campaign_filter_overrides(std::string_view text) {
    std::string out;
    ini_walk(text, [&](const Ini_Line& l) {
        if (override_allowed(l.key, l.value)) {
            out.append(l.key).append(" = ").append(l.value).append("\n");
            return;
        }
        std::fprintf(stderr,
                     "map: ignoring the stage setting \"%.*s\" = \"%.*s\" (a player-made map may only set the stage "
                     "settings modkeys.KEYS marks, within their ranges)\n",
                     (int)l.key.size(), l.key.data(), (int)l.value.size(), l.value.data());
    });
    return out;
}

std::string campaign_stage_settings(const Campaign& c, std::string_view challenge, std::string_view stage_text) {
    std::string s;
    if (c.people_per_building_area > 0)
        s += "civilian.people_per_building_area = " + campaign_number_text(c.people_per_building_area) + "\n";
    s.append(challenge);
    s += "\n";
    s.append(stage_text);
    return s;
}

void campaign_apply_stage(i64 stage) {
    Campaign_Run& run = campaign_run;
    const Campaign& c = run.campaign;
    if (stage < 0 || stage >= (i64)c.stages.size()) {
        config_files.stage_text.clear();
        config_files.ground_style = config_files.building_style = 0;
        config_load();
        return;
    }
    run.stage = stage;
    game_status.stage_index = stage;
    const Campaign_Stage& st = c.stages[(size_t)stage];
    std::string own = run.player_made ? campaign_filter_overrides(st.override) : st.override;
    config_files.stage_text = campaign_stage_settings(c, run.challenge_text, own);
    config_files.ground_style = (u8)c.ground;
    config_files.building_style = (u8)c.buildings;
    config_load();

    kind_colors = kind_colors_build(glow_on);
    run.building_rgba = rgba8_pack(config.col_building);

    std::vector<V2> ring;
    spline_sample_closed(st.outline, &ring);
    if (st.fit_clamp) outline_clamp(&ring, st.fit_lo, st.fit_hi);
    set_playarea(ring);

    install_world.spawns.clear();
    if (!run.player_made)
        for (const Stage_Spawn& s : st.spawns) install_world.spawns.push_back({s.pos, s.count, s.radius, 0});
}

void run_tallies_stage_pending() {
    Run_Tallies& t = campaign_run.tallies;
    t.stage_pending = true;
    t.stage_friendly_fire = units.player_civ_kills;
    t.stage_abilities_used = t.abilities_now || battle_extras.battle_ability_used;
}

namespace {

// The next stage's map is read before anything of the stage left is given
// up: a map that cannot be read puts the stage and its settings layer back
// and saves no resume point, so Continue never skips a stage.
bool advance_to(i64 next) {
    const i64 left = campaign_run.stage;
    campaign_apply_stage(next);
    if (campaign_reload_map()) return true;
    campaign_apply_stage(left);
    return false;
}

// The run's tallies take the finished stage in.
void tallies_fold() {
    Run_Tallies& t = campaign_run.tallies;
    if (t.stage_pending) {
        t.friendly_fire += t.stage_friendly_fire;
        if (t.stage_abilities_used) t.abilities_earlier = true;
    }
    t.stage_pending = t.stage_abilities_used = t.abilities_now = false;
    t.stage_friendly_fire = 0;
}

// The stage entered: its resume point saved, the carried plan laid once the
// world stands, planning with the stage-clear line.
void stage_entered() {
    Stage_Flow& f = stage_flow;
    stage_economy.cumulative_grant = false;
    campaign_run.resume_pending = false;
    stage_enter_save();
    sesslog_phase("continue", Game_State::Planning);
    f.carry_pending = true;
    f.relay_pending = false;
    game_status.game_state = Game_State::Planning;
    flash_raise(lang_get("campaign.stage_clear"), false);
}

}  // namespace

void campaign_continue() {
    Campaign_Run& run = campaign_run;
    if (coop_state.phase != Coop_Phase::Off && coop_guest_blocked()) return;
    if (run.stage + 1 >= (i64)run.campaign.stages.size()) return;
    if (!advance_to(run.stage + 1)) {
        game_status.game_state = Game_State::Won;  // the end screen stays
        return;
    }
    tallies_fold();
    // The next stage opens on the view the player left.
    camera_carry.on = true;
    camera_carry.centre_in_file = camera.centre + install_world.crop_offset;
    camera_carry.zoom = camera.zoom;
    // The READY plan and money of the won stage are carried in.
    Stage_Flow& f = stage_flow;
    run.carried = std::move(f.ready_plan);
    f.ready_plan = Plan_Snapshot{};
    stage_economy.carried = f.ready_money;
    stage_economy.carried_in_coop = coop_state.phase == Coop_Phase::Connected;
    // Each player carries its own money on: the guest what it started the
    // won battle with.
    stage_economy.guest_carry_set = stage_economy.carried_in_coop && coop_state.side == Side::Host &&
                                    coop_state.guest_start_money_set;
    stage_economy.guest_carry = stage_economy.guest_carry_set ? coop_state.guest_start_money : 0;
    stage_economy.reprice = false;
    stage_entered();
}

void campaign_continue_history() {
    Campaign_Run& run = campaign_run;
    const i64 next = run.stage + 1;
    const std::vector<History_Entry>& h = progress_current.history;
    if (next >= (i64)run.campaign.stages.size() || next >= (i64)h.size() || !h[(size_t)next].present) return;
    if (!advance_to(next)) return;
    tallies_fold();
    // The stage begins as it began when it was first reached.
    const History_Entry& e = h[(size_t)next];
    plan_snapshot_copy(&run.carried, e.plan);
    stage_economy.carried = e.money;
    stage_economy.reprice = e.reprice;
    run.loadout = e.loadout;
    replay_append_shifted(&replay_stage, e.replays, V2{0, 0});
    stage_economy.carried_in_coop = false;
    stage_economy.guest_carry_set = false;
    stage_economy.guest_carry = 0;
    run.entry_fresh = e.money == 0 && plan_snapshot_empty(e.plan);
    run.entry_plan_laid = false;
    stage_entered();
}

bool campaign_stage_load(i64 stage, const char* reason) {
    Campaign_Run& run = campaign_run;
    Stage_Flow& f = stage_flow;
    plan_snapshot_clear(&f.ready_plan);
    plan_snapshot_clear(&run.carried);
    replay_list_clear(&replay_battle);
    replay_list_clear(&replay_stage);
    replay_cursor = -1;
    stage_economy.carried = 0;
    stage_economy.cumulative_grant = true;
    stage_economy.reprice = false;
    f.carry_pending = f.relay_pending = false;
    run.resume_pending = false;
    campaign_apply_stage(stage);
    sesslog_phase(reason, Game_State::Planning);
    if (!campaign_reload_map()) return false;
    // Once the world stands the (empty) carried plan is laid and the loadout
    // held to the new stage's skill points.
    f.carry_pending = true;
    game_status.game_state = Game_State::Planning;
    std::string n = std::to_string(run.stage + 1), total = std::to_string(run.campaign.stages.size());
    begin_map_loading(std::string(lang_fill("loading.stage", {{"n", n}, {"total", total}})));
    return true;
}
