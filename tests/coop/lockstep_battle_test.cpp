// Two games in this one process, a host and a guest, joined by the real
// direct link on 127.0.0.1: each frame swaps one game's state in, runs the
// co-op frame and the play frame's own stepping (so commands fire and hashes
// leave from the per-tick extras), and swaps it out again. A lockstep battle
// stays in step; a forced divergence is found and written up as a report.
#include <algorithm>
#include <utility>

#include "campaign/replay.h"
#include "coop/coop_hash.h"
#include "coop_fixture.h"
#include "install/install.h"
#include "state/confirm_modal.h"
#include "state/menu_status.h"
#include "state/screen_requests.h"
#include "platform/net.h"
#include "state/battle_marks.h"
#include "shell/play_frame.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "support/test_paths.h"
#include "support/wait_for.h"
#include "world/buildings.h"

namespace {

// What one game owns of the battle and the session.
struct Game {
    Coop_State coop;
    Units u;
    Stage_Globals stage;
    Game_Status status;
    Sim_Stepper stepper;
    std::vector<Replay_Action> replay;
};

void swap_game(Game* g) {
    std::swap(coop_state, g->coop);
    std::swap(units, g->u);
    std::swap(stage_globals, g->stage);
    std::swap(game_status, g->status);
    std::swap(sim_stepper, g->stepper);
    std::swap(replay_battle, g->replay);
}

struct Lockstep_Battle : ::testing::Test {
    Temp_Cwd cwd;
    Game host, guest;

    void SetUp() override {
        coop_log_reset();
        config_defaults(config);
        coop_config_layers_register();
        config.coop_bind_address = "127.0.0.1";
        config.sim_own_thread = false;  // every half-step on this thread: no hand-off to run
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
        confirm_modal = Confirm_Modal{};
        ingame_menu_open = false;
        buildings_free(&buildings);
        install_world.world_size = {200, 200};
        sim_pool_init_with(1, false);
        for (Game* g : {&host, &guest}) {
            swap_game(g);
            coop_state = Coop_State{};
            stage_globals = Stage_Globals{};
            game_status = Game_Status{};
            game_status.app_mode = App_Mode::Play;
            sim_stepper = Sim_Stepper{};
            units_reset();
            // The same small crowd on both machines.
            for (i64 i = 0; i < 12; i++) {
                append_unit({40.0f + 9.0f * (f32)i, 60.0f + 5.0f * (f32)(i % 3)}, i % 4 ? Kind::Civilian : Kind::Zombie, 10);
                units.dirs[(size_t)i] = {0, 1};
            }
            units_recount();
            swap_game(g);
        }
    }
    void TearDown() override {
        for (Game* g : {&host, &guest}) {
            swap_game(g);
            link_close();
            coop_state = Coop_State{};
            units_reset();
            swap_game(g);
        }
        confirm_modal = Confirm_Modal{};
        sim_thread_stop();
        sim_pool_destroy();
        units_reset();
        coop_log_reset();
    }

