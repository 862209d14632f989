// Joining a Steam lobby as the guest, before lobbies are built: Steam is never
// up on this platform build, so the frame never asks; it does nothing until
// the Steam lobbies land. Entry point: coop_lobby_join.
#pragma once
#include "core/base.h"

void coop_lobby_join(u64 lobby);

// Leaving a battle or a run: nothing of co-op to leave until the co-op run's
// stages are built. Leaving the battle saves the stage and ends the campaign;
// leaving the run does that and returns to the menu.
void coop_on_leave_battle();
void coop_on_leave_run_impl();

// A queued Steam lobby event (steam/steam.h), handled a frame after its
// callback; nothing until the Steam lobbies land.
struct Lobby_Event;
void lobby_on_callback(const Lobby_Event& e);
