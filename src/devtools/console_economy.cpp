// Sections: money; hints; readouts; stock, charges and skill points; the
// battle's walls, civilians and camera.
#include "devtools/console_economy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "abilities/nuke.h"
#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "coop/coop_log.h"
#include "coop/coop_share.h"
#include "coop/link.h"
#include "core/game_status.h"
#include "devtools/console_reply.h"
#include "core/stock.h"
#include "install/install.h"
#include "menus/settings.h"
#include "planning/loadout_levels.h"
#include "planning/stock.h"
#include "sim/units.h"
#include "state/coop_state.h"
#include "state/flash.h"
#include "state/player_settings.h"
#include "world/buildings.h"

namespace {

f32 amount_or(const Admin_Args& a, f32 fallback) { return a.has_number ? (f32)a.number : fallback; }

// Held to at least 1, so a configured 0 cannot turn a police grant or recharge into nothing.
i64 squad_size() { return std::max<i64>(config.police_squad_size, 1); }

}  // namespace

// ---- money ----

void admin_row_give_budget(const Admin_Args& a) {
    // Marks the balance as set from the console. All four rows that change the money raise this
    // flag, and a new one should do the same.
    stage_economy.money_console_set = true;
    stage_globals.money += amount_or(a, 1000000);
    admin_flashf("budget now $%.0f", (double)stage_globals.money);
}

void admin_row_set_budget(const Admin_Args& a) {
    stage_economy.money_console_set = true;
    stage_globals.money = amount_or(a, 1000000);
    admin_flashf("budget set to $%.0f", (double)stage_globals.money);
}

void admin_row_go_into_debt(const Admin_Args& a) {
    stage_economy.money_console_set = true;
    // The sign is dropped, so 50 and -50 both leave a debt of 50, and the reply can print its own
    // minus sign.
    const f32 debt = std::fabs(amount_or(a, 100));
    stage_globals.money = -debt;
    admin_flashf("budget set to -$%.0f -- READY is refused until it is paid back", (double)debt);
}

void admin_row_max_budget(const Admin_Args&) {
    stage_economy.money_console_set = true;
    stage_globals.money = 1e9f;
    flash_raise("budget maxed out", false);
}

// ---- hints ----

void admin_row_reset_debt_hint(const Admin_Args&) {
    player_settings.debt_hint_seen = false;
    settings_save();
    flash_raise("debt hint reset -- it shows the next time the money goes under $0", false);
}

void admin_row_reset_paint_tips(const Admin_Args&) {
    player_settings.mine_tip_seen = false;
    player_settings.para_tip_seen = false;
    settings_save();
    flash_raise("paint tips reset -- each shows the next time its tool is armed", false);
}

// ---- readouts ----

void admin_row_savings_bonus(const Admin_Args&) {
    // Outside planning the live money may have moved on, so the figure kept in ready_money is used
    // instead.
    const f64 now = game_planning() ? stage_globals.money : stage_flow.ready_money;
    const f64 percent = config.unspent_bonus_percent;
    const f64 carried = campaign_run.active ? stage_economy.carried : 0;
    // A debt earns no bonus and a negative percentage counts as 0: $2000 at 10% gives $200, while
    // -$500 gives $0. A NaN passes through std::max unchanged, which is why the next line tests
    // for it.
    f64 next = std::round(std::max(now, 0.0) * std::max(percent, 0.0) / 100);
    if (std::isnan(next)) next = 0;
    admin_flashf("+%.0f%%: carried in $%.0f + bonus $%.0f; now $%.0f -> next +$%.0f", percent, carried,
           (double)carry_money_bonus(), now, next);
}

void admin_row_balance(const Admin_Args&) {
    const f32 money = stage_globals.money, cost = config.barricade_cost;
    // The cost is per cell, so money over cost counts cells and CELL_SIZE turns them into metres:
    // with 2 m cells, $1000 at $5 buys 200 cells, or 400 m. A cost of 0 or less reports 0 m
    // instead of dividing.
    const i64 metres = cost > 0 ? (i64)(money / cost * CELL_SIZE) : 0;
    const f32 bronze = std::clamp(config.bronze_percent, 0.0f, 100.0f);
    const i64 base = install_world.start_civilians[0];
    // Rounded up, because part of a civilian cannot meet the line: 25% of 250 is 62.5, so 63 are
    // needed.
    const i64 needed = (i64)std::ceil((f64)base * bronze / 100);
    admin_flashf("$%.0f = %lld m of zone outline at $%.2f/2m; bronze %.0f%% = %lld of %lld civs", (double)money,
           (long long)metres, (double)cost, (double)bronze, (long long)needed, (long long)base);
}

// ---- stock, charges and skill points ----