    // One frame of one game: the link and the lockstep, then the stepping.
    void frame(Game* g, f32 dt) {
        swap_game(g);
        coop_frame(dt);
        play_stepping(dt, play_running());
        swap_game(g);
    }
    void frames(i64 n) {
        for (i64 i = 0; i < n; i++) {
            frame(&host, 1.0f / 60.0f);
            frame(&guest, 1.0f / 60.0f);
        }
    }
    void connect() {
        int probe = net_listen("127.0.0.1", 0);
        i64 port = net_local_port(probe);
        net_close(probe);
        swap_game(&host);
        link_tcp_host(port);
        std::string code = coop_state.session_code;
        swap_game(&host);
        swap_game(&guest);
        link_set_join_code(code);
        link_tcp_up("127.0.0.1:" + std::to_string(port));
        swap_game(&guest);
        ASSERT_TRUE(wait_for(
            [&] {
                frames(1);
                return host.coop.greeted && guest.coop.greeted;
            },
            20));
    }
    void battle_begin() {
        for (Game* g : {&host, &guest}) {
            swap_game(g);
            // No board to roll an outbreak on: the battle is begun by hand.
            stage_globals.outbreak_seed = 77;
            game_status.game_state = Game_State::Playing;
            coop_lockstep_start();
            swap_game(g);
        }
    }
    std::string log_text() const {
        std::string s;
        if (!coop_log_path().empty()) file_read_all(coop_log_path(), &s);
        return s;
    }
};

TEST_F(Lockstep_Battle, RunsInStepThroughTheTickPath) {
    connect();
    battle_begin();
    // Host action stamped now fires on both machines on the same tick.
    swap_game(&host);
    i64 due = action_stamp(3, 0, 0, 0, {}, 0);
    swap_game(&host);
    frames(150);  // 2.5 s: about 75 ticks at real time, with the seals in between
    EXPECT_GE(host.coop.tick, 60);
    EXPECT_GE(guest.coop.tick, 60);
    // The seals keep the two within the lockstep window of each other.
    EXPECT_LE(std::abs(host.coop.tick - guest.coop.tick), LOCKSTEP_MAX_DELAY);
    // Hashes of ticks 30 and 60 crossed and agreed; nothing stopped the battle.
    EXPECT_EQ(host.coop.lock.first_desync, -1);
    EXPECT_EQ(guest.coop.lock.first_desync, -1);
    EXPECT_FALSE(host.coop.desync_handled || guest.coop.desync_handled);
    EXPECT_EQ(host.u.count, guest.u.count);
    for (i64 i = 0; i < host.u.count; i++) {
        EXPECT_EQ(host.u.positions[(size_t)i].x, guest.u.positions[(size_t)i].x);
        EXPECT_EQ(host.u.positions[(size_t)i].y, guest.u.positions[(size_t)i].y);
    }
    // The host's action fired on both, on the tick it was stamped for.
    ASSERT_GE(host.coop.tick, due);
    ASSERT_EQ(host.replay.size(), 1u);
    ASSERT_EQ(guest.replay.size(), 1u);
    EXPECT_EQ(host.replay[0].kind, Replay_Kind::Stungas);
    EXPECT_EQ(guest.replay[0].kind, Replay_Kind::Stungas);
    EXPECT_TRUE(host.stepper.debt >= 0);
}

// A confirm dialog open on the guest alone holds both battles on the tick its
// hold was stamped for, not the guest's at once (the host would wait on a
// tick the guest never reaches) nor neither; closed again, both run on.
TEST_F(Lockstep_Battle, ADialogOnOneMachineHoldsBothOnTheSameTick) {
    connect();
    battle_begin();
    frames(20);
    for (i64 i = 0; i < 120; i++) {
        frame(&host, 1.0f / 60.0f);
        confirm_modal.open = true;  // the guest's dialog: shown in the guest's frames only
        frame(&guest, 1.0f / 60.0f);
        confirm_modal.open = false;
    }
    const i64 hold = guest.coop.hold_tick;
    ASSERT_GT(hold, 0);
    EXPECT_TRUE(host.coop.held[(size_t)Side::Guest]);
    EXPECT_TRUE(guest.coop.held[(size_t)Side::Guest]);
    EXPECT_EQ(host.coop.tick, hold);
    EXPECT_EQ(guest.coop.tick, hold);
    frames(60);
    EXPECT_FALSE(host.coop.held[(size_t)Side::Guest]);
    EXPECT_FALSE(guest.coop.held[(size_t)Side::Guest]);
    EXPECT_GT(host.coop.tick, hold + 10);
    EXPECT_GT(guest.coop.tick, hold + 10);
    EXPECT_EQ(host.coop.lock.first_desync, -1);
}

TEST_F(Lockstep_Battle, ForcedDivergenceGivesTheDesyncReport) {
    connect();
    battle_begin();
    frames(10);
    // The guest's crowd moves a little apart: the next state hash differs.
    guest.u.positions[0].x += 0.5f;
    ASSERT_TRUE(wait_for(
        [&] {
            frames(1);
            return host.coop.desync_handled && guest.coop.desync_handled;
        },
        20));
    EXPECT_EQ(host.coop.lock.first_desync, 30);
    EXPECT_EQ(guest.coop.lock.first_desync, 30);
    // Both halted for good: the pause no Resume can end, and no more ticks.
    i64 host_tick = host.coop.tick;
    frames(30);
    EXPECT_TRUE(host.coop.session_paused);
    EXPECT_LE(host.coop.tick, host_tick + LOCKSTEP_MAX_DELAY);
    EXPECT_TRUE(confirm_modal.open);
    EXPECT_EQ(confirm_modal.title, lang_get("coop.desync.title"));
    EXPECT_TRUE(confirm_modal.ok_only);  // a notice with its one OK
    EXPECT_TRUE(screen_requests.debug_dump);  // the dump of the halted moment, written at the shell's next step
    screen_requests.debug_dump = false;
    std::string log = log_text();
    EXPECT_NE(log.find("DESYNC at tick 30"), std::string::npos) << log;
    for (const char* line : {"(this machine now): units 12 (civilians 9, zombies 3)", "  Positions ", "  Grid ",
                             "crowd natural ", ", land ", " km2, origin (", ", world (200, 200), police 0, assist keep 1000",
                             "  config.ini ", "  stock [", "  loadout ["})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

}  // namespace
