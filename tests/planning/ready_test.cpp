// READY: the checks in their order, the arming steps (walls at full strength,
// the battle stock, the staggered first shots), the stalled-horde clean-up
// and the battle-end cases.
#include <gtest/gtest.h>

#include "../zones/zone_fixture.h"
#include "abilities/tick_extras.h"
#include "state/battle_marks.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "state/coop_state.h"
#include "state/camera_motion.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "state/confirm_modal.h"
#include "state/dev_state.h"
#include "state/player_settings.h"
#include "lang/lang.h"
#include "text/ui_layers.h"
#include "support/temp_dir.h"
#include "state/sandbox.h"
#include "planning/edgespawn.h"
#include "planning/ready.h"
#include "campaign/marker_flags.h"
#include "planning/stock.h"
#include "planning/outbreak.h"
#include "sim/params.h"
#include "sim/sim_driver.h"
#include "sim/state_hash.h"
#include "sim/vehicles.h"
#include "sim/worker_pool.h"
#include "world/walls.h"
#include "zones/ammo.h"

namespace {
// The tests write straight into process-wide globals, so a value left behind would be seen by the
// next test. The campaign run, sandbox, battle extras and edge spawn are cleared here on top of
// what Zone_Board sets up.
struct Ready_Board : Zone_Board {
    void SetUp() override {
        Zone_Board::SetUp();
        campaign_run = Campaign_Run{};
        sandbox_state = Sandbox_State{};
        battle_extras = Battle_Extras{};
        edge_spawn = Edge_Spawn_State{};
    }
    void TearDown() override {
        // Two tests below end with sandbox_on still true. It is cleared before the base fixture
        // tears down the rest.
        sandbox_state = Sandbox_State{};
        Zone_Board::TearDown();
    }
};
}  // namespace

TEST_F(Ready_Board, ChecksRunInOrder) {
    // The debt and the open lasso hold at once here, so the answer shows which check comes first.
    // Clearing only the draft then uncovers the debt behind it.
    stage_globals.money = -100;
    zone_state.draft.push_back({10, 10});  // an open lasso comes before the debt
    EXPECT_EQ(planning_can_finish(), Ready_Block::Lasso_Open);
    zone_state.draft.clear();
    EXPECT_EQ(planning_can_finish(), Ready_Block::Debt);
    // Money is a float, and the edge lies between these two values: -0.6 still blocks as a debt
    // while -0.4 passes.
    stage_globals.money = -0.6f;
    EXPECT_EQ(planning_can_finish(), Ready_Block::Debt);
    stage_globals.money = -0.4f;
    EXPECT_EQ(planning_can_finish(), Ready_Block::None);
    config.safezone_free_zones = 0;  // any zone group is over the limit
    add(square(20, 20, 60, 60));
    EXPECT_EQ(planning_can_finish(), Ready_Block::Zone_Limit);
    // The zone over the limit is still on the board. Only the game state changed, so this shows
    // that the checks block nothing once the battle is on.
    game_status.game_state = Game_State::Playing;
    EXPECT_EQ(planning_can_finish(), Ready_Block::None);
}

// The same lone civilian blocks at 50 percent and passes at 0, so bronze_percent alone decides the
// result. The recount after append_unit is needed because the per-kind counters are kept apart
// from the unit list.
TEST_F(Ready_Board, ShelterShortUsesTheMargin) {
    config.bronze_percent = 50;
    append_unit({150, 150}, Kind::Civilian, 1);
    units_recount();
    EXPECT_EQ(planning_can_finish(), Ready_Block::Shelter_Short);
    config.bronze_percent = 0;
    EXPECT_EQ(planning_can_finish(), Ready_Block::None);
}