void admin_row_give_stock(const Admin_Args& a) {
    // A count held to what a count can be: a typed 1e300 is no integer at all.
    const i64 n = std::max<i64>((i64)std::trunc(admin_number(a, 5, -1e9, 1e9)), 1);
    // Police are stocked by the head and not by the squad: with n = 5 and squads of 4, the police
    // entry gains 20 and the others gain 5.
    for (int s = 0; s < STOCK_ITEM_COUNT; s++)
        stage_globals.stock[(size_t)s] += (f32)(s == (int)Stock_Item::Police ? n * squad_size() : n);
    admin_flashf("+%.0f of everything in the battle stock", (double)n);
}

void admin_row_recharge_abilities(const Admin_Args&) {
    // Sets each owned item to its full stock instead of adding to it, so a larger stock from an
    // earlier grant comes down to this figure. Items at level 0 keep what they have.
    for (int i = 0; i < LOADOUT_ITEM_COUNT; i++) {
        const Loadout_Item l = (Loadout_Item)i;
        const i64 level = loadout_level(l);
        if (level <= 0) continue;
        const bool police = l == Loadout_Item::Police;
        f64 v;
        // With a cooldown, the stock is the configured charges, and level matters just for police:
        // 3 charges, squads of 6 and level 2 give 36. Without one, it grows with level: level 2 at
        // 4 charges per level gives 8, and police at level 2 get 12.
        if (config.ability_cooldown[i] > 0)
            v = (f64)std::max<i64>(config.ability_charges[i], 1) * (police ? squad_size() * level : 1);
        else
            v = police ? (f64)(squad_size() * level) : (f64)(level * std::max<i64>(config.ability_charges_per_level[i], 1));
        stage_globals.stock[(size_t)loadout_stock_item(l)] = (f32)v;
    }
    // Clears the running recharge timers too, so none is left counting for a stock that is already
    // full.
    stock_state.recharge_ticks = {};
    flash_raise("abilities recharged", false);
}

void admin_row_give_sp(const Admin_Args& a) {
    const i64 n = (i64)std::trunc(admin_number(a, 10, -1e9, 1e9));
    // Zero or a negative number grants nothing and leaves the row as a plain readout; points
    // already granted are not taken back here.
    if (n > 0) stage_economy.extra_sp += n;
    const i64 total = stage_skill_points(), spent = loadout_sp_spent();
    admin_flashf("skill points: %lld unspent of %lld", (long long)std::max<i64>(total - spent, 0), (long long)total);
}

void admin_row_unlock_strikes(const Admin_Args&) {
    stock_state.unlocks_skipped = true;
    flash_raise("aircraft unlocked", false);
}

// ---- the battle's walls, civilians and camera ----

namespace {

// The built wall cell nearest p, strictly within 30 m; the first of equally near cells.
bool nearest_wall_cell(V2 p, i64* wall, i64* slot) {
    const Buildings& b = buildings;
    // Distances are compared squared, so 900 stands for 30 m. Starting from the limit lets the
    // strict comparison below enforce both the range and the choice of the first among equals.
    f32 best = 900;
    bool found = false;
    // cols divides the cell indices below, so a world without a grid has to stop here.
    if (b.cols <= 0) return false;
    for (size_t w = 0; w < b.barricades.size(); w++) {
        const Barricade& bar = b.barricades[w];
        // Walls still under construction are passed over.
        if (bar.build_left > 0) continue;
        // Bounded by both lists, since the slot found here is used by the callers to index
        // cell_hp.
        for (size_t k = 0; k < bar.cells.size() && k < bar.cell_hp.size(); k++) {
            const i64 c = bar.cells[k];
            // Cells are numbered row by row: with 100 columns, cell 205 is column 5, row 2. The
            // added half moves from the cell's corner to its centre, which at 2 m a cell is (11,
            // 5).
            const V2 centre{((f32)(c % b.cols) + 0.5f) * b.cell_size, ((f32)(c / b.cols) + 0.5f) * b.cell_size};
            const f32 d = (centre.x - p.x) * (centre.x - p.x) + (centre.y - p.y) * (centre.y - p.y);
            if (d < best) {
                best = d;
                *wall = (i64)w;
                *slot = (i64)k;
                found = true;
            }
        }
    }
    // The miss is reported here, so callers just return.
    if (!found) flash_raise("no wall within 30 m of the cursor", false);
    return found;
}

}  // namespace

void admin_row_shake_screen(const Admin_Args&) { nuke_shake_start(); }

void admin_row_damage_wall(const Admin_Args& a) {
    i64 w, k;
    // w and k are written only when a cell is found, so they must not be read before this test
    // passes.
    if (!nearest_wall_cell(a.world, &w, &k)) return;
    Barricade& bar = buildings.barricades[(size_t)w];
    f32& hp = bar.cell_hp[(size_t)k];
    // Negative damage counts as 0, so this row cannot be used to heal, and the result stops at 1
    // HP: 250 less 100 leaves 150, and 60 less 100 leaves 1. Wearing a part right through is left
    // to admin_row_breach_wall.
    hp = std::max(hp - std::max(amount_or(a, 100), 0.0f), 1.0f);
    admin_flashf("wall part at %.0f / %.0f HP", (double)hp, (double)bar.full_hp);
}

