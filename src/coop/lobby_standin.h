// Joining a Steam lobby as the guest, before lobbies are built: Steam is never
// up on this platform build, so the frame never asks; it does nothing until
// the Steam lobbies land. Entry point: coop_lobby_join.
#pragma once
#include "core/base.h"

void coop_lobby_join(u64 lobby);

// A hardcore run started over: the co-op battle or the co-op run is left
// (nothing to leave until the co-op run's stages are built).
void coop_on_leave_battle();
void coop_on_leave_run_impl();
