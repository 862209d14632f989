#include <cmath>
#include <cstring>
#include <limits>

#include "abilities/actions.h"
#include "abilities/para_drops.h"
#include "abilities/strikes.h"
#include "campaign/stage.h"
#include "campaign/campaign.h"
#include "abilities/tick_extras.h"
#include "campaign/replay.h"
#include "coop/coop_hash.h"
#include "coop_fixture.h"
#include "install/install.h"
#include "state/menu_status.h"
#include "sim/units.h"
#include "world/buildings.h"

namespace {

struct Lockstep_Test : Coop_Test {
    void SetUp() override {
        Coop_Test::SetUp();
        units_reset();
        replay_battle.clear();
        game_status.app_mode = App_Mode::Play;
        game_status.game_state = Game_State::Playing;
        lockstep_begin();
    }
    // A peer command message as coop_handle receives it.
    std::vector<u8> cmd_msg(i64 tick, u32 seq, const std::vector<u8>& payload) {
        msg_begin(Msg_Kind::Cmd);
        put_u64((u64)tick);
        put_u32(seq);
        put_bytes(payload);
        return coop_state.send;
    }
};

// 0.4 s at speed 2 lands a hair below 15 ticks before the margin: 17, not 18.
TEST(LockstepDelay, FromRoundTripAndSpeed) {
    struct Case {
        f32 rt;
        i64 speed;
        i64 delay;
    } cases[] = {{0.2f, 2, 10}, {0.4f, 2, 17}, {0.5f, 2, 21}, {0.2f, 16, 62}, {0.0f, 2, 6}, {1.0f, 16, 90}};
    for (const Case& c : cases) EXPECT_EQ(lockstep_delay_for(c.rt, c.speed), c.delay) << c.rt << " " << c.speed;
}

TEST_F(Lockstep_Test, StampsForTheLaterOfDelayAndSeal) {
    coop_state.tick = 100;
    coop_state.lock.delay = 6;
    coop_state.lock.my_seal = 106;
    EXPECT_EQ(action_stamp(3, 0, 0, 0, {}, 0), 107);
    EXPECT_EQ(action_stamp(3, 0, 0, 0, {}, 20), 120);
    std::vector<std::vector<u8>> out = sent();
    ASSERT_EQ(out.size(), 2u);
    Msg_Reader r = msg_reader(out[1]);
    EXPECT_EQ(out[1][0], (u8)Msg_Kind::Cmd);
    EXPECT_EQ(get_u64(&r), 120u);
    EXPECT_EQ(get_u32(&r), 1u);  // second own command
    EXPECT_EQ(get_string(&r).size(), DEPLOY_HEADER);
}

TEST_F(Lockstep_Test, DueCommandsFireHostFirstThenBySequence) {
    coop_state.side = Side::Host;
    coop_state.lock.side = Side::Host;
    // The guest's command arrives first, for the same tick as two of ours.
    std::vector<V2> pts = {{1, 2}, {3, 4}};
    coop_state.lock.delay = 6;
    receive(cmd_msg(6, 0, {0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    action_stamp(0, 0, 0, 0, pts, 0);
    action_stamp(2, 22, 0, 0, {}, 0);
    for (int t = 0; t < 6; t++) coop_tick_impl();
    ASSERT_EQ(replay_battle.size(), 3u);
    EXPECT_EQ(replay_battle[0].kind, Replay_Kind::Paratroopers);
    EXPECT_EQ(replay_battle[0].points.size(), 2u);
    EXPECT_EQ(replay_battle[0].points[1], (V2{3, 4}));
    EXPECT_EQ(replay_battle[1].kind, Replay_Kind::Firebomb);
    EXPECT_EQ(replay_battle[1].point_a, 22u);
    EXPECT_EQ(replay_battle[2].kind, Replay_Kind::Rally);  // the guest's
    EXPECT_TRUE(coop_state.lock.cmds.empty());
}

TEST_F(Lockstep_Test, MalformedDeployIsSkippedAndOutOfOrderCommandsBreak) {
    i64 before = action_counts.total;
    std::vector<u8> bad_kind(DEPLOY_HEADER, 0);
    bad_kind[1] = 22;
    std::vector<u8> too_many(DEPLOY_HEADER, 0);
    too_many[26] = 1;  // one point announced, none present
    receive(cmd_msg(7, 0, bad_kind));
    receive(cmd_msg(7, 1, too_many));
    receive(cmd_msg(7, 2, {0, 1}));  // shorter than the header
    for (int t = 0; t < 7; t++) coop_tick_impl();
    EXPECT_EQ(action_counts.total, before);
    EXPECT_FALSE(coop_state.lock.broken);

    receive(cmd_msg(20, 5, {1}));  // 3 expected
    EXPECT_TRUE(coop_state.lock.broken);
    coop_frame(0.016f);
    EXPECT_EQ(coop_state.phase, Coop_Phase::Off);
    EXPECT_NE(log_text().find("the lockstep is broken: the other machine sent a command out of order"),
              std::string::npos);
}

// A Deploy payload: the head with n points announced and `present` of them there.
std::vector<u8> deploy_bytes(u8 op, u8 kind, u32 n, u32 present, V2 pt = {1, 2}) {
    std::vector<u8> p = {op, kind};
    p.resize(DEPLOY_HEADER, 0);
    for (int i = 0; i < 4; i++) p[26 + (size_t)i] = (u8)(n >> (8 * i));
    for (u32 k = 0; k < present; k++) {
        u32 w[2];
        memcpy(w, &pt, 8);
        for (u32 v : w)
            for (int i = 0; i < 4; i++) p.push_back((u8)(v >> (8 * i)));
    }
    return p;
}

TEST(DeployPayload, TruncatedOversizedOrGarbledPayloadsAreDropped) {
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        bool ok;
    };
    std::vector<u8> short_head = deploy_bytes(0, 1, 0, 0);
    short_head.pop_back();
    std::vector<u8> trailing = deploy_bytes(0, 1, 1, 1);
    trailing.push_back(9);
    const Case cases[] = {
        {"no points", deploy_bytes(0, 21, 0, 0), true},
        {"two points", deploy_bytes(0, 0, 2, 2), true},
        {"bytes past the last point", trailing, true},
        {"the head cut short", short_head, false},
        {"empty", {}, false},
        {"a point missing", deploy_bytes(0, 0, 3, 2), false},
        {"half a point", [] { auto p = deploy_bytes(0, 0, 1, 1); p.pop_back(); return p; }(), false},
        {"a kind past the last", deploy_bytes(0, 22, 0, 0), false},
        {"a pause's op", deploy_bytes(1, 1, 0, 0), false},
        {"an unknown op", deploy_bytes(7, 1, 0, 0), false},
        {"more than 100000 points, all there", deploy_bytes(0, 0, 100001, 100001), false},
        {"4 billion points announced", deploy_bytes(0, 0, 0xFFFFFFFFu, 1), false},
    };
    for (const Case& c : cases) {
        Replay_Action a;
        a.extra = 99;
        EXPECT_EQ(deploy_read(c.bytes, &a), c.ok) << c.what;
        if (!c.ok) { EXPECT_EQ(a.extra, 99u) << c.what << ": nothing filled"; }
    }
    Replay_Action a;
    ASSERT_TRUE(deploy_read(deploy_bytes(0, 0, 100000, 100000, {3, 4}), &a));
    EXPECT_EQ(a.points.size(), 100000u);
    EXPECT_EQ(a.points.back(), (V2{3, 4}));
}

TEST_F(Lockstep_Test, OwnDeployReleasesItsHoldAndNonFinitePointsAreRefused) {
    // Twelve spots of a paratrooper drop stamped here: held while in flight.
    stage_globals.stock[(size_t)Stock_Item::Police] = 12;
    stage_globals.held[(size_t)Stock_Item::Police] = 12;
    std::vector<V2> spots;
    for (int i = 0; i < 12; i++) spots.push_back({10.0f + 5 * (f32)i, 20});
    coop_state.lock.delay = 6;
    action_stamp(0, replay_pack(spots.front()), replay_pack(spots.back()), 0, spots, 0);
    // The partner sends an airstrike aimed at a point that is no number.
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    std::vector<u8> bad = deploy_bytes(0, 1, 0, 0);
    const u64 a = replay_pack({nan, 5});
    for (int i = 0; i < 8; i++) bad[2 + (size_t)i] = (u8)(a >> (8 * i));
    receive(cmd_msg(6, 0, bad));
    const i64 refused = action_counts.refused;
    for (int t = 0; t < 6; t++) coop_tick_impl();
    EXPECT_EQ(stage_globals.held[(size_t)Stock_Item::Police], 0);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Police], 0) << "spent when it fired";
    ASSERT_EQ(replay_battle.size(), 1u) << "the refused strike is not recorded";
    EXPECT_EQ(replay_battle[0].kind, Replay_Kind::Paratroopers);
    EXPECT_EQ(action_counts.refused, refused + 1);
    EXPECT_NE(log_text().find("the partner's Airstrike on tick 6 is refused: a point it uses is not a number"),
              std::string::npos);
    clear_para_drops();
}

TEST_F(Lockstep_Test, PartnersDeployKeepsNoPointItDoesNotRead) {
    // The fuzz finding: a missile order and a medevac's leave order from the
    // partner with (1.44e17, 8.59e9) in every point field. The missile reads
    // its two points (moved onto the map), the order reads none: nothing far
    // off reaches the battle's list, and the log says what was dropped.
    const V2 saved = install_world.world_size;
    install_world.world_size = {400, 400};
    const u64 far = replay_pack({1.44e17f, 8.59e9f});
    auto deploy = [&](Replay_Kind kind) {
        std::vector<u8> p = deploy_bytes(0, (u8)kind, 1, 1, {1.44e17f, 8.59e9f});
        for (int f = 0; f < 2; f++)
            for (int i = 0; i < 8; i++) p[2 + 8 * (size_t)f + (size_t)i] = (u8)(far >> (8 * i));
        return p;
    };
    receive(cmd_msg(6, 0, deploy(Replay_Kind::Missile)));
    receive(cmd_msg(6, 1, deploy(Replay_Kind::Medevac_Leave)));
    for (int t = 0; t < 6; t++) coop_tick_impl();
    ASSERT_EQ(replay_battle.size(), 2u);
    for (const Replay_Action& a : replay_battle) {
        SCOPED_TRACE(REPLAY_KIND_NAMES[(size_t)a.kind]);
        EXPECT_TRUE(a.points.empty());
        for (u64 v : {a.point_a, a.point_b}) {
            V2 p = replay_unpack(v);
            EXPECT_TRUE(p.x >= 0 && p.x <= 400 && p.y >= 0 && p.y <= 400) << p.x << " " << p.y;
        }
    }
    EXPECT_EQ(replay_unpack(replay_battle[1].point_a), (V2{0, 0}));
    std::string log = log_text();
    EXPECT_NE(log.find("the partner's Missile on tick 6: 2 points moved onto the map, 1 values it does not use dropped"),
              std::string::npos) << log;
    EXPECT_NE(log.find("the partner's Medevac_Leave on tick 6: 0 points moved onto the map, 3 values"),
              std::string::npos) << log;
    install_world.world_size = saved;
}

TEST_F(Lockstep_Test, PartnersAirstrikeSpendsThePartnersStock) {
    config.bomber_unlock_seconds = 0;
    stage_globals.stock[(size_t)Stock_Item::Bomber] = 1;
    stage_globals.other_stock[(size_t)Stock_Item::Bomber] = 2;
    std::vector<u8> strike = deploy_bytes(0, 1, 0, 0);
    const u64 a = replay_pack({10, 10}), b = replay_pack({60, 10});
    for (int i = 0; i < 8; i++) strike[2 + (size_t)i] = (u8)(a >> (8 * i)), strike[10 + (size_t)i] = (u8)(b >> (8 * i));
    receive(cmd_msg(6, 0, strike));
    for (int t = 0; t < 6; t++) coop_tick_impl();
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Bomber], 1);
    EXPECT_EQ(stage_globals.other_stock[(size_t)Stock_Item::Bomber], 1);
    ASSERT_EQ(replay_battle.size(), 1u);
    EXPECT_EQ(replay_battle[0].kind, Replay_Kind::Airstrike);
    EXPECT_TRUE(replay_battle[0].done);
    clear_bomber();
}

