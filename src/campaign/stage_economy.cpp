#include "campaign/stage_economy.h"
#include "campaign/plan.h"

#include <algorithm>
#include <cmath>

#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "core/loadout.h"
#include "state/unit_colors.h"
#include "state/sandbox.h"
#include "campaign/undo.h"
#include "install/install.h"
#include "campaign/stage_flow.h"
#include "campaign/stage_install.h"
#include "core/game_status.h"
#include "planning/loadout_levels.h"
#include "planning/roster.h"
#include "zones/zone_prices.h"

Stage_Economy stage_economy;

namespace {

f64 pos(f64 x) { return x > 0 ? x : 0; }

// Halves away from zero.
f64 round_money(f64 x) { return std::round(x); }

bool coop_stage() { return coop_state.phase == Coop_Phase::Connected; }

f64 carried() { return campaign_run.active ? (f64)stage_economy.carried : 0; }

// The savings bonus on carried money.
f64 savings_bonus(f64 x) { return round_money(pos(x) * pos(config.unspent_bonus_percent) / 100); }

// The carried money this side starts with: the host of a co-op stage keeps
// its share of money carried from solo play.
f64 carried_share() {
    f64 c = carried();
    if (campaign_run.active && coop_stage() && coop_state.side == Side::Host && !stage_economy.carried_in_coop)
        return c - std::floor(c * 0.5);
    return c;
}

}  // namespace

i64 stage_crowd_cap() {
    Install_Stage in;
    stage_crowd_cap_input(&in);
    return install_crowd_cap(in);
}

i64 stage_capped_crowd(i64 n) {
    i64 k = stage_crowd_cap();
    if (k > 0) n = std::min(n, k);
    return std::max<i64>(n, 0);
}

f64 crowd_grant(i64 crowd) {
    f64 c = (f64)crowd, h = pos((f64)config.money_half_civilians);
    f64 g = pos(config.money_base);
    if (h + c > 0) g += pos(config.money_grant_max) * c / (h + c);
    return g * pos(1 + (f64)config.money_bonus_percent / 100);
}

f32 stage_crowd_grant() {
    f64 g = crowd_grant(stage_capped_crowd(install_world.civilians_potential));
    if (stage_economy.cumulative_grant)
        for (i64 n : install_world.earlier_crowds) g += crowd_grant(stage_capped_crowd(n));
    return (f32)round_money(g);
}

f32 carry_money_bonus() { return (f32)savings_bonus(carried_share()); }

f32 stage_start_money() {
    f64 share = carried_share();
    return (f32)((f64)stage_crowd_grant() * (coop_stage() ? 0.5 : 1.0) + share + savings_bonus(share));
}

f32 stage_money_grant(f32 factor, f32 keep) {
    f64 c = carried();
    f64 kept = keep >= 1 ? c : c - std::floor((1 - (f64)keep) * c);
    return (f32)(savings_bonus(kept) + (f64)factor * stage_crowd_grant() + (kept - c));
}

f32 player_money_grant() {
    f32 share, scale;
    coop_money_factors(&share, &scale);
    return stage_money_grant(share, scale);
}

f32 stage_shift_share(i64 paid) {
    f64 s = pos((f64)config.shift_start_civilians), e = pos((f64)config.shift_end_civilians);
    if (s < e) return (f32)std::clamp(((f64)paid - s) / (e - s), 0.0, 1.0);
    return (f64)paid >= s ? 1 : 0;
}

i64 stage_skill_points_shown(i64 paid) {
    f64 p = (f64)paid, s = pos((f64)config.shift_start_civilians);
    f64 x = std::sqrt(std::min(p, s) / 10000) * pos(config.sp_per_root_10k) + pos(config.sp_base);
    if (p > s) x += (std::sqrt(p / 10000) - std::sqrt(s / 10000)) * pos(config.sp_per_root_10k_commander);
    x *= pos(1 + (f64)config.sp_bonus_percent / 100);
    return std::max<i64>((i64)std::round(x), 1);
}

