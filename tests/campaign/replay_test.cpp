/*
 * Drives the replay lists through their life: player actions are recorded into the battle list,
 * the saved stage list is copied into it at battle start, and due entries fire as battle time
 * advances. The tests set the shared globals directly (game state, battle time, crop offset,
 * config) instead of running a battle. Both lists are globals too, so the fixture clears them
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "abilities/actions.h"
#include "abilities/tick_extras.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "state/flash.h"

namespace {

// Recording needs the Playing state and replay_applying false, so SetUp establishes both. Battle
// time 10 gives recorded entries a nonzero stamp to check.
struct Replay_Fixture : testing::Test {
    void SetUp() override {
        config_defaults(config);
        replay_list_clear(&replay_battle);
        replay_list_clear(&replay_stage);
        replay_applying = false;
        game_status.game_state = Game_State::Playing;
        stage_globals.battle_time = 10;
        install_world.crop_offset = V2{0, 0};
    }
    void TearDown() override {
        game_status.game_state = Game_State::Planning;
        stage_globals.battle_time = 0;
        install_world.crop_offset = V2{0, 0};
        config.battle_replay = false;
        replay_list_clear(&replay_battle);
        replay_list_clear(&replay_stage);
    }
};

TEST_F(Replay_Fixture, RecordersAndQueue) {
    replay_add_kind8(V2{1, 2});
    replay_add_kind12(V2{3, 4}, V2{5, 6});
    ASSERT_EQ(replay_battle.size(), 2u);
    EXPECT_EQ(replay_battle[0].kind, Replay_Kind::Apc);
    // An action with one target stores the same packed point in both fields.
    EXPECT_EQ(replay_battle[0].point_a, replay_battle[0].point_b);
    EXPECT_EQ(replay_battle[0].time, 10.0f);
    EXPECT_TRUE(replay_battle[0].done);
    EXPECT_EQ(replay_unpack(replay_battle[1].point_b).y, 6.0f);
    EXPECT_EQ(replay_battle[1].extra, 1u);
    EXPECT_EQ(replay_battle[1].arrival, 0.0f) << "a medevac does not fly in";

    // Nothing is recorded outside a battle or while a list action is applied.
    replay_applying = true;
    replay_add_kind14(V2{0, 0});
    // Lowered again so that the next call is refused for the game state alone.
    replay_applying = false;
    game_status.game_state = Game_State::Planning;
    replay_add_kind10(V2{0, 0});
    EXPECT_EQ(replay_battle.size(), 2u);
    game_status.game_state = Game_State::Playing;

    replay_enqueue_pending(Replay_Kind::Rally, replay_pack(V2{7, 8}), 0, {}, 0, 0);
    replay_enqueue_pending(Replay_Kind::Heli, 0, 0, {}, 0, 45);
    const Replay_Action& next = replay_battle[2];
    EXPECT_TRUE(next.pending);
    EXPECT_FALSE(next.done);
    // The last argument is a delay in ticks of 1/30 second. A delay of 0 still lands one tick
    // ahead, while 45 gives 10 + 45/30 = 11.5.
    EXPECT_FLOAT_EQ(next.time, 10.0f + 1.0f / 30);
    EXPECT_EQ(next.arrival, 0.0f);
    EXPECT_FLOAT_EQ(replay_battle[3].time, 11.5f);
    EXPECT_EQ(replay_battle[3].arrival, 10.0f) << "no flight time: it arrives when queued";
}

TEST_F(Replay_Fixture, ShiftedCopyReplacesAndKeepsExtra) {
    Replay_List src(1);
    src[0].kind = Replay_Kind::Demolition;
    src[0].point_a = replay_pack(V2{1, 1});
    src[0].point_b = replay_pack(V2{2, 2});
    // Bits in both halves, so a copy that shifted this value like a point or cut it to 32 bits
    // would show.
    src[0].extra = 0xFFFFFFFF00000001ull;
    src[0].points = {{5, 5}};
    src[0].pending = true;
    src[0].arrival = 3;
    src[0].done = true;
    // Four entries to begin with: the single one left afterwards proves that the old contents are
    // replaced.
    Replay_List dst(4);
    replay_append_shifted(&dst, src, V2{100, -10});
    ASSERT_EQ(dst.size(), 1u);
    EXPECT_EQ(replay_unpack(dst[0].point_a).x, 101.0f);
    EXPECT_EQ(replay_unpack(dst[0].point_b).y, -8.0f);
    EXPECT_EQ(dst[0].points[0].y, -5.0f);
    EXPECT_EQ(dst[0].extra, src[0].extra);
    EXPECT_FALSE(dst[0].pending);
    EXPECT_EQ(dst[0].arrival, 0.0f);
    EXPECT_TRUE(dst[0].done);
    // Onto itself (the stage list shifted in place).
    replay_append_shifted(&dst, dst, V2{-100, 10});
    // Clearing the destination before reading the source would lose the entry here. 101 - 100
    // brings back 1.
    EXPECT_EQ(replay_unpack(dst[0].point_a).x, 1.0f);
}

TEST_F(Replay_Fixture, BattleStartAndFiring) {
    replay_stage.resize(2);
    replay_stage[0].kind = Replay_Kind::Airstrike;
    replay_stage[0].time = -1;  // before the first tick
    replay_stage[0].point_a = replay_pack(V2{110, 220});
    replay_stage[0].done = true;
    replay_stage[1].time = 50;
    install_world.crop_offset = V2{100, 200};

    config.battle_replay = false;
    replay_battle.resize(3);
    replay_battle_start();
    EXPECT_TRUE(replay_battle.empty());
    EXPECT_EQ(replay_stage.size(), 2u) << "the stage list stays as saved";

    config.battle_replay = true;
    replay_battle_start();
    ASSERT_EQ(replay_battle.size(), 2u);
    // The crop offset is subtracted on the way in: 110 - 100 = 10.
    EXPECT_EQ(replay_unpack(replay_battle[0].point_a).x, 10.0f);
    EXPECT_TRUE(replay_battle[0].replay);
    // The stage entry was saved as done; the copy must start undone or it would not fire.
    EXPECT_FALSE(replay_battle[0].done);

    i64 before = action_counts.total;
    // One tick in, the entry at -1 is due and the one at 50 is not.
    stage_globals.battle_time = 1.0f / 30;
    replay_fire_due();
    EXPECT_EQ(action_counts.total, before + 1);
    EXPECT_TRUE(replay_battle[0].done);
    EXPECT_TRUE(replay_battle[0].replay) << "kept for the next copy";
    EXPECT_FALSE(replay_battle[1].done);
    EXPECT_EQ(replay_battle.size(), 2u) << "firing records nothing new";
    replay_fire_due();
    EXPECT_EQ(action_counts.total, before + 1) << "fired once";
}

TEST_F(Replay_Fixture, ConsoleClear) {
    // Different sizes show which list the message counts: 7 is the stage list.
    replay_stage.resize(7);
    replay_battle.resize(3);
    replay_cursor = 2;
    console_clear_replay();
    EXPECT_TRUE(replay_stage.empty());
    EXPECT_TRUE(replay_battle.empty());
    EXPECT_EQ(replay_cursor, -1);
    EXPECT_EQ(flash_text(), "battle replay cleared (7 recorded actions dropped)");
}

}  // namespace
