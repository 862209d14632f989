// READY checks, the battle start and the arming steps.
// Sections: checks and dialogs / hints / battle start / arming / records.
#include "planning/ready.h"
#include "planning/tool_release.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "planning/unpicked.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "abilities/tick_extras.h"
#include "audio/sfx.h"
#include "audio/sfx_bank.h"
#include "campaign/campaign.h"
#include "campaign/marker_flags.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "coop/coop_hash.h"
#include "coop/coop_log.h"
#include "coop/coop_plan.h"
#include "coop/coop_session.h"
#include "state/coop_state.h"
#include "coop/wire.h"
#include "core/game_status.h"
#include "state/unit_colors.h"
#include "state/sandbox.h"
#include "state/screen_requests.h"
#include "state/tool_state.h"
#include "install/install.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "state/screens_open.h"
#include "state/player_settings.h"
#include "planning/edgespawn.h"
#include "planning/outbreak.h"
#include "planning/placed_units.h"
#include "planning/perks.h"
#include "campaign/sesslog_records.h"
#include "planning/battle_traps.h"
#include "planning/loadout_levels.h"
#include "planning/stock.h"
#include "planning/unit_price.h"
#include "planning/special_reach.h"
#include "zones/fortify.h"
#include "planning/stage_scale.h"
#include "render/dots.h"
#include "state/battle_marks.h"
#include "state/camera_motion.h"
#include "state/selection.h"
#include "state/window_shell.h"
#include "state/camera_view.h"
#include "state/dev_state.h"
#include "state/money_text.h"
#include "text/ui_layers.h"
#include "state/flash.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/walls.h"
#include "zones/battle_hints.h"
#include "zones/ammo.h"
#include "zones/safezone.h"
#include "zones/zoneland.h"

// Filled in two steps: ready_start sets the opening money, the spawn mode and the wall cells, then
// ready_records_write fills the per-item arrays.
Ready_Records ready_records;

// Adds the charges used in battle to what stood at its start: 3 mines placed and 2 used give 5. An
// item with no loadout counterpart counts its placed pieces alone.
i64 battle_stock_deployed(Stock_Item item) {
    const size_t s = (size_t)item;
    if (s >= STOCK_ITEM_COUNT) return 0;
    i64 n = ready_records.placed[s];
    if (std::optional<Loadout_Item> l = stock_loadout_item(item)) n += (i64)stock_state.used[(size_t)*l];
    return n;
}

namespace {

std::string fmt0(f64 v) {
    char b[64];
    snprintf(b, sizeof b, "%.0f", v);
    return b;
}

// An information dialog: one OK button, no way to start.
void info_dialog(std::string_view title, std::string_view body) {
    confirm_open(title, body, nullptr, Bind::None);
    confirm_modal.ok_only = true;
}

// Cut at n bytes as the fixed buffers the texts are printed into.
std::string cut(std::string_view s, size_t n) { return std::string(s.substr(0, n - 1)); }

void zone_state_fresh() {
    // The zones are brought up to date before the land record is examined. The land is then worked
    // out again if it is invalid or was built with another cost or merge gap than the config now
    // holds.
    if (zone_state.dirty) safezone_refresh();
    const Zone_Land& l = zone_state.land;
    if (!l.valid || l.key.cost != config.safezone_land_cost || l.key.gap != config.safezone_land_merge_gap)
        zone_land_refresh();
}

}  // namespace

// ---------------------------------------------------------------------------
// Checks and dialogs

Ready_Block planning_can_finish() {
    // The first failing check is the one reported, so the order below sets which message the
    // player sees. Outside planning the answer is also None, so a caller must test the game state
    // itself, as ready_press does.
    if (game_status.game_state != Game_State::Planning) return Ready_Block::None;
    if (!zone_state.draft.empty()) return Ready_Block::Lasso_Open;
    zone_state_fresh();
    if (safezone_limit() < zone_state.land.group_count) return Ready_Block::Zone_Limit;
    if (zone_land_over_cap()) return Ready_Block::Land_Cap;
    // Half a unit of debt is tolerated: -0.4 passes and -0.6 blocks. ready_start and
    // debt_hint_confirm use the same limit, and the three should stay equal.
    if (stage_globals.money < -0.5f && !carry_board_only()) return Ready_Block::Debt;
    safezone_refresh();
    // Called for its effect on special_reach.glow_list, which the next line reads.
    bldg_glow_list();
    if (!special_reach.glow_list.empty()) return Ready_Block::Picks_Pending;
    const f32 bronze = std::clamp(config.bronze_percent, 0.0f, 100.0f);
    // A threshold of 0 or a map without civilians skips this check. The small margin absorbs float
    // error, so 59.99995 percent still meets 60.
    if (bronze > 0 && units.n_civilian > 0 && zone_state.civ_inside_pct + 0.0001f < bronze)
        return Ready_Block::Shelter_Short;
    return Ready_Block::None;
}

