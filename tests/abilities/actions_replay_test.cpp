// A recorded battle replayed on its plan and seed: the player's actions of a
// first battle are kept as the stage's recording, the same start is set up
// again, READY schedules the recording, and the second battle, with no one at
// the controls, gives the same state hash every 30 ticks.
#include <gtest/gtest.h>

#include <vector>

#include "abilities/actions.h"
#include "abilities/para_drops.h"
#include "abilities/strikes.h"
#include "abilities/tick_extras.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "coop/coop_hash.h"
#include "core/game_status.h"
#include "state/sandbox.h"
#include "install/install.h"
#include "state/menu_status.h"
#include "coop/coop_where.h"
#include "mods/mods.h"
#include "state/battle_marks.h"
#include "shell/play_frame.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "support/temp_dir.h"
#include "world/buildings.h"

namespace {

struct Replay_Battle : ::testing::Test {
    Temp_Cwd cwd;

    void SetUp() override {
        config_defaults(config);
        coop_config_layers_register();
        config.sim_own_thread = false;
        config.battle_replay = true;
        config.bomber_unlock_seconds = config.firebomb_unlock_seconds = 0;
        buildings_free(&buildings);
        install_world.world_size = {200, 200};
        sim_pool_init_with(1, false);
    }
    void TearDown() override {
        clear_bomber();
        clear_para_drops();
        replay_list_clear(&replay_battle);
        replay_list_clear(&replay_stage);
        sim_thread_stop();
        sim_pool_destroy();
        units_reset();
    }
    // The battle's start, the same every time: a small crowd, the stock, the clock at 0.
    static void battle_start() {
        game_status = Game_Status{};
        game_status.app_mode = App_Mode::Play;
        game_status.game_state = Game_State::Playing;
        stage_globals = Stage_Globals{};
        stage_globals.outbreak_seed = 77;
        stage_globals.stock[(size_t)Stock_Item::Bomber] = 1;
        stage_globals.stock[(size_t)Stock_Item::Firebomb] = 1;
        stage_globals.stock[(size_t)Stock_Item::Police] = 6;
        sandbox_state.sandbox_on = false;
        battle_extras = Battle_Extras{};
        sim_stepper = Sim_Stepper{};
        clear_bomber();
        clear_para_drops();
        units_reset();
        for (i64 i = 0; i < 40; i++) {
            append_unit({30.0f + 4.0f * (f32)i, 60.0f + 7.0f * (f32)(i % 5)}, i % 3 ? Kind::Civilian : Kind::Zombie,
                        10);
            units.dirs[(size_t)i] = {0, 1};
        }
        units_recount();
    }
    // Runs the battle to `ticks`, calling act(tick) after each completed tick;
    // the state hash of every 30th tick.
    template <typename Act>
    static std::vector<u64> run(i64 ticks, Act act) {
        std::vector<u64> hashes;
        i64 seen = 0;
        for (int frame = 0; frame < 20 * (int)ticks && battle_extras.battle_ticks < ticks; frame++) {
            play_stepping(1.0f / 60.0f, play_running());
            if (battle_extras.battle_ticks == seen) continue;
            seen = battle_extras.battle_ticks;
            if (seen % 30 == 0) hashes.push_back(coop_state_hash(coop_hash_parts()));
            act(seen);
        }
        return hashes;
    }
};

TEST_F(Replay_Battle, RecordedBattleReplayedGivesTheSameStateHashes) {
    battle_start();
    const std::vector<V2> spots = {{60, 120}, {80, 120}, {100, 120}, {120, 120}};
    const std::vector<u64> first = run(150, [&](i64 tick) {
        if (tick == 20) launch_bomber({30, 60}, {170, 60}, Bomb_Variant::Blast, 0xC0FFEE);
        if (tick == 45) launch_bomber({100, 20}, {100, 180}, Bomb_Variant::Fire, 0xBEEF);
        if (tick == 50) {
            // The paint drag's commit: applied, then recorded.
            replay_action_apply([&] {
                Replay_Action a;
                a.kind = Replay_Kind::Paratroopers;
                a.points = spots;
                return a;
            }());
            replay_add(Replay_Kind::Paratroopers, replay_pack(spots.front()), replay_pack(spots.back()), 0, spots);
        }
    });
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(replay_battle.size(), 3u);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Bomber], 0);

    // The stage keeps the recording; READY of the retry schedules it again.
    replay_append_shifted(&replay_stage, replay_battle, install_world.crop_offset);
    battle_start();
    replay_battle_start();
    ASSERT_EQ(replay_battle.size(), 3u);
    const i64 applied = action_counts.total;
    const std::vector<u64> second = run(150, [](i64) {});
    EXPECT_EQ(action_counts.total, applied + 3);
    EXPECT_EQ(second, first);
    EXPECT_EQ(replay_battle.size(), 3u) << "the re-fired actions are not recorded again";

    // Without the recording the battle goes otherwise.
    replay_list_clear(&replay_stage);
    battle_start();
    replay_battle_start();
    EXPECT_NE(run(150, [](i64) {}), first);
}

}  // namespace