// The partner's kit is the partner's own: its stock recharges at the
// partner's levels, as the partner's machine recharges it, and the swap
// around that work leaves this player's picks and use counts as they were.
TEST_F(Lockstep_Test, PartnersStockRechargesAtThePartnersLevels) {
    const Loadout_Counts keep = campaign_run.loadout;
    const size_t bomber = (size_t)Loadout_Item::Bomber;
    config.bomber_unlock_seconds = 0;
    config.ability_cooldown[bomber] = 0.1f;  // three ticks a charge
    config.ability_charges[bomber] = 2;
    campaign_run.loadout = {};               // this player took no bomber
    stage_globals.other_loadout = {};
    stage_globals.other_loadout[bomber] = 1; // the partner did
    battle_extras.ability_use_counts = {};
    battle_extras.ability_use_counts[(size_t)Stock_Item::Bomber] = 5;
    battle_extras.other_use_counts = {};
    for (int t = 0; t < 3; t++) coop_tick_impl();
    EXPECT_EQ(stage_globals.other_stock[(size_t)Stock_Item::Bomber], 1);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Bomber], 0);
    EXPECT_EQ(campaign_run.loadout[bomber], 0);
    EXPECT_EQ(stage_globals.other_loadout[bomber], 1);
    EXPECT_EQ(battle_extras.ability_use_counts[(size_t)Stock_Item::Bomber], 5);
    stage_globals_swap();
    EXPECT_EQ(campaign_run.loadout[bomber], 1);
    EXPECT_EQ(battle_extras.other_use_counts[(size_t)Stock_Item::Bomber], 5);
    stage_globals_swap();
    EXPECT_EQ(campaign_run.loadout[bomber], 0);
    campaign_run.loadout = keep;
    battle_extras.ability_use_counts = {};
}

