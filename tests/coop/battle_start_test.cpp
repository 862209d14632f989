// The co-op battle start: the host starts only when both are READY on the
// same settings and nobody is in debt; a guest too busy to start when the
// host's start arrives leaves the session, a busy host stays.
#include "coop_fixture.h"
#include "coop/coop_hash.h"
#include "coop/coop_board.h"
#include "install/install.h"
#include "sim/units.h"
#include "state/player_settings.h"

namespace {

struct Start_Test : Coop_Test {
    void host_ready() {
        coop_state.side = Side::Host;
        coop_state.my_ready = coop_state.peer_ready = true;
        coop_state.peer_params_hash = coop_params_hash();
        game_status.app_mode = App_Mode::Play;
        game_status.game_state = Game_State::Planning;
        stage_globals.money = 100;
    }
};

}  // namespace

TEST_F(Start_Test, HostWaitsUntilEveryConditionHolds) {
    struct Case {
        const char* name;
        void (*spoil)();
    };
    const Case cases[] = {
        {"partner not ready", [] { coop_state.peer_ready = false; }},
        {"own READY withdrawn", [] { coop_state.my_ready = false; }},
        {"settings differ", [] { coop_state.peer_params_hash ^= 1; }},
        {"host in debt", [] { stage_globals.money = -0.6f; }},
        {"on the loadout screen", [] { game_status.app_mode = App_Mode::Loadout; }},
        {"already in battle", [] { game_status.game_state = Game_State::Playing; }},
        {"guest side", [] { coop_state.side = Side::Guest; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_ready();
        c.spoil();
        const bool mine = coop_state.my_ready;
        coop_try_start();
        EXPECT_TRUE(sent().empty());
        EXPECT_EQ(coop_state.my_ready, mine);
    }
}

TEST_F(Start_Test, BusyGuestLeavesAndBusyHostStays) {
    for (Side side : {Side::Guest, Side::Host}) {
        SCOPED_TRACE((int)side);
        coop_state.phase = Coop_Phase::Connected;
        coop_state.side = side;
        coop_state.my_ready = coop_state.peer_ready = true;
        game_status.app_mode = App_Mode::Loadout;
        game_status.game_state = Game_State::Planning;
        coop_battle_begin(42, {});
        EXPECT_FALSE(coop_state.my_ready);
        EXPECT_FALSE(coop_state.peer_ready);
        EXPECT_EQ(game_status.game_state, Game_State::Planning);
        EXPECT_FALSE(coop_state.battle_live);
        EXPECT_EQ(coop_state.phase == Coop_Phase::Off, side == Side::Guest);
    }
}

// A battle started from the host's block thins the crowd of the fresh board
// as a stage start does, and the stage counts its civilians from the thinned
// crowd (what the end screen measures the saved against).
TEST_F(Start_Test, ThinnedCrowdIsTheCountTheStageStartsFrom) {
    units_reset();
    for (int i = 0; i < 200; i++) append_unit({10.0f + (f32)i, 10}, Kind::Civilian, 1);
    units_recount();
    install_world.start_civilians[0] = install_world.start_civilians[1] = units.n_civilian;
    player_settings = Player_Settings{};
    player_settings.difficulty = Difficulty::Adaptive;
    player_settings.assist_level = 4;  // keeps about half the crowd
    host_ready();
    const std::string block = coop_start_block();
    coop_battle_begin(42, {(const u8*)block.data(), block.size()});
    EXPECT_LT(units.n_civilian, 200);
    EXPECT_EQ(install_world.start_civilians[0], units.n_civilian);
    player_settings = Player_Settings{};
    units_reset();
    install_world = Install_World{};
    game_status = Game_Status{};
}
