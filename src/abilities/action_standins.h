// Stand-in for the delayed effects of queued actions until the called-in
// abilities that wait (helicopters, medevacs, rallies ...) are built.
// Entry point: replay_pending_apply.
#pragma once
#include <span>

#include "core/base.h"
#include "core/vec2.h"

// The delayed effect of a queued action when it falls due (the helicopter
// sent, the charges fired, the rally ...): none is built yet.
struct Replay_Action;
void replay_pending_apply(const Replay_Action& a);