TEST_F(Lockstep_Test, CommandForASealedTickBreaks) {
    lockstep_seal_received(30, 10);
    receive(cmd_msg(30, 0, {1}));
    EXPECT_TRUE(coop_state.lock.broken);
}

TEST_F(Lockstep_Test, AheadLimitStopsOnSealsHoldsAndPauses) {
    coop_state.tick = 100;
    coop_state.lock.my_seal = 120;
    coop_state.lock.their_seal = 110;
    EXPECT_EQ(coop_ahead_limit(), 20);
    units.half_done = true;
    EXPECT_EQ(coop_ahead_limit(), 19);
    units.half_done = false;
    coop_state.lock.cmds.push_back({104, Side::Guest, 0, {(u8)Coop_Op::Menu_Hold}});
    EXPECT_EQ(coop_ahead_limit(), 8);
    coop_state.hold_end[(size_t)Side::Guest] = 104;  // that hold already ended
    EXPECT_EQ(coop_ahead_limit(), 20);
    coop_state.battle_live = false;
    EXPECT_EQ(coop_ahead_limit(), std::numeric_limits<i64>::max());
}

TEST_F(Lockstep_Test, BattleStartLetsNothingRunBeforeTheFirstSeal) {
    EXPECT_EQ(coop_ahead_limit(), 0);
    lockstep_seal_received(6, 0);
    coop_state.lock.my_seal = 6;
    EXPECT_EQ(coop_ahead_limit(), 12);
}

