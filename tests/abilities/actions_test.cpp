// Battle actions: the apply table by kind, the delayed effects of queued
// actions, the points from outside made safe, and the stock each kind spends.
#include "strike_fixture.h"

#include <cmath>
#include <limits>

#include "abilities/actions.h"
#include "abilities/para_drops.h"
#include "sim/vehicles.h"

namespace {

struct Actions_Test : Strike_Battle {
    void SetUp() override {
        Strike_Battle::SetUp();
        lay({});
        clear_para_drops();
        action_counts = Action_Counts{};
        for (Stock_Item s : {Stock_Item::Police, Stock_Item::Decoy, Stock_Item::APC, Stock_Item::Bus,
                             Stock_Item::Dozer, Stock_Item::Tank})
            stage_globals.stock[(size_t)s] = 5;
    }
    void TearDown() override {
        clear_para_drops();
        Strike_Battle::TearDown();
    }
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
    for (u8 k = 0; k <= 22; k++) replay_action_apply(action(k, {100, 100}, {300, 100}, {{100, 150}, {140, 150}}));
    for (u8 k = 0; k < REPLAY_ACTION_KINDS; k++) EXPECT_EQ(action_counts.applied[k], 1) << (int)k;
    EXPECT_EQ(action_counts.total, 22) << "kind 22 is no action";
    // The eight strikes fly; paratroopers, decoys and the four ground vehicles drop.
    EXPECT_EQ(strikes.runs.size(), 8u);
    ASSERT_EQ(para_drops.planes.size(), 6u);
    EXPECT_EQ(para_drops.planes[0].kind, Drop_Officers);
    EXPECT_EQ(para_drops.planes[0].points.size(), 2u);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Police], 3);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Bomber], 0);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Tank], 4);
    EXPECT_TRUE(replay_battle.empty()) << "an applied action is not recorded again";
    EXPECT_FALSE(replay_applying);
}

TEST_F(Actions_Test, PointsFromOutsideAreRefusedWhenNotFiniteAndClampedIntoTheMap) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
    struct Case {
        u8 kind;
        V2 a, b;
        std::vector<V2> pts;
        bool ok;
        V2 a_out, b_out;
    };
    const Case cases[] = {
        {1, {nan, 10}, {20, 20}, {}, false, {}, {}},
        {1, {10, 10}, {20, inf}, {}, false, {}, {}},
        {1, {1e30f, -5}, {-1e30f, 900}, {}, true, {400, 0}, {0, 400}},
        {9, {50, 60}, {nan, nan}, {}, true, {50, 60}, {nan, nan}},  // a rally reads no second point
        {16, {nan, nan}, {nan, nan}, {}, true, {nan, nan}, {nan, nan}},  // an order reads only its index
        {0, {nan, nan}, {nan, nan}, {{10, 10}, {-50, 500}}, true, {nan, nan}, {nan, nan}},
        {0, {1, 1}, {1, 1}, {{10, 10}, {10, -inf}}, false, {}, {}},
        {6, {1, 1}, {1, 1}, {{nan, 10}}, false, {}, {}},
        {22, {1, 1}, {1, 1}, {}, false, {}, {}},
    };
    auto same = [](V2 p, V2 q) { return (std::isnan(p.x) && std::isnan(q.x)) || (p.x == q.x && p.y == q.y); };
    for (const Case& c : cases) {
        Replay_Action a = action(c.kind, c.a, c.b, c.pts);
        ASSERT_EQ(replay_action_sanitize(&a), c.ok) << (int)c.kind;
        if (!c.ok) continue;
        EXPECT_TRUE(same(replay_unpack(a.point_a), c.a_out)) << (int)c.kind;
        EXPECT_TRUE(same(replay_unpack(a.point_b), c.b_out)) << (int)c.kind;
        for (V2 p : a.points) EXPECT_TRUE(p.x >= 0 && p.x <= 400 && p.y >= 0 && p.y <= 400);
    }
    // A refused action spends nothing and launches nothing.
    replay_action_apply(action(2, {nan, 10}, {20, 20}));
    EXPECT_TRUE(strikes.runs.empty());
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Firebomb], 1);
    EXPECT_EQ(action_counts.refused, 1);
    EXPECT_EQ(action_counts.applied[2], 0);
    // A clamped one flies from the map's edge.
    replay_action_apply(action(2, {-3000, 100}, {300, 100}));
    ASSERT_EQ(strikes.runs.size(), 1u);
    EXPECT_EQ(strikes.runs[0].origin.x, 0);
}

