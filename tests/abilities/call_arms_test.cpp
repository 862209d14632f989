// Call to Arms and rallies: the enlisting share and its gate, the drag's
// refusals and circle, one charge rule for a live and a replayed call, the
// rally's gun check, its factor and the strongest of two; the medevac's
// recorded call and order through the action roads, and the console's
// "medevac leave" issuing that order.
#include "strike_fixture.h"

#include <iterator>
#include <string>
#include <vector>

#include "abilities/actions.h"
#include "abilities/call_arms.h"
#include "abilities/medevac_call.h"
#include "devtools/console_commands.h"
#include "sim/rally.h"
#include "sim/vehicles.h"

namespace {

struct Call_Arms_Test : Strike_Battle {
    void SetUp() override {
        Strike_Battle::SetUp();
        lay({});
        vehicles_clear();
        for (Stock_Item s : {Stock_Item::CallArms, Stock_Item::Rally, Stock_Item::Medevac})
            stage_globals.stock[(size_t)s] = 1;
        config.callarms_unlock_seconds = config.rally_unlock_seconds = config.medevac_unlock_seconds = 0;
        config.callarms_fraction = 0.05f;
        config.callarms_radius_max = 150;
        config.callarms_arrival_seconds = 0;
        config.rally_arrival_seconds = 0;
        config.rally_radius = 200;
        config.rally_duration = 10;
        config.rally_attack_speed_percent = 50;
    }
    void TearDown() override {
        vehicles_clear();
        Strike_Battle::TearDown();
    }
    static f32 stock(Stock_Item s) { return stage_globals.stock[(size_t)s]; }
    static std::string flash() { return std::string(hud_flash.buffer, hud_flash.len); }
    // n civilians round (100, 100), all within 10 m.
    static void crowd(i64 n) {
        for (i64 i = 0; i < n; i++) append_unit({100 + (f32)(i % 5), 100 + (f32)(i / 5)}, Kind::Civilian, 0);
        units_recount();
    }
    // One battle tick of the clock and the actions due.
    static void tick() {
        stage_globals.battle_time += 1.0f / 30;
        replay_fire_due();
    }
};

// 5 % of 9 rounds to none: refused, nothing spent; of 10, one enlists when
// the call takes hold a tick later.
TEST_F(Call_Arms_Test, EnlistingShareOfNineAndTenCivilians) {
    for (i64 n : {9, 10}) {
        units_reset();
        replay_list_clear(&replay_battle);
        stage_globals.stock[(size_t)Stock_Item::CallArms] = 1;
        crowd(n);
        const bool ok = call_to_arms_drag({100, 100}, {140, 100});
        EXPECT_EQ(ok, n == 10) << n;
        EXPECT_EQ(stock(Stock_Item::CallArms), n == 10 ? 0 : 1) << n;
        if (!ok) {
            EXPECT_EQ(flash(), lang_get("hud.callarms_no_civ"));
            EXPECT_TRUE(replay_battle.empty());
            continue;
        }
        ASSERT_EQ(replay_battle.size(), 1u);
        EXPECT_TRUE(replay_battle[0].pending);
        EXPECT_EQ(units.n_police, 0);  // not before it falls due
        tick();
        EXPECT_EQ(units.n_police, 1);
        EXPECT_EQ(units.n_civilian, 9);
        EXPECT_EQ(battle_extras.ability_use_counts[(size_t)Stock_Item::CallArms], 1);
        EXPECT_TRUE(battle_extras.battle_ability_used);
    }
}

TEST_F(Call_Arms_Test, DragRefusalsAndCircle) {
    crowd(20);
    EXPECT_FALSE(call_to_arms_drag({100, 100}, {100.5f, 100}));
    EXPECT_EQ(flash(), lang_get("hud.callarms_too_small"));
    EXPECT_FLOAT_EQ(call_to_arms_radius({100, 100}, {400, 100}), 150);
    EXPECT_FLOAT_EQ(call_to_arms_radius({100, 100}, {100, 130}), 30);
    install_world.ring = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
    EXPECT_FALSE(call_to_arms_drag({100, 100}, {140, 100}));
    EXPECT_EQ(flash(), lang_get("hud.outside_play_area"));
    install_world.ring.clear();
    game_status.game_state = Game_State::Won;
    EXPECT_FALSE(call_to_arms_drag({100, 100}, {140, 100}));
    EXPECT_EQ(stock(Stock_Item::CallArms), 1);
}

// One rule: a call spends its charge when accepted, never when it takes
// hold. A call the crowd walked out of spends its charge live, and the same
// call replayed from the recording spends it too.
TEST_F(Call_Arms_Test, LiveAndReplayedCallsSpendAlike) {
    crowd(10);
    ASSERT_TRUE(call_to_arms_drag({100, 100}, {140, 100}));
    for (i64 i = 0; i < units.count; i++) units.positions[(size_t)i] = {300, 300};
    tick();
    EXPECT_EQ(units.n_police, 0);
    EXPECT_EQ(stock(Stock_Item::CallArms), 0);
    // The battle replayed from its recording, the crowd gone as before.
    ASSERT_EQ(replay_battle.size(), 1u);
    Replay_Action recorded = replay_battle[0];
    stage_globals.stock[(size_t)Stock_Item::CallArms] = 1;
    replay_action_apply(recorded);
    EXPECT_EQ(stock(Stock_Item::CallArms), 0);
    EXPECT_EQ(units.n_police, 0);
    // With the crowd still there the replayed call enlists as the live one did.
    for (i64 i = 0; i < units.count; i++) units.positions[(size_t)i] = {100, 100};
    stage_globals.stock[(size_t)Stock_Item::CallArms] = 1;
    replay_action_apply(recorded);
    EXPECT_EQ(units.n_police, 1);
    EXPECT_EQ(stock(Stock_Item::CallArms), 0);
}

// A click with no gun in reach spends nothing; with one the rally falls due
// a tick later at factor 2/3; the strongest of two overlapping rallies holds.
TEST_F(Call_Arms_Test, RallyNeedsAGunAndTheStrongestHolds) {
    EXPECT_FALSE(rally_click({100, 100}));
    EXPECT_EQ(flash(), lang_get("bar.err.rally_no_guns"));
    EXPECT_EQ(stock(Stock_Item::Rally), 1);
    append_unit({150, 100}, Kind::Police, 0);
    units.shooters = {units.count - 1};
    ASSERT_TRUE(rally_click({100, 100}));
    EXPECT_EQ(stock(Stock_Item::Rally), 0);
    EXPECT_TRUE(units.rallies.empty());
    tick();
    ASSERT_EQ(units.rallies.size(), 1u);
    EXPECT_FLOAT_EQ(units.rallies[0].cooldown_mult, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(units.rallies[0].until, units.rally_time + 10);
    EXPECT_EQ(flash(), lang_fill("hud.rally_called_one", {{"n", "1"}}));
    EXPECT_FLOAT_EQ(rally_cooldown_mult({150, 100}), 2.0f / 3.0f);
    config.rally_attack_speed_percent = 100;
    rally_add({120, 100});
    EXPECT_FLOAT_EQ(rally_cooldown_mult({150, 100}), 0.5f);
    EXPECT_FLOAT_EQ(rally_cooldown_mult({390, 390}), 1.0f);
}

// The medevac's recorded call spends and spawns from its recorded entry; the
// order sets the mark once, only on a run that may still take it.
TEST_F(Call_Arms_Test, RecordedMedevacCallAndOrder) {
    Replay_Action a;
    a.kind = Replay_Kind::Medevac;
    a.point_a = replay_pack({100, 100});
    a.point_b = replay_pack({-50, 100});  // clamped onto the border
    a.extra = 1;
    replay_action_apply(a);
    ASSERT_EQ(vehicles.medevacs.size(), 1u);
    EXPECT_EQ(vehicles.medevacs[0].pos, (V2{0, 100}));
    EXPECT_EQ(vehicles.medevacs[0].spot, (V2{100, 100}));
    EXPECT_EQ(stock(Stock_Item::Medevac), 0);
    replay_action_apply(a);  // out of stock: refused
    EXPECT_EQ(vehicles.medevacs.size(), 1u);
    Replay_Action order;
    order.kind = Replay_Kind::Medevac_Leave;
    order.extra = 3;  // no such run
    replay_action_apply(order);
    order.extra = 0;
    replay_action_apply(order);
    EXPECT_TRUE(vehicles.medevacs[0].ordered);
    EXPECT_FALSE(medevac_order(0));  // already ordered
}

// "medevac leave" issues the order as an action for each run that may still
// take it; the runs are marked when the action falls due, on the next tick,
// and the battle's recording keeps one action per run.
TEST_F(Call_Arms_Test, ConsoleMedevacLeaveOrdersEveryRunThatMayStillGo) {
    struct Run {
        bool alive, ordered;
        Medevac_Phase phase;
        bool back;
        bool takes;  // issued and marked
    };
    const Run runs[] = {
        {true, false, Medevac_Phase::Loading, false, true},
        {true, false, Medevac_Phase::Leaving, true, true},    // off to unload; it would come back
        {true, false, Medevac_Phase::Leaving, false, false},  // leaving for good already
        {true, true, Medevac_Phase::Inbound, false, false},   // ordered already
        {false, false, Medevac_Phase::Carrying, false, false},
        {true, false, Medevac_Phase::Carrying, false, true},
    };
    for (const Run& r : runs) {
        Medevac m;
        m.alive = r.alive;
        m.ordered = r.ordered;
        m.phase = r.phase;
        m.back = r.back;
        m.pos = {50 + 10 * (f32)vehicles.medevacs.size(), 60};
        vehicles.medevacs.push_back(m);
    }
    ASSERT_TRUE(console_run("medevac leave"));
    EXPECT_EQ(flash(), "3 medevac(s) ordered off");
    for (const Medevac& m : vehicles.medevacs) EXPECT_EQ(m.ordered, &m == &vehicles.medevacs[3]);
    tick();
    std::vector<u64> issued;
    for (const Replay_Action& a : replay_battle) {
        EXPECT_EQ(a.kind, Replay_Kind::Medevac_Leave);
        EXPECT_EQ(a.point_a, replay_pack(vehicles.medevacs[(size_t)a.extra].pos));
        issued.push_back(a.extra);
    }
    EXPECT_EQ(issued, (std::vector<u64>{0, 1, 5}));
    for (size_t i = 0; i < std::size(runs); i++)
        EXPECT_EQ(vehicles.medevacs[i].ordered, runs[i].takes || runs[i].ordered) << i;
    // Nothing left to order: the count says so and nothing is queued.
    ASSERT_TRUE(console_run("medevac leave"));
    EXPECT_EQ(flash(), "0 medevac(s) ordered off");
    EXPECT_EQ(replay_battle.size(), 3u);
}

}  // namespace
