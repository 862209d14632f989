// Battle actions: the apply table by kind, the delayed effects of queued
// actions, the points from outside made safe, and the stock each kind spends.
#include "strike_fixture.h"

#include <cmath>
#include <limits>

#include "abilities/actions.h"
#include "abilities/para_drops.h"
#include "sim/vehicles.h"

namespace {

// Checks the path of a battle action from raw record to effect: sanitizing its points, applying
// it, queueing its delayed effect and holding back stock for recorded ones. The fixture adds
// ground stock and zeroed counters to the strike battle, and its action helper builds records from
// bare kind numbers. The tests read results from shared globals (action_counts, stage_globals,
// strikes, para_drops, replay_battle), so set-up has to reset the counters and the drops. The last
// test needs no battle and checks only which stock item a kind spends.
struct Actions_Test : Strike_Battle {
    void SetUp() override {
        Strike_Battle::SetUp();
        lay({});
        clear_para_drops();
        action_counts = Action_Counts{};
        // Set after the base set-up so these amounts hold: the tests below count down from 5.
        // Bomber and firebomb stock is left as the base fixture gives it.
        for (Stock_Item s : {Stock_Item::Police, Stock_Item::Decoy, Stock_Item::APC, Stock_Item::Bus,
                             Stock_Item::Dozer, Stock_Item::Tank})
            stage_globals.stock[(size_t)s] = 5;
    }
    // The drops go first, while the base battle is still set up.
    void TearDown() override {
        clear_para_drops();
        Strike_Battle::TearDown();
    }
    // The kind is a plain number so that a test can also pass one outside the table, such as 22.
    // The extra word is a fixed 7, which a later test looks for after sanitizing.
    static Replay_Action action(u8 kind, V2 a, V2 b, std::vector<V2> pts = {}) {
        Replay_Action r;
        r.kind = (Replay_Kind)kind;
        r.point_a = replay_pack(a);
        r.point_b = replay_pack(b);
        r.extra = 7;
        r.points = std::move(pts);
        return r;
    }
};

TEST_F(Actions_Test, ApplyTableRunsEveryKindOnceAndRecordsNothing) {
    // The loop runs one past the last kind on purpose: kinds 0 to 21 give the total of 22, and
    // kind 22 must add nothing to it. Each record carries two endpoints and two listed points, so
    // every kind finds whatever it reads.
    for (u8 k = 0; k <= 22; k++) replay_action_apply(action(k, {100, 100}, {300, 100}, {{100, 150}, {140, 150}}));
    for (u8 k = 0; k < REPLAY_ACTION_KINDS; k++) EXPECT_EQ(action_counts.applied[k], 1) << (int)k;
    EXPECT_EQ(action_counts.total, 22) << "kind 22 is no action";
    // The eight strikes fly; paratroopers, decoys and the four ground vehicles drop.
    EXPECT_EQ(strikes.runs.size(), 8u);
    ASSERT_EQ(para_drops.planes.size(), 6u);
    // Kind 0 is applied first, so its plane is at the front of the list.
    EXPECT_EQ(para_drops.planes[0].kind, Drop_Officers);
    EXPECT_EQ(para_drops.planes[0].points.size(), 2u);
    // Officers are spent per listed point, 5 - 2 = 3, while the tank below costs one whatever the
    // list holds.
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Police], 3);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Bomber], 0);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Tank], 4);
    EXPECT_TRUE(replay_battle.empty()) << "an applied action is not recorded again";
    // The flag must be down again after the applies, since it changes what stock_left reports.
    EXPECT_FALSE(replay_applying);
}

