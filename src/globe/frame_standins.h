// Sandbox steps of the play frame that come with the sandbox screen: each is
// called in its place in the frame's order and does nothing until it lands;
// and the question before a hardcore battle is left.
// Entry points: sandbox_frame, hardcore_ask_leave.
#pragma once
#include "core/base.h"
#include "core/game_status.h"

void sandbox_frame();       // sandbox upkeep (money, spawn tool)

// The question before a hardcore battle is left (yes: hardcore_leave_yes).
void hardcore_ask_leave();
