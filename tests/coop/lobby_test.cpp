// The session's lobby doors on the local Steam layer (a folder of lobby files
// shared by the user's games) and the ways out of a session: the Bye, the
// lobby left, the player's own configuration and roster back, play_key kept.
#include <string>

#include "campaign/unlocks.h"
#include "coop/coop_lobby.h"
#include "coop/coop_where.h"
#include "coop_fixture.h"
#include "mods/mods.h"
#include "platform/net.h"
#include "planning/roster.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "state/screen_requests.h"
#include "steam/steam.h"
#include "steam/steam_backend.h"
#include "steam/steam_local.h"

namespace {

struct Lobby_Test : Coop_Test {
    std::string dir;
    i64 port = 0;
    void SetUp() override {
        Coop_Test::SetUp();
        coop_state = Coop_State{};
        partner = Link{};
        dir = cwd.path + "/steam";
        setenv("BRINDLEMARK_STEAM_DIR", dir.c_str(), 1);
        steam_backend_set(steam_backend_local());
        // What the game registers at start-up: the lobby events reach co-op.
        coop_lobby_steam_register();
        ASSERT_TRUE(steam_init());
        // A free port for the hosted direct link.
        const int probe = net_listen("127.0.0.1", 0);
        port = net_local_port(probe);
        net_close(probe);
        config.coop_bind_address = "127.0.0.1";
    }
    void TearDown() override {
        coop_leave();
        steam_backend_set(nullptr);
        steam_hooks.lobby_on_callback = [](const Lobby_Event&) {};
        unsetenv("BRINDLEMARK_STEAM_DIR");
        Coop_Test::TearDown();
    }
    // One frame's Steam work: callbacks and results queued, then handled.
    void frame() {
        steam_dispatch();
        steam_lobby_events_drain();
    }
    std::string lobby_file(u64 lobby) const { return dir + "/" + steam_local_lobby_file(lobby); }
    // A lobby another game of this user left in the folder.
    u64 lobby_of(Steam_Id owner, const std::string& address, const std::string& port_text, const std::string& code) {
        const u64 id = 0x0186000000abcdefull;
        Steam_Local_Lobby l{owner, {{"address", address}, {"port", port_text}, {"code", code}}};
        EXPECT_TRUE(dir_make_all(dir + "/lobbies"));
        EXPECT_TRUE(file_write_all(lobby_file(id), steam_local_lobby_text(l)));
        return id;
    }
};

TEST_F(Lobby_Test, InviteHostsTheLinkAndWritesTheLobbyALateSecondLobbyIsLeft) {
    coop_invite_friend(port);
    const Coop_State& c = coop_state;
    EXPECT_EQ(c.phase, Coop_Phase::Waiting);
    EXPECT_TRUE(c.steam_session);
    EXPECT_EQ(c.link.kind, Link_Kind::Tcp);
    EXPECT_EQ(c.lobby_id, 0u);  // until Created
    frame();
    ASSERT_NE(c.lobby_id, 0u);
    EXPECT_EQ(steam_lobby_owner(c.lobby_id), steam_lobby_self());
    EXPECT_EQ(steam_lobby_data(c.lobby_id, "address"), "127.0.0.1");
    EXPECT_EQ(steam_lobby_data(c.lobby_id, "port"), std::to_string(port));
    EXPECT_EQ(steam_lobby_data(c.lobby_id, "code"), c.session_code);
    // A second creation (the button pressed twice) arrives late: left at once.
    const u64 first = c.lobby_id;
    steam_state.lobby_create = steam_lobby_create(2);
    frame();
    EXPECT_EQ(c.lobby_id, first);
    Steam_Local_Lobby l;
    std::string text, why;
    ASSERT_TRUE(file_read_all(lobby_file(first), &text));
    EXPECT_TRUE(steam_local_lobby_parse(text, &l, &why));
    std::vector<Dir_Entry> files;
    ASSERT_TRUE(dir_list(dir + "/lobbies", &files));
    EXPECT_EQ(files.size(), 1u);
    // The log names lobbies by hash only.
    EXPECT_EQ(log_text().find(std::to_string(first)), std::string::npos);
    EXPECT_NE(log_text().find(coop_id_tag(first)), std::string::npos);
    // Leaving removes the lobby's file.
    coop_leave();
    EXPECT_FALSE(path_exists(lobby_file(first)));
}

TEST_F(Lobby_Test, EnteringALobbyOpensItsDirectLinkWithItsCode) {
    const u64 id = lobby_of(steam_lobby_self() ^ 0x0000000100000000ull, "127.0.0.1", std::to_string(port), "K7MX");
    const int host = net_listen("127.0.0.1", (u16)port);
    ASSERT_GE(host, 0);
    coop_lobby_join(id);
    EXPECT_EQ(coop_state.side, Side::Guest);
    EXPECT_EQ(coop_state.lobby_id, id);
    frame();
    const Coop_State& c = coop_state;
    EXPECT_EQ(c.phase, Coop_Phase::Waiting);
    EXPECT_EQ(c.link.kind, Link_Kind::Tcp);
    EXPECT_EQ(c.link.join_address, "127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(c.session_code, "K7MX");
    EXPECT_TRUE(c.steam_session);
    EXPECT_EQ(c.lobby_id, id);
    // Joining the lobby one is in changes nothing.
    const std::string before = log_text();
    coop_lobby_join(id);
    EXPECT_EQ(coop_state.link.kind, Link_Kind::Tcp);
    coop_leave();
    net_close(host);
    // The guest does not remove the owner's lobby.
    EXPECT_TRUE(path_exists(lobby_file(id)));
}

TEST_F(Lobby_Test, EnteringOwnLobbyOrNoneFails) {
    struct Case {
        const char* what;
        bool own;      // the lobby's owner is this game
        bool present;  // the lobby's file is there
    };
    for (const Case& k : {Case{"own lobby", true, true}, Case{"no such lobby", false, false}}) {
        SCOPED_TRACE(k.what);
        coop_log_reset();
        const u64 id = lobby_of(k.own ? steam_lobby_self() : 77, "127.0.0.1", std::to_string(port), "K7MX");
        if (!k.present) file_delete(lobby_file(id));
        coop_lobby_join(id);
        EXPECT_EQ(coop_state.phase, Coop_Phase::Waiting);
        frame();
        EXPECT_EQ(coop_state.phase, Coop_Phase::Off);
        EXPECT_EQ(coop_state.link.kind, Link_Kind::None);
        EXPECT_NE(log_text().find("coop.flash.join_failed_steam"), std::string::npos) << log_text();
    }
}

TEST_F(Lobby_Test, SessionRequestsFromStrangersAreIgnored) {
    // Outside a Steam session, then as the host of a lobby whose only member is itself.
    lobby_on_callback(Lobby_Event{Lobby_Event_Kind::Session_Request, 0, 76561197960265799ull});
    EXPECT_NE(log_text().find("session request ignored: not in a Steam session"), std::string::npos);
    coop_invite_friend(port);
    frame();
    ASSERT_NE(coop_state.lobby_id, 0u);
    lobby_on_callback(Lobby_Event{Lobby_Event_Kind::Session_Request, 0, 76561197960265799ull});
    EXPECT_NE(log_text().find("session request ignored: not from the peer nor a member of my lobby"),
              std::string::npos);
    EXPECT_EQ(coop_state.link.kind, Link_Kind::Tcp);
    EXPECT_EQ(coop_state.phase, Coop_Phase::Waiting);
    EXPECT_EQ(log_text().find("76561197960265799"), std::string::npos);
}

// Leaving: the peer hears a Bye, the guest's own configuration and roster
// come back, what was played stays named.
TEST_F(Coop_Test, LeavingSaysByeRestoresTheGuestAndKeepsThePlayKey) {
    mods_doc_load_texts(config_builtin_ini(), "", "");
    config_load();
    const f32 own_speed = config.zombie_speed;
    Coop_State& c = coop_state;
    c.side = Side::Guest;
    c.play_key = "neubrandenburg";
    coop_rules_apply("[zombie]\nspeed = 9\n");
    ASSERT_EQ(config.zombie_speed, 9);
    // The host's unlocks put a tool on the roster that is not the player's own.
    unlock_state = Unlock_State{};
    unlock_state.active = true;
    unlock_state.unlockable_tools = ~0ull;
    Coop_Where w;
    w.unlocks = ~0ull;
    std::vector<u8> where = {1, 0, 0, 0};
    const std::vector<u8> record = coop_where_bytes(w);
    where.insert(where.end(), record.begin(), record.end());
    ASSERT_TRUE(coop_on_where(where));
    player_settings.roster_plan[0] = Tool::Sniper;
    ASSERT_TRUE(tool_unlocked(Tool::Sniper));

    coop_leave();
    const std::vector<std::vector<u8>> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], std::vector<u8>{(u8)Msg_Kind::Bye});
    EXPECT_EQ(c.phase, Coop_Phase::Off);
    EXPECT_EQ(c.play_key, "neubrandenburg");
    EXPECT_EQ(config.zombie_speed, own_speed);
    EXPECT_EQ(player_settings.roster_plan[0], Tool::None);
    unlock_state = Unlock_State{};
    // Outside a session nothing more is said.
    coop_leave();
    EXPECT_TRUE(sent().empty());
}

}  // namespace

namespace {

// A guest back to the menu: without a live battle it stays in the session for
// the host's next pick; out of a live battle it leaves, and the host hears a Bye.
TEST_F(Coop_Test, GuestBackToTheMenuStaysUnlessABattleWasLive) {
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "live battle" : "planning");
        coop_state.side = Side::Guest;
        coop_state.phase = Coop_Phase::Connected;
        coop_state.greeted = true;
        coop_state.peer_name = "Ana";
        coop_state.battle_live = live;
        game_status.game_state = live ? Game_State::Playing : Game_State::Planning;
        game_status.app_mode = App_Mode::Play;
        sent();
        coop_on_leave_run_impl();
        EXPECT_NE(game_status.app_mode, App_Mode::Play);
        EXPECT_TRUE(screen_requests.home_enter);
        screen_requests.home_enter = false;
        EXPECT_EQ(coop_state.phase, live ? Coop_Phase::Off : Coop_Phase::Connected);
        EXPECT_EQ(sent().size(), live ? 1u : 0u);
        EXPECT_NE(menu_status.find(live ? "coop.flash.left" : "coop.flash.menu_stay"), std::string::npos) << menu_status;
        if (live) link_loopback_pair(&coop_state.link, &partner);
    }
}

}  // namespace