TEST_F(Lockstep_Test, PaceAndStallMeter) {
    coop_state.lock.delay = 10;
    struct Case {
        i64 ahead;
        f32 pace;
    } cases[] = {{3, 0.90625f}, {10, 0.25f}, {20, 0.25f}, {-3, 1.25f}, {2, 1.0f}, {-2, 1.0f}};
    for (const Case& c : cases) {
        coop_state.tick = 100;
        coop_state.lock.their_tick = 100 - c.ahead;
        EXPECT_FLOAT_EQ(coop_pace(), c.pace) << c.ahead;
    }
    for (int i = 0; i < 10; i++) coop_stall_update(4, 0, 0.1f);
    EXPECT_TRUE(coop_state.stalled);
    for (int i = 0; i < 10; i++) coop_stall_update(4, 4, 0.1f);
    EXPECT_FALSE(coop_state.stalled);
}

TEST_F(Lockstep_Test, PauseAndMenuHoldBecomeCommandsOnBothMachines) {
    game_status.paused = true;
    coop_hold_frame();
    EXPECT_FALSE(game_status.paused);  // keeps running until the command fires
    EXPECT_TRUE(coop_state.pause_requested);
    ASSERT_EQ(coop_state.lock.cmds.size(), 1u);
    i64 at = coop_state.lock.cmds[0].tick;
    while (coop_state.tick < at) coop_tick_impl();
    EXPECT_TRUE(coop_state.session_paused);
    EXPECT_TRUE(game_status.paused);
    EXPECT_EQ(coop_state.pause_tick, at);
    // Unpausing sends Resume and ends our pause at once.
    sent();
    game_status.paused = false;
    coop_hold_frame();
    EXPECT_FALSE(coop_state.session_paused);
    std::vector<std::vector<u8>> out = sent();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0][0], (u8)Msg_Kind::Resume);

    // A menu opened and closed before its hold fires never stops anything.
    ingame_menu_open = true;
    coop_hold_frame();
    i64 hold = coop_state.hold_tick;
    ingame_menu_open = false;
    coop_hold_frame();
    while (coop_state.tick < hold) coop_tick_impl();
    EXPECT_FALSE(coop_state.held[(size_t)Side::Host]);
    // Speed changes are sent once.
    sent();
    game_status.game_speed = 8;
    coop_hold_frame();
    coop_hold_frame();
    out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][0], (u8)Msg_Kind::Speed);
}