void admin_row_breach_wall(const Admin_Args& a) {
    if (game_status.game_state != Game_State::Playing) {
        flash_raise("walls can only be breached during the battle", false);
        return;
    }
    i64 w, k;
    if (!nearest_wall_cell(a.world, &w, &k)) return;
    Barricade& bar = buildings.barricades[(size_t)w];
    // Puts the cell a full wall's worth below zero, but does not remove it. The running battle
    // does the breaking, which is why the row needs Playing and words its reply differently while
    // paused.
    bar.cell_hp[(size_t)k] = -bar.full_hp;
    flash_raise(game_status.paused ? "wall worn through: it breaks when the battle runs again" : "wall worn through",
                false);
}

void admin_row_panic_civilians_here(const Admin_Args& a) {
    const f32 r = amount_or(a, 100);
    i64 n = 0;
    for (i64 i = 0; i < units.count; i++) {
        if (units.kinds[(size_t)i] != Kind::Civilian) continue;
        const V2 d = units.positions[(size_t)i] - a.world;
        // Squared on both sides, so no root is needed and a negative radius acts like its
        // positive. A civilian exactly at the radius is included.
        if (d.x * d.x + d.y * d.y > r * r) continue;
        // The count covers civilians in range, including those whose contact was already set.
        units.contact[(size_t)i] = 1;
        n++;
    }
    admin_flashf("%lld civilian(s) panicked", (long long)n);
}

void admin_row_count_sheltered(const Admin_Args&) {
    const Safe_Cells& s = buildings.safe;
    i64 total = 0, inside = 0, sheltered = 0;
    for (i64 i = 0; i < units.count; i++) {
        if (units.kinds[(size_t)i] != Kind::Civilian) continue;
        total++;
        const V2 p = units.positions[(size_t)i];
        // Multiplying by inv_cell turns metres into grid cells, the form safe_cells_bit looks up.
        const i64 cx = (i64)(p.x * buildings.inv_cell), cy = (i64)(p.y * buildings.inv_cell);
        if (!safe_cells_bit(s, s.inside, cx, cy)) continue;
        inside++;
        // The calm bit is read just for civilians already found inside, so the three counts nest:
        // sheltered is at most inside, and inside at most total.
        sheltered += safe_cells_bit(s, s.calm, cx, cy);
    }
    admin_flashf("%lld of %lld civilians inside safe zones, %lld sheltered from panic", (long long)inside, (long long)total,
           (long long)sheltered);
}

void admin_row_coop_status(const Admin_Args&) {
    const Coop_State& c = coop_state;
    static constexpr const char* PHASES[3] = {"Off", "Waiting", "Connected"};
    auto yes = [](bool b) { return b ? "true" : "false"; };
    char line[FLASH_BYTES];
    // The arguments must stay in the order of the format string, with each cast matching its
    // specifier. The round trip is scaled by 1000 for the ms figure, so 0.08 shows as 80. Text
    // beyond FLASH_BYTES is cut off, so the log path at the end is the first to go.
    std::snprintf(line, sizeof line,
                  "coop %s %s steam %s link %s peer %s battle %s tick %lld sealed %lld/%lld them at %lld rtt %.0f ms "
                  "delay %lld plan v%u edit %u ack %u synced %s elsewhere %s where v%u host \"%s\" stage %d log %s",
                  PHASES[(int)c.phase % 3], c.side == Side::Host ? "host" : "guest", yes(c.steam_session),
                  link_state_name(c.link.state), yes(c.greeted), yes(c.battle_live), (long long)c.tick,
                  (long long)c.lock.my_seal, (long long)c.lock.their_seal, (long long)c.lock.their_tick,
                  (double)c.round_trip * 1000, (long long)c.lock.delay, c.board_number, c.edit_number, c.edit_acked,
                  yes(c.board_synced), yes(c.peer_other_stage), c.where_version, c.where_got.key.c_str(),
                  (int)c.where_got.stage, coop_log_path().c_str());
    flash_raise(line, false);
}

void admin_row_coop_share(const Admin_Args&) {
    f32 peer = 0;
    // The guest's own lines are tested first, so the peer's balance is asked for only when there
    // are none. peer can be used below because a failed query has already returned.
    if (!coop_state.guest_lines.empty() || !coop_peer_balance(&peer)) {
        flash_raise("no share check: not in a co-op planning phase with both balances known, or the guest has "
                    "placements of its own",
                    false);
        return;
    }
    admin_flashf("the host holds %.0f past its half (REFUND ALL hands that to the guest; a notice from %.0f)",
                 (double)coop_past_half(peer), (double)config.coop_share_notice_min);
    coop_share_note(true);
}
