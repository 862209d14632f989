#include "coop/coop_lobby.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_start.h"
#include "config/config.h"
#include "coop/coop_log.h"
#include "coop/coop_session.h"
#include "coop/link.h"
#include "coop/wire.h"
#include "core/game_status.h"
#include "core/hash.h"
#include "campaign/scenario_list.h"
#include "state/screen_requests.h"
#include "install/install.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "state/coop_state.h"
#include "state/menu_status.h"
#include "steam/steam.h"
#include "planning/tool_release.h"

std::string coop_id_tag(u64 id) {
    if (id == 0) return "0";
    char tag[16];
    snprintf(tag, sizeof tag, "#%08x", (unsigned)(hash_bytes(&id, sizeof id, HASH_SEED_FILES) & 0xffffffffu));
    return tag;
}

static const char* yes_no(bool b) { return b ? "true" : "false"; }
static const char* side_name(Side s) { return s == Side::Host ? "Host" : "Guest"; }
static const char* phase_name(Coop_Phase p) {
    switch (p) {
        case Coop_Phase::Off: return "Off";
        case Coop_Phase::Waiting: return "Waiting";
        case Coop_Phase::Connected: return "Connected";
    }
    return "?";
}
static const char* event_name(Lobby_Event_Kind k) {
    static const char* const NAMES[] = {"Created",       "Create_Failed", "Entered",         "Enter_Failed",
                                        "Join_Requested", "Member_Left",  "Session_Request", "Session_Failed"};
    return (u8)k < 8 ? NAMES[(u8)k] : "?";
}

// Says the failure, sounds the deny and ends the session.
static void fail_with(const char* key) {
    coop_say_deny(lang_get(key));
    coop_leave();
}

// The link goes Down with the text of the key as its reason (kept only from
// Waiting or Up); the frame's link watch then ends the session.
static void link_down_with(const char* key) {
    static std::string why;
    why = std::string(lang_get(key));
    link_fail(&coop_state.link, why.c_str());
}

// A Steam link to the user: the fresh link is up at once and HELLO goes.
static void connect_to_user(Steam_Id user) {
    Coop_State& c = coop_state;
    link_close();
    c.link.kind = Link_Kind::Steam;
    c.link.state = Link_State::Up;
    c.link.peer_steam_id = user;
    c.phase = Coop_Phase::Connected;
    coop_hello_send();
}

// The direct link a hosted lobby carries: the address a guest on this
// machine reaches the host at.
static std::string lobby_address() {
    const std::string& bind = config.coop_bind_address;
    return bind.empty() || bind == "0.0.0.0" || bind == "::" ? std::string("127.0.0.1") : bind;
}

// The invite of a lobby without the overlay: its join line shown, printed on
// the console and put on the clipboard.
static void invite_line_show() {
    const Coop_State& c = coop_state;
    const std::string addr = steam_lobby_data(c.lobby_id, "address") + ":" + steam_lobby_data(c.lobby_id, "port");
    const std::string code = steam_lobby_data(c.lobby_id, "code");
    const std::string id = std::to_string(c.lobby_id);
    coop_say(lang_fill("coop.flash.invite_line", {{"addr", addr}, {"code", code}, {"id", id}}));
    char line[256];
    snprintf(line, sizeof line, "--coop-join %s --coop-code %s  or  +connect_lobby %s", addr.c_str(), code.c_str(),
             id.c_str());
    printf("co-op: invite: %s\n", line);
    app_clipboard_set(line);
}

void coop_invite_note() {
    const Coop_State& c = coop_state;
    if (steam_is_up() && steam_overlay_enabled()) {
        coop_say(lang_get("coop.flash.making_lobby"));
    } else if (c.steam_session && c.lobby_id != 0 && !steam_lobby_data(c.lobby_id, "port").empty()) {
        invite_line_show();
    } else {
        coop_say(lang_get("coop.flash.invite_no_overlay"));
    }
}