TEST_F(Lockstep_Test, HashCompareDropsUnmatchedAndReportsTheFirstDesync) {
    lockstep_my_hash(30, 1);
    lockstep_my_hash(60, 2);
    lockstep_their_hash(60, 2);
    EXPECT_EQ(coop_state.lock.first_desync, -1);
    EXPECT_TRUE(coop_state.lock.my_hashes.empty());
    lockstep_my_hash(90, 3);
    lockstep_their_hash(90, 4);
    lockstep_my_hash(120, 5);
    lockstep_their_hash(120, 6);
    EXPECT_EQ(coop_state.lock.first_desync, 90);
}

// Two machines in one process: the same battle, then one bit of one side's
// state flipped. The next hash exchange finds the desync and each side
// pauses for good with its report in the log.
TEST_F(Lockstep_Test, PlantedOneBitDifferenceProducesTheDesyncReport) {
    for (int i = 0; i < 50; i++) append_unit({(f32)i, (f32)(2 * i)}, Kind::Civilian, 1.0f);
    buildings.cells.assign(64, 0);
    coop_battle_grid_hash();
    for (int t = 0; t < 30; t++) coop_tick_impl();  // sends our hash of tick 30
    std::vector<std::vector<u8>> out = sent();
    std::vector<u8> ours;
    for (auto& m : out)
        if (m[0] == (u8)Msg_Kind::Hash) ours = m;
    ASSERT_FALSE(ours.empty());
    // The peer's hash for tick 30, taken from the same state, agrees.
    receive(ours);
    EXPECT_EQ(coop_state.lock.first_desync, -1);

    // Now the peer's state differs by one bit of one unit's position.
    u32 bits;
    memcpy(&bits, &units.positions[17].x, 4);
    bits ^= 1;
    memcpy(&units.positions[17].x, &bits, 4);
    u64 theirs = coop_state_hash(coop_hash_parts());
    memcpy(&units.positions[17].x, &bits, 4);
    bits ^= 1;
    memcpy(&units.positions[17].x, &bits, 4);
    for (int t = 0; t < 30; t++) coop_tick_impl();  // our tick 60
    msg_begin(Msg_Kind::Hash);
    put_u64(60);
    put_u64(theirs);
    receive(coop_state.send);
    EXPECT_EQ(coop_state.lock.first_desync, 60);
    lockstep_frame();
    EXPECT_TRUE(coop_state.desync_handled);
    EXPECT_TRUE(game_status.paused);
    EXPECT_TRUE(coop_state.session_paused);
    // No Resume can end that pause.
    msg_begin(Msg_Kind::Resume);
    put_u64(1000000);
    receive(coop_state.send);
    EXPECT_TRUE(coop_state.session_paused);
    std::string log = log_text();
    EXPECT_NE(log.find("DESYNC at tick 60"), std::string::npos) << log;
    EXPECT_NE(log.find("world at tick 60 (this machine now): units 50"), std::string::npos) << log;
    EXPECT_NE(log.find("  Positions "), std::string::npos);
    buildings.cells.clear();
}

TEST_F(Lockstep_Test, ParamsHashIgnoresColoursOnly) {
    u64 h = coop_params_hash();
    config.col_cure[0] = 0.123f;
    EXPECT_EQ(coop_params_hash(), h);
    config.zombie_speed += 1;
    EXPECT_NE(coop_params_hash(), h);
}

}  // namespace

namespace {

TEST_F(Lockstep_Test, BothMachinesHashTheHostsStockFirst) {
    Stock_Counts host_stock{}, guest_stock{};
    host_stock[0] = 5;
    guest_stock[1] = 7;
    // The host holds its own stock and a copy of the guest's; the guest the other way round.
    coop_state.side = Side::Host;
    stage_globals.stock = host_stock;
    stage_globals.other_stock = guest_stock;
    u64 on_host = coop_state_hash(coop_hash_parts());
    coop_state.side = Side::Guest;
    stage_globals.stock = guest_stock;
    stage_globals.other_stock = host_stock;
    u64 on_guest = coop_state_hash(coop_hash_parts());
    EXPECT_EQ(on_host, on_guest);
    // A guest that hashed its own stock first would disagree, and the first
    // compare reports it.
    coop_state.side = Side::Host;
    u64 swapped = coop_state_hash(coop_hash_parts());
    EXPECT_NE(swapped, on_host);
    lockstep_my_hash(30, on_host);
    lockstep_their_hash(30, swapped);
    EXPECT_EQ(coop_state.lock.first_desync, 30);
}

}  // namespace