// The amount is shown without its sign, rounded to whole dollars and grouped by thousands:
// -12345.5 becomes $12,346. The test supplies its own text so that the result does not hang on the
// loaded language, and empties the table again at the end.
TEST_F(Ready_Board, DebtNoticeShowsTheMoneyFormat) {
    lang_table.texts["confirm.ready_debt.title"] = std::make_unique<std::string>("You are {money} in debt");
    stage_globals.money = -12345.5f;
    ready_press();
    EXPECT_TRUE(confirm_modal.open);
    EXPECT_TRUE(confirm_modal.ok_only);
    EXPECT_EQ(confirm_modal.title, "You are $12,346 in debt");
    confirm_modal = Confirm_Modal{};
    lang_table = Lang_Table{};
}

// The one-time hints wait while anything stands over planning: the outside
// tip also for the opening glide and cinematic mode.
TEST_F(Ready_Board, HintsWaitForOverlays) {
    // One stand point at index 0 is all that outside_zone_confirm(0) is given to look at, and the
    // price multiplier of 1.5 makes being outside matter. The money of -10 gives the debt hint its
    // reason.
    install_world.table = Bldg_Table{};
    install_world.table.stand = {{150, 150}};
    config.safezone_outside_price_mult = 1.5f;
    stage_globals.money = -10;
    struct Case {
        const char* name;
        // A pointer to member lets a row name the overlay flag it raises; nullptr raises none. The
        // two last columns differ for the glide and cinematic rows because those hold back the
        // outside tip but not the debt hint.
        bool Ui_Layers::*layer;
        bool intro, cinematic, outside_opens, debt_opens;
    } cases[] = {
        {"nothing up", nullptr, false, false, true, true},
        {"console", &Ui_Layers::console_open, false, false, false, false},
        {"tweak panel", &Ui_Layers::tweak_open, false, false, false, false},
        {"opening glide", nullptr, true, false, false, true},
        {"cinematic", nullptr, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hints are one-time, and the seen flags live in the player settings. Without fresh
        // settings the first row would use them up and the later rows would find them already
        // seen.
        player_settings = Player_Settings{};
        ui_layers.console_open = ui_layers.tweak_open = false;
        if (c.layer) ui_layers.*c.layer = true;
        camera_intro.running = c.intro;
        dev_state.cinematic = c.cinematic;
        outside_zone_confirm(0);
        EXPECT_EQ(player_settings.outside_tip_seen, c.outside_opens);
        EXPECT_EQ(confirm_modal.open, c.outside_opens);
        // The outside tip leaves its dialog open. It is closed here so that the debt hint is
        // judged on the row's overlays and not on the dialog before it.
        confirm_modal = Confirm_Modal{};
        debt_hint_confirm();
        EXPECT_EQ(player_settings.debt_hint_seen, c.debt_opens);
        confirm_modal = Confirm_Modal{};
    }
    // The overlays, glide, developer state and settings are globals that this test changed itself,
    // so it puts them back itself.
    ui_layers.console_open = ui_layers.tweak_open = false;
    camera_intro = Camera_Intro{};
    dev_state = Dev_State{};
    player_settings = Player_Settings{};
    install_world.table = Bldg_Table{};
}

// The battle start puts the planning tools down, in sandbox play too.
TEST_F(Ready_Board, ToolsGoDownAtTheBattleStart) {
    sandbox_state.sandbox_on = true;
    // Every tool and selection field is set to something other than its resting value first, so
    // that each expectation below can only pass if ready_tools_down changed it.
    tool_state.armed = Tool::Mortar;
    tool_state.gate_tool = true;
    tool_state.zone_draw = Play_Mode::Build;
    tool_state.box_select = true;
    selection.units = {3};
    selection.building = 5;
    ready_tools_down();
    EXPECT_EQ(tool_state.armed, Tool::None);
    EXPECT_FALSE(tool_state.gate_tool);
    EXPECT_NE(tool_state.zone_draw, Play_Mode::Build);
    EXPECT_FALSE(tool_state.box_select);
    EXPECT_TRUE(selection.units.empty());
    // A selection with no building reads 0 here, which is why the test starts from 5.
    EXPECT_EQ(selection.building, 0);
    tool_state = Tool_State{};
}

// The battle start drops the broken-wall flags the last battle planted.
TEST_F(Ready_Board, TheBattleStartDropsTheLastBattlesFlags) {
    Temp_Cwd cwd;
    marker_flags.push_back({{50, 50}, 1});
    ready_start();  // no civilians: the outbreak comes from open ground
    ASSERT_EQ(game_status.game_state, Game_State::Playing);
    EXPECT_TRUE(marker_flags.empty());
    // The outbreak of the real start has filled the unit list, so it is emptied before the next
    // test.
    units = Units{};
}

// Arming starts the mosh-pit rule over: a moshing zombie is plain again and
// the last battle's pit counters and boost are gone.
TEST_F(Ready_Board, ArmingStartsTheMoshRuleOver) {
    append_unit({50, 50}, Kind::Zombie, 1);
    units_recount();
    // The type array is sized from units.count after the units are in, so the zombie at index 0
    // has an entry. All the mosh fields are then given values other than their reset ones, so a
    // field that battle_arm missed would show.
    units.ztypes.assign((size_t)units.count, Zombie_Type::Moshing);
    units.pits.resize(1);
    units.mosh_clock = 3;
    units.mosh_checks = 7;
    units.mosh_started = 2;
    units.mosh_boost = true;
    battle_arm(1);
    EXPECT_EQ(units.ztypes[0], Zombie_Type::Normal);
    EXPECT_TRUE(units.pits.empty());
    EXPECT_EQ(units.mosh_clock, 0);
    EXPECT_EQ(units.mosh_checks, 0);
    EXPECT_EQ(units.mosh_started, 0);
    EXPECT_FALSE(units.mosh_boost);
}

TEST_F(Ready_Board, WallsPlayAtTheirLevelsFullStrength) {
    config.barricade_hp = 1200;
    // The levels are given per side, with 0 and 9 lying outside the range 1 to 7 that the expected
    // strength is held to below.
    add(square(20, 20, 100, 100), {4, 0, 9, 1}, true);
    ASSERT_FALSE(buildings.barricades.empty());
    // Every cell is knocked down to 1 point first. Otherwise walls that were already built at full
    // strength would pass without walls_full_strength doing anything.
    for (Barricade& w : buildings.barricades) std::fill(w.cell_hp.begin(), w.cell_hp.end(), 1.0f);
    walls_full_strength();
    bool saw4 = false;
    for (const Barricade& w : buildings.barricades) {
        // The multiplier table starts at level 1, hence the l - 1. The clamp keeps the index
        // inside the table whatever level the wall carries.
        i64 l = std::clamp<i64>(w.level, 1, 7);
        EXPECT_EQ(w.full_hp, 1200 * LEVEL_MULT[l - 1]);
        for (f32 hp : w.cell_hp) EXPECT_EQ(hp, w.full_hp);
        // The loop alone would also pass if all walls had ended up at one level. This asks for at
        // least one wall with a multiplier of 12, since 1200 * 12 = 14400.
        saw4 |= w.full_hp == 14400;
    }
    EXPECT_TRUE(saw4);
    EXPECT_TRUE(buildings.barricades_dirty);
}

TEST_F(Ready_Board, BattleStockFromTheLoadout) {
    const int bomber = (int)Loadout_Item::Bomber, police = (int)Loadout_Item::Police, nuke = (int)Loadout_Item::Nuke;
    campaign_run.loadout[bomber] = 2;
    campaign_run.loadout[police] = 2;
    campaign_run.loadout[nuke] = 1;
    config.ability_charges_per_level[bomber] = 1;
    config.ability_cooldown[bomber] = 0;
    config.ability_cooldown[nuke] = 60;
    config.police_squad_size = 20;
    // Planning stock left from before must not carry into the battle. No loadout level stands
    // behind these 5 snipers, so they are expected to be gone.
    stage_globals.stock[(size_t)Stock_Item::Sniper] = 5;
    battle_stock_from_loadout();
    // This is a reference to the live stock, not a copy, so the sandbox checks at the end read
    // what the second call wrote. Police are counted in officers, not squads: level 2 with a squad
    // of 20 gives 40.
    const auto& st = stage_globals.stock;
    EXPECT_EQ(st[(size_t)Stock_Item::Bomber], 2.0f);
    EXPECT_EQ(st[(size_t)Stock_Item::Police], 40.0f);
    EXPECT_EQ(st[(size_t)Stock_Item::Nuke], 1.0f);
    EXPECT_EQ(st[(size_t)Stock_Item::Sniper], 0.0f);
    // A co-op partner's stock comes from its own levels, not ours.
    std::array<i64, LOADOUT_ITEM_COUNT> partner{};
    partner[police] = 1;
    // The function returns the stock for the levels passed in. The partner has police level 1 and
    // no bomber, so 20 and 0 come out although our own levels would give 40 and 2.
    const auto other = battle_stock_of(partner);
    EXPECT_EQ(other[(size_t)Stock_Item::Police], 20.0f);
    EXPECT_EQ(other[(size_t)Stock_Item::Bomber], 0.0f);
    sandbox_state.sandbox_on = true;
    battle_stock_from_loadout();
    EXPECT_EQ(st[(size_t)Stock_Item::Heli], 1000000.0f);
    EXPECT_EQ(st[(size_t)Stock_Item::Garrison], 0.0f);
}

// The wait outside the zones is 12 seconds, and the spread adds a seeded share on top. Snipers get
// up to half a second, garrisons none, and the civilian's timer stays at 0 because it does not
// shoot.
TEST_F(Ready_Board, FirstShotsAreStaggeredFromTheSeed) {
    config.safezone_outside_first_shot_seconds = 12;
    config.sniper_first_shot_spread = 0.5f;
    config.garrison_first_shot_spread = 0;
    append_unit({150, 150}, Kind::Sniper, 0);
    append_unit({150, 160}, Kind::Garrison, 0);
    append_unit({150, 170}, Kind::Civilian, 1);
    safezone_refresh();
    // This seed makes the stream's formula 0: it starts from 0x2545F491 instead.
    first_shot_waits(0xEEB37E3Du);
    // A xorshift state of 0 stays 0 for ever, so every draw would be the same; that is why the
    // stream needs a replacement start.
    u32 x = 0x2545F491u;
    xorshift32_next(x);
    // Dropping the low 8 bits leaves 24, which a float holds exactly, and the division by 2^24
    // makes a share from 0 up to but not including 1. The sniper therefore waits between 12 and
    // 12.5 seconds.
    EXPECT_FLOAT_EQ(units.timers[0], 12 + 0.5f * (f32)(x >> 8) * (1.0f / 16777216.0f));
    EXPECT_EQ(units.timers[1], 12.0f);  // no spread: the outside wait only
    EXPECT_EQ(units.timers[2], 0.0f);
    // The seed is kept as it was passed in; the replacement start is used for the stream only.
    EXPECT_EQ(units.roll_seed, 0xEEB37E3Du);
}

TEST_F(Ready_Board, RechargeFollowsCooldownLevelAndCap) {
    game_status.game_state = Game_State::Playing;
    const int li = (int)Loadout_Item::Missile;
    const Stock_Item s = Stock_Item::Missile;
    config.ability_cooldown[li] = 1;  // 30 ticks at level 1
    config.ability_charges[li] = 2;
    config.ability_level_recharge_percent = 25;
    config.missile_unlock_seconds = 0;  // a locked ability does not recharge
    // Levels above the first shorten the wait by 25 percent of speed each: level 3 gives 30 / (1 +
    // 2 * 0.25) = 20 ticks. A result of 0 means that the ability does not recharge.
    EXPECT_EQ(ability_recharge_ticks(Loadout_Item::Missile, 1), 30);
    EXPECT_EQ(ability_recharge_ticks(Loadout_Item::Missile, 3), 20);  // cooldown / 1.5
    EXPECT_EQ(ability_recharge_ticks(Loadout_Item::Police, 3), 0);      // no cooldown set
    campaign_run.loadout[li] = 1;
    stage_globals.stock[(size_t)s] = 0;
    // One tick short of the cooldown nothing may arrive yet; the thirtieth tick brings the charge.
    for (int t = 0; t < 29; t++) ability_recharge_tick(false);
    EXPECT_EQ(stage_globals.stock[(size_t)s], 0.0f);
    ability_recharge_tick(false);
    EXPECT_EQ(stage_globals.stock[(size_t)s], 1.0f);
    // A hundred ticks would be enough for three more charges, but the cap of 2 allows one. The
    // counter then rests at 0, so no progress is saved up while the stock is full.
    for (int t = 0; t < 100; t++) ability_recharge_tick(false);
    EXPECT_EQ(stage_globals.stock[(size_t)s], 2.0f);  // held at the cap
    EXPECT_EQ(stock_state.recharge_ticks[(size_t)li], 0);
    config.ability_cooldown[li] = 0;
    stage_globals.stock[(size_t)s] = 0;
    for (int t = 0; t < 100; t++) ability_recharge_tick(false);
    EXPECT_EQ(stage_globals.stock[(size_t)s], 0.0f);
}

// The watched gun's kills start markers within the tick's and the ring's
// caps as configured, spread evenly over the victims.
TEST_F(Ready_Board, KillMarkersFollowTheirConfiguredCaps) {
    game_status.game_state = Game_State::Playing;
    // The rows cover the per-tick cap (24 of 100), a maximum of 0 that starts none, a total of 10
    // held across three ticks, and settings above the ring's size. In the last row 5 * 256 = 1280
    // kills are offered and KILL_MARKS is the bound.
    const struct {
        i64 max_marks, per_tick, kills, ticks, want;
    } cases[] = {{128, 24, 100, 1, 24}, {0, 24, 100, 1, 0}, {10, 24, 100, 3, 10}, {5000, 1000, 256, 5, KILL_MARKS}};
    for (const auto& c : cases) {
        config.kill_marks_max = c.max_marks;
        config.kill_marks_per_tick = c.per_tick;
        kill_marks = Kill_Marks{};
        for (i64 t = 0; t < c.ticks; ++t) {
            for (i64 k = 0; k < c.kills; ++k) units.watch_kills[(size_t)k] = {(f32)k, 0};
            units.watch_n = c.kills;
            tick_extras(1.0f / 30);
        }
        EXPECT_EQ(kill_marks.count, c.want) << c.max_marks << " " << c.per_tick;
        // The list of kills is used up by the tick even when no marker was started, as in the row
        // with a maximum of 0.
        EXPECT_EQ(units.watch_n, 0);
    }
    // Spread evenly: 24 of 100 victims start at victim 0 and end at victim 95.
    config.kill_marks_max = 128;
    config.kill_marks_per_tick = 24;
    kill_marks = Kill_Marks{};
    // A victim's x is its own number, so a marker's x tells which victim it came from.
    for (i64 k = 0; k < 100; ++k) units.watch_kills[(size_t)k] = {(f32)k, 0};
    units.watch_n = 100;
    tick_extras(1.0f / 30);
    ASSERT_EQ(kill_marks.count, 24);
    EXPECT_EQ(kill_marks.marks[(size_t)kill_marks.head].x, 0);
    // Marker k stands for victim k * 100 / 24 in whole numbers, so the last one, 23, gives 95. The
    // index is taken round the ring because the head need not be at slot 0.
    EXPECT_EQ(kill_marks.marks[(size_t)((kill_marks.head + 23) % KILL_MARKS)].x, 95);
}

TEST_F(Ready_Board, BattleEndCases) {
    game_status.game_state = Game_State::Playing;
    config.bronze_percent = 10;
    // The vehicles a case may hold: a bus with its riders, driving back to a
    // zone or not, and a medevac with its riders in some phase.
    enum Ride : u8 { None, Bus_Back, Bus_Out, Bus_Back_Dead, Medevac_Loading, Medevac_Carrying, Medevac_Leaving };
    // Head is the number of civilians at the battle's start and the other counts are those left
    // now. With bronze_percent at 10 and a head of 100, 50 left is enough to win and 5 is not.
    struct Case {
        i64 head, civilians, zombies;
        bool waves;
        Ride ride;
        Battle_Verdict want;
    } cases[] = {
        {0, 0, 5, false, None, Battle_Verdict::Won},       // nobody to save: not lost for saving none
        {100, 0, 5, false, None, Battle_Verdict::Lost},    // the last civilian bitten
        {100, 50, 5, false, None, Battle_Verdict::Goes_On},
        {100, 50, 0, true, None, Battle_Verdict::Goes_On}, // edge waves still to come
        {100, 50, 0, false, None, Battle_Verdict::Won},
        {100, 5, 0, false, None, Battle_Verdict::Lost},    // below the badge line
        // The last civilians aboard: riders on their way keep the battle going
        // while zombies remain; riders that are past saving or already safe do not.
        {100, 0, 5, false, Bus_Back, Battle_Verdict::Goes_On},
        {100, 0, 5, false, Bus_Out, Battle_Verdict::Won},       // still hunting: not on its way back yet
        {100, 0, 5, false, Bus_Back_Dead, Battle_Verdict::Lost}, // its riders were lost with it
        {100, 0, 5, false, Medevac_Loading, Battle_Verdict::Goes_On},
        {100, 0, 5, false, Medevac_Carrying, Battle_Verdict::Goes_On},
        {100, 0, 5, false, Medevac_Leaving, Battle_Verdict::Won},
        {100, 0, 0, false, Bus_Back, Battle_Verdict::Won},      // no zombies left: the riders are saved
        {100, 0, 0, true, Medevac_Loading, Battle_Verdict::Goes_On},
    };
    for (const Case& c : cases) {
        game_status.game_state = Game_State::Playing;  // each case ends a battle of its own
        battle_extras.head_count = c.head;
        // The counters are set by hand without any units behind them, so battle_end_check is
        // tested on the counts alone. A recount here would wipe them.
        units.n_civilian = c.civilians;
        units.n_zombie = c.zombies;
        units.n_converting = 0;
        units.specials.bused = units.specials.medevac_aboard = 0;
        vehicles.apcs.clear();
        vehicles.medevacs.clear();
        const i64 riders = 40;
        if (c.ride == Bus_Back || c.ride == Bus_Out || c.ride == Bus_Back_Dead) {
            Apc bus;
            bus.kind = Apc_Kind::Bus;
            bus.alive = c.ride != Bus_Back_Dead;
            bus.returning = c.ride != Bus_Out;
            bus.carried = riders;
            vehicles.apcs.push_back(bus);
            // Riders are booked twice, on the vehicle and in the running total. A destroyed bus
            // keeps its carried figure but its riders leave the total, which is how the dead row
            // comes out as lost.
            units.specials.bused = bus.alive ? riders : 0;
            // An APC driving back to rearm carries nobody and holds nothing up.
            Apc apc;
            apc.alive = apc.returning = true;
            vehicles.apcs.push_back(apc);
        } else if (c.ride != None) {
            Medevac m;
            m.alive = true;
            m.phase = c.ride == Medevac_Loading    ? Medevac_Phase::Loading
                      : c.ride == Medevac_Carrying ? Medevac_Phase::Carrying
                                                   : Medevac_Phase::Leaving;
            m.carried = riders;
            vehicles.medevacs.push_back(m);
            units.specials.medevac_aboard = riders;
        }
        edge_spawn.active = c.waves;
        // One wave of three has come, so more are due and an empty field does not end the battle
        // yet. In the rows without waves the spawner is inactive.
        edge_spawn.waves_come = c.waves ? 1 : 0;
        config.edge_spawn_waves = 3;
        EXPECT_EQ(battle_end_check(), c.want) << c.head << " " << c.civilians << " " << c.zombies << " ride " << (int)c.ride;
        // The check does more than return a verdict: it moves the game state to match. That is why
        // the loop sets Playing again before each row.
        Game_State state = c.want == Battle_Verdict::Won    ? Game_State::Won
                           : c.want == Battle_Verdict::Lost ? Game_State::Lost
                                                            : Game_State::Playing;
        EXPECT_EQ(game_status.game_state, state);
    }
    vehicles.apcs.clear();
    vehicles.medevacs.clear();
    units.specials = Specials{};
    game_status.game_state = Game_State::Planning;
}

TEST_F(Ready_Board, QuietHordeArmsTheCountdownAndDiesOut) {
    game_status.game_state = Game_State::Playing;
    // Both times are one second, which is 30 steps: the first is how long the horde must be quiet,
    // the second how long the countdown runs.
    config.cleanup_quiet_seconds = 1;
    config.cleanup_seconds = 1;
    for (int i = 0; i < 3; i++) append_unit({10.0f + (f32)i, 10}, Kind::Zombie, 1);
    units_recount();
    battle_extras_ready();
    for (int t = 0; t < 30; t++) battle_cleanup_step();
    EXPECT_TRUE(battle_extras.cleanup_armed);
    units.total_infections++;  // a bite is progress: the countdown goes off
    battle_cleanup_step();
    EXPECT_FALSE(battle_extras.cleanup_armed);
    // The bite also starts the quiet time over, so a full 30 quiet steps are needed before the
    // countdown is armed again.
    for (int t = 0; t < 30; t++) battle_cleanup_step();
    EXPECT_TRUE(battle_extras.cleanup_armed);
    // This time nothing interrupts the countdown. It runs out, disarms itself and turns all three
    // zombies into corpses.
    for (int t = 0; t < 30; t++) battle_cleanup_step();
    EXPECT_FALSE(battle_extras.cleanup_armed);
    for (i64 i = 0; i < units.count; i++) EXPECT_EQ(units.kinds[(size_t)i], Kind::Corpse);
    config.cleanup_quiet_seconds = 0;
    for (int t = 0; t < 100; t++) battle_cleanup_step();
    EXPECT_FALSE(battle_extras.cleanup_armed);
}

namespace {
// The outbreak of one plan and seed laid on a fresh board, then the battle's
// ticks and extras run with `threads` workers: the state hash of every tick.
std::vector<u64> battle_hashes(i64 threads, std::vector<Erupted_Site>* erupted) {
    // The function is called twice in one test, so it must not inherit anything from the first
    // battle. Buildings, units, zones and config are all rebuilt, as any leftover would change the
    // hashes for a reason other than the thread count.
    buildings_free(&buildings);
    buildings = Buildings{};
    buildings_setup_meta(&buildings, {});
    const V2 world = {400, 400};
    buildings_grid_alloc(&buildings, world);
    install_world.world_size = world;
    install_world.ring.clear();
    install_world.spawns.clear();
    units = Units{};
    safezone_free();
    config_defaults(config);
    config.zombie_spawns = 2;
    config.zombies_per_spawn = 60;
    config.outbreak_island_pct = 0;
    config.outbreak_split_pct = 0;
    safezone_add(std::vector<V2>{{40, 40}, {160, 40}, {160, 160}, {40, 160}}, {}, true);
    // The crowd comes from a fixed seed of its own, so both runs get the same one. Positions run
    // from 0 to 389.9 in steps of 0.1, inside the 400 wide world, and the braces guarantee that x
    // is drawn before y.
    u32 s = 99;
    while (units.count < 1500) {
        V2 at{(f32)(xorshift32_next(s) % 3900) / 10, (f32)(xorshift32_next(s) % 3900) / 10};
        append_unit(at, Kind::Civilian, 10);
    }
    units_recount();
    game_status.game_state = Game_State::Playing;
    safezone_refresh();
    std::vector<Outbreak_Site> sites;
    outbreak_sites_make(4242, &sites);
    outbreak_erupt(sites);
    *erupted = outbreak_state.erupted;
    safezone_battle_begin();
    stray_battle_begin();
    ammo_battle_begin();
    battle_extras_ready();
    // The head count is taken after the outbreak has erupted and after battle_extras_ready, so it
    // holds the civilians counted at that point.
    battle_extras.head_count = units.n_civilian;
    battle_arm(4242);
    sim_pool_init_with(threads, false);
    Params p = params_from_config();
    std::vector<u64> out;
    for (i64 t = 0; t < 60; t++) {
        // Two half steps and one call of the extras make up a tick of 1/30 second. The hash is
        // taken after all three, so a difference in any of them shows at that tick.
        sim_half_step(world, &p);
        sim_half_step(world, &p);
        tick_extras(1.0f / 30);
        State_Hash_Inputs in;
        in.clock = stage_globals.battle_time;
        out.push_back(coop_state_hash(state_hash_parts(in)));
    }
    // The simulation thread is stopped before the pool goes, and the pool is taken down so that
    // the next call can start one with another number of workers.
    sim_thread_stop();
    sim_pool_destroy();
    return out;
}
}  // namespace

TEST_F(Ready_Board, SamePlanAndSeedSameOutbreakAtAnyThreadCount) {
    std::vector<Erupted_Site> e1, e8;
    std::vector<u64> one = battle_hashes(1, &e1);
    // Two empty outbreaks would match without proving anything, so the first run must have sites
    // and zombies before the comparison counts.
    ASSERT_FALSE(e1.empty());
    EXPECT_GT(units.n_zombie, 0);
    std::vector<u64> eight = battle_hashes(8, &e8);
    ASSERT_EQ(e8.size(), e1.size());
    for (size_t k = 0; k < e1.size(); k++) {
        EXPECT_EQ(e8[k].position.x, e1[k].position.x);
        EXPECT_EQ(e8[k].position.y, e1[k].position.y);
        // The lengths of the id ranges are compared, not the ids: what must agree is how many
        // units a site produced.
        EXPECT_EQ(e8[k].end_id - e8[k].first_id, e1[k].end_id - e1[k].first_id);
    }
    ASSERT_EQ(eight.size(), one.size());
    // This stops at the first tick that differs, since a battle that has split once would go on
    // differing. Ticks are printed from 1.
    for (size_t t = 0; t < one.size(); t++) ASSERT_EQ(eight[t], one[t]) << "tick " << t + 1;
}

TEST_F(Ready_Board, BattleBeginMarksHardcoreAndFlawlessRuns) {
    Temp_Cwd cwd;
    struct Case {
        const char* name;
        Run_Mode mode;
        const char* key;
        bool flawless, campaign, guest;
        // The two marks have separate conditions. The hardcore mark needs a hardcore or ultra run
        // and a record key; the begun mark needs a flawless record, an active campaign and a
        // player who is not the co-op guest.
        bool hardcore_mark, begun_mark;
    };
    const Case cases[] = {
        {"normal run marks nothing", Run_Mode::Normal, "Town", false, true, false, false, false},
        {"hardcore run", Run_Mode::Hardcore, "Town (hardcore)", false, true, false, true, false},
        {"ultra run", Run_Mode::Ultra, "Town (ultra hardcore)", false, true, false, true, false},
        {"hardcore without a record", Run_Mode::Hardcore, "", false, true, false, false, false},
        {"flawless campaign", Run_Mode::Normal, "Town", true, true, false, false, true},
        {"flawless outside a campaign", Run_Mode::Normal, "Town", true, false, false, false, false},
        {"flawless co-op guest", Run_Mode::Normal, "Town", true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record per row clears both marks, so one that an earlier row set cannot pass for
        // this row's result.
        progress_current = Progress{};
        progress_current.key = c.key;
        progress_current.achievements.tracking = true;
        progress_current.achievements.flawless = c.flawless;
        game_status.run_mode = c.mode;
        campaign_run.active = c.campaign;
        coop_state = Coop_State{};
        if (c.guest) {
            coop_state.phase = Coop_Phase::Connected;
            coop_state.side = Side::Guest;
        }
        ready_progress_marks();
        EXPECT_EQ(progress_current.hardcore_battle, c.hardcore_mark);
        EXPECT_EQ(progress_current.achievements.battle_begun, c.begun_mark);
    }
    coop_state = Coop_State{};
    progress_current = Progress{};
    game_status.run_mode = Run_Mode::Normal;
}
