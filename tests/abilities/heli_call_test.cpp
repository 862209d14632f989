// Calling a helicopter in: the wait off the map, the click that queues,
// spawns and records, the queued call falling due, and a replayed call
// that is checked, charged and takes its entry from the camera when asked.
#include "strike_fixture.h"

#include "abilities/actions.h"
#include "abilities/heli_call.h"
#include "sim/vehicles.h"

namespace {

struct Heli_Call : Strike_Battle {
    void SetUp() override {
        Strike_Battle::SetUp();
        lay({});
        vehicles_clear();
        stage_globals.stock[(size_t)Stock_Item::Heli] = 2;
        config.heli_unlock_seconds = 0;
        config.aircraft_flyin_seconds = 5;
        tool_state.heli = true;
    }
    void TearDown() override {
        vehicles_clear();
        Strike_Battle::TearDown();
    }
};

// With arrival_seconds 0 there is no wait; otherwise the wait fills the time
// its own fly-in (about flyin_seconds) leaves, and never goes below 0.
TEST_F(Heli_Call, ArrivalWaitFillsWhatTheFlyInLeaves) {
    config.heli_arrival_seconds = 0;
    EXPECT_EQ(heli_arrival_wait({200, 200}, {0, 200}), 0);
    config.heli_arrival_seconds = 10;
    const i64 wait = heli_arrival_wait({200, 200}, {0, 200});
    EXPECT_GT(wait, 100);  // the fly-in takes a little over 5 s of the 10
    EXPECT_LT(wait, 150);
    config.heli_arrival_seconds = 2;
    EXPECT_EQ(heli_arrival_wait({200, 200}, {0, 200}), 0);
}

TEST_F(Heli_Call, ClickSpawnsAtOnceAndRecordsOrQueuesTheWait) {
    config.heli_arrival_seconds = 0;
    heli_call_click({200, 220});
    ASSERT_EQ(vehicles.list.size(), 1u);
    const Vehicle& h = vehicles.list[0];
    EXPECT_TRUE(h.alive);
    EXPECT_TRUE(h.heli_has_order);
    EXPECT_FLOAT_EQ(h.home.x, 200);
    EXPECT_FLOAT_EQ(h.home.y, 220);
    EXPECT_GT(h.flyin_speed, 0);
    ASSERT_EQ(replay_battle.size(), 1u);
    EXPECT_EQ(replay_battle[0].kind, Replay_Kind::Heli);
    EXPECT_EQ(replay_battle[0].extra, 1u);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Heli], 1);
    EXPECT_EQ(battle_extras.ability_use_counts[(size_t)Stock_Item::Heli], 1);
    EXPECT_FALSE(tool_state.heli);  // put down after one use
    EXPECT_EQ(tool_state.order_marker_frames, 30);

    // A long arrival: queued as a pending action, spawned when it falls due.
    config.heli_arrival_seconds = 30;
    tool_state.heli = true;
    heli_call_click({100, 100});
    EXPECT_EQ(vehicles.list.size(), 1u);
    ASSERT_EQ(replay_battle.size(), 2u);
    const Replay_Action queued = replay_battle[1];
    EXPECT_TRUE(queued.pending);
    EXPECT_EQ(queued.kind, Replay_Kind::Heli);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Heli], 0);
    heli_pending_apply(queued);
    ASSERT_EQ(vehicles.list.size(), 2u);
    EXPECT_FLOAT_EQ(vehicles.list[1].home.x, 100);
    EXPECT_EQ(replay_battle.size(), 2u);  // not recorded again

    // Out of charges: refused, nothing spawned or queued.
    tool_state.heli = true;
    heli_call_click({150, 150});
    EXPECT_EQ(vehicles.list.size(), 2u);
    EXPECT_EQ(replay_battle.size(), 2u);
}

// A replayed call is charged like a click; an entry equal to the target
// without the entry flag comes from the camera; a garbled point is refused.
TEST_F(Heli_Call, ReplayedCallsAreChargedAndChecked) {
    Replay_Action a;
    a.kind = Replay_Kind::Heli;
    a.point_a = replay_pack({200, 200});
    a.point_b = replay_pack({200, 200});
    a.extra = 0;
    replay_action_apply(a);
    ASSERT_EQ(vehicles.list.size(), 1u);
    EXPECT_FALSE((vehicles.list[0].pos == V2{200, 200}));  // came in from the edge
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Heli], 1);
    a.point_a = replay_pack({NAN, 5});
    replay_action_apply(a);
    EXPECT_EQ(vehicles.list.size(), 1u);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Heli], 1);
    a.point_a = replay_pack({50, 60});
    a.point_b = replay_pack({0, 60});
    a.extra = 1;
    replay_action_apply(a);
    ASSERT_EQ(vehicles.list.size(), 2u);
    EXPECT_EQ(vehicles.list[1].pos.x, 0);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Heli], 0);
}

}  // namespace