TEST_F(Actions_Test, QueuedActionRunsItsDelayedEffectOnceWhenDue) {
    stage_globals.battle_time = 2;
    replay_enqueue_pending(Replay_Kind::Rally, replay_pack({50, 50}), replay_pack({50, 50}), {}, 0, 45);
    ASSERT_EQ(replay_battle.size(), 1u);
    EXPECT_NEAR(replay_battle[0].time, 3.5f, 1e-5f);
    stage_globals.battle_time = 3.4f;
    replay_fire_due();
    EXPECT_EQ(action_counts.pending[(size_t)Replay_Kind::Rally], 0);
    stage_globals.battle_time = 3.5f;
    replay_fire_due();
    replay_fire_due();
    EXPECT_EQ(action_counts.pending[(size_t)Replay_Kind::Rally], 1);
    EXPECT_EQ(action_counts.applied[(size_t)Replay_Kind::Rally], 0) << "the delayed effect, not the apply";
    EXPECT_TRUE(replay_battle[0].done);
    EXPECT_EQ(replay_battle.size(), 1u);
    // A queued action is never due before the battle runs.
    game_status.game_state = Game_State::Won;
    replay_enqueue_pending(Replay_Kind::Demolition, 0, 0, {}, 0, 0);
    stage_globals.battle_time = 10;
    replay_fire_due();
    EXPECT_EQ(action_counts.pending[(size_t)Replay_Kind::Demolition], 0);
}

TEST_F(Actions_Test, WaitingDecoysAreSpokenForButTheRechargingAbilitiesAreNot) {
    Replay_Action decoys = action(7, {0, 0}, {0, 0}, {{10, 10}, {20, 10}, {30, 10}});
    decoys.replay = true;
    replay_battle.push_back(decoys);
    Replay_Action officers = action(0, {0, 0}, {0, 0}, {{10, 10}, {20, 10}});
    officers.replay = true;
    replay_battle.push_back(officers);
    EXPECT_EQ(actions_waiting_use(Stock_Item::Decoy), 3);
    EXPECT_EQ(stock_left(Stock_Item::Decoy), 2);
    EXPECT_EQ(stock_left(Stock_Item::Police), 5) << "a battle ability recharges: nothing held back";
    replay_applying = true;
    EXPECT_EQ(stock_left(Stock_Item::Decoy), 5) << "the re-fire itself takes from the whole stock";
    replay_applying = false;
    replay_battle[0].done = true;
    EXPECT_EQ(stock_left(Stock_Item::Decoy), 5);
}

TEST(ActionStockItem, EachKindSpendsItsOwnItem) {
    struct Case {
        u8 kind;
        bool spends;
        Stock_Item item;
    } cases[] = {{0, true, Stock_Item::Police},   {1, true, Stock_Item::Bomber}, {4, true, Stock_Item::Heli},
                 {5, true, Stock_Item::CallArms}, {6, false, {}},                {7, true, Stock_Item::Decoy},
                 {12, true, Stock_Item::Medevac}, {16, false, {}},               {19, true, Stock_Item::SeekDestroy},
                 {21, true, Stock_Item::AC130},   {22, false, {}},               {255, false, {}}};
    for (const Case& c : cases) {
        Stock_Item got = Stock_Item::Garrison;
        EXPECT_EQ(action_stock_item(c.kind, &got), c.spends) << (int)c.kind;
        if (c.spends) { EXPECT_EQ(got, c.item) << (int)c.kind; }
    }
}

}  // namespace
