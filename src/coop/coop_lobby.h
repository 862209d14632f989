// A session's other doors: the invite (a Steam lobby the host opens and its
// friend joins), joining a lobby, the queued lobby events, and leaving a
// battle or a run. A lobby of the local Steam layer carries the host's direct
// link (address, port, session code): its guest enters the lobby and opens
// that TCP link. Lobby and user ids reach the co-op log only as hashes.
// Entry points: coop_invite_start, coop_invite_friend, coop_invite_note,
// coop_lobby_join, lobby_on_callback, coop_on_leave_battle,
// coop_on_leave_run_impl, coop_id_tag.
#pragma once
#include <string>

#include "core/base.h"

struct Lobby_Event;

// The INVITE FRIEND button: the invite when Steam is up, else says why not.
void coop_invite_start();
// Opens the invite: a lobby of two with this machine as host, its direct link
// hosted on the port; a lobby already open is offered again.
void coop_invite_friend(i64 port);
// Tells the host what comes next: the overlay's invite, or (no overlay) the
// lobby's join line, once the lobby is there.
void coop_invite_note();
// Joins a lobby as the guest (nothing when already in it).
void coop_lobby_join(u64 lobby);
// One queued lobby event, a frame after Steam announced it.
void lobby_on_callback(const Lobby_Event& e);
// At start-up: the lobby events Steam queues come to lobby_on_callback
// (steam_hooks.lobby_on_callback).
void coop_lobby_steam_register();

// Leaving a battle or a run: a live co-op battle left ends the session; the
// stage is saved and the campaign ends. Leaving the run goes on to the menu
// (the home screen asked for: screen_requests.home_enter); a greeted guest
// without a live battle stays in the session there.
void coop_on_leave_battle();
void coop_on_leave_run_impl();

// "#xxxxxxxx": a Steam id as the co-op log writes it (0 stays "0").
std::string coop_id_tag(u64 id);