void coop_invite_friend(i64 port) {
    Coop_State& c = coop_state;
    coop_log("INVITE FRIEND: steam %s side %s lobby %s, Steam lobby available %s, overlay on %s", yes_no(c.steam_session),
             side_name(c.side), coop_id_tag(c.lobby_id).c_str(), yes_no(steam_is_up()), yes_no(steam_overlay_enabled()));
    if (c.steam_session && c.side == Side::Host && c.lobby_id != 0) {
        steam_invite_dialog(c.lobby_id);
        coop_invite_note();
        return;
    }
    if (!steam_is_up()) {
        coop_say_deny(lang_get("coop.flash.no_steam"));
        return;
    }
    coop_leave();
    // The lobby's guest comes in over the direct link hosted here; a port that
    // cannot be had has been said and leaves no session.
    link_tcp_host(port);
    if (c.phase == Coop_Phase::Off) return;
    const Steam_Call call = steam_lobby_create(2);
    if (call == 0) {
        fail_with("coop.flash.lobby_failed");
        return;
    }
    steam_state.lobby_create = call;
    c.phase = Coop_Phase::Waiting;
    c.side = Side::Host;
    c.steam_session = true;
    coop_invite_note();
}

void coop_invite_start() {
    if (steam_is_up()) coop_invite_friend(COOP_DEFAULT_PORT);
    else coop_say_deny(lang_get("coop.flash.no_steam"));
}

void coop_lobby_join(u64 lobby) {
    Coop_State& c = coop_state;
    coop_log("joining Steam lobby %s (in a session: steam %s lobby %s)", coop_id_tag(lobby).c_str(),
             yes_no(c.steam_session), coop_id_tag(c.lobby_id).c_str());
    if (c.steam_session && lobby == c.lobby_id) return;
    coop_leave();
    if (lobby == 0 || steam_lobby_join(lobby) == 0) {
        coop_say_deny(lang_get("coop.flash.join_failed_steam"));
        return;
    }
    c.phase = Coop_Phase::Waiting;
    c.side = Side::Guest;
    c.steam_session = true;
    c.lobby_id = lobby;
    coop_say(lang_get("coop.flash.joining"));
}

// The guest is in the lobby: the owner's direct link when the lobby carries
// one, else a Steam link to the owner.
static void lobby_entered(const Lobby_Event& e) {
    Coop_State& c = coop_state;
    const Steam_Id owner = steam_lobby_owner(e.lobby);
    const Steam_Id me = steam_lobby_self();
    coop_log("entered the lobby: its owner is %s, I am %s", coop_id_tag(owner).c_str(), coop_id_tag(me).c_str());
    if (owner == 0 || owner == me) {
        fail_with("coop.flash.join_failed_steam");
        return;
    }
    const std::string address = steam_lobby_data(e.lobby, "address");
    const std::string port = steam_lobby_data(e.lobby, "port");
    if (address.empty() || port.empty()) {
        connect_to_user(owner);
        return;
    }
    // The join starts a fresh direct session; the lobby stays this session's.
    const u64 lobby = c.lobby_id;
    c.lobby_id = 0;
    link_set_join_code(steam_lobby_data(e.lobby, "code"));
    link_tcp_up(address + ":" + port);
    if (c.phase == Coop_Phase::Off) {
        steam_lobby_leave(lobby);
        return;
    }
    c.steam_session = true;
    c.lobby_id = lobby;
}

// A session request from a member of the hosted lobby.
static bool lobby_member(u64 lobby, Steam_Id user) {
    const i32 n = steam_lobby_member_count(lobby);
    for (i32 i = 0; i < n; i++)
        if (steam_lobby_member(lobby, i) == user) return true;
    return false;
}

void coop_lobby_steam_register() { steam_hooks.lobby_on_callback = lobby_on_callback; }