void ready_debt_confirm() {
    char buf[32];
    // Debt is a negative balance, so the sign is turned and -120 is shown as 120.
    std::string_view money = money_text(buf, -stage_globals.money);
    info_dialog(cut(lang_fill("confirm.ready_debt.title", {{"money", money}}), 128),
                cut(lang_get("confirm.ready_debt.body"), 128));
}

void ready_press() {
    if (game_status.game_state != Game_State::Planning) return;
    // A player who is already ready skips the checks, because this press takes the readiness back;
    // a plan that no longer passes must not prevent that.
    if (coop_state.phase != Coop_Phase::Off && coop_state.my_ready) {
        ready_start();
        return;
    }
    // An open lasso, the zone limit, the land cap and debt stop the start outright. Pending picks
    // and a short shelter only ask, with ready_start as the yes action.
    switch (planning_can_finish()) {
        case Ready_Block::None: ready_start(); break;
        case Ready_Block::Lasso_Open:
            flash_raise(lang_get("hud.ready.finish_zone"), true);
            sfx_deny();
            break;
        case Ready_Block::Zone_Limit: {
            zone_state_fresh();
            std::string n = fmt0((f64)zone_state.land.group_count), max = fmt0((f64)safezone_limit());
            info_dialog(cut(lang_fill("confirm.ready_zones.title", {{"n", n}, {"max", max}}), 128),
                        cut(lang_get("confirm.ready_zones.body"), 256));
            break;
        }
        case Ready_Block::Land_Cap: {
            zone_state_fresh();
            const Zone_Land& l = zone_state.land;
            // 300 play cells out of 1200 stage cells give 25; a stage with no cells gives 0
            // instead of dividing by zero.
            f64 share = l.stage_cells > 0 ? (f64)l.play_cells * 100.0 / (f64)l.stage_cells : 0.0;
            std::string land = fmt0(share), max = fmt0(std::round((f64)safezone_land_cap()));
            info_dialog(cut(lang_fill("confirm.ready_land.title", {{"land", land}}), 128),
                        cut(lang_fill("confirm.ready_land.body", {{"max", max}}), 256));
            break;
        }
        case Ready_Block::Debt: ready_debt_confirm(); break;
        case Ready_Block::Picks_Pending:
            confirm_open(cut(lang_get("confirm.ready_unpicked.title"), 128), "", ready_start, Bind::Ready);
            confirm_modal.no_label = std::string(lang_get("confirm.ready_unpicked.no"));
            confirm_modal.on_no = bldg_first_unpicked;
            break;
        case Ready_Block::Shelter_Short: {
            // Rounded down so that a shortfall does not look like a pass: 59.7 against a need of
            // 60 reads 59, not 60. The margin is the one used in planning_can_finish.
            std::string pct = fmt0(std::floor((f64)zone_state.civ_inside_pct + 0.0001));
            std::string need = fmt0((f64)std::clamp(config.bronze_percent, 0.0f, 100.0f));
            confirm_open(cut(lang_fill("confirm.ready_short.title", {{"pct", pct}}), 128),
                         cut(lang_fill("confirm.ready_short.body", {{"need", need}}), 128), ready_start, Bind::Ready);
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Hints

namespace {
// The in-play menu, the settings, the dialog, the console or the mod tweak panel.
bool overlay_up() { return menu_captures_input() || ui_layers.console_open || ui_layers.tweak_open; }
}  // namespace

void debt_hint_confirm() {
    if (player_settings.debt_hint_seen || !game_planning() || !(stage_globals.money < -0.5f)) return;
    // Returning before the seen flag is set only postpones the hint; it can still come once the
    // overlay or drag is over.
    if (overlay_up() || drags_any_active()) return;
    player_settings.debt_hint_seen = true;
    screen_requests.settings_save = true;
    info_dialog(lang_get("confirm.debt_hint.title"), lang_get("confirm.debt_hint.body"));
}

void outside_zone_confirm(i64 building) {
    if (player_settings.outside_tip_seen || !game_planning() || overlay_up()) return;
    if (camera_intro.running || dev_state.cinematic) return;
    const auto& stand = install_world.table.stand;
    // A multiplier of 1 or less, or NaN, means no surcharge to explain, so the tip stays unseen
    // for later.
    if (building < 0 || building >= (i64)stand.size() || !(config.safezone_outside_price_mult > 1)) return;
    const Buildings& b = buildings;
    V2 p = stand[(size_t)building];
    i64 cx = (i64)(p.x * b.inv_cell), cy = (i64)(p.y * b.inv_cell);
    // The signs are tested on the point itself because the casts above round toward zero and would
    // put -0.5 into cell 0.
    if (p.x >= 0 && p.y >= 0 && cx < b.cols && cy < b.rows) {
        i64 c = cy * b.cols + cx;
        const auto& m = zone_state.mask;
        // The mask packs 64 cells to a word: cell 130 is bit 2 of word 2. A set bit means the
        // building is inside a zone, so no tip is due; a cell past the end of the mask counts as
        // outside.
        if ((size_t)(c >> 6) < m.size() && (m[(size_t)(c >> 6)] >> (c & 63) & 1)) return;
    }
    player_settings.outside_tip_seen = true;
    screen_requests.settings_save = true;
    // Turns the multiplier into a surcharge in percent: 1.5 is shown as 50.
    std::string price = fmt0(((f64)config.safezone_outside_price_mult - 1) * 100);
    std::string body;
    if (config.safezone_outside_first_shot_seconds > 0) {
        char wait[32];
        snprintf(wait, sizeof wait, "%.1f", (f64)config.safezone_outside_first_shot_seconds);
        body = lang_fill("confirm.outside_tip.body", {{"price", price}, {"wait", wait}});
    } else {
        body = lang_fill("confirm.outside_tip.body_price", {{"price", price}});
    }
    info_dialog(lang_get("confirm.outside_tip.title"), cut(body, 512));
}

// ---------------------------------------------------------------------------
// Battle start

void coop_leave_and_ready() {
    coop_leave();
    coop_say(lang_get("coop.flash.left"));
    // Leaving co-op does not skip the READY checks: the solo READY is checked
    // as any other (the debt, the zone limit, the land cap and the rest).
    ready_press();
}

namespace {

// Step 1: in a co-op session READY toggles this player's readiness.
void coop_ready_toggle() {
    Coop_State& c = coop_state;
    // Readiness can be exchanged only over a link that is up with a greeted partner; otherwise the
    // code below offers to leave co-op.
    if (c.link.state == Link_State::Up && c.greeted) {
        if (coop_busy() || game_status.app_mode != App_Mode::Play) return;
        // A change not yet sent goes before READY, so the host starts from it.
        if (!c.my_ready) coop_plan_look(false);
        // Flipped before the send, which passes the new value on, and before the attempt to start.
        c.my_ready = !c.my_ready;
        coop_ready_send(coop_params_hash(), 0, c.my_ready);
        coop_send();
        coop_say(lang_get(c.my_ready ? "coop.flash.waiting_ready" : "coop.flash.unready"));
        coop_try_start();
        return;
    }
    coop_say(lang_get("coop.flash.no_partner"));
    sfx_deny();
    coop_leave_confirm();
    // Set after coop_leave_confirm has run, so a yes leaves co-op and then presses READY again for
    // solo play.
    confirm_modal.yes = coop_leave_and_ready;
}

i64 wall_cells_total() {
    i64 n = 0;
    for (const Barricade& w : buildings.barricades) n += (i64)w.cells.size();
    return n;
}

}  // namespace

void ready_progress_marks() {
    Progress& p = progress_current;
    if (game_status.run_mode != Run_Mode::Normal && !p.key.empty()) {
        p.hardcore_battle = true;
        progress_save(&p);
    }
    Achievement_Tallies& a = p.achievements;
    const bool coop_guest = coop_state.phase != Coop_Phase::Off && coop_state.side == Side::Guest;
    // Testing battle_begun keeps later battles from setting and saving it again. A co-op guest's
    // tallies are left untouched.
    if (a.tracking && a.flawless && !a.battle_begun && campaign_run.active && !coop_guest) {
        a.battle_begun = true;
        progress_save(&p);
    }
}

// While this is false, ready_start in a co-op session only toggles readiness; it has to be true
// for the battle itself to begin there.
bool coop_start_requested = false;

// Runs in two parts. Up to the empty-sites test it can still return and leave the game in
// planning, although the walls, the boosts and the saved plan have been updated by then. From the
// eruption on there is no way back, so steps that must not follow a failed start belong after that
// point.
void ready_start() {
    if (game_status.game_state != Game_State::Planning) return;
    if (coop_state.phase != Coop_Phase::Off && !coop_start_requested) {
        coop_ready_toggle();
        return;
    }
    // Tested again because the yes of a READY dialog comes straight here without passing
    // planning_can_finish.
    if (stage_globals.money < -0.5f) {
        ready_debt_confirm();
        return;
    }
    walls_full_strength();
    unit_boosts_rebuild();
    safezone_refresh();
    building_classes_battle_begin();
    stage_grant_update();
    // The plan and its money are saved before the outbreak is rolled.
    snapshot_placements(&stage_flow.ready_plan, install_world.crop_offset);
    ready_records.money_at_start = stage_globals.money;
    stage_flow.ready_money = stage_globals.money;
    persist_prep();
    // One seed serves the whole start: it places the outbreak, goes into the session log and
    // spreads the first shots in battle_arm.
    const u32 seed = outbreak_stage_seed();
    std::vector<Outbreak_Site> sites;
    const bool edge = config.edge_spawn;
    if (edge) edge_spawn_begin(seed, &sites);
    else outbreak_sites_make(seed, &sites);
    // With nowhere to break out the game stays in planning, and the perks and tools are still as
    // the player left them.
    if (sites.empty()) {
        flash_raise(lang_get("hud.ready.no_room"), true);
        sfx_deny();
        return;
    }
    // Eruption.
    outbreak_state.last_seed = seed;
    outbreak_state.repeat = false;
    stage_globals.outbreak_seed = seed;
    ready_records.edge_spawn = edge;
    if (edge) {
        edge_erupt(seed, sites);
    } else {
        // Reset so that the state of an earlier edge-spawn battle does not carry over into this
        // one.
        edge_spawn = Edge_Spawn_State{};
        outbreak_erupt(sites);
    }
    // The counters are renewed after the eruption and before anything below reads them, such as
    // head_count, which takes n_civilian.
    units_recount();
    unit_buffers_reserve(units.count);
    ready_records.wall_cells_at_start = wall_cells_total();
    safezone_battle_begin();
    stray_battle_begin();
    units.unit_kills.clear();
    kill_marks = Kill_Marks{};
    ammo_battle_begin();
    units.zombie_hp_now = units.zombie_hp_waited = units.zombie_hp_clock = units.zombie_hp_grow = 0;
    // The last battle's broken-wall flags have served the planning: they go,
    // and with an empty list the save deletes the stage's flags file.
    marker_flags.clear();
    flags_save();
    ready_tools_down();
    battle_bar_sync();
    battle_stock_from_loadout();
    // Comes after the last early return, so a start that fails does not lock the perks.
    perk_slots_lock();
    replay_battle_start();
    battle_extras_ready();
    battle_extras.head_count = units.n_civilian;
    game_status.game_state = Game_State::Playing;
    ready_progress_marks();
    sesslog_phase("ready", Game_State::Playing);
    sfx_play(Sfx::Game_Start);
    sesslog_outbreak(seed);
    battle_arm(seed);
    // Comes after battle_arm and the eruption, so the records describe the battle as it actually
    // begins.
    ready_records_write();
}

// ---------------------------------------------------------------------------
// Arming

void ready_tools_down() {
    // Every planning tool, in sandbox play too (the battle has its own bar).
    tool_disarm();
    drags_cancel();
    sel_clear();
    // Only Build falls back to Command; any other zone mode is kept.
    if (tool_state.zone_draw == Play_Mode::Build) tool_state.zone_draw = Play_Mode::Command;
    pointer_show();
}

void walls_full_strength() { barricades_full_reset(&buildings, config.barricade_hp); }

std::array<f32, STOCK_ITEM_COUNT> battle_stock_of(const std::array<i64, LOADOUT_ITEM_COUNT>& levels) {
    // Starts at zero, so stock items that no loadout item maps to have no charges in battle. In
    // the sandbox the loadout levels are ignored.
    Stock_Counts st{};
    for (int li = 0; li < LOADOUT_ITEM_COUNT; li++) {
        const Stock_Item s = loadout_stock_item((Loadout_Item)li);
        st[(size_t)s] = sandbox_state.sandbox_on ? 1000000 : loadout_charges_at((Loadout_Item)li, levels[(size_t)li]);
    }
    return st;
}

void battle_stock_from_loadout() {
    stage_globals.stock = battle_stock_of(campaign_run.loadout);
    // A battle starts its recharges and its count of charges spent over.
    stock_state.recharge_ticks.fill(0);
    stock_state.used.fill(0);
}

// Adds to the unit timers in two passes: a fixed wait for guns outside the zones, then a seeded
// random spread for each kind of gun. Because it adds, it must run once per battle start.
void first_shot_waits(u32 seed) {
    const Zone_State& zs = zone_state;
    const f32 outside = config.safezone_outside_first_shot_seconds;
    for (i64 i = 0; i < units.count; i++) {
        Kind k = units.kinds[(size_t)i];
        bool gun = k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::Nest || k == Kind::Battleship;
        if (!gun || !(outside > 0)) continue;
        i32 r = safezone_region_at(units.positions[(size_t)i]);
        bool empty = r >= 0 && r < (i32)zs.region_empty.size() && zs.region_empty[(size_t)r];
        // A gun in a region marked empty waits just like one outside every region.
        if (r < 0 || empty) units.timers[(size_t)i] += outside;
    }
    u32 x = seed * 0x9E3779B1u + 0x5A1FE2D3u;
    // Xorshift turns 0 into 0 for ever, which would leave every gun with no spread at all.
    if (x == 0) x = 0x2545F491u;
    for (i64 i = 0; i < units.count; i++) {
        f32 s = 0;
        switch (units.kinds[(size_t)i]) {
            case Kind::Sniper: s = config.sniper_first_shot_spread; break;
            case Kind::Mortar: s = config.mortar_first_shot_spread; break;
            case Kind::Garrison: s = config.garrison_first_shot_spread; break;
            case Kind::Nest: s = config.nest_first_shot_spread; break;
            case Kind::Battleship: s = config.battleship_first_shot_spread; break;
            default: break;
        }
        // A number is drawn only for units with a positive spread, taken in row order. Setting one
        // kind's spread to 0 therefore shifts the draws of the guns after it.
        if (!(s > 0)) continue;
        xorshift32_next(x);
        // The top 24 bits divided by 2^24 fit a float exactly and stay below 1. A state of
        // 0x80000000 gives 0.5, so a spread of 2 adds 1.
        f32 u = (f32)(x >> 8) * (1.0f / 16777216.0f);
        units.timers[(size_t)i] += s * u;
    }
    units.roll_seed = seed;
}

void battle_arm(u32 seed) {
    game_status.paused = false;
    unit_colors_refresh();
    battle_extras.battle_ability_used = false;
    units.kills.fill(0);
    // A fixed start value, not the outbreak seed, so this generator begins each battle in the same
    // state.
    units.rng = 0x2545F491u;
    first_shot_waits(seed);
    // Moshing zombies go back to Normal before the pits are cleared, or they would keep moshing
    // with no pit. The smaller of the two lengths bounds the loop, as ztypes may be shorter than
    // the unit count.
    if (!units.pits.empty()) {
        const i64 n = std::min<i64>(units.count, (i64)units.ztypes.size());
        for (i64 i = 0; i < n; i++)
            if (units.ztypes[(size_t)i] == Zombie_Type::Moshing) units.ztypes[(size_t)i] = Zombie_Type::Normal;
    }
    units.pits.clear();
    // The pit rule starts over: no battle inherits the last one's checks or boost.
    units.mosh_clock = 0;
    units.mosh_checks = units.mosh_started = 0;
    units.mosh_boost = false;
    traps_lay_battle();
}

// ---------------------------------------------------------------------------
// Records

void ready_records_write() {
    Ready_Records& r = ready_records;
    // Only the per-item arrays are cleared; the money, spawn mode and wall cells that ready_start
    // has just set must stay.
    r.spend.fill(0);
    r.skill.fill(0);
    r.placed.fill(0);
    // Maps a unit to the stock item it was bought as, or -1 for a unit that is none. The kind
    // alone is not enough: a mortar with a gas payload counts as GasMortar, and a mine with a
    // chemical charge as ChemMine. A unit without an entry in either table counts as the plain
    // item.
    auto item_of = [](i64 i) -> i64 {
        const i64 id = units.ids[(size_t)i];
        auto pit = units.payloads.find(id);
        Payload pay = pit == units.payloads.end() ? Payload::Blast : pit->second;
        auto cit = units.charges.find(id);
        Charge ch = cit == units.charges.end() ? Charge::Plain : cit->second;
        auto by_payload = [](Payload p, Stock_Item plain) {
            switch (p) {
                case Payload::Gas: return Stock_Item::GasMortar;
                case Payload::Fire: return Stock_Item::FireMortar;
                case Payload::Howitzer: return Stock_Item::Howitzer;
                case Payload::MLRS: return Stock_Item::MLRS;
                case Payload::Railgun: return Stock_Item::Railgun;
                default: return plain;
            }
        };
        switch (units.kinds[(size_t)i]) {
            case Kind::Sniper: return (i64)Stock_Item::Sniper;
            case Kind::Garrison: return (i64)Stock_Item::Garrison;
            case Kind::Battleship: return (i64)Stock_Item::Battleship;
            case Kind::Mortar: return (i64)by_payload(pay, Stock_Item::Mortar);
            case Kind::Nest: return (i64)by_payload(pay, Stock_Item::Nest);
            case Kind::Mine: return (i64)(ch == Charge::Chemical ? Stock_Item::ChemMine : Stock_Item::Mine);
            case Kind::C4: return (i64)(ch == Charge::Napalm ? Stock_Item::Napalm : Stock_Item::C4);
            default: return -1;
        }
    };
    bool escalates = units.n_battleship > 0;
    for (i64 i = 0; i < units.count; i++) {
        i64 it = item_of(i);
        if (it < 0) continue;
        r.spend[(size_t)it] += unit_value(i);
        r.placed[(size_t)it]++;
    }
    // Looks for any paid increase when no battleship is present, and stops at the first one found.
    for (int s = 0; s < STOCK_ITEM_COUNT && !escalates; s++) escalates = stock_increase_paid((Stock_Item)s) > 0;
    if (escalates)
        for (int s = 0; s < STOCK_ITEM_COUNT; s++) r.spend[(size_t)s] += stock_increase_paid((Stock_Item)s);
    // Walls: what was charged for them, the outline cells at cost, the land,
    // the fees, the fortify money and the gates.
    zone_state_fresh();
    f64 wall = 0;
    for (const Barricade& w : buildings.barricades) wall += (f64)w.cells.size() * (f64)config.barricade_cost;
    wall += (f64)zone_state.land.price;
    for (const Safe_Zone& z : zone_state.zones) {
        // A zone of exactly two corners is a wall line and pays the wall fee; the rest pay the
        // zone fee. A fee of 0 or less adds nothing.
        f32 fee = z.corners.size() == 2 ? config.wall_start_fee : config.safezone_start_fee;
        if (fee > 0) wall += fee;
    }
    // One false flag for each zone, kept as bytes because std::vector<bool> packs its bits and has
    // no plain array to pass on.
    std::vector<u8> none(zone_state.zones.size(), 0);
    wall += (f64)fortify_zones_cost(zone_state.zones, {(const bool*)none.data(), none.size()});
    wall += (f64)gate_plan.gate_spots.size() * (f64)std::max(config.gate_cost, 0.0f);
    r.spend[(size_t)Stock_Item::Wall] = (f32)wall;
    for (const Evac_Zone& e : buildings.evac_zones)
        r.spend[(size_t)(e.kind == Evac_Kind::Corridor ? Stock_Item::Corridor : Stock_Item::Hold)] += e.cost;
    // Placed counts by the unit counters where they are kept.
    r.placed[(size_t)Stock_Item::Police] = units.n_police;
    r.placed[(size_t)Stock_Item::Spikes] = units.trap_paint_n[(size_t)Trap_Area::Spikes];
    r.placed[(size_t)Stock_Item::Oil] = units.trap_paint_n[(size_t)Trap_Area::Oil];
    for (i64& v : r.placed) v = std::max<i64>(v, 0);
    // The skill record is the cost of one level times the level chosen: an item costing 3 at level
    // 2 records 6.
    for (int li = 0; li < LOADOUT_ITEM_COUNT; li++)
        r.skill[(size_t)loadout_stock_item((Loadout_Item)li)] = loadout_item_cost((u8)li) * campaign_run.loadout[(size_t)li];
    tips_battle_begin();
}