TEST_F(Actions_Test, PointsFromOutsideAreRefusedWhenNotFiniteAndClampedIntoTheMap) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
    struct Case {
        u8 kind;
        V2 a, b;
        std::vector<V2> pts;
        bool ok;
        // The expected points after sanitizing, and the counts of points moved onto the map and of
        // odd points dropped because the kind does not read them. They have no meaning in rows
        // where ok is false.
        V2 a_out, b_out;
        i64 moved, dropped_odd;
    };
    // The map is 400 by 400 here. In the third row (1e30, -5) becomes (400, 0) and (-1e30, 900)
    // becomes (0, 400): two moved, counted per point and not per coordinate. A value that is not
    // finite refuses the action only where the kind reads it; elsewhere the point is zeroed and
    // counted as dropped.
    const Case cases[] = {
        {1, {nan, 10}, {20, 20}, {}, false, {}, {}, 0, 0},
        {1, {10, 10}, {20, inf}, {}, false, {}, {}, 0, 0},
        {1, {1e30f, -5}, {-1e30f, 900}, {}, true, {400, 0}, {0, 400}, 2, 0},
        {9, {50, 60}, {nan, nan}, {}, true, {50, 60}, {0, 0}, 0, 1},    // a rally reads no second point
        {16, {nan, nan}, {nan, nan}, {}, true, {0, 0}, {0, 0}, 0, 2},   // an order reads only its index
        {0, {nan, nan}, {nan, nan}, {{10, 10}, {-50, 500}}, true, {0, 0}, {0, 0}, 1, 2},
        {0, {1, 1}, {1, 1}, {{10, 10}, {10, -inf}}, false, {}, {}, 0, 0},
        {6, {1, 1}, {1, 1}, {{nan, 10}}, false, {}, {}, 0, 0},
        {22, {1, 1}, {1, 1}, {}, false, {}, {}, 0, 0},
    };
    auto same = [](V2 p, V2 q) { return (std::isnan(p.x) && std::isnan(q.x)) || (p.x == q.x && p.y == q.y); };
    for (const Case& c : cases) {
        Replay_Action a = action(c.kind, c.a, c.b, c.pts);
        Action_Fix fix;
        ASSERT_EQ(replay_action_sanitize(&a, &fix), c.ok) << (int)c.kind;
        // Kind 22 is refused for its number, not its points, so not_finite has to stay false for
        // it.
        EXPECT_EQ(fix.not_finite, !c.ok && c.kind < REPLAY_ACTION_KINDS) << (int)c.kind;
        if (!c.ok) continue;
        EXPECT_TRUE(same(replay_unpack(a.point_a), c.a_out)) << (int)c.kind;
        EXPECT_TRUE(same(replay_unpack(a.point_b), c.b_out)) << (int)c.kind;
        EXPECT_EQ(fix.moved, c.moved) << (int)c.kind;
        EXPECT_EQ(fix.dropped_odd, c.dropped_odd) << (int)c.kind;
        for (V2 p : a.points) EXPECT_TRUE(p.x >= 0 && p.x <= 400 && p.y >= 0 && p.y <= 400);
    }
    // A refused action spends nothing and launches nothing.
    replay_action_apply(action(2, {nan, 10}, {20, 20}));
    // Checked before the next apply, because the clamped action launches a run and needs the
    // firebomb the refused one left in stock.
    EXPECT_TRUE(strikes.runs.empty());
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Firebomb], 1);
    EXPECT_EQ(action_counts.refused, 1);
    EXPECT_EQ(action_counts.applied[2], 0);
    // A clamped one flies from the map's edge.
    replay_action_apply(action(2, {-3000, 100}, {300, 100}));
    ASSERT_EQ(strikes.runs.size(), 1u);
    EXPECT_EQ(strikes.runs[0].origin.x, 0);
}

// Every kind keeps what it reads (moved onto the map) and loses what it does
// not read, so that nothing a partner or a file slipped in rides along into the
// battle's list: the fuzz finding was a point (1.44e17, 8.59e9) on kinds that
// read none.
TEST_F(Actions_Test, EachKindKeepsOnlyThePointsItReads) {
    struct Reads {
        const char* kind;
        bool a, b, points;
    };
    // Rows are in order of kind number, and the name check in the loop ties each row to its kind,
    // so a reordered kind list fails there first.
    const Reads reads[REPLAY_ACTION_KINDS] = {
        {"Paratroopers", false, false, true}, {"Airstrike", true, true, false},  {"Firebomb", true, true, false},
        {"Stungas", true, true, false},       {"Heli", true, true, false},       {"Callarms", true, true, false},
        {"Detonate", false, false, true},     {"Decoys", false, false, true},    {"Apc", true, false, false},
        {"Rally", true, false, false},        {"Bus", true, false, false},       {"Missile", true, true, false},
        {"Medevac", true, true, false},       {"Dozer", true, true, false},      {"Tank", true, false, false},
        {"Cure", true, true, false},          {"Medevac_Leave", false, false, false}, {"Nuke", true, true, false},
        {"Demolition", true, true, false},    {"Seek_Destroy", true, false, false}, {"Cluster", true, true, false},
        {"Ac130", true, true, false},
    };
    // Finite but far outside the map, so it is moved where it is read and never causes a refusal.
    const V2 far = {1.44e17f, 8.59e9f};
    for (u8 k = 0; k < REPLAY_ACTION_KINDS; k++) {
        const Reads& r = reads[k];
        SCOPED_TRACE(r.kind);
        ASSERT_STREQ(REPLAY_KIND_NAMES[k], r.kind);
        // Three far values go in: both endpoints and the first listed point. The point (30, 40) is
        // on the map and enters neither count, even for kinds whose list is emptied. Heli, for
        // example, moves two and drops one.
        Replay_Action a = action(k, far, far, {far, {30, 40}});
        Action_Fix fix;
        ASSERT_TRUE(replay_action_sanitize(&a, &fix));
        EXPECT_EQ(replay_unpack(a.point_a), (r.a ? V2{400, 400} : V2{0, 0}));
        EXPECT_EQ(replay_unpack(a.point_b), (r.b ? V2{400, 400} : V2{0, 0}));
        EXPECT_EQ(a.points.size(), r.points ? 2u : 0u);
        if (r.points) {
            EXPECT_EQ(a.points[0], (V2{400, 400}));
        }
        EXPECT_EQ(a.extra, 7u) << "the extra word is no point";
        EXPECT_EQ(fix.moved + fix.dropped_odd, 3) << "each far value is either moved or dropped";
    }
    // A detonation with charges listed reads them, not its single spot.
    Replay_Action d = action((u8)Replay_Kind::Detonate, {50, 50}, {50, 50});
    ASSERT_TRUE(replay_action_sanitize(&d));
    EXPECT_EQ(replay_unpack(d.point_a), (V2{50, 50}));
}