i64 stage_skill_points() {
    if (sandbox_state.sandbox_on) return 99999;
    i64 sp = stage_skill_points_shown(stage_capped_crowd(install_world.civilians_potential)) + stage_economy.extra_sp;
    if (!coop_stage()) return sp;
    return coop_state.side == Side::Host ? (sp + 1) / 2 : sp / 2;
}

void loadout_clamp() {
    Loadout_Counts& picks = campaign_run.loadout;
    for (u8 i = 0; i < LOADOUT_ITEM_COUNT; i++) {
        if (tool_unlocked(loadout_item_tool((Loadout_Item)i)))
            picks[i] = std::min(std::max<i64>(picks[i], 0), loadout_item_cap(i));
        else
            picks[i] = 0;
    }
    const i64 sp = stage_skill_points();
    while (loadout_sp_spent() > sp) {
        i64 last = LOADOUT_ITEM_COUNT - 1;
        while (last >= 0 && picks[(size_t)last] <= 0) last--;
        if (last < 0) break;
        picks[(size_t)last]--;
    }
    battle_bar_sync();
}

namespace {

}  // namespace

f32 stage_money_apply(const Plan_Snapshot* board) {
    f64 earlier = 0;
    for (i64 n : install_world.earlier_crowds) earlier += crowd_grant(stage_capped_crowd(n));
    earlier = round_money(earlier);
    stage_economy.cumulative_grant = false;
    stage_economy.reprice = false;
    plan_lay_with_refresh(campaign_run.carried);
    f64 v = board_value_total();
    stage_economy.carried = (f32)std::max(earlier - v, 0.0);
    stage_globals.money = stage_start_money();
    if (board) {
        undo_clear_board();
        plan_lay_with_refresh(*board);
        stage_globals.money -= (f32)(board_value_total() - v);
    }
    stage_globals.start_money = stage_start_money();
    return stage_globals.start_money;
}

namespace {

// The co-op share kept: half for a host whose carried money was not earned in co-op.
f32 coop_keep() { return coop_state.side == Side::Host && !stage_economy.carried_in_coop ? 0.5f : 1.0f; }

}  // namespace

f32 coop_money_to_solo(f32 money) {
    return (f32)((f64)money - stage_money_grant(0.5f, coop_keep()) + stage_crowd_grant() + savings_bonus(carried()));
}

f32 coop_money_from_solo(f32 money) {
    return (f32)((f64)money - savings_bonus(carried()) - stage_crowd_grant() + stage_money_grant(0.5f, coop_keep()));
}

void coop_money_factors(f32* share, f32* scale) {
    const Coop_State& c = coop_state;
    bool connected = c.phase == Coop_Phase::Connected;
    *share = connected ? 0.5f : 1.0f;
    *scale = connected && c.side == Side::Host && !stage_economy.carried_in_coop ? 0.5f : 1.0f;
}

void stage_money_resync(f32 old_grant) {
    App_Mode m = game_status.app_mode;
    if (m != App_Mode::Loadout && m != App_Mode::Play) return;
    // A map on its way has no money yet: it is granted with the factors in
    // force once the map is in. Moving the money now (a co-op partner
    // greeting while the host's stage loads) left the host in debt on its
    // first planning frames, and the debt notice took its first clicks.
    const Install_State& is = install_state;
    if (is.job || is.pending_present || is.loading_request) return;
    f32 share, scale;
    coop_money_factors(&share, &scale);
    stage_money_shift(stage_money_grant(share, scale) - old_grant);
}

void stage_money_shift(f32 d) {
    if (d == 0) return;
    stage_globals.money += d;
    stage_globals.start_money = std::max(stage_globals.start_money + d, 0.0f);
    // Every board undo could lay again, and the board the tracker compares
    // with, hold the money of their moment: they move with the grant, so an
    // undo after a grant change neither takes nor gives the difference.
    for (Undo_Board& b : undo_stack.boards) b.money += d;
    if (undo_stack.has_previous) undo_stack.previous.money += d;
    if (!game_planning()) stage_flow.ready_money += d;
}