void lobby_on_callback(const Lobby_Event& e) {
    Coop_State& c = coop_state;
    coop_log("Steam event %s: lobby %s user %s (session: phase %s side %s steam %s lobby %s link %s peer %s)",
             event_name(e.kind), coop_id_tag(e.lobby).c_str(), coop_id_tag(e.user).c_str(), phase_name(c.phase),
             side_name(c.side), yes_no(c.steam_session), coop_id_tag(c.lobby_id).c_str(), link_kind_name(c.link.kind),
             coop_id_tag(c.link.peer_steam_id).c_str());
    const bool host = c.side == Side::Host, guest = c.side == Side::Guest;
    const bool steam_link = c.link.kind == Link_Kind::Steam;
    const bool from_peer = e.user != 0 && e.user == c.link.peer_steam_id;
    switch (e.kind) {
        case Lobby_Event_Kind::Created:
            if (c.steam_session && host && c.lobby_id == 0) {
                c.lobby_id = e.lobby;
                // The direct link hosted for this lobby goes with it.
                steam_lobby_data_set(e.lobby, "address", lobby_address());
                steam_lobby_data_set(e.lobby, "port", std::to_string(c.link.listen_port));
                steam_lobby_data_set(e.lobby, "code", c.session_code);
                if (!steam_invite_dialog(e.lobby)) invite_line_show();
            } else if (e.lobby != 0) {
                // A creation nobody waits for: no empty lobby stays open.
                steam_lobby_leave(e.lobby);
            }
            return;
        case Lobby_Event_Kind::Create_Failed:
            if (c.steam_session && host && c.lobby_id == 0) fail_with("coop.flash.lobby_failed");
            return;
        case Lobby_Event_Kind::Entered:
            if (c.steam_session && guest && e.lobby == c.lobby_id && !steam_link) lobby_entered(e);
            return;
        case Lobby_Event_Kind::Enter_Failed:
            if (c.steam_session && guest && e.lobby == c.lobby_id) fail_with("coop.flash.join_failed_steam");
            return;
        case Lobby_Event_Kind::Join_Requested: coop_lobby_join(e.lobby); return;
        case Lobby_Event_Kind::Member_Left:
            if (c.steam_session && steam_link && from_peer) link_down_with("coop.why.left");
            return;
        case Lobby_Event_Kind::Session_Request:
            if (!c.steam_session) {
                coop_log("session request ignored: not in a Steam session");
            } else if (steam_link && from_peer) {
                coop_log("session request from the peer: accepted %s", yes_no(steam_session_accept(e.user)));
            } else if (!steam_link && host && c.lobby_id != 0 && steam_is_up() && e.user != 0 &&
                       lobby_member(c.lobby_id, e.user)) {
                const bool accepted = steam_session_accept(e.user);
                coop_log("session request from lobby member %s: accepted %s; the link is up", coop_id_tag(e.user).c_str(),
                         yes_no(accepted));
                connect_to_user(e.user);
            } else {
                coop_log("session request ignored: not from the peer nor a member of my lobby");
            }
            return;
        case Lobby_Event_Kind::Session_Failed:
            if (c.steam_session && steam_link && from_peer) link_down_with("coop.why.lost");
            return;
    }
}

void coop_on_leave_battle() {
    Coop_State& c = coop_state;
    if (game_status.game_state == Game_State::Playing && c.battle_live && c.phase != Coop_Phase::Off && !c.following) {
        coop_log("left a live battle (side %s): leaving the session", side_name(c.side));
        coop_leave();
        set_menu_status(lang_get("coop.flash.left"));
    }
    // A hardcore battle left while it runs counts as lost; the stage is saved
    // (its plan, its board or the next stage's resume point) and the campaign
    // ends, so whatever is played next starts from its own entry.
    if (stage_start_state.hardcore && game_status.game_state == Game_State::Playing) battle_end(false);
    drags_cancel();
    if (game_status.app_mode == App_Mode::Play && !install_state.job) stage_checkpoint();
    campaign_clear();
}

void coop_on_leave_run_impl() {
    Coop_State& c = coop_state;
    if (c.phase != Coop_Phase::Off && c.side == Side::Guest && !c.following) {
        if (c.battle_live || !c.greeted) {
            coop_leave();
            set_menu_status(lang_get("coop.flash.left"));
        } else {
            coop_log("guest: back to the menu, still in the session: the host's next pick is followed");
            set_menu_status(lang_fill("coop.flash.menu_stay", {{"name", c.peer_name}}));
        }
    }
    // Leaving is the way back to the home screen, whose badges and saved runs are read again.
    coop_on_leave_battle();
    game_status.app_mode = App_Mode::Menu;
    ingame_menu_open = false;
    // A game started straight into a place (--region) never read the maps folder.
    if (scenario_list_builds == 0) refresh_scenario_list();
    else menu_progress_reload();
    // The globe's list is entered by the screens (globe_leave_run does it at once).
    screen_requests.home_enter = true;
}