TEST_F(Actions_Test, QueuedActionRunsItsDelayedEffectOnceWhenDue) {
    stage_globals.battle_time = 2;
    // The delay of 45 comes to 1.5 seconds, thirty to the second, so from a clock of 2 the action
    // is due at 3.5.
    replay_enqueue_pending(Replay_Kind::Rally, replay_pack({50, 50}), replay_pack({50, 50}), {}, 0, 45);
    ASSERT_EQ(replay_battle.size(), 1u);
    EXPECT_NEAR(replay_battle[0].time, 3.5f, 1e-5f);
    // Just short of the due time nothing may run; at exactly 3.5 it must.
    stage_globals.battle_time = 3.4f;
    replay_fire_due();
    EXPECT_EQ(action_counts.pending[(size_t)Replay_Kind::Rally], 0);
    stage_globals.battle_time = 3.5f;
    replay_fire_due();
    // The second call at the same time shows that the done mark stops a repeat. The entry itself
    // stays in the list.
    replay_fire_due();
    EXPECT_EQ(action_counts.pending[(size_t)Replay_Kind::Rally], 1);
    EXPECT_EQ(action_counts.applied[(size_t)Replay_Kind::Rally], 0) << "the delayed effect, not the apply";
    EXPECT_TRUE(replay_battle[0].done);
    EXPECT_EQ(replay_battle.size(), 1u);
    // A queued action is never due before the battle runs.
    game_status.game_state = Game_State::Won;
    // With no delay and the clock then moved to 10, the time is long past, so only the game state
    // can hold this one back.
    replay_enqueue_pending(Replay_Kind::Demolition, 0, 0, {}, 0, 0);
    stage_globals.battle_time = 10;
    replay_fire_due();
    EXPECT_EQ(action_counts.pending[(size_t)Replay_Kind::Demolition], 0);
}

TEST_F(Actions_Test, WaitingDecoysAreSpokenForButTheRechargingAbilitiesAreNot) {
    Replay_Action decoys = action(7, {0, 0}, {0, 0}, {{10, 10}, {20, 10}, {30, 10}});
    decoys.replay = true;
    // Pushed straight into the list rather than applied, so the stock itself stays at 5 and only
    // the waiting use can lower what is left.
    replay_battle.push_back(decoys);
    Replay_Action officers = action(0, {0, 0}, {0, 0}, {{10, 10}, {20, 10}});
    officers.replay = true;
    replay_battle.push_back(officers);
    // Use is counted per point, not per action: one record with three decoys holds back three,
    // leaving 5 - 3 = 2.
    EXPECT_EQ(actions_waiting_use(Stock_Item::Decoy), 3);
    EXPECT_EQ(stock_left(Stock_Item::Decoy), 2);
    EXPECT_EQ(stock_left(Stock_Item::Police), 5) << "a battle ability recharges: nothing held back";
    replay_applying = true;
    EXPECT_EQ(stock_left(Stock_Item::Decoy), 5) << "the re-fire itself takes from the whole stock";
    // The flag is global and has to be lowered before the last check, or the full stock would show
    // for the wrong reason.
    replay_applying = false;
    // A recorded action that has run no longer holds anything back.
    replay_battle[0].done = true;
    EXPECT_EQ(stock_left(Stock_Item::Decoy), 5);
}

TEST(ActionStockItem, EachKindSpendsItsOwnItem) {
    // The rows include kinds that spend nothing (6 and 16), the first number past the table (22)
    // and the largest a u8 holds (255).
    struct Case {
        u8 kind;
        bool spends;
        Stock_Item item;
    } cases[] = {{0, true, Stock_Item::Police},   {1, true, Stock_Item::Bomber}, {4, true, Stock_Item::Heli},
                 {5, true, Stock_Item::CallArms}, {6, false, {}},                {7, true, Stock_Item::Decoy},
                 {12, true, Stock_Item::Medevac}, {16, false, {}},               {19, true, Stock_Item::SeekDestroy},
                 {21, true, Stock_Item::AC130},   {22, false, {}},               {255, false, {}}};
    for (const Case& c : cases) {
        // Starts at an item that no row expects, so a call that returns true without writing the
        // item fails the comparison.
        Stock_Item got = Stock_Item::Garrison;
        EXPECT_EQ(action_stock_item(c.kind, &got), c.spends) << (int)c.kind;
        // The item is compared only for kinds that spend; in the other rows it is just a filler.
        if (c.spends) { EXPECT_EQ(got, c.item) << (int)c.kind; }
    }
}

}  // namespace
